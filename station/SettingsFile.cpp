/*
 * Reads and writes the station's settings as an indented JSON document, and merges what the window
 * shows now with what was last loaded. Parse builds a StationSettings from defaults, overwriting
 * only the values it can take: a ValueReader clamps or skips each doubtful value and appends a
 * readable note to the result instead of failing. Read adds file access and tells an unreadable
 * file apart from a broken document. ToJson and Write produce the same keys Parse reads, with
 * Write replacing the file only after a complete write. CameraToSave and PlaylistToSave decide
 * what a save keeps when the camera or playlist files are absent now, and the equality operators
 * let the window compare settings against a baseline.
 */
#include "SettingsFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace
{

// Reading and writing both build the corner keys here, so the two sides cannot drift apart; corner
// 2 with axis 'Y' gives "Corner2_Y".
QString CornerKey(int corner, char axis)
{
    return QStringLiteral("Corner%1_%2").arg(corner).arg(QLatin1Char(axis));
}

// Reads typed values out of JSON objects and notes every value it cannot take as it is.
class ValueReader
{
public:
    // Notes refers to the caller's list (the read result's), so the reader must not outlive it.
    explicit ValueReader(QStringList& notes) : Notes(notes) {}

    // A whole number within [min, max]; a fraction is rounded, a number outside is clamped.
    std::optional<int> Int(const QJsonObject& object, const QString& key, int min, int max,
                           const QString& where = {})
    {
        // The note compares against the rounded value, so a fraction inside the range rounds
        // silently: 2.4 in 0..5 gives 2 with no note, while 7.6 rounds to 8, is clamped to 5 and
        // noted.
        const std::optional<double> v = Number(object, key, where);
        if (!v)
            return std::nullopt;
        const double clamped = std::clamp(std::round(*v), double(min), double(max));
        if (clamped != std::round(*v))
            Note(
                where, key,
                QStringLiteral("%1 is outside %2 to %3, taken as %4").arg(*v).arg(min).arg(max).arg(clamped));
        return int(clamped);
    }

    // No rounding here; only a value that clamping actually changed is noted.
    std::optional<double> Double(const QJsonObject& object, const QString& key, double min, double max,
                                 const QString& where = {})
    {
        const std::optional<double> v = Number(object, key, where);
        if (!v)
            return std::nullopt;
        const double clamped = std::clamp(*v, min, max);
        if (clamped != *v)
            Note(
                where, key,
                QStringLiteral("%1 is outside %2 to %3, taken as %4").arg(*v).arg(min).arg(max).arg(clamped));
        return clamped;
    }

    // Only a missing key is silent, so the caller's default stays. A present value that is null,
    // text, a bool, an object or not finite is noted and skipped, never turned into 0.
    std::optional<double> Number(const QJsonObject& object, const QString& key, const QString& where = {})
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
        {
            Note(where, key, QStringLiteral("is not a number, skipped"));
            return std::nullopt;
        }
        return value.toDouble();
    }

    // Same pattern as Number: a missing key is silent, a present key of the wrong type is noted.
    std::optional<bool> Bool(const QJsonObject& object, const QString& key, const QString& where = {})
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isBool())
        {
            Note(where, key, QStringLiteral("is not true or false, skipped"));
            return std::nullopt;
        }
        return value.toBool();
    }

    std::optional<QString> String(const QJsonObject& object, const QString& key, const QString& where = {})
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isString())
        {
            Note(where, key, QStringLiteral("is not a text, skipped"));
            return std::nullopt;
        }
        return value.toString();
    }

    // With where "weapon 2" this gives: Settings: weapon 2 "offsetX" is not a number, skipped. An
    // empty where drops the prefix and its space.
    void Note(const QString& where, const QString& key, const QString& what)
    {
        Notes << QStringLiteral("Settings: %1\"%2\" %3")
                     .arg(where.isEmpty() ? QString() : where + QLatin1Char(' '), key, what);
    }

private:
    QStringList& Notes;
};

// Leaves the target's default in place when the key was missing or rejected, so a sparse file
// still gives complete settings.
template <typename T> void Take(std::optional<T> value, T& target)
{
    if (value)
        target = *value;
}

