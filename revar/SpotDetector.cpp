#include "SpotDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// A lit area larger than a laser spot has ragged, flickering edges; small spots that close to it are
// pieces of it, not shots.
constexpr int LargeAreaMargin = 4;
// Beyond this many lit boxes one search over their bounding rectangle is cheaper.
constexpr size_t MaxBoxes = 64;
// Beyond this many spots in one frame the picture is no laser scene; keep the brightest.
constexpr size_t MaxSpots = 256;

uint8_t RowMax(const uint8_t* p, int n)
{
    int x = 0;
    uint8_t m = 0;
#if CV_SIMD
    constexpr int lanes = cv::v_uint8::nlanes;
    if (n >= lanes)
    {
        cv::v_uint8 acc = cv::vx_setzero_u8();
        for (; x <= n - lanes; x += lanes)
            acc = cv::v_max(acc, cv::vx_load(p + x));
        m = cv::v_reduce_max(acc);
    }
#endif
    for (; x < n; ++x)
        m = std::max(m, p[x]);
    return m;
}

void ColumnMax(uint8_t* acc, const uint8_t* p, int n)
{
    int x = 0;
#if CV_SIMD
    constexpr int lanes = cv::v_uint8::nlanes;
    for (; x <= n - lanes; x += lanes)
        cv::v_store(acc + x, cv::v_max(cv::vx_load(acc + x), cv::vx_load(p + x)));
#endif
    for (; x < n; ++x)
        acc[x] = std::max(acc[x], p[x]);
}

bool Brighter(const Spot& a, const Spot& b)
{
    if (a.peak != b.peak)
        return a.peak > b.peak;
    return a.weight > b.weight;
}

int Find(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
    {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}
} // namespace

void SpotDetector::SetSettings(const DetectionSettings& settings)
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    pending = settings;
    settingsChanged = true;
}

DetectionSettings SpotDetector::Settings() const
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    return pending;
}

void SpotDetector::Restart()
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    settingsChanged = true;
}

int SpotDetector::Process(const cv::Mat& grey, std::vector<Spot>& shots, int* usedThreshold)
{
    shots.clear();
    {
        std::lock_guard<std::mutex> lock(settingsMutex);
        if (settingsChanged)
        {
            active = pending;
            settingsChanged = false;
            primed = false;
        }
    }
    if (usedThreshold)
        *usedThreshold = active.brightness;
    current.clear();
    largeAreas.clear();
    if (grey.empty() || grey.type() != CV_8UC1)
        return 0;

    // The usual frame has nothing lit: one pass over the picture decides that.
    const int maxLumi = RowMaxima(grey);
    if (maxLumi >= active.brightness)
    {
        FindLitBoxes(grey, active.brightness);
        for (const cv::Rect& box : boxes)
            SearchBox(grey, box);
        DropSpotsNearLargeAreas();
        MergeCloseSpots();
    }

    if (primed)
    {
        for (const Spot& spot : current)
            if (IsNew(spot))
                shots.push_back(spot);
        std::sort(shots.begin(), shots.end(), Brighter);
        if (shots.size() > size_t(MaxShots))
            shots.resize(MaxShots);
    }
    previous = current;
    primed = true;
    return maxLumi;
}

int SpotDetector::RowMaxima(const cv::Mat& grey)
{
    rowMax.resize(size_t(grey.rows));
    uint8_t overall = 0;
    for (int y = 0; y < grey.rows; ++y)
    {
        rowMax[size_t(y)] = RowMax(grey.ptr<uint8_t>(y), grey.cols);
        overall = std::max(overall, rowMax[size_t(y)]);
    }
    return overall;
}

// Lit rows form bands; within a band the lit columns form runs. Every connected lit area lies
// wholly inside one band and one run, so the boxes can be searched one by one.
void SpotDetector::FindLitBoxes(const cv::Mat& grey, int threshold)
{
    boxes.clear();
    colMax.resize(size_t(grey.cols));
    int y = 0;
    while (y < grey.rows)
    {
        if (rowMax[size_t(y)] < threshold)
        {
            ++y;
            continue;
        }
        const int y0 = y;
        std::fill(colMax.begin(), colMax.end(), uint8_t(0));
        while (y < grey.rows && rowMax[size_t(y)] >= threshold)
            ColumnMax(colMax.data(), grey.ptr<uint8_t>(y++), grey.cols);
        int x = 0;
        while (x < grey.cols)
        {
            if (colMax[size_t(x)] < threshold)
            {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < grey.cols && colMax[size_t(x)] >= threshold)
                ++x;
            boxes.emplace_back(x0, y0, x - x0, y - y0);
        }
    }
    if (boxes.size() > MaxBoxes)
    {
        cv::Rect all = boxes.front();
        for (const cv::Rect& box : boxes)
            all |= box;
        boxes.assign(1, all);
    }
}

