#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace VlcTestMedia
{
// A clip of one plain colour with a tone, made with the ffmpeg program:
// width x height at 25 frames per second for `seconds`. Empty on failure,
// with ffmpeg's complaint in *error.
QString MakeClip(const QTemporaryDir& dir, const QString& name, int width, int height, double seconds,
                 const QString& colour, QString* error);

// The options tests start libVLC with: the program's own, and no sound
// device (test machines may have none).
QStringList TestArgs();
} // namespace VlcTestMedia
