/*
 * Finds the projected screen's corners in three stored grey pictures: 0 and 2 taken with the
 * projection black, 1 with it white. SetPicture copies the pictures in. FindArea needs all three
 * and builds the float difference image, the rough corners and the contrast that FindEdge reads.
 * FindEdge fits one edge line per call by sampling brightness profiles across the rough edge.
 * Intersect meets the four found lines into corners. FindArea clears every edge line, so the edges
 * must be searched again after each FindArea.
 */
#include "CornerFinder.h"

#include "Log.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Marks rough corners and line ends that are not known; LinePoint returns it for an edge that was
// not found.
const cv::Point2d Unset(-1, -1);

// Half the length of the profile taken across an edge; the rough corners are within a few pixels.
constexpr int ProfileReach = 10;
// The profile's first and last samples give the levels outside and inside the screen.
constexpr int LevelSamples = 3;
// Edges are measured away from the corners, where the neighbouring edge would bend the profile.
constexpr double EdgeMargin = 0.1;
// Fewest edge samples a fit needs; FindEdge also rejects an edge spanning fewer than four times
// this, 40 pixels.
constexpr int MinEdgePoints = 10;

// How one edge is walked: between which two rough corners, along x or along y, and on which side
// the screen lies, so that FindEdge can order every profile from outside to inside.
struct EdgeLayout
{
    int from; // rough corner at the start of the edge
    int to;   // rough corner at its end
    bool horizontal;
    int inside; // +1 when the screen lies toward larger coordinates across the edge
};

// Indexed by CornerFinder::Line, with rough corners 0 top-left, 1 top-right, 2 bottom-left and 3
// bottom-right, so every edge runs from its smaller coordinate to its larger; the right and bottom
// edges have the screen toward smaller coordinates.
constexpr EdgeLayout Edges[4] = {
    {0, 1, true, +1},  // top
    {1, 3, false, -1}, // right
    {2, 3, true, -1},  // bottom
    {0, 2, false, +1}, // left
};

// Foot of the perpendicular from point onto the line through base; direction must be unit length,
// as cv::fitLine gives it.
cv::Point2d Project(cv::Point2d point, cv::Point2d base, cv::Point2d direction)
{
    return base + direction * (point - base).dot(direction);
}
} // namespace

bool CornerFinder::SetPicture(int picture, const cv::Mat& grey)
{
    if (picture < 0 || picture > 2)
    {
        RevarLog::Error("there is no calibration picture %d (0 to 2)", picture);
        return false;
    }
    if (grey.empty() || grey.type() != CV_8UC1)
    {
        RevarLog::Error("calibration picture %d: no grey frame to keep", picture);
        return false;
    }
    grey.copyTo(m_pictures[size_t(picture)]);
    return true;
}

bool CornerFinder::HasPicture(int picture) const
{
    return picture >= 0 && picture <= 2 && !m_pictures[size_t(picture)].empty();
}

void CornerFinder::ClearLines()
{
    for (EdgeLine& line : m_lines)
        line = EdgeLine();
}

