// A stand-in for the frame decoder library: enough for the station to bind it.

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT double MediaCaptureGet(int)
{
    return 0;
}

FAKE_EXPORT void MediaCaptureSet(int, double) {}

FAKE_EXPORT int MediaOpenFile(const char*)
{
    return 0;
}

#ifndef FAKE_VIDORA_WITHOUT_RELEASE
FAKE_EXPORT void MediaRelease() {}
#endif

FAKE_EXPORT int MediaGetNextFrame()
{
    return 0;
}

FAKE_EXPORT void MediaFillRGBScaled(unsigned char*, int, int) {}

FAKE_EXPORT double MediaGetDLLVersion()
{
    return 4.25;
}
