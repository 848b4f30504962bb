#pragma once

#include <QString>
#include <QStringList>

class QByteArray;

// The text files of the demo content.
namespace DemoFiles
{

// The demo slideshow script (UTF-8).
QByteArray SlideshowScript();

// "TargetDistances.txt": one line per media file of the demo folder, name|metres.
QByteArray TargetDistances(const QStringList& mediaNames);

// The shots of the simulated camera: `t_ms x y [duration_ms]` on a 1920 x 1080 screen.
QByteArray CameraScenario();

// The station's settings file with the given media files as its playlist.
QByteArray Settings(const QStringList& playlist);

// Writes data to path through a temporary file; false with a message on stderr when it fails.
bool Write(const QString& path, const QByteArray& data);

} // namespace DemoFiles
