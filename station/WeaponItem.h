#pragma once

#include "Weapon.h"

#include <QListWidgetItem>

// A row of the weapons list that carries its weapon: the weapon lives and dies with its row.
class WeaponItem : public QListWidgetItem
{
public:
    explicit WeaponItem(const Weapon& weapon) : QListWidgetItem(weapon.Name), Record(weapon) {}

    Weapon Record;
};
