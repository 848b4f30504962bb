#include "CameraMath.h"

#include <algorithm>
#include <cmath>

namespace CameraMath
{

PercentStep SetPercent(int min, int max, int v)
{
    PercentStep step;
    const long long range = static_cast<long long>(max) - min;
    if (range <= 0)
    {
        step.Value = 0;
        step.Back = v;
        return step;
    }
    // Round to the nearest driver step, then say which percentage that step really is. The
    // percentage is rounded too: truncating it would make the slider, which is set to Back and
    // asks again, creep down one step per round (from 99 % to 50 % on a range of 99).
    const long long c = static_cast<long long>((double(range) * v + 50.0) / 100.0);
    step.Value = static_cast<int>(min + c);
    step.Back = static_cast<int>((c * 100 + range / 2) / range);
    return step;
}

int CornerForClick(const QPointF& p)
{
    const double x = p.x();
    const double y = p.y();
    const bool left = x > 0 && x <= 320;
    const bool right = x > 320 && x <= 640;
    const bool top = y > 0 && y <= 240;
    const bool bottom = y > 240 && y <= 480;
    if (top && left)
        return 0;
    if (top && right)
        return 1;
    if (bottom && left)
        return 2;
    if (bottom && right)
        return 3;
    return -1;
}

std::pair<int, int> CornerLineEnds(int line)
{
    switch (line)
    {
    case 0:
        return {0, 1};
    case 1:
        return {1, 3};
    case 2:
        return {2, 3};
    case 3:
        return {0, 2};
    default:
        return {-1, -1};
    }
}

bool CornerLineVisible(const QPointF& first, const QPointF& second)
{
    return first.x() >= 0 && second.x() >= 0;
}

LightJump BrightnessJump(const QList<int>& lumi, const QList<QTime>& times, const QTime& start)
{
    LightJump jump;
    // Both lists grow together; should they ever differ, use the samples that have a time.
    const int n = std::min(lumi.size(), times.size());
    if (n <= 0)
        return jump;

    int best = lumi[0];
    int delay = 0;
    for (int k = 1; k < n; ++k)
    {
        int diff = lumi[k] - lumi[k - 1];
        int before = k - 1; // the last sample before the rise
        // A camera whose exposure straddles the projector's switch takes one partly lit frame, so
        // the jump may come in two steps. Read as a rise of its own, either step would give a
        // threshold below the projected white, and the projection would be taken for shots. The
        // middle sample counts as partly lit when each step carries at least a fifth of the rise
        // (the smaller at least a quarter of the larger); noise beside a full jump does not.
        if (k >= 2)
        {
            const int first = lumi[k - 1] - lumi[k - 2];
            if (first > 0 && diff > 0 && 4 * std::min(first, diff) >= std::max(first, diff))
            {
                diff += first;
                before = k - 2;
            }
        }
        if (diff > best)
        {
            best = diff;
            delay = start.msecsTo(times[before]);
        }
    }
    jump.Valid = true;
    jump.Delay = std::max(0, delay);
    jump.Threshold = std::min(255, 2 * std::max(15, best));
    return jump;
}

CameraViewFit FitCameraView(const QSize& frame)
{
    CameraViewFit fit;
    const double w = frame.width();
    const double h = frame.height();
    fit.Scale = std::max(0.0, std::min(h / 480.0, w / 640.0));
    const double sw = 640.0 * fit.Scale;
    const double sh = 480.0 * fit.Scale;
    fit.Geometry = QRect(int(std::floor((w - sw) / 2)), int(std::floor((h - sh) / 2)), int(std::floor(sw)),
                         int(std::floor(sh)));
    return fit;
}

int CameraListIndex(const QStringList& names, const QString& current)
{
    return std::max(0, names.indexOf(current));
}

} // namespace CameraMath
