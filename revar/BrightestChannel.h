#pragma once

#include <opencv2/core/mat.hpp>

// The brightness the detection sees: for each pixel of an 8-bit B, G, R picture its brightest
// channel, so that a saturated red or green laser reaches 255 where the luminance weights would
// make it a middle grey. An 8-bit grey picture is its own brightness.
void BrightestChannel(const cv::Mat& picture, cv::Mat& brightness);
