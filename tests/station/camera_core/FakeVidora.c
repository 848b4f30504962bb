/* A stand-in frame decoder with the exported names of the real one. Built once complete and once
   with LEAVE_OUT_SOME, which drops one function so the binding must refuse it. */
#define EXPORT __attribute__((visibility("default")))

static double position;

EXPORT double MediaCaptureGet(int property)
{
    return property == 1 ? position : property * 100.0;
}
EXPORT void MediaCaptureSet(int property, double value)
{
    if (property == 1)
        position = value;
}
EXPORT int MediaOpenFile(const char* path)
{
    return path && path[0] ? 1 : 0;
}
EXPORT void MediaRelease(void) {}
EXPORT int MediaGetNextFrame(void)
{
    position += 1;
    return 1;
}
#ifndef LEAVE_OUT_SOME
EXPORT void MediaFillRGBScaled(unsigned char* pixels, int w, int h)
{
    if (w > 0 && h > 0)
        pixels[0] = 7;
}
#endif
EXPORT double MediaGetDLLVersion(void)
{
    return 2.5;
}
