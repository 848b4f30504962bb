#include "VidoraFramePool.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace
{
// Room behind each plane that decoders may read past its end, as FFmpeg's
// own pool leaves it.
constexpr size_t PlanePadding = 16 + 64 - 1;
} // namespace

VidoraFramePool::VidoraFramePool() = default;

VidoraFramePool::~VidoraFramePool()
{
    Clear();
}

void VidoraFramePool::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A pool is freed once the last of its buffers comes back.
    for (AVBufferPool*& pool : m_pools)
        av_buffer_pool_uninit(&pool);
    m_sizes = {};
}

void VidoraFramePool::Attach(AVCodecContext* codec)
{
    codec->opaque = this;
    codec->get_buffer2 = &VidoraFramePool::GetBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
    // Until then libavcodec would hand every request of a decoding thread
    // over to the caller's thread; the callback below is safe from any one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    codec->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

int VidoraFramePool::GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags)
{
    auto* self = static_cast<VidoraFramePool*>(codec->opaque);
    if (!self || !(codec->codec->capabilities & AV_CODEC_CAP_DR1) || !self->Fill(codec, frame))
        return avcodec_default_get_buffer2(codec, frame, flags);
    return 0;
}

bool VidoraFramePool::Fill(AVCodecContext* codec, AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Palettes, hardware surfaces and bit streams: FFmpeg's own pool.
    if (!descriptor || frame->width < 1 || frame->height < 1 ||
        (descriptor->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;

    // The layout FFmpeg's own pool gives: the decoder's aligned size, and a
    // width widened until every row length meets the decoder's alignment.
    int width = frame->width;
    int height = frame->height;
    int alignment[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(codec, &width, &height, alignment);
    int linesizes[4] = {};
    for (bool aligned = false; !aligned;)
    {
        if (av_image_fill_linesizes(linesizes, format, width) < 0)
            return false;
        width += width & ~(width - 1);
        aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && (alignment[i] <= 0 || linesizes[i] % alignment[i] == 0);
    }
    ptrdiff_t strides[4];
    for (int i = 0; i < 4; ++i)
        strides[i] = linesizes[i];
    size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, height, strides) < 0)
        return false;

    std::lock_guard<std::mutex> guard(m_lock);
    for (int i = 0; i < 4; ++i)
    {
        if (sizes[i] == m_sizes[i])
            continue;
        av_buffer_pool_uninit(&m_pools[i]);
        m_sizes[i] = 0;
        if (sizes[i] == 0)
            continue;
        m_pools[i] = av_buffer_pool_init(sizes[i] + PlanePadding, nullptr);
        if (!m_pools[i])
            return false;
        m_sizes[i] = sizes[i];
    }
    for (int i = 0; i < 4 && sizes[i] > 0; ++i)
    {
        frame->buf[i] = av_buffer_pool_get(m_pools[i]);
        if (!frame->buf[i])
        {
            for (int j = 0; j < i; ++j)
            {
                av_buffer_unref(&frame->buf[j]);
                frame->data[j] = nullptr;
            }
            return false;
        }
        frame->data[i] = frame->buf[i]->data;
        frame->linesize[i] = linesizes[i];
    }
    frame->extended_data = frame->data;
    return true;
}
