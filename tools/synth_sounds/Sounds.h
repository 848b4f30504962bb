#pragma once

#include <QStringList>

#include <vector>

constexpr int SoundSampleRate = 44100;

// Names of the sounds this tool can make: Gunshot, Reload, Horn, Peep, Klick, TargetHit.
QStringList SoundNames();

// The samples of one named sound at SoundSampleRate, peak about 0.9; empty for an
// unknown name. The same name always gives the same samples.
std::vector<float> MakeSound(const QString& name);
