/*
 * Keeps the player in step with the script's variables by reacting to names it depends on and by
 * writing the key states, screen size and version.
 */
#include "SlideshowPlayer.h"

#include "KeyState.h"
#include "SystemVariables.h"
#include "Variables.h"

void SlideshowPlayer::on_VariableChanged(QString Name)
{
    // A text size change re-lays the text at once; a decal variable only sets DecalDirty.
    if (Name == SystemVariables::TextSize)
        UpdateText();
    else if (Name.startsWith(SystemVariables::DecalPrefix))
        DecalDirty = true;
}

void SlideshowPlayer::UpdateInput()
{
    const KeyState* State = KeyState::Instance();
    for (const SystemVariables::KeyVariable& Key : SystemVariables::Keys())
        Variables::Set(Key.Name, State && State->IsHeld(Key.VirtualKey) ? 1000 : 0);
    SystemVariables::WriteWhole(SystemVariables::ScreenWidth, Display ? Display->width() : 0);
    SystemVariables::WriteWhole(SystemVariables::ScreenHeight, Display ? Display->height() : 0);
    Variables::Set(SystemVariables::Version, SystemVariables::VersionValue);
    emit VariablesChanged();
}