bool CornerFinder::FindArea()
{
    // Reset first, so that any failure below leaves no stale area, rough corners or lines for
    // FindEdge and Intersect to use.
    m_areaFound = false;
    ClearLines();
    m_rough.fill(Unset);
    for (int k = 0; k < 3; ++k)
    {
        if (!HasPicture(k))
        {
            RevarLog::Error("corner search: picture %d was not taken", k);
            return false;
        }
        // The pictures are combined pixel by pixel, so all must match picture 0.
        if (m_pictures[size_t(k)].size() != m_pictures[0].size())
        {
            RevarLog::Error("corner search: the pictures differ in size");
            return false;
        }
    }

    // What lit up with the white projection and was dark in both black pictures; a lamp or a
    // window is bright in all three and cancels out.
    cv::Mat black, diff;
    cv::max(m_pictures[0], m_pictures[2], black);
    // 8-bit subtraction saturates at 0: white 180 over blacks 40 and 50 gives 130, while a pixel
    // darker in the white picture gives 0, not a negative value.
    cv::subtract(m_pictures[1], black, diff);
    // The float copy is what FindEdge samples its profiles from.
    diff.convertTo(m_difference, CV_32F);

    cv::Mat smooth, mask;
    cv::GaussianBlur(diff, smooth, cv::Size(5, 5), 0);
    double brightest = 0;
    cv::minMaxLoc(smooth, nullptr, &brightest);
    // Under 20 grey levels even at the blurred peak, there is no lit area clear enough for Otsu to
    // separate.
    if (brightest < 20)
    {
        RevarLog::Error("corner search: nothing lit up with the white projection");
        return false;
    }
    // Otsu picks the level between the dark and lit groups; the 5x5 opening then removes lit
    // specks narrower than 5 pixels.
    cv::threshold(smooth, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    const auto largest = std::max_element(contours.begin(), contours.end(),
                                          [](const auto& a, const auto& b)
                                          { return cv::contourArea(a) < cv::contourArea(b); });
    // The area must cover half a percent of the picture: for 640x480, 307200 pixels, that is 1536
    // pixels.
    if (largest == contours.end() || cv::contourArea(*largest) < 0.005 * diff.total())
    {
        RevarLog::Error("corner search: the lit area is too small to be the screen");
        return false;
    }

    std::vector<cv::Point> hull;
    // The hull keeps notches in the contour from hiding a corner's extreme point.
    cv::convexHull(*largest, hull);
    // The extreme points along the diagonals are the corners of a roughly upright quadrilateral.
    auto extreme = [&hull](auto score)
    {
        return cv::Point2d(*std::max_element(
            hull.begin(), hull.end(), [&score](cv::Point a, cv::Point b) { return score(a) < score(b); }));
    };
    // Top-left minimises x+y, top-right maximises x-y, bottom-left maximises y-x, bottom-right
    // maximises x+y; of hull points (100, 50) and (600, 60), x-y gives 50 and 540, so (600, 60) is
    // top-right.
    m_rough[0] = extreme([](cv::Point p) { return -(p.x + p.y); });
    m_rough[1] = extreme([](cv::Point p) { return p.x - p.y; });
    m_rough[2] = extreme([](cv::Point p) { return p.y - p.x; });
    m_rough[3] = extreme([](cv::Point p) { return p.x + p.y; });

    cv::Mat inside = cv::Mat::zeros(mask.size(), CV_8UC1);
    cv::drawContours(inside, contours, int(largest - contours.begin()), cv::Scalar(255), cv::FILLED);
    // Eroding by 9x9 drops the blurred rim, 4 pixels deep, so the mean reflects the screen's
    // inside.
    cv::erode(inside, inside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    // This contrast sets how large a rise MeasureCrossing demands across an edge.
    m_contrast = cv::mean(diff, inside)[0];
    m_areaFound = true;
    RevarLog::Info("corner search: screen area with contrast %.0f, rough corners (%.0f, %.0f) (%.0f, %.0f) "
                   "(%.0f, %.0f) (%.0f, %.0f)",
                   m_contrast, m_rough[0].x, m_rough[0].y, m_rough[1].x, m_rough[1].y, m_rough[2].x,
                   m_rough[2].y, m_rough[3].x, m_rough[3].y);
    return true;
}

// Where the profile, ordered from outside to inside, crosses the level half way between outside and
// inside: the edge of a projected picture, however blurred.
bool CornerFinder::MeasureCrossing(const float* profile, int length, double& position) const
{
    double outside = 0, inside = 0;
    for (int k = 0; k < LevelSamples; ++k)
    {
        outside += profile[k];
        inside += profile[length - 1 - k];
    }
    outside /= LevelSamples;
    inside /= LevelSamples;
    // The rise must reach 8 or a quarter of the contrast, whichever is larger: with contrast 120
    // it must be at least 30.
    if (inside - outside < std::max(8.0, 0.25 * m_contrast))
        return false;
    const double half = (inside + outside) / 2;

    // The index of the largest upward step between neighbouring samples; k = 0 is covered by the
    // initial value.
    int steepest = 0;
    for (int k = 1; k < length - 1; ++k)
        if (profile[k + 1] - profile[k] > profile[steepest + 1] - profile[steepest])
            steepest = k;
    // Among the upward crossings of the half level, the one nearest the steepest step wins, so a
    // noise crossing far from the edge loses.
    int best = -1;
    for (int k = 0; k < length - 1; ++k)
        if (profile[k] < half && profile[k + 1] >= half &&
            (best < 0 || std::abs(k - steepest) < std::abs(best - steepest)))
            best = k;
    if (best < 0)
        return false;
    // Linear interpolation between the two samples: profile 40 then 100 with half 70 gives best +
    // 0.5. The divisor is positive, since the later sample is at or above half and the earlier one
    // below.
    position = best + (half - profile[best]) / (profile[best + 1] - profile[best]);
    return true;
}

bool CornerFinder::FindEdge(int lineNumber)
{
    if (lineNumber < 0 || lineNumber > 3)
    {
        RevarLog::Error("there is no edge line %d (0 to 3)", lineNumber);
        return false;
    }
    EdgeLine& line = m_lines[size_t(lineNumber)];
    // The line is cleared first, so any failure leaves it not found.
    line = EdgeLine();
    if (!m_areaFound)
    {
        RevarLog::Error("corner search: the screen area was not found (step 1)");
        return false;
    }

    const EdgeLayout& layout = Edges[lineNumber];
    const cv::Point2d a = m_rough[size_t(layout.from)];
    const cv::Point2d b = m_rough[size_t(layout.to)];
    // u runs along the edge, v across it.
    const double ua = layout.horizontal ? a.x : a.y, va = layout.horizontal ? a.y : a.x;
    const double ub = layout.horizontal ? b.x : b.y, vb = layout.horizontal ? b.y : b.x;
    const int uMax = layout.horizontal ? m_difference.cols : m_difference.rows;
    const int vMax = layout.horizontal ? m_difference.rows : m_difference.cols;
    // ub exceeds ua because every edge runs from its smaller coordinate; under 40 pixels there is
    // too little edge to sample.
    if (ub - ua < 4 * MinEdgePoints)
    {
        RevarLog::Error("corner search: edge %d is too short", lineNumber);
        return false;
    }

    std::vector<cv::Point2f> points;
    constexpr int length = 2 * ProfileReach + 1;
    float profile[length];
    // Skips 10% at each end and keeps u within 1 and uMax - 2 so that u - 1 and u + 1 stay in the
    // picture; ua 100 and ub 500 give u from 140 to 460.
    const int uFirst = std::max(1, int(std::ceil(ua + EdgeMargin * (ub - ua))));
    const int uLast = std::min(uMax - 2, int(std::floor(ub - EdgeMargin * (ub - ua))));
    for (int u = uFirst; u <= uLast; ++u)
    {
        // The rough edge's position across, interpolated between the two rough corners at this u.
        const int v0 = int(std::lround(va + (u - ua) * (vb - va) / (ub - ua)));
        // Profiles that would leave the picture are skipped, not clipped.
        if (v0 - ProfileReach < 0 || v0 + ProfileReach >= vMax)
            continue;
        for (int k = 0; k < length; ++k)
        {
            // Ordered from outside to inside; three neighbours along the edge damp the noise.
            const int v = layout.inside > 0 ? v0 - ProfileReach + k : v0 + ProfileReach - k;
            float sum = 0;
            for (int du = -1; du <= 1; ++du)
                sum +=
                    layout.horizontal ? m_difference.at<float>(v, u + du) : m_difference.at<float>(u + du, v);
            profile[k] = sum / 3;
        }
        double crossing = 0;
        if (!MeasureCrossing(profile, length, crossing))
            continue;
        // Turns the crossing, counted from the outside end, back into a picture coordinate: for
        // the top edge, v0 50 and crossing 9.5 give 49.5.
        const double v = layout.inside > 0 ? v0 - ProfileReach + crossing : v0 + ProfileReach - crossing;
        points.emplace_back(layout.horizontal ? cv::Point2f(float(u), float(v))
                                              : cv::Point2f(float(v), float(u)));
    }
    if (int(points.size()) < MinEdgePoints)
    {
        RevarLog::Error("corner search: edge %d not found (%zu points)", lineNumber, points.size());
        return false;
    }

    // A robust fit first, then a plain fit of the points that agree with it.
    cv::Vec4f fit;
    // fitLine returns a unit direction (fit[0], fit[1]) and a point (fit[2], fit[3]); the Huber
    // distance weighs outlying samples down.
    cv::fitLine(points, fit, cv::DIST_HUBER, 0, 0.01, 0.01);
    std::vector<cv::Point2f> agreeing;
    // With a unit direction, this cross product is the sample's perpendicular distance from the
    // line; samples within one pixel agree.
    for (const cv::Point2f& p : points)
        if (std::abs((p.x - fit[2]) * fit[1] - (p.y - fit[3]) * fit[0]) <= 1.0f)
            agreeing.push_back(p);
    // With fewer than 10 agreeing samples, the Huber fit stands.
    if (int(agreeing.size()) >= MinEdgePoints)
        cv::fitLine(agreeing, fit, cv::DIST_L2, 0, 0.01, 0.01);

    line.direction = cv::Point2d(fit[0], fit[1]);
    line.point = cv::Point2d(fit[2], fit[3]);
    // The ends are the rough corners projected onto the fitted line; LinePoint reports them.
    line.ends[0] = Project(a, line.point, line.direction);
    line.ends[1] = Project(b, line.point, line.direction);
    line.found = true;
    RevarLog::Info("corner search: edge %d from (%.2f, %.2f) to (%.2f, %.2f), %zu of %zu points", lineNumber,
                   line.ends[0].x, line.ends[0].y, line.ends[1].x, line.ends[1].y, agreeing.size(),
                   points.size());
    return true;
}

bool CornerFinder::Intersect(std::array<cv::Point2d, 4>& corners) const
{
    for (int k = 0; k < 4; ++k)
        if (!m_lines[size_t(k)].found)
        {
            RevarLog::Error("corner search: edge %d was not found", k);
            return false;
        }
    auto meet = [this](int first, int second, cv::Point2d& at)
    {
        const EdgeLine& l1 = m_lines[size_t(first)];
        const EdgeLine& l2 = m_lines[size_t(second)];
        // Both directions are unit length, so this is the sine of the angle between the lines;
        // near zero means they do not meet.
        const double denominator = l1.direction.cross(l2.direction);
        if (std::abs(denominator) < 1e-6)
            return false;
        // Solves p1 + t d1 = p2 + s d2 for t by crossing both sides with d2, which removes s.
        const double t = (l2.point - l1.point).cross(l2.direction) / denominator;
        at = l1.point + l1.direction * t;
        return true;
    };
    std::array<cv::Point2d, 4> found;
    // Corner order: top-left, top-right, bottom-left, bottom-right, as in the rough corners.
    if (!meet(Top, Left, found[0]) || !meet(Top, Right, found[1]) || !meet(Bottom, Left, found[2]) ||
        !meet(Bottom, Right, found[3]))
    {
        RevarLog::Error("corner search: two edges are parallel");
        return false;
    }
    // corners is written only on success and is left as it was otherwise.
    corners = found;
    return true;
}

cv::Point2d CornerFinder::LinePoint(int line, int end) const
{
    if (line < 0 || line > 3 || end < 0 || end > 1 || !m_lines[size_t(line)].found)
        return Unset;
    return m_lines[size_t(line)].ends[end];
}
