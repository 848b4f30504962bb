/*
 * Reads one thumbnail from a video through a decoder owned by each thumbnailer. Read opens the
 * file, reads its frame size, rate and count, moves one second in and fills an RGB888 image of the
 * requested size. The decoder is closed after both normal ends and an allocation failure, so no
 * listing keeps the file open.
 */
#include "player/VideoThumbnailer.h"

#include "VidoraDecoder.h"

#include <QDebug>

#include <new>

VideoThumbnailer::VideoThumbnailer() : Decoder(std::make_unique<VidoraDecoder>()) {}

VideoThumbnailer::~VideoThumbnailer() = default;

VideoThumbnailer::Result VideoThumbnailer::Read(const QString& path, const QSize& size)
{
    Result result;
    // An empty size returns before the decoder is touched, with Opened false and no picture.
    if (size.isEmpty())
        return result;
    try
    {
        result.Opened = Decoder->Open(path.toLocal8Bit().constData());
        if (!result.Opened)
            return result;
        const int width = int(Decoder->Get(VidoraDecoder::FrameWidth));
        const int height = int(Decoder->Get(VidoraDecoder::FrameHeight));
        // The rate is truncated for the check and the position: at 29.97 fps SetPosition gets 29,
        // and below 1 fps int gives 0, so no picture is read.
        result.Fps = Decoder->Get(VidoraDecoder::Fps);
        result.FrameCount = Decoder->Get(VidoraDecoder::FrameCount);
        // One second in: the first frames of a training film are often black.
        if (width > 0 && height > 0 && int(result.Fps) > 0 && Decoder->SetPosition(int(result.Fps)) &&
            Decoder->NextFrame())
        {
            QImage picture(size, QImage::Format_RGB888);
            // On a failed fill Picture stays null while Opened, Fps and FrameCount keep what was
            // read.
            if (Decoder->FillRgb(picture.bits(), picture.width(), picture.height()))
                result.Picture = picture;
        }
    }
    catch (const std::bad_alloc&)
    {
        qDebug().noquote() << "Thumbnail: out of memory reading" << path;
        // Fields read before the throw keep their values; only the picture is dropped.
        result.Picture = QImage();
    }
    // A file on a removable drive is not held open by a listing.
    Decoder->Close();
    return result;
}
