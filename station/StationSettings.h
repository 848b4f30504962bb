#pragma once

#include "Weapon.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Every user setting of the station in plain values, as the settings file holds them. The member
// defaults are the form's own start values, so a file that lacks a key and no file at all leave
// the station alike.
struct StationSettings
{
    // The camera block: the camera's name and, when a camera was present at saving, its values.
    // An absent value is left as the camera page has it.
    struct CameraBlock
    {
        QString Name; // "NoCam" when no camera was present
        std::optional<int> LumiThreshold;
        std::optional<int> MinPix;
        std::optional<int> MaxPix;
        std::optional<int> MinDist;
        std::optional<double> Brightness; // percent of the driver's range
        std::optional<double> Exposure;
        std::optional<int> Delay; // ms
        std::optional<bool> UseDelay;
        // Camera pixels, in corner order; absent unless all four came complete.
        std::optional<std::array<QPointF, 4>> Corners;

        bool HasValues() const { return LumiThreshold.has_value(); }
        bool operator==(const CameraBlock& other) const;
        bool operator!=(const CameraBlock& other) const { return !(*this == other); }
    };

    // Start modes of a video.
    enum
    {
        StartImmediately = 0,
        StartWithCountdown = 1,
        StartOnShot = 2
    };

    QString Language; // empty: keep the language shown
    int VolumeVideo = 30;
    int VolumeEffects = 30;
    bool ContinueVideo = true;  // keep playing on a shot (else pause)
    double ContinueAfter = 3.0; // seconds of the countdown after a pause; 0: continue by a shot
    bool AtEndOfVideo = true;   // stop at the end (else the next playlist row)
    bool VideoFramework = true; // frame decoder (else VLC)
    bool FlipVideo = false;
    int PlayRate = 4;
    int AtStartOfVideo = StartImmediately;
    int AtStartCountdown = 3;
    QList<Weapon> Weapons; // empty: keep the weapons there are
    QStringList Playlist;
    CameraBlock Camera;

    bool operator==(const StationSettings& other) const;
    bool operator!=(const StationSettings& other) const { return !(*this == other); }
};
