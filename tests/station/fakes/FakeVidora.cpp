// The stand-in for the frame decoder library, loaded by name like the real one and declared by its
// header. Left alone, its answers let a test tell that each name was bound to its own function;
// steered through FakeVidoraControl, it claims a file of a given size, rate and length that decodes
// only so far, and counts what the player asked of it. Built complete, and with
// FAKE_VIDORA_WITHOUT_RELEASE without one of its functions, so that a binding must refuse it.

#include "FakeVidoraState.h"
#include "vidora/Vidora.h"

#include <cstring>

#define FAKE_VIDORA_API extern "C" __attribute__((visibility("default")))

namespace
{
FakeVidoraState& S()
{
    static FakeVidoraState state;
    return state;
}
} // namespace

FAKE_VIDORA_API FakeVidoraState* FakeVidoraGetState(void)
{
    return &S();
}

FAKE_VIDORA_API double MediaCaptureGet(int propId)
{
    if (propId == VIDORA_PROP_POS_FRAMES)
        return S().Position;
    if (!S().ClaimsFile)
        return propId * 100.0;
    switch (propId)
    {
    case VIDORA_PROP_FRAME_WIDTH:
        return S().Width;
    case VIDORA_PROP_FRAME_HEIGHT:
        return S().Height;
    case VIDORA_PROP_FPS:
        return S().Fps;
    case VIDORA_PROP_FRAME_COUNT:
        return S().FrameCount;
    default:
        return 0;
    }
}

FAKE_VIDORA_API void MediaCaptureSet(int propId, double value)
{
    if (propId == VIDORA_PROP_POS_FRAMES)
        S().Position = S().ClaimsFile ? double(int(value)) : value;
}

FAKE_VIDORA_API int MediaOpenFile(const char* path)
{
    if (!path || !path[0])
        return 0;
    ++S().Opens;
    if (S().ClaimsFile)
        S().Position = 0;
    return 1;
}

#ifndef FAKE_VIDORA_WITHOUT_RELEASE
FAKE_VIDORA_API void MediaRelease(void) {}
#endif

FAKE_VIDORA_API int MediaGetNextFrame(void)
{
    if (S().Position >= S().Decodable)
        return 0;
    S().Position += 1;
    ++S().Decodes;
    return 1;
}

FAKE_VIDORA_API void MediaFillRGBScaled(unsigned char* pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    ++S().Fills;
    // Rows padded to whole 32-bit words, as the real library writes them.
    const long long bytes = ((static_cast<long long>(width) * 3 + 3) / 4 * 4) * height;
    if (bytes > S().LargestFill)
        S().LargestFill = bytes;
    if (S().ClaimsFile)
        std::memset(pixels, 0x80, static_cast<size_t>(bytes));
    else
        pixels[0] = 7;
}

FAKE_VIDORA_API double MediaGetDLLVersion(void)
{
    return 4.25;
}
