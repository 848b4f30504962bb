#pragma once

#include <opencv2/core/matx.hpp>
#include <opencv2/core/types.hpp>

#include <array>

// Maps camera pixels to screen pixels: a homography from the four corners of the projected screen
// to the screen rectangle, or a plain scaling while the corners are not usable.
class ScreenMapping
{
public:
    ScreenMapping();

    // (x, y) negative unsets the corner. A corner that cannot be one (not a finite number, far
    // outside the camera picture) is refused and left unset. Returns whether the corner is set.
    bool SetCorner(int corner, double x, double y);
    // (-1, -1) when unset or corner is out of range.
    cv::Point2d Corner(int corner) const;
    bool CornerSet(int corner) const;
    void SetScreenSize(int width, int height);
    cv::Size ScreenSize() const { return m_screen; }
    void SetCameraSize(cv::Size size);

    // Recomputes the mapping from the corners and sizes; called by every setter, so the mapping is
    // never stale. Returns whether the corners give a homography.
    bool Recalculate();
    bool UsesCorners() const { return m_useHomography; }

    cv::Point2d Map(cv::Point2d camera) const;

private:
    std::array<cv::Point2d, 4> m_corners;
    cv::Size m_screen{1920, 1080};
    cv::Size m_camera{640, 480};
    cv::Matx33d m_homography;
    bool m_useHomography = false;
};
