/*
 * Widget-free arithmetic for the weapons page: shot means and view scaling work in the fixed 400 x
 * 300 scene, while offsets are pixels from the viewport's middle, turned into marker points and
 * back from clicks.
 */
#include "Weapon.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <limits>

QPointF Weapon::MeanPoint(const QList<QPointF>& shots)
{
    if (shots.isEmpty())
        return SceneCentre();
    QPointF sum;
    for (const QPointF& shot : shots)
        sum += shot;
    return sum / shots.size();
}

double Weapon::FitScale(const QSize& view)
{
    if (view.width() <= 0 || view.height() <= 0)
        return 0;
    // The smaller ratio keeps both sides inside: an 800 x 300 view gives min(300/300, 800/400) =
    // 1.
    return std::min(view.height() / SceneHeight, view.width() / SceneWidth);
}

Weapon::Range Weapon::OffsetRange(int viewExtent, int storedOffset)
{
    const int half = std::max(0, viewExtent) / 2;
    // The magnitude of INT_MIN does not fit an int; no offset comes near it, but stay defined.
    const int stored = storedOffset == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                       : std::abs(storedOffset);
    // Example: extent 300 and stored offset -220 give half 150 and reach 220, so the range is
    // -220..220.
    const int reach = std::max(half, stored);
    return {-reach, reach};
}

QPoint Weapon::MarkerViewportPoint(const QSize& viewport, int offsetX, int offsetY)
{
    return {qRound(viewport.width() / 2.0 + offsetX), qRound(viewport.height() / 2.0 + offsetY)};
}

QPoint Weapon::OffsetForClick(const QPoint& click, const QPointF& centreInView)
{
    return {qRound(click.x() - centreInView.x()), qRound(click.y() - centreInView.y())};
}
