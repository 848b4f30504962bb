#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

// Small videos made with the ffmpeg program for the decoder tests. Every
// frame shows its own number: the left half has the grey level 16 + 8 * (n % 25),
// the right half 16 + 8 * (n / 25), so a frame is known by its content.
namespace TestVideos
{
// The lavfi source of numbered frames: width x height at `rate` for `frames`
// frames, in the given pixel format (odd sizes need full chroma).
QString NumberedSource(int width, int height, const QString& rate, int frames,
                       const QString& pixelFormat = QStringLiteral("yuv420p"));

// Runs ffmpeg with the arguments; on failure the error text lands in *error.
bool RunFfmpeg(const QStringList& arguments, QString* error);

// Makes `name` in dir from the numbered source with the given encoder arguments.
QString Make(const QTemporaryDir& dir, const QString& name, int frames, const QString& rate,
             const QStringList& encoder, QString* error);

// The frame number shown in an RGB888 picture with 32-bit rows, or -1.
int FrameNumberOf(const unsigned char* rgb, int width, int height);

// Bytes per row of an RGB888 picture.
int RowStride(int width);
} // namespace TestVideos
