#include "VidoraScaler.h"

extern "C"
{
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <type_traits>

namespace
{
// A damaged stream can tag a frame with a number outside FFmpeg's enumeration (the decoder copies
// it as read); loading such a field as its enum type is undefined, so read its bytes as a number.
template <typename Enum> int TagValue(const Enum& field)
{
    std::underlying_type_t<Enum> value;
    std::memcpy(&value, &field, sizeof value);
    return static_cast<int>(value);
}

// The full-range "J" formats are deprecated as scaler input: use the plain
// format and say the range instead.
AVPixelFormat PlainFormat(AVPixelFormat format, int& range)
{
    switch (format)
    {
    case AV_PIX_FMT_YUVJ420P:
        range = AVCOL_RANGE_JPEG;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        range = AVCOL_RANGE_JPEG;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        range = AVCOL_RANGE_JPEG;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        range = AVCOL_RANGE_JPEG;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        range = AVCOL_RANGE_JPEG;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}
} // namespace

void VidoraScaler::ScalerFree::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

bool VidoraScaler::Setup::operator==(const Setup& other) const
{
    return sourceWidth == other.sourceWidth && sourceHeight == other.sourceHeight &&
           sourceFormat == other.sourceFormat && width == other.width && height == other.height &&
           colorspace == other.colorspace && range == other.range && layout == other.layout;
}

VidoraScaler::VidoraScaler() = default;

VidoraScaler::~VidoraScaler() = default;

bool VidoraScaler::Fill(const AVFrame* frame, unsigned char* pixels, int width, int height, int64_t rowStride,
                        Layout layout)
{
    int range = TagValue(frame->color_range);
    const AVPixelFormat format = PlainFormat(static_cast<AVPixelFormat>(frame->format), range);
    // Untagged material, or tagged with no known matrix: the usual matrix for its picture size.
    int colorspace = TagValue(frame->colorspace);
    if (colorspace == AVCOL_SPC_UNSPECIFIED || colorspace == AVCOL_SPC_RESERVED || colorspace < 0 ||
        colorspace >= AVCOL_SPC_NB)
        colorspace = frame->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    const Setup setup{frame->width, frame->height, format, width, height, colorspace, range, layout};
    if (!m_context || !(setup == m_setup))
    {
        // A context made anew may sit at the address of the one it replaces,
        // so the colour details are set whenever the setup changes.
        m_setup = Setup();
        SwsContext* context = sws_getCachedContext(
            m_context.release(), frame->width, frame->height, format, width, height,
            layout == Rgb32 ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        m_context.reset(context);
        if (!context)
            return false;
        sws_setColorspaceDetails(context, sws_getCoefficients(colorspace), range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m_setup = setup;
    }

    uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(rowStride), 0, 0, 0};
    return sws_scale(m_context.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}
