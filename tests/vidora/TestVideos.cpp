/*
 * Makes small numbered test videos with the ffmpeg program and reads the number back from a
 * decoded picture. Make feeds the NumberedSource filter graph through RunFfmpeg into a temporary
 * folder. FrameNumberOf turns the two grey levels of an RGB picture, laid out by RowStride, back
 * into the frame index.
 */
#include "TestVideos.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace TestVideos
{
QString NumberedSource(int width, int height, const QString& rate, int frames, const QString& pixelFormat)
{
    // Commas inside geq are escaped so the filter graph does not split there, and cb and cr at 128
    // keep every pixel grey.
    return QStringLiteral("color=c=black:s=%1x%2:r=%3,trim=end_frame=%4,format=%5,"
                          "geq=lum='if(lt(X\\,W/2)\\,16+8*mod(N\\,25)\\,16+8*floor(N/25))':cb=128:cr=128")
        .arg(width)
        .arg(height)
        .arg(rate)
        .arg(frames)
        .arg(pixelFormat);
}

bool RunFfmpeg(const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    // A start that takes over 30 s, a run over 5 minutes, a crash or a non-zero exit code all
    // count as failure.
    if (!process.waitForStarted(30000) || !process.waitForFinished(300000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
        return false;
    }
    return true;
}

QString Make(const QTemporaryDir& dir, const QString& name, int frames, const QString& rate,
             const QStringList& encoder, QString* error)
{
    const QString path = dir.filePath(name);
    const QStringList arguments = QStringList{"-f", "lavfi", "-i", NumberedSource(160, 120, rate, frames)} +
                                  encoder + QStringList{path};
    return RunFfmpeg(arguments, error) ? path : QString();
}

int RowStride(int width)
{
    // Rounds 3 bytes per pixel up to a multiple of 4: width 161 gives 483 bytes, padded to 484.
    return (width * 3 + 3) & ~3;
}

int FrameNumberOf(const unsigned char* rgb, int width, int height)
{
    // Back from limited-range RGB to the luma level, then to the step of 8.
    auto levelAt = [&](int x)
    {
        const unsigned char* pixel = rgb + (height / 2) * RowStride(width) + x * 3;
        const double grey = (pixel[0] + pixel[1] + pixel[2]) / 3.0;
        const double luma = grey * 219.0 / 255.0 + 16.0;
        const double step = (luma - 16.0) / 8.0;
        const long rounded = std::lround(step);
        // A step more than 0.4 away from a whole level gives -1.
        return std::fabs(step - rounded) < 0.4 ? static_cast<int>(rounded) : -1;
    };
    const int low = levelAt(width / 4);
    const int high = levelAt(width * 3 / 4);
    if (low < 0 || high < 0 || low >= 25)
        return -1;
    // Frame 37 shows left level 12 and right level 1, so 1 * 25 + 12 = 37.
    return high * 25 + low;
}
} // namespace TestVideos
