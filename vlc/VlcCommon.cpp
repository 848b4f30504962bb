#include "VlcCommon.h"

namespace VlcCommon
{
QStringList args()
{
    return {
        // The plain X11 output: no Xlib next to Qt's own X connection, no GL
        // needed from the display.
        QStringLiteral("--no-xlib"),
        // The trainee sees the picture only: no file name, no volume bars.
        QStringLiteral("--no-video-title-show"),
        QStringLiteral("--no-osd"),
        QStringLiteral("--no-snapshot-preview"),
        QStringLiteral("--no-stats"),
        QStringLiteral("--no-media-library"),
        // Keep up with the clock on slow machines: hit times are media times.
        QStringLiteral("--drop-late-frames"),
    };
}
} // namespace VlcCommon
