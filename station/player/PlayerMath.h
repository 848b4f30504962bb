#pragma once

#include <array>

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

// Widget-free arithmetic of the player page: where the picture lies in its surface, the decoder's
// frame pacing, positions and time texts, seeking.
namespace PlayerMath
{

// The rectangle a picture of size source covers when fitted, aspect kept and centred, into an area
// of size area, in the area's coordinates. A null or zero-sized source or area gives the empty
// rectangle (left 0, top 0, right -1, bottom -1).
QRect PictureRect(const QSize& source, const QSize& area);

// PlayRate from horizontalSliderPlayrate's value: value x 25 / 100 (1..8 gives 0.25..2.0).
double PlayRateForSlider(int value);
// labelPlayrate's text: "x" and the rate with two decimals ("x1.25").
QString PlayRateText(double rate);

// Length of one frame at the given play rate in ns; 0 when rate or fps is not above 0 (no video
// open yet, a picture): nothing may be timed from it then.
double FramePeriodNs(double rate, double fps);
// The whole-millisecond timer interval 1000 / (rate x fps) (25 fps at 0.25 gives 160); -1 when
// there is no valid period.
int DecoderIntervalMs(double rate, double fps);

// Playing paces frames by their own due times rather than by a fixed whole-millisecond interval,
// which would play 60 fps 4 % fast: frame n after the start is due at n x 1000 / (rate x fps) ms.
struct FrameSchedule
{
    double PeriodNs = 0; // 0: not scheduled
    qint64 AnchorNs = 0; // clock time the counting started from
    qint64 Frames = 0;   // frames shown since the anchor
    double WorkNs = 0;   // what a tick takes from firing to its frame on screen, as learned
    // The last ticks' work, WorkNs their median.
    static constexpr int RecentWorkCount = 7;
    std::array<double, RecentWorkCount> RecentWorkNs{};
    int WorkSamples = 0;  // how many of them are held
    int NextWorkSlot = 0; // where the next one goes
};

// Starts counting at nowNs; false (and nothing scheduled) without a valid period.
bool StartSchedule(FrameSchedule& schedule, double rate, double fps, qint64 nowNs);
// Milliseconds from nowNs until the tick for frame Frames + 1 should fire (0 when already due),
// rounded to the nearest millisecond; -1 when nothing is scheduled. The tick fires early by the work
// it takes (at most half a period), so that its frame reaches the screen when it is due.
int DelayToNextFrameMs(const FrameSchedule& schedule, qint64 nowNs);
// Learns how long a tick took from firing to its frame shown: the median of the last few, so that
// one tick held up (a page drawn, a machine that stood still) does not make the next ones fire early
// and show their frames before they are due.
void WorkTaken(FrameSchedule& schedule, qint64 workNs);
// Counts a frame shown at nowNs. A frame more than one period behind its time restarts the counting
// from it: a stall (a busy wait, a slow decode) stretches playback instead of being made up by a
// burst of frames.
void FrameShown(FrameSchedule& schedule, qint64 nowNs);
// One tick done: fired at firedNs, its frame handed to the screen at shownNs. The frame counts as
// shown when it reached the screen, so a tick held up during its work (the machine stood still)
// starts the schedule afresh from there rather than showing the next frames back to back.
void TickDone(FrameSchedule& schedule, qint64 firedNs, qint64 shownNs);
// When frame n of the schedule is due.
qint64 FrameDueNs(const FrameSchedule& schedule, qint64 n);

// Largest picture the decoder back end asks for. Bigger frames are scaled down, aspect kept: a file
// whose header claims a huge size must not make the player allocate it.
constexpr int MaxFrameSide = 8192;
constexpr qint64 MaxFramePixels = qint64(4096) * 4096;
// The picture size for a frame of the decoder's (fractional) width and height: truncated, scaled
// into the limits above; empty when either side is not at least 1.
QSize DecoderFrameSize(double width, double height);

// The size to draw a frame of size source at so that a label of the available size shows it
// fitted without scaling it again (Qt's own aspect-kept fit); source itself while the label has no
// size, and never more than the source's capped size allows in either direction.
QSize ShownFrameSize(const QSize& source, const QSize& available);

// "m:ss" of whole seconds, minutes unpadded (65 s give "1:05").
QString TimeText(int seconds);
// Whole seconds of a frame count at the real (not truncated) frame rate, so 17982 frames at 29.97
// fps are 10:00. A frame count within half a frame of the next second counts as that second; -1
// when fps is below 1.
int FramesToSeconds(double frames, double fps);

// What the decoder back end's slider and time labels show for a position.
struct DecoderPosition
{
    int Slider = 0;        // thousandths of the file, 0..1000
    bool HasTimes = false; // false when fps is below 1: the labels stay as they are
    QString Current;
    QString Total;
};
DecoderPosition DecoderPositionFor(double position, double frameCount, double fps);

// Exact seeks start this many frames before the target and decode forward.
constexpr int SeekLeadFrames = 50;
int SeekStartFrame(int frame);
// The frame for a seek-slider value 0..1000 (500 on a 3000-frame file gives 1500).
int FrameForSlider(int value, int frameCount);
// The frame at ms milliseconds: (fps x ms + 500) / 1000, truncated; -1 when fps is not above 0.
int FrameForMs(double fps, qint64 ms);

// Where a relative VLC seek lands: time + ms, kept inside 0..length (a length not above 0 is
// unknown and does not limit).
qint64 VlcSeekTarget(qint64 timeMs, qint64 lengthMs, qint64 ms);

// VLC reports a playing media's time only now and then, behind the picture. The best estimate of
// the time now: the last reported time advanced by the wall-clock time since it was reported (at
// the play rate) while playing, never beyond the length when that is known.
qint64 EstimateVlcTime(qint64 reportedMs, qint64 msSinceReport, double rate, bool playing, qint64 lengthMs);

} // namespace PlayerMath
