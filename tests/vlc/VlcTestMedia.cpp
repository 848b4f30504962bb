/*
 * Makes short test clips by running the ffmpeg program with two generated inputs, a solid colour
 * picture and a 440 Hz sine tone, and encoding them as H.264 with AAC sound into the given
 * temporary folder. MakeClip returns the clip's path, or an empty string with ffmpeg's error
 * output on failure. TestArgs adds a dummy audio output to the shared libVLC options.
 */
#include "VlcTestMedia.h"

#include "VlcCommon.h"

#include <QProcess>
#include <QTemporaryDir>

namespace VlcTestMedia
{
QString MakeClip(const QTemporaryDir& dir, const QString& name, int width, int height, double seconds,
                 const QString& colour, QString* error)
{
    const QString path = dir.filePath(name);
    const QString duration = QString::number(seconds);
    QProcess process;
    // -y overwrites an existing file of that name, and -nostdin keeps ffmpeg from reading the
    // terminal. -g 25 puts a keyframe every second at 25 frames per second. With 320, 240, 4 and
    // "red", the picture input becomes "color=c=red:s=320x240:r=25:d=4".
    process.start(
        "ffmpeg",
        {"-v",
         "error",
         "-nostdin",
         "-y",
         "-f",
         "lavfi",
         "-i",
         QStringLiteral("color=c=%1:s=%2x%3:r=25:d=%4").arg(colour).arg(width).arg(height).arg(duration),
         "-f",
         "lavfi",
         "-i",
         QStringLiteral("sine=frequency=440:duration=%1").arg(duration),
         "-c:v",
         "libx264",
         "-pix_fmt",
         "yuv420p",
         "-g",
         "25",
         "-c:a",
         "aac",
         "-shortest",
         path});
    // The process may take 30 s to start and 120 s to finish. A crash or a non-zero exit code also
    // counts as failure.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    {
        // The process error text is appended after stderr, so a failure to start ffmpeg still
        // leaves a message.
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
        return QString();
    }
    return path;
}

QStringList TestArgs()
{
    return VlcCommon::args() << QStringLiteral("--aout=adummy");
}
} // namespace VlcTestMedia
