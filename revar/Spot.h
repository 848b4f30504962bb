#pragma once

#include <opencv2/core/types.hpp>

// One light spot found in a camera frame, in upright camera pixels.
struct Spot
{
    double x = 0;
    double y = 0;
    int pixels = 0;    // lit pixels
    int peak = 0;      // brightest grey value
    double weight = 0; // sum of the brightness weights, for merging
    double radius = 0; // radius of a disc of the same area
    cv::Rect box;      // bounds of its lit pixels
};