void SpotDetector::SearchBox(const cv::Mat& grey, const cv::Rect& box)
{
    const int threshold = active.brightness;
    const cv::Mat roi = grey(box);
    cv::compare(roi, cv::Scalar(threshold), mask, cv::CMP_GE);
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    for (int label = 1; label < count; ++label)
    {
        const int area = stats.at<int>(label, cv::CC_STAT_AREA);
        const cv::Rect bounds(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                              stats.at<int>(label, cv::CC_STAT_WIDTH),
                              stats.at<int>(label, cv::CC_STAT_HEIGHT));
        if (area > active.maxPixels)
        {
            largeAreas.push_back(bounds + box.tl());
            continue;
        }
        if (area < active.minPixels)
            continue;

        // Weighting by the brightness above the threshold lets the partly lit rim pixels place the
        // centre between pixels.
        double sum = 0, sumX = 0, sumY = 0;
        int peak = 0;
        for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
        {
            const int* l = labels.ptr<int>(y);
            const uint8_t* p = roi.ptr<uint8_t>(y);
            for (int x = bounds.x; x < bounds.x + bounds.width; ++x)
            {
                if (l[x] != label)
                    continue;
                const double w = p[x] - threshold + 1;
                sum += w;
                sumX += w * x;
                sumY += w * y;
                peak = std::max(peak, int(p[x]));
            }
        }
        Spot spot;
        spot.x = box.x + sumX / sum;
        spot.y = box.y + sumY / sum;
        spot.pixels = area;
        spot.peak = peak;
        spot.weight = sum;
        spot.radius = std::sqrt(area / CV_PI);
        current.push_back(spot);
    }
}

void SpotDetector::DropSpotsNearLargeAreas()
{
    if (largeAreas.empty())
        return;
    auto nearLarge = [this](const Spot& spot)
    {
        const double margin = LargeAreaMargin + spot.radius;
        for (const cv::Rect& area : largeAreas)
        {
            if (spot.x >= area.x - margin && spot.x <= area.x + area.width - 1 + margin &&
                spot.y >= area.y - margin && spot.y <= area.y + area.height - 1 + margin)
                return true;
        }
        return false;
    };
    current.erase(std::remove_if(current.begin(), current.end(), nearLarge), current.end());
}

void SpotDetector::MergeCloseSpots()
{
    if (current.size() > MaxSpots)
    {
        std::partial_sort(current.begin(), current.begin() + MaxSpots, current.end(), Brighter);
        current.resize(MaxSpots);
    }
    const double minDistance = active.minDistance;
    const size_t n = current.size();
    if (n < 2 || minDistance <= 0)
        return;

    groups.resize(n);
    std::iota(groups.begin(), groups.end(), 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (std::hypot(current[i].x - current[j].x, current[i].y - current[j].y) < minDistance)
                groups[size_t(Find(groups, int(i)))] = Find(groups, int(j));

    std::vector<Spot> merged;
    std::vector<int> slotOfRoot(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        const int root = Find(groups, int(i));
        const Spot& s = current[i];
        if (slotOfRoot[size_t(root)] < 0)
        {
            slotOfRoot[size_t(root)] = int(merged.size());
            Spot m = s;
            m.x = s.x * s.weight;
            m.y = s.y * s.weight;
            merged.push_back(m);
            continue;
        }
        Spot& m = merged[size_t(slotOfRoot[size_t(root)])];
        m.x += s.x * s.weight;
        m.y += s.y * s.weight;
        m.weight += s.weight;
        m.pixels += s.pixels;
        m.peak = std::max(m.peak, s.peak);
    }
    for (Spot& m : merged)
    {
        m.x /= m.weight;
        m.y /= m.weight;
        m.radius = std::sqrt(m.pixels / CV_PI);
    }
    current.swap(merged);
}

// A spot continues the previous frame's spot when it lies within the minimum distance of it, or
// overlaps it (so that a minimum distance of 0 still gives one shot per pulse).
bool SpotDetector::IsNew(const Spot& spot) const
{
    for (const Spot& before : previous)
    {
        const double reach = std::max<double>(active.minDistance, spot.radius + before.radius + 2);
        if (std::hypot(spot.x - before.x, spot.y - before.y) < reach)
            return false;
    }
    return true;
}
