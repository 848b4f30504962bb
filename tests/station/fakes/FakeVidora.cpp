// The stand-in for the frame decoder library, loaded by name like the real one and declared by its
// header. Its answers let a test tell that each name was bound to its own function. Built complete,
// and with FAKE_VIDORA_WITHOUT_RELEASE without one of its functions, so that a binding must refuse it.

#include "vidora/Vidora.h"

namespace
{
double position = 0;
} // namespace

extern "C"
{
    double MediaCaptureGet(int propId)
    {
        return propId == VIDORA_PROP_POS_FRAMES ? position : propId * 100.0;
    }

    void MediaCaptureSet(int propId, double value)
    {
        if (propId == VIDORA_PROP_POS_FRAMES)
            position = value;
    }

    int MediaOpenFile(const char* path)
    {
        return path && path[0] ? 1 : 0;
    }

#ifndef FAKE_VIDORA_WITHOUT_RELEASE
    void MediaRelease(void) {}
#endif

    int MediaGetNextFrame(void)
    {
        position += 1;
        return 1;
    }

    void MediaFillRGBScaled(unsigned char* pixels, int width, int height)
    {
        if (width > 0 && height > 0)
            pixels[0] = 7;
    }

    double MediaGetDLLVersion(void)
    {
        return 4.25;
    }
}
