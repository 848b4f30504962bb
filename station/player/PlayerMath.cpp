/*
 * Pure arithmetic with no widgets, shared by the player's surfaces and both video back ends. The
 * frame pacing works in a fixed order: StartSchedule sets the period and anchor,
 * DelayToNextFrameMs arms each tick, and TickDone then feeds the tick's measured work into
 * WorkTaken before FrameShown counts the frame. The remaining functions turn sizes, positions,
 * frame counts and milliseconds into one another, and clamp each input so that no product
 * overflows.
 */
#include "PlayerMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PlayerMath
{

QRect PictureRect(const QSize& source, const QSize& area)
{
    const int W = area.width();
    const int H = area.height();
    if (source.width() <= 0 || source.height() <= 0 || W <= 0 || H <= 0)
        return QRect();

    const double aspect = double(source.width()) / source.height();
    int left, top, right, bottom;
    if (aspect > double(W) / H)
    {
        left = 0;
        right = W - 1;
        // Adding half the aspect before dividing rounds W / aspect to the nearest pixel. Example:
        // 1920x1080 into 800x600 gives 450.5, truncated to 450.
        const int h = int((W + aspect / 2) / aspect);
        // Centres the picture, and an odd leftover row goes above it. Example: (600 - 450 + 1) x
        // 0.5 = 75.5, so top is 75 and bottom is 524.
        top = int((H - h + 1) * 0.5);
        bottom = top + h - 1;
    }
    else
    {
        top = 0;
        bottom = H - 1;
        // The width is truncated, whereas the height in the other branch is rounded.
        const int w = int(aspect * H);
        left = int((W - w + 1) * 0.5);
        right = left + w - 1;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

double PlayRateForSlider(int value)
{
    // The product is an integer and the division is in doubles, so 5 gives 1.25.
    return value * 25 / 100.0;
}

QString PlayRateText(double rate)
{
    return QStringLiteral("x") + QString::number(rate, 'f', 2);
}

double FramePeriodNs(double rate, double fps)
{
    if (!(rate > 0) || !(fps > 0) || !std::isfinite(rate) || !std::isfinite(fps))
        return 0;
    return 1e9 / (rate * fps);
}

int DecoderIntervalMs(double rate, double fps)
{
    const double period = FramePeriodNs(rate, fps);
    if (period <= 0)
        return -1;
    // The period is truncated to whole milliseconds: 60 fps at rate 1 gives 16.67 ms, so 16.
    return int(std::min(period / 1e6, double(std::numeric_limits<int>::max())));
}

bool StartSchedule(FrameSchedule& schedule, double rate, double fps, qint64 nowNs)
{
    schedule.PeriodNs = FramePeriodNs(rate, fps);
    schedule.AnchorNs = nowNs;
    schedule.Frames = 0;
    return schedule.PeriodNs > 0;
}

qint64 FrameDueNs(const FrameSchedule& schedule, qint64 n)
{
    // Rounding n x period here, rather than adding a rounded period per frame, keeps the error
    // from growing. Example: frame 3 at 60 fps is due 50,000,000 ns after the anchor.
    return schedule.AnchorNs + qint64(std::llround(n * schedule.PeriodNs));
}

int DelayToNextFrameMs(const FrameSchedule& schedule, qint64 nowNs)
{
    if (schedule.PeriodNs <= 0)
        return -1;
    // Example: with a 40 ms period, 5 ms of work and the anchor now, the next tick waits 35 ms.
    const double leadNs = std::min(schedule.WorkNs, schedule.PeriodNs / 2);
    const double delayMs = (FrameDueNs(schedule, schedule.Frames + 1) - leadNs - nowNs) / 1e6;
    if (delayMs <= 0)
        return 0;
    return int(std::min(std::lround(delayMs), long(std::numeric_limits<int>::max())));
}

void WorkTaken(FrameSchedule& schedule, qint64 workNs)
{
    constexpr int count = FrameSchedule::RecentWorkCount;
    // Negative work is stored as 0, and the oldest slot is overwritten once all seven are filled.
    schedule.RecentWorkNs[size_t(schedule.NextWorkSlot)] = std::max(0.0, double(workNs));
    schedule.NextWorkSlot = (schedule.NextWorkSlot + 1) % count;
    schedule.WorkSamples = std::min(schedule.WorkSamples + 1, count);
    // Sorted in a copy on the stack (this runs on every frame); slots not filled yet sort last.
    std::array<double, count> sorted;
    sorted.fill(std::numeric_limits<double>::infinity());
    std::copy_n(schedule.RecentWorkNs.begin(), schedule.WorkSamples, sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    // The lower middle: with few samples yet, the smaller guess fires less early.
    schedule.WorkNs = sorted[size_t((schedule.WorkSamples - 1) / 2)];
}

void FrameShown(FrameSchedule& schedule, qint64 nowNs)
{
    if (schedule.PeriodNs <= 0)
        return;
    ++schedule.Frames;
    // Example: with a 40 ms period, frame 5 is due at 200 ms. If it is shown at 250 ms, it is 50
    // ms late, more than one period, so counting restarts.
    if (nowNs - FrameDueNs(schedule, schedule.Frames) > schedule.PeriodNs)
    {
        schedule.AnchorNs = nowNs;
        schedule.Frames = 0;
    }
}

void TickDone(FrameSchedule& schedule, qint64 firedNs, qint64 shownNs)
{
    WorkTaken(schedule, shownNs - firedNs);
    FrameShown(schedule, shownNs);
}

QSize DecoderFrameSize(double width, double height)
{
    if (!(width >= 1) || !(height >= 1) || !std::isfinite(width) || !std::isfinite(height))
        return QSize();
    // Truncated as the decoder's callers count; compared in doubles so that no size overflows.
    const double w = std::floor(width);
    const double h = std::floor(height);
    double scale = 1.0;
    scale = std::min(scale, MaxFrameSide / w);
    scale = std::min(scale, MaxFrameSide / h);
    // Example: 10000x5000 gives a side scale of 0.8192 and a pixel scale of about 0.5793. The
    // smaller one wins, giving 5792x2896.
    scale = std::min(scale, std::sqrt(double(MaxFramePixels) / (w * h)));
    if (scale >= 1.0)
        return QSize(int(w), int(h));
    return QSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

QSize ShownFrameSize(const QSize& source, const QSize& available)
{
    if (source.isEmpty() || available.isEmpty())
        return source;
    QSize shown = source.scaled(available, Qt::KeepAspectRatio);
    // The label fits what it is given once more: settle on a size that it keeps as it is.
    const QSize again = shown.scaled(available, Qt::KeepAspectRatio);
    if (again != shown)
        shown = again;
    // If the fitted size exceeds the caps, the caller draws at the source size instead.
    if (shown.width() > MaxFrameSide || shown.height() > MaxFrameSide ||
        qint64(shown.width()) * shown.height() > MaxFramePixels)
        return source;
    return shown.expandedTo(QSize(1, 1));
}

QString TimeText(int seconds)
{
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int FramesToSeconds(double frames, double fps)
{
    if (!(fps >= 1) || !std::isfinite(fps))
        return -1;
    if (!std::isfinite(frames) || frames <= 0)
        return 0;
    const double seconds = std::floor((frames + 0.5) / fps);
    return int(std::min(seconds, double(std::numeric_limits<int>::max())));
}

DecoderPosition DecoderPositionFor(double position, double frameCount, double fps)
{
    DecoderPosition result;
    // Clamping to 0..1e12 keeps pos x 1000 within qint64. A NaN becomes 0.
    const qint64 pos = std::isfinite(position) ? qint64(std::max(0.0, std::min(position, 1e12))) : 0;
    const qint64 count = std::isfinite(frameCount) ? qint64(std::max(0.0, std::min(frameCount, 1e12))) : 0;
    // A count of 0 divides by 1, and the result is clamped. Example: frame 1500 of 3000 gives 500.
    result.Slider = int(std::clamp<qint64>(pos * 1000 / std::max<qint64>(1, count), 0, 1000));
    // This only tests fps, since FramesToSeconds returns -1 for an fps below 1 or one that is not
    // finite.
    if (FramesToSeconds(0, fps) < 0)
        return result;
    result.HasTimes = true;
    result.Current = TimeText(FramesToSeconds(double(pos), fps));
    result.Total = TimeText(FramesToSeconds(double(count), fps));
    return result;
}

int SeekStartFrame(int frame)
{
    // Example: frame 120 starts at 70, and frame 30 starts at 0.
    return std::max(0, frame - SeekLeadFrames);
}

int FrameForSlider(int value, int frameCount)
{
    // The product is taken in 64 bits. Example: 1000 on a 2,000,000-frame file gives 2,000,000.
    return int(qint64(std::clamp(value, 0, 1000)) * std::max(0, frameCount) / 1000);
}

int FrameForMs(double fps, qint64 ms)
{
    if (!(fps > 0) || !std::isfinite(fps))
        return -1;
    // The +500 rounds to the nearest frame. Example: 1020 ms at 25 fps gives 26, and a negative ms
    // clamps to 0.
    const double frame = std::floor((fps * double(ms) + 500) / 1000);
    return int(std::clamp(frame, 0.0, double(std::numeric_limits<int>::max())));
}

qint64 VlcSeekTarget(qint64 timeMs, qint64 lengthMs, qint64 ms)
{
    qint64 target = std::max<qint64>(0, timeMs) + ms;
    if (lengthMs > 0)
        target = std::min(target, lengthMs);
    // A backward step past the start lands on 0. Example: time 3000 with ms -5000 gives 0.
    return std::max<qint64>(0, target);
}

qint64 EstimateVlcTime(qint64 reportedMs, qint64 msSinceReport, double rate, bool playing, qint64 lengthMs)
{
    qint64 estimate = std::max<qint64>(0, reportedMs);
    if (playing && rate > 0 && msSinceReport > 0)
        estimate += qint64(std::llround(msSinceReport * rate));
    if (lengthMs > 0)
        estimate = std::min(estimate, lengthMs);
    return estimate;
}

} // namespace PlayerMath
