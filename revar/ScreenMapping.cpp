/*
 * Converts camera pixels to screen pixels. Every setter checks its input and then calls
 * Recalculate. Recalculate builds a perspective transform only when all four corners are set and
 * run round a convex quadrilateral of at least 16 square pixels; otherwise Map scales by the ratio
 * of screen size to camera size. A corner holding (-1, -1) is unset.
 */
#include "ScreenMapping.h"

#include "Log.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace
{
// Marks an unset corner; CornerSet looks only at x >= 0.
const cv::Point2d Unset(-1, -1);

// The four corners in the order they run round the screen: top-left, top-right, bottom-right,
// bottom-left.
constexpr int RoundOrder[4] = {0, 1, 3, 2};

// Its sign tells which way the path a, b, c turns at b.
double Cross(cv::Point2d a, cv::Point2d b, cv::Point2d c)
{
    return (b - a).cross(c - b);
}
} // namespace

ScreenMapping::ScreenMapping()
{
    m_corners.fill(Unset);
    Recalculate();
}

bool ScreenMapping::SetCorner(int corner, double x, double y)
{
    if (corner < 0 || corner > 3)
    {
        RevarLog::Error("corner %d does not exist (0 to 3)", corner);
        return false;
    }
    cv::Point2d& c = m_corners[size_t(corner)];
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        RevarLog::Error("corner %d refused: not a number", corner);
        c = Unset;
    }
    else if (x < 0 || y < 0)
        c = Unset;
    else if (x > 4.0 * m_camera.width || y > 4.0 * m_camera.height)
    {
        RevarLog::Error("corner %d refused: (%.1f, %.1f) lies far outside the camera picture", corner, x, y);
        c = Unset;
    }
    else
        c = cv::Point2d(x, y);
    Recalculate();
    return CornerSet(corner);
}

cv::Point2d ScreenMapping::Corner(int corner) const
{
    if (corner < 0 || corner > 3)
        return Unset;
    return m_corners[size_t(corner)];
}

bool ScreenMapping::CornerSet(int corner) const
{
    return corner >= 0 && corner <= 3 && m_corners[size_t(corner)].x >= 0;
}

void ScreenMapping::SetScreenSize(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        RevarLog::Error("screen size %d x %d refused", width, height);
        return;
    }
    m_screen = cv::Size(width, height);
    Recalculate();
}

void ScreenMapping::SetCameraSize(cv::Size size)
{
    // A non-positive camera size is ignored, but the mapping is still recomputed.
    if (size.width > 0 && size.height > 0)
        m_camera = size;
    Recalculate();
}

bool ScreenMapping::Recalculate()
{
    m_useHomography = false;
    for (int i = 0; i < 4; ++i)
        if (!CornerSet(i))
            return false;

    // The corners must run round a convex quadrilateral of some size; otherwise the homography
    // folds the picture or divides by zero.
    double area = 0;
    int positive = 0, negative = 0;
    for (int k = 0; k < 4; ++k)
    {
        const cv::Point2d a = m_corners[size_t(RoundOrder[k])];
        const cv::Point2d b = m_corners[size_t(RoundOrder[(k + 1) % 4])];
        const cv::Point2d c = m_corners[size_t(RoundOrder[(k + 2) % 4])];
        const double turn = Cross(a, b, c);
        positive += turn > 0;
        negative += turn < 0;
        area += a.cross(b);
    }
    // The quadrilateral is convex only if all four turns share one sign. The shoelace area must
    // reach 16: a 4 x 4 square passes, but a 3 x 5 rectangle fails.
    if ((positive != 4 && negative != 4) || std::abs(area) / 2 < 16)
    {
        RevarLog::Error("the four corners do not form a screen; mapping by scaling");
        return false;
    }

    const cv::Point2f src[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    // This follows the corner index order (TL, TR, BL, BR), not RoundOrder.
    const cv::Point2f dst[4] = {{0, 0},
                                {float(m_screen.width), 0},
                                {0, float(m_screen.height)},
                                {float(m_screen.width), float(m_screen.height)}};
    const cv::Mat h = cv::getPerspectiveTransform(src, dst);
    m_homography = cv::Matx33d(h);
    m_useHomography = std::isfinite(cv::norm(h)) && cv::norm(h) > 0;
    return m_useHomography;
}

cv::Point2d ScreenMapping::Map(cv::Point2d p) const
{
    // Fallback example: with a 640 x 480 camera and a 1920 x 1080 screen, (320, 240) maps to (960,
    // 540).
    if (!m_useHomography)
        return cv::Point2d(p.x * m_screen.width / m_camera.width, p.y * m_screen.height / m_camera.height);
    const cv::Vec3d q = m_homography * cv::Vec3d(p.x, p.y, 1);
    double w = q[2];
    // This clamps w away from zero while keeping its sign, so points on the horizon line map far
    // off instead of dividing by zero.
    if (std::abs(w) < 1e-12)
        w = std::copysign(1e-12, w);
    return cv::Point2d(q[0] / w, q[1] / w);
}