// Weapons are numbered from 1 in notes, by their position in the array. Missing fields give an
// empty name, zero offsets and no velocity.
QList<Weapon> ReadWeapons(const QJsonArray& array, ValueReader& read, QStringList& notes)
{
    QList<Weapon> weapons;
    for (int i = 0; i < array.size(); ++i)
    {
        const QString where = QStringLiteral("weapon %1").arg(i + 1);
        // The cap counts accepted weapons only, and the skipped count includes the current entry:
        // reaching it at index 10 of a 12-entry array notes 2 skipped.
        if (weapons.size() == SettingsFile::MaxWeapons)
        {
            notes << QStringLiteral("Settings: only the first %1 weapons are taken, %2 skipped")
                         .arg(SettingsFile::MaxWeapons)
                         .arg(array.size() - i);
            break;
        }
        if (!array.at(i).isObject())
        {
            notes << QStringLiteral("Settings: %1 is not an object, skipped").arg(where);
            continue;
        }
        const QJsonObject object = array.at(i).toObject();
        Weapon weapon;
        weapon.Name = read.String(object, QStringLiteral("name"), where).value_or(QString());
        weapon.OffsetX = read.Int(object, QStringLiteral("offsetX"), -SettingsFile::MaxOffset,
                                  SettingsFile::MaxOffset, where)
                             .value_or(0);
        weapon.OffsetY = read.Int(object, QStringLiteral("offsetY"), -SettingsFile::MaxOffset,
                                  SettingsFile::MaxOffset, where)
                             .value_or(0);
        // "v0" is the velocity in use, 0 when switched off; "v0Off" keeps a switched-off velocity.
        const int v0 = read.Int(object, QStringLiteral("v0"), 0, SettingsFile::MaxV0, where).value_or(0);
        // Clamping to 0..MaxV0 has already removed negatives, so only 0 means switched off.
        weapon.UseV0 = v0 > 0;
        weapon.V0 = v0;
        // A velocity above zero but under MinV0 is raised to MinV0 and noted.
        if (v0 > 0 && v0 < SettingsFile::MinV0)
        {
            read.Note(where, QStringLiteral("v0"),
                      QStringLiteral("%1 is below %2, taken as %2").arg(v0).arg(SettingsFile::MinV0));
            weapon.V0 = SettingsFile::MinV0;
        }
        // A switched-off weapon restores its remembered velocity from "v0Off", raised to at least
        // MinV0, or 0 when none was kept, so switching it on again finds the old value.
        if (!weapon.UseV0)
        {
            const int kept =
                read.Int(object, QStringLiteral("v0Off"), 0, SettingsFile::MaxV0, where).value_or(0);
            weapon.V0 = kept > 0 ? std::max(kept, SettingsFile::MinV0) : 0;
        }
        weapons << weapon;
    }
    return weapons;
}

// An entry that is not an object, or lacks a "File" text, reads as an empty string and is skipped
// with a note. Only accepted entries count toward the cap.
QStringList ReadPlaylist(const QJsonArray& array, QStringList& notes)
{
    QStringList files;
    for (int i = 0; i < array.size(); ++i)
    {
        if (files.size() == SettingsFile::MaxPlaylistEntries)
        {
            notes << QStringLiteral("Settings: only the first %1 playlist entries are taken, %2 skipped")
                         .arg(SettingsFile::MaxPlaylistEntries)
                         .arg(array.size() - i);
            break;
        }
        const QString file = array.at(i).toObject().value(QStringLiteral("File")).toString();
        if (file.isEmpty())
        {
            notes << QStringLiteral("Settings: playlist entry %1 has no \"File\" text, skipped").arg(i + 1);
            continue;
        }
        files << file;
    }
    return files;
}

