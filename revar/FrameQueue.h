#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct Frame;

namespace cv
{
class Mat;
}

// The frames the capture thread has taken and the reader has not yet. Bounded: when the reader falls
// behind, the oldest frames without shots go (and are counted); frames with shots stay in order. Used frames
// are kept for reuse, so that a running camera allocates no pictures.
class FrameQueue
{
public:
    explicit FrameQueue(size_t m_capacity);
    ~FrameQueue();

    size_t Capacity() const { return m_capacity; }
    // A frame to fill: a used one when there is one.
    std::unique_ptr<Frame> TakeSpare();
    void Recycle(std::unique_ptr<Frame> frame);

    using Clock = std::chrono::steady_clock;

    void Push(std::unique_ptr<Frame> frame);
    // The oldest frame taken by now, or null when there is none.
    std::unique_ptr<Frame> Pop(Clock::time_point now);
    // Copies the grey picture of the newest frame taken by now, and its brightness when asked;
    // false when there is none.
    bool CopyNewestGrey(cv::Mat& grey, Clock::time_point now, cv::Mat* brightness = nullptr) const;
    size_t Size() const;

    void AddDropped(int64_t count);
    int64_t Dropped() const;

    // Empties the queue and forgets the spare frames and the drop count.
    void Clear();

private:
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<std::unique_ptr<Frame>> m_frames;
    std::vector<std::unique_ptr<Frame>> m_spare;
    int64_t m_dropped = 0;
};
