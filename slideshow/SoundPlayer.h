#pragma once

#include <QObject>
#include <QSoundEffect>
#include <QThread>

// One preloaded sound effect that plays on a worker thread of its own, so
// that starting a sound never stalls the window. The owner emits play().
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(const QString& Path);
    ~SoundPlayer() override;

    // Whether Path holds a RIFF wave whose sample data is all there. The
    // sound effect's loader waits forever for bytes a truncated file never
    // delivers, and then blocks the destruction of every sound effect of the
    // process; such files are not handed to it.
    static bool IsCompleteWave(const QString& Path);

    // Ends the worker thread. Safe to call more than once; the destructor
    // calls it too.
    void StopThread();

    QThread Thread;
    QSoundEffect Effect;

signals:
    void play();
};
