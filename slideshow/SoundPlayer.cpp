#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QUrl>

SoundPlayer::SoundPlayer(const QString& Path) : QObject(nullptr), Thread(nullptr), Effect(nullptr)
{
    Effect.setSource(QUrl::fromLocalFile(Path));
    Effect.setVolume(0.25);
    Effect.moveToThread(&Thread);
    connect(this, &SoundPlayer::play, &Effect, &QSoundEffect::play);
    Thread.start(QThread::InheritPriority);
}

SoundPlayer::~SoundPlayer()
{
    StopThread();
}

void SoundPlayer::StopThread()
{
    if (!Thread.isRunning())
        return;
    // Hand the effect back to this object's thread before the worker ends:
    // it is destroyed with this object, and a QObject must not be torn down
    // from a thread other than its own while that thread's objects still
    // expect events.
    QThread* Home = thread();
    QMetaObject::invokeMethod(
        &Effect, [this, Home]() { Effect.moveToThread(Home); }, Qt::BlockingQueuedConnection);
    Thread.quit();
    Thread.wait();
}
