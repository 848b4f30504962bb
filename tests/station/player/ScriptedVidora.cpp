// A frame decoder whose file claims what the test sets: size, rate, frame count, and how many
// frames really decode. It counts the calls the player makes, so tests can see that a broken file
// is not opened without end and that a huge picture is never filled at its claimed size.

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
double Width = 320;
double Height = 240;
double Fps = 25;
double FrameCount = 100;
int Decodable = 100;
int Position = 0;
int Opens = 0;
int Fills = 0;
long long LargestFill = 0;
} // namespace

FAKE_EXPORT void ScriptedSetFile(double width, double height, double fps, double frameCount, int decodable)
{
    Width = width;
    Height = height;
    Fps = fps;
    FrameCount = frameCount;
    Decodable = decodable;
    Position = 0;
    Opens = 0;
    Fills = 0;
    LargestFill = 0;
}

FAKE_EXPORT int ScriptedOpens()
{
    return Opens;
}

FAKE_EXPORT int ScriptedFills()
{
    return Fills;
}

FAKE_EXPORT long long ScriptedLargestFill()
{
    return LargestFill;
}

FAKE_EXPORT double MediaCaptureGet(int id)
{
    switch (id)
    {
    case 1:
        return Position;
    case 3:
        return Width;
    case 4:
        return Height;
    case 5:
        return Fps;
    case 7:
        return FrameCount;
    default:
        return 0;
    }
}

FAKE_EXPORT void MediaCaptureSet(int id, double value)
{
    if (id == 1)
        Position = int(value);
}

FAKE_EXPORT int MediaOpenFile(const char*)
{
    ++Opens;
    Position = 0;
    return 1;
}

FAKE_EXPORT void MediaRelease() {}

FAKE_EXPORT int MediaGetNextFrame()
{
    if (Position >= Decodable)
        return 0;
    ++Position;
    return 1;
}

FAKE_EXPORT void MediaFillRGBScaled(unsigned char* pixels, int width, int height)
{
    ++Fills;
    const long long bytes = (((long long)width * 3 + 3) / 4 * 4) * height;
    if (bytes > LargestFill)
        LargestFill = bytes;
    std::memset(pixels, 0x80, size_t(bytes));
}

FAKE_EXPORT double MediaGetDLLVersion()
{
    return 1.0;
}
