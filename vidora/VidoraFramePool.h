#pragma once

#include <array>
#include <cstddef>
#include <mutex>

struct AVBufferPool;
struct AVCodecContext;
struct AVFrame;

// Picture buffers for the decoders, kept from one decoder to the next. A new
// decoder otherwise allocates and clears every picture afresh, which costs a
// good part of opening a file only to take one thumbnail from it.
class VidoraFramePool
{
public:
    VidoraFramePool();
    ~VidoraFramePool();
    VidoraFramePool(const VidoraFramePool&) = delete;
    VidoraFramePool& operator=(const VidoraFramePool&) = delete;

    // Lets the decoder take its pictures from this pool, which must outlive it.
    void Attach(AVCodecContext* codec);
    // Gives the kept buffers back as soon as no frame uses them any more.
    void Clear();

private:
    static int GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags);
    bool Fill(AVCodecContext* codec, AVFrame* frame);

    std::mutex m_lock;
    std::array<AVBufferPool*, 4> m_pools{};
    std::array<size_t, 4> m_sizes{};
};
