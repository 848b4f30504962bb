#include "CameraShotNotifier.h"

#include "RevarLibrary.h"

CameraShotNotifier::CameraShotNotifier(RevarLibrary& library, QObject* parent) : QObject(parent), Lib(library)
{
    if (Lib.CamSetShotCallback)
    {
        Lib.CamSetShotCallback(&CameraShotNotifier::FromCaptureThread, this);
        Active = true;
    }
}

CameraShotNotifier::~CameraShotNotifier()
{
    // When this returns the capture thread is out of the callback; what it posted goes with this object.
    if (Active)
        Lib.CamSetShotCallback(nullptr, nullptr);
}

void CameraShotNotifier::FromCaptureThread(void* context)
{
    auto* notifier = static_cast<CameraShotNotifier*>(context);
    // One queued wake-up at a time: a GUI thread that is busy gets one, not one per frame.
    if (notifier->Pending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        notifier,
        [notifier]
        {
            notifier->Pending = false;
            emit notifier->ShotReady();
        },
        Qt::QueuedConnection);
}
