/*
 * Stateless arithmetic and text helpers for shots: flight time and net delay, the frame and
 * millisecond a delayed hit lands on, countdown steps, points as fractions of a picture rectangle,
 * and the pieces of a hit's list line. Frame and time results are clamped into int range and never
 * come out negative.
 */
#include "ShotMath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ShotMath
{

int FlightTimeMs(bool useVelocity, int velocity, int distance)
{
    if (!useVelocity || velocity <= 0 || distance <= 0)
        return 0;
    // 300 m at 800 m/s gives 300000 / 800 = 375 ms, truncated; the sum is worked in 64 bits and
    // capped at int.
    const qint64 ms = qint64(distance) * 1000 / velocity;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

int ShotDelayMs(int flightTimeMs, bool cameraShot, bool useCameraDelay, int cameraDelayMs)
{
    if (cameraShot && useCameraDelay)
        return flightTimeMs - cameraDelayMs;
    return flightTimeMs;
}

int HitFrame(double pos, int delayMs, double fps)
{
    // pos 100.7, delay 375 ms, 25 fps gives trunc(100 + 9.375) = 109; a result below 0 is clamped
    // to frame 0.
    double frame = std::isfinite(pos) ? std::trunc(pos) : 0.0;
    // Without a frame rate the delay cannot be turned into frames: the hit stays on this frame.
    if (std::isfinite(fps) && fps > 0)
        frame = std::trunc(frame + delayMs * fps / 1000.0);
    return int(std::clamp(frame, 0.0, 2e9));
}

int FrameTimeMs(int frame, double fps)
{
    if (!std::isfinite(fps) || fps <= 0)
        return 0;
    // Adding fps/2 rounds to the nearest ms: frame 2 at 30 fps is 2015 / 30 = 67.2, cut to 67.
    const double ms = std::trunc((frame * 1000.0 + fps / 2) / fps);
    return int(std::clamp(ms, 0.0, 2e9));
}

qint64 ShiftedTimeMs(qint64 timeMs, int delayMs)
{
    return std::max<qint64>(0, timeMs + delayMs);
}

CountdownStep NextCountdownStep(double remaining)
{
    CountdownStep step;
    // 3.5 s shows 3, 2 and 1 a second apart, then waits 500 ms without a number, then resumes.
    if (remaining >= 1)
    {
        step.ShowNumber = true;
        step.Number = int(remaining);
        step.NextInMs = 1000;
        step.Remaining = remaining - 1;
    }
    else if (remaining > 0)
    {
        // Rounded rather than cut: 1.2 - 1 is a hair below 0.2 in binary and would lose a ms.
        step.NextInMs = qRound(remaining * 1000);
        // -1 makes the next step the resuming one.
        step.Remaining = -1;
    }
    else
    {
        step.Resume = true;
        step.Remaining = remaining;
    }
    return step;
}

QString CountdownText(const QString& prefix, int number)
{
    return prefix + QStringLiteral("...") + QString::number(number);
}

QPointF RelativeToPicture(const QPointF& point, const QRect& picture)
{
    const double width = double(picture.right()) - picture.left() + 1;
    const double height = double(picture.bottom()) - picture.top() + 1;
    // x 150 in a picture from left 100 to right 299 lies at 50 / 200 = 0.25.
    return {(point.x() - picture.left()) / width, (point.y() - picture.top()) / height};
}

QPointF FromRelative(const QPointF& relative, const QRect& picture)
{
    const double width = double(picture.right()) - picture.left() + 1;
    const double height = double(picture.bottom()) - picture.top() + 1;
    return {relative.x() * width + picture.left(), relative.y() * height + picture.top()};
}

QPoint MarkerTopLeft(double x, double y, int w, int h)
{
    // Integer halves: an 11-pixel marker at x 100 starts at 95.
    return {int(x - w / 2), int(y - h / 2)};
}

QString VideoTimeText(qint64 timeMs)
{
    if (timeMs < 0)
        return QStringLiteral("-,---s"); // no player could say where the hit was
    // 7050 ms reads 7,050s.
    return QStringLiteral("%1,%2s").arg(timeMs / 1000).arg(timeMs % 1000, 3, 10, QLatin1Char('0'));
}

QString SlideshowTimeText(bool hasRuntime, int runtimeThousandths)
{
    if (!hasRuntime)
        return QStringLiteral("0");
    return QString::number(runtimeThousandths / 1000.0, 'g', 6);
}

int FittedNameWidth(int listWidth, int advanceOfTenX, int timeTextLength)
{
    if (advanceOfTenX <= 0)
        return 0;
    // 400 px at 80 px per ten X holds 50 characters; less a 7-character time text and 3 more, that
    // leaves 40.
    return listWidth * 10 / advanceOfTenX - timeTextLength - 3;
}

QString FitName(const QString& name, int n)
{
    if (n <= 0)
        return QString();
    return name.left(n).leftJustified(n, QLatin1Char(' '));
}

} // namespace ShotMath
