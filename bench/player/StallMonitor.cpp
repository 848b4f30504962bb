/*
 * Starts one thread per hardware thread at construction, each pinned to its own core, sleeping
 * SleepNs over and over and timing how late it woke. Every sleep goes into Sleeps; each one late
 * by more than ThresholdNs also goes into Stalls. The query methods read both lists under the same
 * Lock the threads write under, filtering by time. The destructor sets Stopping and joins, so it
 * waits for each thread to finish its current sleep.
 */
#include "StallMonitor.h"

#include <algorithm>
#include <chrono>

#include <pthread.h>
#include <sched.h>

// The whole span from the start of the sleep to waking, requested sleep included: with 2 ms asked
// and 12 ms passed this gives 12, while Run counted 10 ms late.
double StallMonitor::Stall::LateMs() const
{
    return (EndNs - StartNs) / 1e6;
}

StallMonitor::StallMonitor(double thresholdMs, double sleepMs)
    : ThresholdNs(qint64(thresholdMs * 1e6)), SleepNs(qint64(sleepMs * 1e6))
{
    // hardware_concurrency may report 0 when unknown; the max keeps at least one thread.
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    for (int core = 0; core < cores; ++core)
        Threads.emplace_back([this, core] { Run(core); });
}

StallMonitor::~StallMonitor()
{
    Stopping = true;
    for (std::thread& thread : Threads)
        thread.join();
}

qint64 StallMonitor::NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StallMonitor::Run(int core)
{
    // Unpinned (where the core cannot be chosen) it still sees stalls of the whole machine.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
    while (!Stopping)
    {
        const qint64 start = NowNs();
        std::this_thread::sleep_for(std::chrono::nanoseconds(SleepNs));
        const qint64 end = NowNs();
        // Example: start 0, end 11,000,000 ns, sleep 2,000,000 ns gives late 9,000,000 ns, above
        // the default 8 ms threshold, so a Stall is recorded.
        const qint64 late = end - start - SleepNs;
        std::lock_guard<std::mutex> guard(Lock);
        // Every sleep is kept, about 500 a second per core at the default 2 ms, for as long as the
        // monitor lives.
        Sleeps.emplace_back(start, float(late / 1e6));
        if (late > ThresholdNs)
            Stalls.push_back({start, end, core});
    }
}

std::vector<StallMonitor::Stall> StallMonitor::StallsBetween(qint64 fromNs, qint64 toNs) const
{
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<Stall> found;
    for (const Stall& stall : Stalls)
    {
        // Strict overlap: a stall that ends exactly at fromNs, or starts exactly at toNs, is left
        // out.
        if (stall.EndNs > fromNs && stall.StartNs < toNs)
            found.push_back(stall);
    }
    return found;
}

bool StallMonitor::StalledBetween(qint64 fromNs, qint64 toNs) const
{
    return !StallsBetween(fromNs, toNs).empty();
}

std::vector<double> StallMonitor::LatenessBetween(qint64 fromNs, qint64 toNs) const
{
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<double> found;
    for (const auto& sleep : Sleeps)
    {
        // Unlike stalls, sleeps are chosen by start time alone, in the half-open range fromNs to
        // toNs.
        if (sleep.first >= fromNs && sleep.first < toNs)
            found.push_back(sleep.second);
    }
    return found;
}
