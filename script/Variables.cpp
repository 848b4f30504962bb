/*
 * Every static member goes through Store's one function-local map, created on first use; Value and
 * Contains never add an entry.
 */
#include "Variables.h"

QMap<QString, int>& Variables::Store()
{
    static QMap<QString, int> store;
    return store;
}

int Variables::Value(const QString& Name)
{
    return Store().value(Name, 0);
}

bool Variables::Contains(const QString& Name)
{
    return Store().contains(Name);
}

void Variables::Set(const QString& Name, int Value)
{
    Store().insert(Name, Value);
}

void Variables::Clear()
{
    Store().clear();
}
