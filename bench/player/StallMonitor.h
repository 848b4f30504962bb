#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// The machine's own reference for timing figures. A thread asks to sleep a few milliseconds over
// and over and notes each time it woke late by more than a threshold. On a virtual machine whose host
// is busy, the whole guest stops now and then for tens of milliseconds; such a pause delays the
// station's GUI thread just the same, however little work the station does. Figures measured at the
// same time can so be told apart: late because the machine stood still, or late by the station's own
// work.
//
// One such thread runs pinned to each core: the host may also stop a single core of the guest, and
// a thread on the other core would not see it.
//
// Times are nanoseconds on the monotonic clock, as NowNs() reads it.
class StallMonitor
{
public:
    struct Stall
    {
        qint64 StartNs = 0; // when the sleep began
        qint64 EndNs = 0;   // when the thread ran again
        int Core = -1;      // the core whose thread saw it
        double LateMs() const;
    };

    explicit StallMonitor(double thresholdMs = 8, double sleepMs = 2);
    ~StallMonitor();
    StallMonitor(const StallMonitor&) = delete;
    StallMonitor& operator=(const StallMonitor&) = delete;

    static qint64 NowNs();

    // Stalls that overlap fromNs..toNs.
    std::vector<Stall> StallsBetween(qint64 fromNs, qint64 toNs) const;
    bool StalledBetween(qint64 fromNs, qint64 toNs) const;
    // Every sleep's lateness (ms) between fromNs and toNs, stalls or not: the bare machine's timing.
    std::vector<double> LatenessBetween(qint64 fromNs, qint64 toNs) const;

private:
    void Run(int core);

    const qint64 ThresholdNs;
    const qint64 SleepNs;
    std::atomic<bool> Stopping{false};
    mutable std::mutex Lock;
    std::vector<Stall> Stalls;
    // Start time and lateness of every sleep.
    std::vector<std::pair<qint64, float>> Sleeps;
    std::vector<std::thread> Threads;
};
