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
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_pending = settings;
    m_settingsChanged = true;
}

DetectionSettings SpotDetector::Settings() const
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    return m_pending;
}

void SpotDetector::Restart()
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_settingsChanged = true;
}

int SpotDetector::Process(const cv::Mat& grey, std::vector<Spot>& shots, int* usedThreshold)
{
    shots.clear();
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        if (m_settingsChanged)
        {
            m_active = m_pending;
            m_settingsChanged = false;
            m_primed = false;
        }
    }
    if (usedThreshold)
        *usedThreshold = m_active.brightness;
    m_found.clear();
    m_current.clear();
    m_largeAreas.clear();
    if (grey.empty() || grey.type() != CV_8UC1)
        return 0;

    // The usual frame has nothing lit: one pass over the picture decides that.
    const int maxLumi = RowMaxima(grey);
    if (maxLumi >= m_active.brightness)
    {
        FindLitBoxes(grey, m_active.brightness);
        for (const cv::Rect& box : m_boxes)
            SearchBox(grey, box);
        DropSpotsNearLargeAreas();
        KeepBrightest();
    }

    // Whether a spot continues a pulse is decided before merging: merged with a steady light far
    // away, a new pulse would take the light's place and continue it.
    if (m_primed)
    {
        for (const Spot& spot : m_found)
            if (!Continues(spot))
                shots.push_back(spot);
        MergeCloseSpots(shots);
        std::sort(shots.begin(), shots.end(), Brighter);
        if (shots.size() > size_t(MaxShots))
            shots.resize(MaxShots);
    }
    m_current = m_found;
    MergeCloseSpots(m_current);
    m_previous.swap(m_found);
    m_primed = true;
    return maxLumi;
}

int SpotDetector::RowMaxima(const cv::Mat& grey)
{
    m_rowMax.resize(size_t(grey.rows));
    uint8_t overall = 0;
    for (int y = 0; y < grey.rows; ++y)
    {
        m_rowMax[size_t(y)] = RowMax(grey.ptr<uint8_t>(y), grey.cols);
        overall = std::max(overall, m_rowMax[size_t(y)]);
    }
    return overall;
}

// Lit rows form bands; within a band the lit columns form runs. Every connected lit area lies
// wholly inside one band and one run, so the boxes can be searched one by one.
void SpotDetector::FindLitBoxes(const cv::Mat& grey, int threshold)
{
    m_boxes.clear();
    m_colMax.resize(size_t(grey.cols));
    int y = 0;
    while (y < grey.rows)
    {
        if (m_rowMax[size_t(y)] < threshold)
        {
            ++y;
            continue;
        }
        const int y0 = y;
        std::fill(m_colMax.begin(), m_colMax.end(), uint8_t(0));
        while (y < grey.rows && m_rowMax[size_t(y)] >= threshold)
            ColumnMax(m_colMax.data(), grey.ptr<uint8_t>(y++), grey.cols);
        int x = 0;
        while (x < grey.cols)
        {
            if (m_colMax[size_t(x)] < threshold)
            {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < grey.cols && m_colMax[size_t(x)] >= threshold)
                ++x;
            m_boxes.emplace_back(x0, y0, x - x0, y - y0);
        }
    }
    if (m_boxes.size() > MaxBoxes)
    {
        cv::Rect all = m_boxes.front();
        for (const cv::Rect& box : m_boxes)
            all |= box;
        m_boxes.assign(1, all);
    }
}

void SpotDetector::SearchBox(const cv::Mat& grey, const cv::Rect& box)
{
    const int threshold = m_active.brightness;
    const cv::Mat roi = grey(box);
    cv::compare(roi, cv::Scalar(threshold), m_mask, cv::CMP_GE);
    const int count = cv::connectedComponentsWithStats(m_mask, m_labels, m_stats, m_centroids, 8, CV_32S);
    for (int label = 1; label < count; ++label)
    {
        const int area = m_stats.at<int>(label, cv::CC_STAT_AREA);
        const cv::Rect bounds(
            m_stats.at<int>(label, cv::CC_STAT_LEFT), m_stats.at<int>(label, cv::CC_STAT_TOP),
            m_stats.at<int>(label, cv::CC_STAT_WIDTH), m_stats.at<int>(label, cv::CC_STAT_HEIGHT));
        if (area > m_active.maxPixels)
        {
            m_largeAreas.push_back(bounds + box.tl());
            continue;
        }
        if (area < m_active.minPixels)
            continue;

        // Weighting by the brightness above the threshold lets the partly lit rim pixels place the
        // centre between pixels.
        double sum = 0, sumX = 0, sumY = 0;
        int peak = 0;
        for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
        {
            const int* l = m_labels.ptr<int>(y);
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
        spot.box = bounds + box.tl();
        m_found.push_back(spot);
    }
}

void SpotDetector::DropSpotsNearLargeAreas()
{
    if (m_largeAreas.empty())
        return;
    auto nearLarge = [this](const Spot& spot)
    {
        const double margin = LargeAreaMargin + spot.radius;
        for (const cv::Rect& area : m_largeAreas)
        {
            if (spot.x >= area.x - margin && spot.x <= area.x + area.width - 1 + margin &&
                spot.y >= area.y - margin && spot.y <= area.y + area.height - 1 + margin)
                return true;
        }
        return false;
    };
    m_found.erase(std::remove_if(m_found.begin(), m_found.end(), nearLarge), m_found.end());
}

void SpotDetector::KeepBrightest()
{
    if (m_found.size() > MaxSpots)
    {
        std::partial_sort(m_found.begin(), m_found.begin() + MaxSpots, m_found.end(), Brighter);
        m_found.resize(MaxSpots);
    }
}

void SpotDetector::MergeCloseSpots(std::vector<Spot>& spots)
{
    const double minDistance = m_active.minDistance;
    const size_t n = spots.size();
    if (n < 2 || minDistance <= 0)
        return;

    m_groups.resize(n);
    std::iota(m_groups.begin(), m_groups.end(), 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (std::hypot(spots[i].x - spots[j].x, spots[i].y - spots[j].y) < minDistance)
                m_groups[size_t(Find(m_groups, int(i)))] = Find(m_groups, int(j));

    std::vector<Spot> merged;
    std::vector<int> slotOfRoot(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        const int root = Find(m_groups, int(i));
        const Spot& s = spots[i];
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
        m.box |= s.box;
    }
    for (Spot& m : merged)
    {
        m.x /= m.weight;
        m.y /= m.weight;
        m.radius = std::sqrt(m.pixels / CV_PI);
    }
    spots.swap(merged);
}

// A spot continues a pulse where its lit pixels overlap or touch those of a spot of the previous
// frame; the bounds of the pixels stand for them. Nearness alone does not count: a steady light
// must not swallow pulses around it.
bool SpotDetector::Continues(const Spot& spot) const
{
    const cv::Rect reach(spot.box.x - 1, spot.box.y - 1, spot.box.width + 2, spot.box.height + 2);
    for (const Spot& before : m_previous)
        if ((reach & before.box).area() > 0)
            return true;
    return false;
}
