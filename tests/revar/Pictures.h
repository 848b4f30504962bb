#pragma once

// Hand-made camera pictures for the tests: anti-aliased discs and quadrilaterals on a grey
// background, with reproducible noise.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace Pictures
{
constexpr int Width = 640;
constexpr int Height = 480;

inline cv::Mat Plain(int level)
{
    return cv::Mat(Height, Width, CV_8UC1, cv::Scalar(level));
}

inline void AddNoise(cv::Mat& grey, double sigma, unsigned seed)
{
    if (sigma <= 0)
        return;
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0, sigma);
    for (auto it = grey.begin<uint8_t>(); it != grey.end<uint8_t>(); ++it)
        *it = cv::saturate_cast<uint8_t>(*it + gauss(random));
}

// A disc centred on (x, y) in pixel-centre coordinates, blending toward level by the share of each
// pixel it covers.
inline void Disc(cv::Mat& grey, double x, double y, double radius, int level)
{
    constexpr int Sub = 8;
    for (int py = std::max(0, int(y - radius - 2)); py <= std::min(grey.rows - 1, int(y + radius + 2)); ++py)
        for (int px = std::max(0, int(x - radius - 2)); px <= std::min(grey.cols - 1, int(x + radius + 2));
             ++px)
        {
            int inside = 0;
            for (int j = 0; j < Sub; ++j)
                for (int i = 0; i < Sub; ++i)
                {
                    const double dx = px - 0.5 + (i + 0.5) / Sub - x;
                    const double dy = py - 0.5 + (j + 0.5) / Sub - y;
                    inside += dx * dx + dy * dy <= radius * radius;
                }
            const double share = double(inside) / (Sub * Sub);
            uint8_t& p = grey.at<uint8_t>(py, px);
            p = cv::saturate_cast<uint8_t>(p + share * (level - p));
        }
}

// The share of every pixel covered by the quadrilateral with corners top-left, top-right,
// bottom-left, bottom-right (pixel-centre coordinates), measured on an eight times finer raster.
inline cv::Mat Coverage(const std::array<cv::Point2d, 4>& corners)
{
    constexpr int Scale = 8;
    constexpr int Shift = 4;
    cv::Mat fine = cv::Mat::zeros(Height * Scale, Width * Scale, CV_32F);
    std::vector<cv::Point> polygon;
    for (int k : {0, 1, 3, 2})
    {
        const double fx = (corners[size_t(k)].x + 0.5) * Scale - 0.5;
        const double fy = (corners[size_t(k)].y + 0.5) * Scale - 0.5;
        polygon.emplace_back(int(std::lround(fx * (1 << Shift))), int(std::lround(fy * (1 << Shift))));
    }
    cv::fillConvexPoly(fine, polygon, cv::Scalar(1.0), cv::LINE_8, Shift);
    cv::Mat coverage;
    cv::resize(fine, coverage, cv::Size(Width, Height), 0, 0, cv::INTER_AREA);
    return coverage;
}

// A room at roomLevel with the projected quadrilateral at screenLevel.
inline cv::Mat Projection(const cv::Mat& coverage, int roomLevel, int screenLevel)
{
    cv::Mat picture(Height, Width, CV_8UC1);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            picture.at<uint8_t>(y, x) =
                cv::saturate_cast<uint8_t>(roomLevel + coverage.at<float>(y, x) * (screenLevel - roomLevel));
    return picture;
}
} // namespace Pictures
