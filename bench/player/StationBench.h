#pragma once

#include <QString>

#include <vector>

class MainWindow;
class QEvent;
class QObject;
class StallMonitor;

// What the station's benchmarks share: their figure lines, percentiles, an event-processing wait
// and the frame number the player shows.
namespace StationBench
{
// Prints one "name value" figure line (two decimals) and flushes it.
void Print(const QString& name, double value);

// The value below which a share p (0 to 1) of the values lies; 0 without values.
double Percentile(std::vector<double> values, double p);

// Processes events for ms milliseconds, asleep between them.
void Wait(int ms);

// The load average of the last minute, -1 when unknown.
double LoadAverage();

// The calling thread's own processor time in ms: beside a wall-clock time, the rest was waiting.
double ThreadCpuMs();

// For traces: an event and its receiver (type, class, object name, parent's class, a timer's
// interval). Read before the delivery: the receiver may be gone after it.
QString EventText(const QObject* receiver, const QEvent* event);
// "picture label resized to WxH" when event resizes the player's picture label, else empty.
QString PictureLabelResize(const QObject* receiver, const QEvent* event);

// The number of the test-video frame the player's picture shows, or -1.
int ShownFrame(const MainWindow& window);

// Prints how often the machine itself stood still between fromNs and toNs, and its longest stall
// ("<name>_machine_stalls", "<name>_machine_stalls_of_one_core", "<name>_machine_worst_stall_ms").
void PrintMachineStalls(const QString& name, const StallMonitor& monitor, qint64 fromNs, qint64 toNs);
} // namespace StationBench
