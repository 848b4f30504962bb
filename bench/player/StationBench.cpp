/*
 * Helpers that the station benchmarks share: figure lines flushed at once, a nearest-rank
 * percentile, a wait that sleeps in an event loop, load average and the thread's processor time,
 * text describing events for traces, the frame number read back from the player's shown pixmap,
 * and a summary of the stalls a StallMonitor recorded. Each function stands alone; none keeps
 * state between calls.
 */
#include "StationBench.h"
#include "StallMonitor.h"

#include "MainWindow.h"

#include "ImageLabel.h"
#include "TestVideos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace StationBench
{

void Print(const QString& name, double value)
{
    std::printf("%s %.2f\n", qPrintable(name), value);
    // Without the flush, output to a pipe or file stays buffered, and a reader would see no
    // figures until much later.
    std::fflush(stdout);
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with 10 values, p 0.5 gives rank 5 (index 4), p 1 gives rank 10 (the maximum),
    // and p 0 still gives rank 1 (the minimum).
    const size_t rank = size_t(std::max(1.0, std::ceil(p * values.size())));
    // The min keeps a p above 1 from indexing past the end.
    const size_t i = std::min(values.size(), rank) - 1;
    return values[i];
}

void Wait(int ms)
{
    // Asleep between events, as the station's own loop is: a loop that polls keeps a core busy and
    // so gets the GUI thread preempted more than the station's would be.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double LoadAverage()
{
    double load[1] = {-1};
    // getloadavg returns how many samples it filled, or -1 on failure, so anything other than 1
    // reports -1.
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString EventText(const QObject* receiver, const QEvent* event)
{
    // Null for receivers that are not timers, which then print interval -1.
    const auto* timer = qobject_cast<const QTimer*>(receiver);
    const QObject* parent = receiver->parent();
    return QStringLiteral("type %1 %2 \"%3\" parent %4 interval %5")
        .arg(int(event->type()))
        .arg(QLatin1String(receiver->metaObject()->className()), receiver->objectName(),
             parent ? QLatin1String(parent->metaObject()->className()) : QLatin1String("-"))
        .arg(timer ? timer->interval() : -1);
}

QString PictureLabelResize(const QObject* receiver, const QEvent* event)
{
    // An empty QString tells the caller this event is not the one being traced.
    if (event->type() != QEvent::Resize || receiver->objectName() != QLatin1String("labelImageViewer"))
        return QString();
    const QSize size = static_cast<const QWidget*>(receiver)->size();
    return QStringLiteral("picture label resized to %1x%2").arg(size.width()).arg(size.height());
}

int ShownFrame(const MainWindow& window)
{
    const QPixmap& shown = window.findChild<ImageLabel*>("labelImageViewer")->SourcePixmap;
    // One row across the middle of the pixmap, converted to RGB888 for FrameNumberOf; a null
    // pixmap gives a null image and so -1.
    const QImage image =
        shown.copy(0, shown.height() / 2, shown.width(), 1).toImage().convertToFormat(QImage::Format_RGB888);
    return image.isNull() ? -1 : TestVideos::FrameNumberOf(image.constBits(), image.width(), image.height());
}

void PrintMachineStalls(const QString& name, const StallMonitor& monitor, qint64 fromNs, qint64 toNs)
{
    const std::vector<StallMonitor::Stall> stalls = monitor.StallsBetween(fromNs, toNs);
    double worst = 0;
    int singleCore = 0;
    for (const StallMonitor::Stall& stall : stalls)
    {
        worst = std::max(worst, stall.LateMs());
        // A stall counts as one core's only when no stall on another core overlaps it in time:
        // core 0 stalled from 10 to 25 ms and core 1 from 20 to 30 ms makes neither single-core.
        const bool otherCoreToo = std::any_of(stalls.begin(), stalls.end(),
                                              [&](const StallMonitor::Stall& other) {
                                                  return other.Core != stall.Core &&
                                                         other.EndNs > stall.StartNs &&
                                                         other.StartNs < stall.EndNs;
                                              });
        singleCore += otherCoreToo ? 0 : 1;
    }
    // Each core records its own stall, so a pause of the whole machine seen by four cores counts
    // four times here.
    Print(name + "_machine_stalls", double(stalls.size()));
    Print(name + "_machine_stalls_of_one_core", singleCore);
    Print(name + "_machine_worst_stall_ms", worst);
}
} // namespace StationBench
