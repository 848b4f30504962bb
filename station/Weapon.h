#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

// One training weapon: its sight offset in screen pixels (x to the right, y downward) and its muzzle
// velocity. The static functions hold the weapons page's arithmetic, free of widgets.
struct Weapon
{
    QString Name;
    int OffsetX = 0;
    int OffsetY = 0;
    int V0 = 600;       // metres per second
    bool UseV0 = false; // whether the velocity takes part in the flight time

    // The target scene: 400 x 300 with its centre at (200, 150).
    static constexpr double SceneWidth = 400.0;
    static constexpr double SceneHeight = 300.0;
    static QPointF SceneCentre() { return {SceneWidth / 2, SceneHeight / 2}; }

    // Mean point of the shots on the target; the centre when there are none.
    static QPointF MeanPoint(const QList<QPointF>& shots);

    // Scale that fits the whole target scene into a view of the given size (0 for an empty view).
    static double FitScale(const QSize& view);

    // Range of an offset spin box and slider for a view extent (width or height): -extent/2 ..
    // extent/2, widened to hold the current weapon's stored offset, so that showing that offset in
    // a smaller view never clamps it.
    struct Range
    {
        int Min = 0;
        int Max = 0;
    };
    static Range OffsetRange(int viewExtent, int storedOffset);

    // Viewport pixel of the offset marker: the viewport's middle moved by the offset.
    static QPoint MarkerViewportPoint(const QSize& viewport, int offsetX, int offsetY);

    // Offset set by a click at a view position, measured from where the target centre is shown.
    static QPoint OffsetForClick(const QPoint& click, const QPointF& centreInView);
};
