#pragma once

#include <QPointF>
#include <QRect>
#include <QString>

// Widget-free rules of shots during playback: flight time and delay, the media time of a hit, the
// countdown, where a hit lies on the picture and how its line in the hit list reads.
namespace ShotMath
{

// Bullet flight time in ms: distance (m) x 1000 / velocity (m/s), in whole ms. 0 when the velocity
// is switched off or either value is not positive.
int FlightTimeMs(bool useVelocity, int velocity, int distance);

// What a shot waits (positive) or is shifted back (negative): the flight time, less the camera's
// delay for camera shots when that delay is switched on. Clicks use the flight time alone.
int ShotDelayMs(int flightTimeMs, bool cameraShot, bool useCameraDelay, int cameraDelayMs);

// Frame decoder: the frame of a hit delay ms away from position pos (frames) at fps frames per
// second, never before the first frame.
int HitFrame(double pos, int delayMs, double fps);
// The media time in ms at which that frame starts, rounded to the nearest ms (0 without a rate).
int FrameTimeMs(int frame, double fps);
// VLC: the player's time moved by the delay, never before the start.
qint64 ShiftedTimeMs(qint64 timeMs, int delayMs);

// One countdown step for the seconds that remain.
struct CountdownStep
{
    bool ShowNumber = false; // show prefix + "..." + Number
    int Number = 0;
    int NextInMs = -1;    // the next step comes after this many ms; -1: no further step
    double Remaining = 0; // the seconds left after this step
    bool Resume = false;  // this step resumes playback
};
CountdownStep NextCountdownStep(double remaining);

// Overlay text of a countdown step, e.g. "Pause...3".
QString CountdownText(const QString& prefix, int number);

// Position of a point inside the picture rectangle as fractions of its width and height. The
// rectangle counts its right and bottom pixel in (a width of right - left + 1).
QPointF RelativeToPicture(const QPointF& point, const QRect& picture);
// The global point of such fractions in a (possibly different) picture rectangle.
QPointF FromRelative(const QPointF& relative, const QRect& picture);

// Top-left of a marker of size w x h centred on (x, y).
QPoint MarkerTopLeft(double x, double y, int w, int h);

// Time texts of a hit's line: videos "12,005s" (milliseconds always three digits), slideshows
// the running time in seconds with six significant digits, everything else "BILD".
QString VideoTimeText(qint64 timeMs);
QString SlideshowTimeText(bool hasRuntime, int runtimeThousandths);

// Characters left for the media name in a hit line: the list width in characters of the list's
// font (from the advance of ten "X"), less the time text and three more. May be 0 or less.
int FittedNameWidth(int listWidth, int advanceOfTenX, int timeTextLength);
// The name cut or padded with blanks to exactly n characters; empty for n <= 0.
QString FitName(const QString& name, int n);

} // namespace ShotMath
