#pragma once

#include "DetectionSettings.h"
#include "Spot.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <cstdint>
#include <mutex>
#include <vector>

// Finds laser spots in brightness frames and tells which of them are new pulses: a spot that
// overlaps or touches a lit spot of the previous frame continues it, any other is new, however
// close it lies to a steady light. The settings may be changed from another thread than the one
// that processes the frames.
class SpotDetector
{
public:
    static constexpr int MaxShots = 8;

    void SetSettings(const DetectionSettings& settings);
    DetectionSettings Settings() const;
    // Forget the previous frame: the next frame only records what is already lit.
    void Restart();

    // Analyses an upright 8-bit brightness frame and returns its brightest value. shots receives
    // the spots that appeared in this frame, new spots closer than the minimum distance merged,
    // brightest first, at most MaxShots; usedThreshold the brightness threshold applied.
    int Process(const cv::Mat& grey, std::vector<Spot>& shots, int* usedThreshold = nullptr);

    // Every spot of the last frame processed, after merging.
    const std::vector<Spot>& Spots() const { return m_current; }

private:
    int RowMaxima(const cv::Mat& grey);
    void FindLitBoxes(const cv::Mat& grey, int threshold);
    void SearchBox(const cv::Mat& grey, const cv::Rect& box);
    void DropSpotsNearLargeAreas();
    void KeepBrightest();
    void MergeCloseSpots(std::vector<Spot>& spots);
    bool Continues(const Spot& spot) const;

    mutable std::mutex m_settingsMutex;
    DetectionSettings m_pending;
    bool m_settingsChanged = true;

    DetectionSettings m_active;
    bool m_primed = false;
    std::vector<Spot> m_previous; // the previous frame's spots, unmerged
    std::vector<Spot> m_found;    // this frame's spots, unmerged
    std::vector<Spot> m_current;  // this frame's spots, merged
    std::vector<cv::Rect> m_largeAreas;

    // Scratch space kept between frames so that a frame allocates nothing.
    std::vector<uint8_t> m_rowMax;
    std::vector<uint8_t> m_colMax;
    std::vector<cv::Rect> m_boxes;
    std::vector<int> m_groups;
    cv::Mat m_mask;
    cv::Mat m_labels;
    cv::Mat m_stats;
    cv::Mat m_centroids;
};
