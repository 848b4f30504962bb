/*
 * Draws the demo video frame by frame with DemoArt::VideoFrame and pipes the raw RGB pixels into
 * an ffmpeg process. That process adds a generated noise sound track and writes an H.264 .mp4
 * file. The output first goes to path plus ".part" and is renamed to path only after ffmpeg has
 * exited cleanly, so an aborted run leaves no half video under the final name. The constants below
 * fix both the raw input geometry given to ffmpeg and the number of frames sent.
 */
#include "DemoVideo.h"

#include "DemoArt.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>

namespace
{

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int Fps = 25;
constexpr int Seconds = 8;

bool Fail(const QString& message)
{
    QTextStream(stderr) << "orka_make_demo: " << message << '\n';
    return false;
}

} // namespace

bool WriteDemoVideo(const QString& path, const QString& ffmpeg)
{
    const QString partial = path + ".part";
    QFile::remove(partial);

    // One key frame a second keeps exact seeking cheap for the frame decoder.
    const QStringList args = {"-hide_banner", "-loglevel", "error", "-y",
                              // pictures from stdin
                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                              QString("%1x%2").arg(Width).arg(Height), "-r", QString::number(Fps), "-i", "-",
                              // a faint brown-noise wind as sound track
                              "-f", "lavfi", "-i",
                              QString("anoisesrc=color=brown:amplitude=0.04:duration=%1").arg(Seconds),
                              "-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "veryfast", "-crf",
                              "22", "-pix_fmt", "yuv420p", "-g", QString::number(Fps), "-c:a", "aac", "-b:a",
                              "96k", "-shortest", "-movflags", "+faststart", "-f", "mp4", partial};

    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::ForwardedChannels);
    encoder.start(ffmpeg, args);
    if (!encoder.waitForStarted(30000))
        return Fail("cannot start " + ffmpeg + ": " + encoder.errorString());

    // 25 fps for 8 s gives 200 frames, and each row goes out as exactly Width * 3 bytes, so any
    // scan-line padding of the QImage is left behind.
    for (int frame = 0; frame < Fps * Seconds; ++frame)
    {
        const QImage image =
            DemoArt::VideoFrame(QSize(Width, Height), frame, Fps).convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < Height; ++y)
            encoder.write(reinterpret_cast<const char*>(image.constScanLine(y)), Width * 3);
        // Keep at most a few frames queued instead of the whole video in memory.
        while (encoder.bytesToWrite() > 4 * Width * Height * 3)
        {
            if (!encoder.waitForBytesWritten(60000))
            {
                encoder.kill();
                encoder.waitForFinished();
                QFile::remove(partial);
                return Fail("ffmpeg stopped taking frames: " + encoder.errorString());
            }
        }
    }
    encoder.closeWriteChannel();
    if (!encoder.waitForFinished(300000) || encoder.exitStatus() != QProcess::NormalExit ||
        encoder.exitCode() != 0)
    {
        encoder.kill();
        QFile::remove(partial);
        return Fail("ffmpeg failed to encode " + path);
    }
    // QFile::rename does not replace an existing file, so the old video is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path))
        return Fail("cannot move the video to " + path);
    return true;
}
