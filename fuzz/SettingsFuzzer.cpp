// Settings files travel between stations on USB sticks and get edited by hand: any bytes must
// load without a crash, every value taken must lie within its limits, and what was taken must
// come back unchanged from a save, both as text and through the file on disk.
#include "SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> folder;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool Within(const std::optional<int>& v, int min, int max)
{
    return !v || (*v >= min && *v <= max);
}

bool Within(const std::optional<double>& v, double min, double max)
{
    return !v || (std::isfinite(*v) && *v >= min && *v <= max);
}

void RequireWithinLimits(const StationSettings& s)
{
    Require(s.Language.isEmpty() || SettingsFile::Languages().contains(s.Language));
    Require(s.VolumeVideo >= 0 && s.VolumeVideo <= 99);
    Require(s.VolumeEffects >= 0 && s.VolumeEffects <= 100);
    Require(s.ContinueAfter == 0 || (s.ContinueAfter >= 0.2 && s.ContinueAfter <= 30));
    Require(s.PlayRate >= 1 && s.PlayRate <= 8);
    Require(s.AtStartOfVideo == StationSettings::StartImmediately ||
            s.AtStartOfVideo == StationSettings::StartWithCountdown ||
            s.AtStartOfVideo == StationSettings::StartOnShot);
    Require(s.AtStartCountdown >= 1 && s.AtStartCountdown <= 30);

    Require(s.Weapons.size() <= SettingsFile::MaxWeapons);
    for (const Weapon& weapon : s.Weapons)
    {
        Require(std::abs(weapon.OffsetX) <= SettingsFile::MaxOffset);
        Require(std::abs(weapon.OffsetY) <= SettingsFile::MaxOffset);
        Require(weapon.V0 == 0 || (weapon.V0 >= SettingsFile::MinV0 && weapon.V0 <= SettingsFile::MaxV0));
        Require(!weapon.UseV0 || weapon.V0 > 0);
    }

    Require(s.Playlist.size() <= SettingsFile::MaxPlaylistEntries);
    for (const QString& file : s.Playlist)
        Require(!file.isEmpty());

    const StationSettings::CameraBlock& c = s.Camera;
    Require(Within(c.LumiThreshold, 0, 255) && Within(c.MinPix, 1, 10000) && Within(c.MaxPix, 1, 10000) &&
            Within(c.MinDist, 0, 10000) && Within(c.Brightness, 0.0, 100.0) &&
            Within(c.Exposure, 0.0, 100.0) && Within(c.Delay, 0, 500));
    if (c.Corners)
    {
        const double w = SettingsFile::CameraWidth, h = SettingsFile::CameraHeight;
        for (const QPointF& corner : *c.Corners)
            Require(corner.x() >= -w / 2 && corner.x() <= w * 1.5 && corner.y() >= -h / 2 &&
                    corner.y() <= h * 1.5);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Under /dev/shm where there is one: every input is saved to a file, and the disk is shared.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orka-fuzz-settings-XXXXXX"));
    if (!folder->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const SettingsFile::ReadResult read = SettingsFile::Parse(bytes);
    if (read.Result != SettingsFile::Status::Loaded)
    {
        // A file ignored as a whole says why, and leaves the form's defaults.
        Require(!read.Error.isEmpty() && read.Settings == StationSettings());
        return 0;
    }
    RequireWithinLimits(read.Settings);

    // What was taken is saved as it is: read again, nothing is clamped or skipped and nothing changes.
    const SettingsFile::ReadResult again = SettingsFile::Parse(SettingsFile::ToJson(read.Settings));
    Require(again.Result == SettingsFile::Status::Loaded && again.Notes.isEmpty());
    Require(again.Settings == read.Settings);

    // The same through the file: saved atomically and read back.
    const QString path = folder->filePath(QStringLiteral("ORKAVideo.avd"));
    QString error;
    Require(SettingsFile::Write(path, read.Settings, &error));
    const SettingsFile::ReadResult fromDisk = SettingsFile::Read(path);
    Require(fromDisk.Result == SettingsFile::Status::Loaded && fromDisk.Settings == read.Settings);

    // A save with some playlist entries not shown (their files missing) keeps them in their places.
    const QStringList& loaded = read.Settings.Playlist;
    QVector<bool> shown;
    QStringList rows;
    for (int i = 0; i < loaded.size(); ++i)
    {
        shown << (size == 0 || (data[size_t(i) % size] >> (i % 8) & 1) != 0);
        if (shown.last())
            rows << loaded[i];
    }
    Require(SettingsFile::PlaylistToSave(rows, loaded, shown) == loaded);
    return 0;
}