// The numeric fields stay empty when their key is missing or rejected, so a save later writes only
// what was given. Only the name falls back to an empty text.
StationSettings::CameraBlock ReadCamera(const QJsonObject& object, ValueReader& read, QStringList& notes)
{
    const QString where = QStringLiteral("camera");
    StationSettings::CameraBlock camera;
    camera.Name = read.String(object, QStringLiteral("camname"), where).value_or(QString());
    camera.LumiThreshold = read.Int(object, QStringLiteral("lumithreshold"), 0, 255, where);
    // The spot-size and distance thresholds as the library takes them (opening a camera sets
    // 1, 1000 and 1000), wider than the hidden sliders.
    camera.MinPix = read.Int(object, QStringLiteral("minpix"), 1, 10000, where);
    camera.MaxPix = read.Int(object, QStringLiteral("maxpix"), 1, 10000, where);
    camera.MinDist = read.Int(object, QStringLiteral("mindist"), 0, 10000, where);
    camera.Brightness = read.Double(object, QStringLiteral("brightness"), 0, 100, where);
    camera.Exposure = read.Double(object, QStringLiteral("exposure"), 0, 100, where);
    camera.Delay = read.Int(object, QStringLiteral("delay"), 0, 500, where);
    camera.UseDelay = read.Bool(object, QStringLiteral("usedelay"), where);

    // Corners only as a complete set within reach of the picture: a partial or wild set would map
    // every shot somewhere wrong. Unset corners (negative) pass; they hide the markers.
    std::array<QPointF, 4> corners;
    int present = 0;
    bool usable = true;
    for (int i = 0; i < 4; ++i)
    {
        const std::optional<double> x = read.Number(object, CornerKey(i, 'X'), where);
        const std::optional<double> y = read.Number(object, CornerKey(i, 'Y'), where);
        // Counts the coordinates found (0 to 8); it only decides whether a rejected set is worth a
        // note.
        present += int(x.has_value()) + int(y.has_value());
        if (!x || !y)
        {
            usable = false;
            continue;
        }
        const double w = SettingsFile::CameraWidth, h = SettingsFile::CameraHeight;
        // Accepts up to half a picture beyond each edge: x from -w/2 to 1.5·w and y likewise. A
        // small negative "unset" value therefore passes.
        if (*x < -w / 2 || *x > w * 1.5 || *y < -h / 2 || *y > h * 1.5)
            usable = false;
        corners[size_t(i)] = QPointF(*x, *y);
    }
    // All or nothing: one missing or wild coordinate drops all four corners. A file with no corner
    // keys at all gets no note.
    if (usable)
        camera.Corners = corners;
    else if (present > 0)
        notes << QStringLiteral(
            "Settings: camera corners incomplete or far outside the camera picture, not restored");
    return camera;
}

} // namespace

// The optional fields compare equal when both are empty or both hold equal values, so an unset
// field differs from any set one.
bool StationSettings::CameraBlock::operator==(const CameraBlock& o) const
{
    return Name == o.Name && LumiThreshold == o.LumiThreshold && MinPix == o.MinPix && MaxPix == o.MaxPix &&
           MinDist == o.MinDist && Brightness == o.Brightness && Exposure == o.Exposure && Delay == o.Delay &&
           UseDelay == o.UseDelay && Corners == o.Corners;
}

// Weapons compare by position, field by field, so reordering the list counts as a change.
// ContinueAfter and the other numbers compare exactly.
bool StationSettings::operator==(const StationSettings& o) const
{
    if (Weapons.size() != o.Weapons.size())
        return false;
    for (int i = 0; i < Weapons.size(); ++i)
    {
        const Weapon &a = Weapons[i], &b = o.Weapons[i];
        if (a.Name != b.Name || a.OffsetX != b.OffsetX || a.OffsetY != b.OffsetY || a.V0 != b.V0 ||
            a.UseV0 != b.UseV0)
            return false;
    }
    return Language == o.Language && VolumeVideo == o.VolumeVideo && VolumeEffects == o.VolumeEffects &&
           ContinueVideo == o.ContinueVideo && ContinueAfter == o.ContinueAfter &&
           AtEndOfVideo == o.AtEndOfVideo && VideoFramework == o.VideoFramework && FlipVideo == o.FlipVideo &&
           PlayRate == o.PlayRate && AtStartOfVideo == o.AtStartOfVideo &&
           AtStartCountdown == o.AtStartCountdown && Playlist == o.Playlist && Camera == o.Camera;
}

// Built once on first use; Parse accepts only these codes for "language".
const QStringList& SettingsFile::Languages()
{
    static const QStringList codes{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                                   QStringLiteral("es")};
    return codes;
}

// A failed open and a failed read both give Unreadable with the file's own error text; problems in
// the content are left to Parse.
SettingsFile::ReadResult SettingsFile::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        ReadResult result;
        result.Result = Status::Unreadable;
        result.Error = file.errorString();
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        ReadResult result;
        result.Result = Status::Unreadable;
        result.Error = file.errorString();
        return result;
    }
    return Parse(data);
}

