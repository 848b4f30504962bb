/*
 * Exposes one process-wide VidoraDecoder through the C functions of Vidora.h. The decoder and its
 * mutex are function-local statics built on first use. Every call that touches the decoder locks
 * first, so calls from several threads run one at a time against the same open file;
 * MediaGetDLLVersion only returns a constant and takes no lock.
 */
#include "Vidora.h"

#include "VidoraDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace
{
constexpr double LibraryVersion = 1.0;

std::mutex& DecoderLock()
{
    static std::mutex lock;
    return lock;
}

VidoraDecoder& Decoder()
{
    static VidoraDecoder decoder;
    return decoder;
}
} // namespace

extern "C"
{

    int MediaOpenFile(const char* path)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        return Decoder().Open(path) ? 1 : 0;
    }

    double MediaCaptureGet(int propId)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        return Decoder().Get(propId);
    }

    void MediaCaptureSet(int propId, double value)
    {
        // The argument is checked before locking. NaN is dropped because casting it would be
        // undefined, values of zero or below become frame 0, and anything above 1e15 is capped so
        // the conversion to int64_t stays in range.
        if (propId != VIDORA_PROP_POS_FRAMES || std::isnan(value))
            return;
        // Far beyond any file, yet safe to compute with.
        constexpr double Limit = 1e15;
        const int64_t frame = value <= 0.0 ? 0 : static_cast<int64_t>(std::min(value, Limit));
        std::lock_guard<std::mutex> guard(DecoderLock());
        Decoder().SetPosition(frame);
    }

    int MediaGetNextFrame(void)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        return Decoder().NextFrame() ? 1 : 0;
    }

    void MediaFillRGBScaled(unsigned char* pixels, int width, int height)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        Decoder().FillRgb(pixels, width, height);
    }

    void MediaFillRGB32Scaled(unsigned char* pixels, int width, int height)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        Decoder().FillRgb32(pixels, width, height);
    }

    double MediaGetDLLVersion(void)
    {
        return LibraryVersion;
    }

    void MediaRelease(void)
    {
        std::lock_guard<std::mutex> guard(DecoderLock());
        Decoder().Release();
    }

} // extern "C"
