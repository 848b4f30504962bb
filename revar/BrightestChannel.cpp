/*
 * Computes each pixel's brightest channel from an 8-bit three-channel picture into a one-channel
 * picture, and copies grey pictures unchanged. Vector lanes handle whole blocks of pixels and a
 * scalar loop finishes each row.
 */
#include "BrightestChannel.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cstdint>

void BrightestChannel(const cv::Mat& picture, cv::Mat& brightness)
{
    if (picture.type() == CV_8UC1)
    {
        picture.copyTo(brightness);
        return;
    }
    CV_Assert(picture.type() == CV_8UC3);
    brightness.create(picture.size(), CV_8UC1);
    for (int y = 0; y < picture.rows; ++y)
    {
        const uint8_t* p = picture.ptr<uint8_t>(y);
        uint8_t* out = brightness.ptr<uint8_t>(y);
        int x = 0;
#if CV_SIMD
        constexpr int lanes = cv::v_uint8::nlanes;
        // Runs only while a full block fits: with 16 lanes and 100 columns, 96 pixels go here and
        // the last 4 go to the scalar loop.
        for (; x <= picture.cols - lanes; x += lanes)
        {
            cv::v_uint8 b, g, r;
            cv::v_load_deinterleave(p + 3 * x, b, g, r);
            cv::v_store(out + x, cv::v_max(b, cv::v_max(g, r)));
        }
#endif
        for (; x < picture.cols; ++x)
            out[x] = std::max({p[3 * x], p[3 * x + 1], p[3 * x + 2]});
    }
}
