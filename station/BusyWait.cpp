#include "BusyWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

void BusyWait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // Wakes the loop at least every 10 ms, so the clock is checked even when no event comes,
    // without spinning the processor while nothing happens.
    QTimer wake;
    wake.setSingleShot(true);
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed())
    {
        wake.start(int(std::min<qint64>(10, left)));
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
