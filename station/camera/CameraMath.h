#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

// Widget-free arithmetic of the camera page and the projection calibration.
namespace CameraMath
{

// A slider percentage turned into a driver value: Value is what the driver gets, Back the
// percentage that value really stands for (the slider moves there when it differs).
struct PercentStep
{
    int Value = 0;
    int Back = 0;
};

// SetPercent's numbers for a driver range min..max and a slider value v (0..100). An empty or
// inverted range gives Value 0 and Back v (no correction). Back is a fixed point: asking again
// with v = Back gives the same Value and Back, so the slider settles after one correction.
PercentStep SetPercent(int min, int max, int v);

// Corner chosen by a click at scene point p of the 640 x 480 camera view: 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right, -1 outside. A click on x = 320 or y = 240 counts as left / top.
int CornerForClick(const QPointF& p);

// Corner numbers at the two ends of corner line 0..3 (first end first).
std::pair<int, int> CornerLineEnds(int line);

// A corner line is drawn only when both of its ends are set (x >= 0).
bool CornerLineVisible(const QPointF& first, const QPointF& second);

// Where corner markers wait while their corner is unknown.
constexpr double HiddenMarkerPos = -100.0;

// What the automatic run proposes from the brightness trace recorded while the screen turned white.
struct LightJump
{
    bool Valid = false; // false for an empty trace: both sliders stay as they are
    int Delay = 0;      // camera delay in ms, for horizontalSliderCamDelay (>= 0)
    int Threshold = 0;  // brightness threshold, for horizontalSliderLumi (30..255)
};

// The biggest rise between successive samples (the first sample itself counts as a rise from
// nothing) gives the threshold; the time of the sample before it, counted from start, the delay.
// A rise split over two steps by one partly lit sample counts whole, from the sample before both.
LightJump BrightnessJump(const QList<int>& lumi, const QList<QTime>& times, const QTime& start);

// Geometry of graphicsViewCamera inside frameOfView: the 640 x 480 view scaled by Scale to fit,
// centred. An empty frame gives Scale 0, which a view cannot use: skip the fit then.
struct CameraViewFit
{
    QRect Geometry;
    double Scale = 1.0;
};

CameraViewFit FitCameraView(const QSize& frame);

// Entry of a refreshed camera list to select: the first exact match of the current name, else 0.
int CameraListIndex(const QStringList& names, const QString& current);

} // namespace CameraMath