SettingsFile::ReadResult SettingsFile::Parse(const QByteArray& json)
{
    ReadResult result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A syntax error makes the whole document Broken, with Qt's message and the byte offset where
    // parsing stopped.
    if (error.error != QJsonParseError::NoError)
    {
        result.Result = Status::Broken;
        result.Error = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        return result;
    }
    // Valid JSON whose top level is an array or a scalar is Broken too, since every key below is
    // looked up on an object.
    if (!document.isObject())
    {
        result.Result = Status::Broken;
        result.Error = QStringLiteral("not a JSON object");
        return result;
    }

    const QJsonObject root = document.object();
    StationSettings& s = result.Settings;
    ValueReader read(result.Notes);

    // A missing or empty language keeps the default silently; a code outside Languages() is noted
    // and ignored.
    const QString language = read.String(root, QStringLiteral("language")).value_or(QString());
    if (Languages().contains(language))
        s.Language = language;
    else if (!language.isEmpty())
        read.Note({}, QStringLiteral("language"), QStringLiteral("\"%1\" is unknown, ignored").arg(language));

    // The two volumes have different upper bounds (99 and 100) and are clamped separately.
    Take(read.Int(root, QStringLiteral("volumeVideo"), 0, 99), s.VolumeVideo);
    Take(read.Int(root, QStringLiteral("volumeEffects"), 0, 100), s.VolumeEffects);
    Take(read.Bool(root, QStringLiteral("continueVideo")), s.ContinueVideo);
    // 0 means: continue by a shot; a countdown takes 0.2 to 30 s.
    if (const std::optional<double> t = read.Double(root, QStringLiteral("continueAfter"), 0, 30))
    {
        s.ContinueAfter = *t;
        if (*t > 0 && *t < 0.2)
        {
            read.Note({}, QStringLiteral("continueAfter"),
                      QStringLiteral("%1 is below 0.2, taken as 0.2").arg(*t));
            s.ContinueAfter = 0.2;
        }
    }
    Take(read.Bool(root, QStringLiteral("atEndOfVideo")), s.AtEndOfVideo);
    Take(read.Bool(root, QStringLiteral("videoFramework")), s.VideoFramework);
    Take(read.Bool(root, QStringLiteral("flipVideo")), s.FlipVideo);
    Take(read.Int(root, QStringLiteral("playRate"), 1, 8), s.PlayRate);
    // The start mode is matched exactly against the three modes rather than clamped, so 1.5 or 7
    // is noted and skipped, keeping the default.
    if (const std::optional<double> mode = read.Number(root, QStringLiteral("atStartOfVideo")))
    {
        if (*mode == StationSettings::StartImmediately || *mode == StationSettings::StartWithCountdown ||
            *mode == StationSettings::StartOnShot)
            s.AtStartOfVideo = int(*mode);
        else
            read.Note({}, QStringLiteral("atStartOfVideo"),
                      QStringLiteral("%1 is no start mode, skipped").arg(*mode));
    }
    Take(read.Int(root, QStringLiteral("atStartCountdown"), 1, 30), s.AtStartCountdown);

    // A missing list keeps the default list; a value of another type is noted and leaves it
    // unchanged.
    const QJsonValue weapons = root.value(QStringLiteral("weapons"));
    if (weapons.isArray())
        s.Weapons = ReadWeapons(weapons.toArray(), read, result.Notes);
    else if (!weapons.isUndefined())
        read.Note({}, QStringLiteral("weapons"), QStringLiteral("is not a list, skipped"));

    const QJsonValue playlist = root.value(QStringLiteral("playlist"));
    if (playlist.isArray())
        s.Playlist = ReadPlaylist(playlist.toArray(), result.Notes);
    else if (!playlist.isUndefined())
        read.Note({}, QStringLiteral("playlist"), QStringLiteral("is not a list, skipped"));

    const QJsonValue camera = root.value(QStringLiteral("camera"));
    if (camera.isObject())
        s.Camera = ReadCamera(camera.toObject(), read, result.Notes);
    else if (!camera.isUndefined())
        read.Note({}, QStringLiteral("camera"), QStringLiteral("is not an object, skipped"));
    return result;
}

