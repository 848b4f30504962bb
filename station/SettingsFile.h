#pragma once

#include "StationSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The settings file ("ORKAVideo.avd"): one JSON object <-> StationSettings, free of widgets.
// Reading never applies a value raw: out-of-range numbers are clamped, wrong types and unusable
// entries skipped, and each such case leaves one note. Writing goes through a temporary file, so a
// failed save leaves the old file as it was.
class SettingsFile
{
public:
    enum class Status
    {
        Loaded,
        Unreadable, // the file could not be opened or read
        Broken      // not a JSON object: the file is ignored as a whole
    };

    struct ReadResult
    {
        Status Result = Status::Loaded;
        StationSettings Settings;
        QString Error;     // why the file was unreadable or broken
        QStringList Notes; // one line per value clamped or skipped
    };

    // Limits of the values a file may set.
    static constexpr int MaxWeapons = 100;
    static constexpr int MaxPlaylistEntries = 1000;
    static constexpr int MaxOffset = 2000;          // screen pixels
    static constexpr int MinV0 = 100, MaxV0 = 2000; // m/s, as the weapons page allows
    static constexpr double CameraWidth = 640.0;    // the camera picture, in camera pixels
    static constexpr double CameraHeight = 480.0;
    static const QStringList& Languages();

    static ReadResult Read(const QString& path);
    static ReadResult Parse(const QByteArray& json);
    static QByteArray ToJson(const StationSettings& settings);
    // Writes atomically; on failure the old file stays and error tells why.
    static bool Write(const QString& path, const StationSettings& settings, QString* error = nullptr);

    // The camera block to save: the present camera's (nullopt: none present), except where the
    // present camera would only replace what was loaded by nothing: with no camera, or with
    // another, uncalibrated camera while the loaded one is unplugged, the loaded block is kept.
    static StationSettings::CameraBlock
    CameraToSave(const std::optional<StationSettings::CameraBlock>& present,
                 const StationSettings::CameraBlock& loaded);

    // The playlist to save: the rows shown, with the loaded entries that could not be shown
    // (shown[i] false: their file was missing, say on an unplugged drive) kept in their places.
    static QStringList PlaylistToSave(const QStringList& rows, const QStringList& loaded,
                                      const QVector<bool>& shown);
};
