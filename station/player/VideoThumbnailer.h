#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class VidoraDecoder;

// The picture one second into a video, for its thumbnail, read with a decoder of its own: making
// thumbnails never touches the file the player holds open in the frame decoder library, whatever
// it shows or where it stands.
class VideoThumbnailer
{
public:
    struct Result
    {
        bool Opened = false; // false: missing, unreadable or without decodable video
        QImage Picture;      // null when the video has no picture size, rate or frame one second in
        double FrameCount = 0;
        double Fps = 0;
    };

    VideoThumbnailer();
    ~VideoThumbnailer();
    VideoThumbnailer(const VideoThumbnailer&) = delete;
    VideoThumbnailer& operator=(const VideoThumbnailer&) = delete;

    // Reads the picture scaled to size; the file is closed again before this returns.
    Result Read(const QString& path, const QSize& size);

private:
    std::unique_ptr<VidoraDecoder> Decoder;
};
