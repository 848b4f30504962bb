/*
 * Bounded hand-off of frames from the capture thread to the reader, with a pool of used frames so
 * that running allocates no pictures. Every member takes the one mutex, so the two threads may
 * call in any order. The capture thread fills a frame from TakeSpare and pushes it; the reader
 * pops frames whose taken time has come and gives them back with Recycle.
 */
#include "FrameQueue.h"

#include "Frame.h"

#include <algorithm>

// A capacity of 0 becomes 1, so the queue can always hold a frame.
FrameQueue::FrameQueue(size_t size) : m_capacity(std::max<size_t>(1, size)) {}

FrameQueue::~FrameQueue() = default;

std::unique_ptr<Frame> FrameQueue::TakeSpare()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spare.empty())
        return std::make_unique<Frame>();
    std::unique_ptr<Frame> frame = std::move(m_spare.back());
    m_spare.pop_back();
    return frame;
}

void FrameQueue::Recycle(std::unique_ptr<Frame> frame)
{
    if (!frame)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // More spares than the queue can hold would only be memory nobody uses.
    if (m_spare.size() <= m_capacity)
        m_spare.push_back(std::move(frame));
}

void FrameQueue::Push(std::unique_ptr<Frame> frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back(std::move(frame));
    while (m_frames.size() > m_capacity)
    {
        // A reader that fell behind loses pictures, not shots: the oldest frame without a shot
        // goes first, the oldest of all only when every frame waiting holds one.
        auto gone = std::find_if(m_frames.begin(), m_frames.end(),
                                 [](const std::unique_ptr<Frame>& f) { return f->shots.empty(); });
        if (gone == m_frames.end())
            gone = m_frames.begin();
        // A dropped frame returns to the pool without Recycle's limit.
        m_spare.push_back(std::move(*gone));
        m_frames.erase(gone);
        ++m_dropped;
    }
}

std::unique_ptr<Frame> FrameQueue::Pop(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A frame delivered early stays queued until now reaches its taken time, and the frames behind
    // it wait too, which keeps them in order.
    if (m_frames.empty() || m_frames.front()->taken > now)
        return nullptr;
    std::unique_ptr<Frame> frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

bool FrameQueue::CopyNewestGrey(cv::Mat& grey, Clock::time_point now, cv::Mat* brightness) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Newest first, skipping frames delivered ahead of their time.
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
        if ((*frame)->taken <= now)
        {
            (*frame)->grey.copyTo(grey);
            if (brightness)
                (*frame)->brightness.copyTo(*brightness);
            return true;
        }
    return false;
}

size_t FrameQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.size();
}

void FrameQueue::AddDropped(int64_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped += count;
}

int64_t FrameQueue::Dropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void FrameQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
    m_spare.clear();
    m_dropped = 0;
}