// Writes the keys Parse reads. A switched-off weapon is written with "v0" 0 and its velocity under
// "v0Off".
QByteArray SettingsFile::ToJson(const StationSettings& s)
{
    QJsonArray weapons;
    for (const Weapon& weapon : s.Weapons)
    {
        QJsonObject object{{QStringLiteral("name"), weapon.Name},
                           {QStringLiteral("v0"), weapon.UseV0 ? weapon.V0 : 0},
                           {QStringLiteral("offsetX"), weapon.OffsetX},
                           {QStringLiteral("offsetY"), weapon.OffsetY}};
        // A velocity switched off is kept too, so switching it on again finds it.
        if (!weapon.UseV0)
            object.insert(QStringLiteral("v0Off"), weapon.V0);
        weapons.append(object);
    }

    QJsonArray playlist;
    for (const QString& file : s.Playlist)
        playlist.append(QJsonObject{{QStringLiteral("File"), file}});

    QJsonObject camera{{QStringLiteral("camname"), s.Camera.Name}};
    // Writes only the values that are set, so an empty field is saved as an absent key and reads
    // back as empty.
    const auto put = [&camera](const char* key, const auto& value)
    {
        if (value)
            camera.insert(QLatin1String(key), *value);
    };
    put("lumithreshold", s.Camera.LumiThreshold);
    put("minpix", s.Camera.MinPix);
    put("maxpix", s.Camera.MaxPix);
    put("mindist", s.Camera.MinDist);
    put("brightness", s.Camera.Brightness);
    put("exposure", s.Camera.Exposure);
    put("delay", s.Camera.Delay);
    put("usedelay", s.Camera.UseDelay);
    // Corners are written only as the complete set that Parse requires.
    if (s.Camera.Corners)
    {
        for (int i = 0; i < 4; ++i)
        {
            camera.insert(CornerKey(i, 'X'), (*s.Camera.Corners)[size_t(i)].x());
            camera.insert(CornerKey(i, 'Y'), (*s.Camera.Corners)[size_t(i)].y());
        }
    }

    const QJsonObject root{
        {QStringLiteral("language"), s.Language},
        {QStringLiteral("volumeVideo"), s.VolumeVideo},
        {QStringLiteral("volumeEffects"), s.VolumeEffects},
        {QStringLiteral("continueVideo"), s.ContinueVideo},
        {QStringLiteral("continueAfter"), s.ContinueAfter},
        {QStringLiteral("atEndOfVideo"), s.AtEndOfVideo},
        {QStringLiteral("videoFramework"), s.VideoFramework},
        {QStringLiteral("flipVideo"), s.FlipVideo},
        {QStringLiteral("playRate"), s.PlayRate},
        {QStringLiteral("atStartOfVideo"), s.AtStartOfVideo},
        {QStringLiteral("atStartCountdown"), s.AtStartCountdown},
        {QStringLiteral("weapons"), weapons},
        {QStringLiteral("playlist"), playlist},
        {QStringLiteral("camera"), camera},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and replaces the target only on commit. The && chain stops
// at the first failure (open, short write or commit), and cancelWriting then drops the temporary
// file, leaving any old file untouched.
bool SettingsFile::Write(const QString& path, const StationSettings& settings, QString* error)
{
    QSaveFile file(path);
    const QByteArray data = ToJson(settings);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

// With no camera now, a loaded real camera is kept, and without one a "NoCam" block with no values
// is saved. The same camera, or a loaded block that is no real camera, gives the present block.
StationSettings::CameraBlock
SettingsFile::CameraToSave(const std::optional<StationSettings::CameraBlock>& present,
                           const StationSettings::CameraBlock& loaded)
{
    const bool loadedIsCamera = loaded.HasValues() && loaded.Name != QLatin1String("NoCam");
    if (!present)
    {
        if (loadedIsCamera)
            return loaded;
        StationSettings::CameraBlock none;
        none.Name = QStringLiteral("NoCam");
        return none;
    }
    if (present->Name == loaded.Name || !loadedIsCamera)
        return *present;
    // Another camera than the loaded one: it only replaces the loaded block once it is calibrated.
    bool calibrated = present->Corners.has_value();
    if (calibrated)
        for (const QPointF& corner : *present->Corners)
            calibrated = calibrated && corner.x() >= 0 && corner.y() >= 0;
    return calibrated ? *present : loaded;
}

// Keeps loaded entries that got no row, placing each after the row of the loaded entry before it.
// Loaded [A,B,C] with B not shown and rows [A,C] gives: A found at 0, so at is 1; B is inserted at
// 1; C is found at 2. The result is [A,B,C].
QStringList SettingsFile::PlaylistToSave(const QStringList& rows, const QStringList& loaded,
                                         const QVector<bool>& shown)
{
    QStringList result = rows;
    int at = 0; // where the next entry of the loaded list goes
    for (int i = 0; i < loaded.size(); ++i)
    {
        // Entries past the end of shown count as shown and are looked for among the rows.
        if (i < shown.size() && !shown[i])
        {
            result.insert(at++, loaded[i]);
            continue;
        }
        const int row = result.indexOf(loaded[i], at);
        // A shown entry that has since left the playlist is not found and leaves the insert
        // position where it was.
        if (row >= 0)
            at = row + 1;
    }
    return result;
}
