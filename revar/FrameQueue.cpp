#include "FrameQueue.h"

#include "Frame.h"

#include <algorithm>

FrameQueue::FrameQueue(size_t size) : capacity(std::max<size_t>(1, size)) {}

FrameQueue::~FrameQueue() = default;

std::unique_ptr<Frame> FrameQueue::TakeSpare()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (spare.empty())
        return std::make_unique<Frame>();
    std::unique_ptr<Frame> frame = std::move(spare.back());
    spare.pop_back();
    return frame;
}

void FrameQueue::Recycle(std::unique_ptr<Frame> frame)
{
    if (!frame)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // More spares than the queue can hold would only be memory nobody uses.
    if (spare.size() <= capacity)
        spare.push_back(std::move(frame));
}

void FrameQueue::Push(std::unique_ptr<Frame> frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.push_back(std::move(frame));
    while (frames.size() > capacity)
    {
        spare.push_back(std::move(frames.front()));
        frames.pop_front();
        ++dropped;
    }
}

std::unique_ptr<Frame> FrameQueue::Pop(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (frames.empty() || frames.front()->taken > now)
        return nullptr;
    std::unique_ptr<Frame> frame = std::move(frames.front());
    frames.pop_front();
    return frame;
}

bool FrameQueue::CopyNewestGrey(cv::Mat& grey, Clock::time_point now) const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        if ((*frame)->taken <= now)
        {
            (*frame)->grey.copyTo(grey);
            return true;
        }
    return false;
}

size_t FrameQueue::Size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
}

void FrameQueue::AddDropped(int64_t count)
{
    std::lock_guard<std::mutex> lock(mutex);
    dropped += count;
}

int64_t FrameQueue::Dropped() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return dropped;
}

void FrameQueue::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    spare.clear();
    dropped = 0;
}
