#pragma once

#include <cstdint>
#include <memory>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures into RGB buffers of any size. The conversion
// context is kept while source and target stay the same, so repeated
// fills at one size reuse it, also across files.
class VidoraScaler
{
public:
    VidoraScaler();
    ~VidoraScaler();
    VidoraScaler(const VidoraScaler&) = delete;
    VidoraScaler& operator=(const VidoraScaler&) = delete;

    // Byte layouts of a filled pixel.
    enum Layout
    {
        Rgb24, // R, G, B bytes
        Rgb32  // one 0xffRRGGBB word in the machine's byte order
    };

    // Scales frame into width x height pixels of the layout whose rows lie
    // rowStride bytes apart; false when the picture cannot be converted.
    bool Fill(const AVFrame* frame, unsigned char* pixels, int width, int height, int64_t rowStride,
              Layout layout = Rgb24);

private:
    struct ScalerFree
    {
        void operator()(SwsContext* context) const;
    };
    // What the context was made for.
    struct Setup
    {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int sourceFormat = -1;
        int width = 0;
        int height = 0;
        int colorspace = -1;
        int range = -1;
        int layout = -1;
        bool operator==(const Setup& other) const;
    };

    std::unique_ptr<SwsContext, ScalerFree> m_context;
    Setup m_setup;
};
