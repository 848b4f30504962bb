#pragma once

#include <QString>

#include <memory>

class QLibrary;

// Binding of the frame decoder library (base name "Vidora": libVidora.so, Vidora.dll), resolved by
// name at run time. Every pointer is null until Load succeeds; Load fails when the library or any one
// of its seven functions is missing, so a half-bound library is never callable. The 32-bit fill is
// taken when the library has it.
class VidoraLibrary
{
public:
    // Property ids of MediaCaptureGet / MediaCaptureSet.
    enum Property
    {
        PropPosFrames = 1,
        PropFrameWidth = 3,
        PropFrameHeight = 4,
        PropFps = 5,
        PropFrameCount = 7
    };

    using MediaCaptureGetFn = double (*)(int property);
    using MediaCaptureSetFn = void (*)(int property, double value);
    using MediaOpenFileFn = int (*)(const char* path);
    using MediaReleaseFn = void (*)();
    using MediaGetNextFrameFn = int (*)();
    using MediaFillRGBScaledFn = void (*)(unsigned char* pixels, int width, int height);
    using MediaGetDLLVersionFn = double (*)();
    // 32-bit words 0xffRRGGBB, rows of width x 4 bytes: the layout of a QImage in RGB32.
    using MediaFillRGB32ScaledFn = void (*)(unsigned char* pixels, int width, int height);

    VidoraLibrary();
    ~VidoraLibrary();
    VidoraLibrary(const VidoraLibrary&) = delete;
    VidoraLibrary& operator=(const VidoraLibrary&) = delete;

    // Looks for the library in dir first (empty: the program's own folder), then on the system's
    // library path, and resolves every function. On failure all pointers stay null and
    // ErrorString() says what was missing.
    bool Load(const QString& dir = QString());
    // True when every function pointer is set (by Load or by hand).
    bool IsComplete() const;
    QString ErrorString() const { return Error; }
    QString FileName() const;

    // Every function pointer with its exported name, for the binding code.
    template <class Visit> void ForEachFunction(Visit&& visit);
    template <class Visit> void ForEachOptionalFunction(Visit&& visit);

    MediaCaptureGetFn MediaCaptureGet = nullptr;
    MediaCaptureSetFn MediaCaptureSet = nullptr;
    MediaOpenFileFn MediaOpenFile = nullptr;
    MediaReleaseFn MediaRelease = nullptr;
    MediaGetNextFrameFn MediaGetNextFrame = nullptr;
    MediaFillRGBScaledFn MediaFillRGBScaled = nullptr;
    MediaGetDLLVersionFn MediaGetDLLVersion = nullptr;
    // Not required: a library without it is filled through MediaFillRGBScaled.
    MediaFillRGB32ScaledFn MediaFillRGB32Scaled = nullptr;

private:
    std::unique_ptr<QLibrary> Library;
    QString Error;
};
