#pragma once

#include <QObject>
#include <QSoundEffect>

// One preloaded sound effect. The owner emits play(); the effect starts at
// the next pass of the event loop, so the caller never waits for it.
//
// The effect lives on the owner's thread: Qt's PulseAudio sound-effect
// back end aborts or deadlocks when effects are driven from more than one
// thread, and starting an effect does not block the window anyway.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(const QString& Path);

    // Whether Path holds a RIFF wave whose sample data is all there. The
    // sound effect's loader waits forever for bytes a truncated file never
    // delivers, and then blocks the destruction of every sound effect of the
    // process; such files are not handed to it.
    static bool IsCompleteWave(const QString& Path);

    QSoundEffect Effect;

signals:
    void play();
};
