#pragma once

#include <QObject>

#include <atomic>

class RevarLibrary;

// Wakes the GUI thread as soon as the camera library's capture thread has a frame with a shot, so that
// the shot is read at once rather than at the next camera tick, up to a tick later. Inactive with a
// library that has no shot callback: the camera tick alone reads the shots then.
class CameraShotNotifier : public QObject
{
    Q_OBJECT

public:
    // The library must stay bound for the notifier's lifetime.
    explicit CameraShotNotifier(RevarLibrary& library, QObject* parent = nullptr);
    // Once destroyed, the library no longer calls back and no ShotReady is delivered.
    ~CameraShotNotifier() override;
    CameraShotNotifier(const CameraShotNotifier&) = delete;
    CameraShotNotifier& operator=(const CameraShotNotifier&) = delete;

    bool IsActive() const { return Active; }

signals:
    // On the notifier's thread. Shots that come before it is delivered are told by the same one.
    void ShotReady();

private:
    // Runs on the library's capture thread.
    static void FromCaptureThread(void* context);

    RevarLibrary& Lib;
    bool Active = false;
    std::atomic<bool> Pending{false};
};
