#pragma once

#include "Spot.h"

#include <opencv2/core/mat.hpp>

#include <chrono>
#include <vector>

// One camera frame with what the detection found in it. Pictures are upright (top row first).
struct Frame
{
    cv::Mat grey;            // 8-bit
    cv::Mat colour;          // 8-bit B, G, R
    cv::Mat brightness;      // 8-bit, what the detection sees: the brightest channel of each pixel
    std::vector<Spot> shots; // spots that appeared in this frame, brightest first, at most 8
    int maxLumi = 0;         // greatest brightness
    int threshold = 0;       // brightness threshold the frame was analysed with
    std::chrono::steady_clock::time_point taken; // end of its exposure; not handed out before
};
