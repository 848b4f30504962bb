#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <array>

// Finds the corners of the projected screen from three camera pictures taken while the projection
// was black, white and black again: the area that lit up, then each of its four edges to sub-pixel
// precision, then the corners where the edges meet.
class CornerFinder
{
public:
    enum Line
    {
        Top = 0,
        Right = 1,
        Bottom = 2,
        Left = 3
    };

    // picture 0, 1 or 2; the grey picture is copied. Returns false for a bad number or picture.
    bool SetPicture(int picture, const cv::Mat& grey);
    bool HasPicture(int picture) const;

    // Step 1: the projected area from the difference of the pictures.
    bool FindArea();
    // Steps 2 to 5: the edge line of the area, to sub-pixel precision.
    bool FindEdge(int line);
    // Step 6: the corners (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) where the edges
    // meet. False unless all four edges were found.
    bool Intersect(std::array<cv::Point2d, 4>& corners) const;

    // End 0 or 1 of a found edge line; (-1, -1) when not found.
    cv::Point2d LinePoint(int line, int end) const;
    // Rough corners of the area found in step 1 (same order as the corners).
    const std::array<cv::Point2d, 4>& RoughCorners() const { return m_rough; }

private:
    struct EdgeLine
    {
        bool found = false;
        cv::Point2d point;
        cv::Point2d direction;
        cv::Point2d ends[2];
    };

    void ClearLines();
    bool MeasureCrossing(const float* profile, int length, double& position) const;

    std::array<cv::Mat, 3> m_pictures;
    cv::Mat m_difference; // white minus the brighter of the two blacks, as float
    bool m_areaFound = false;
    double m_contrast = 0;
    std::array<cv::Point2d, 4> m_rough;
    std::array<EdgeLine, 4> m_lines;
};
