/*
 * Exercises SettingsFile's static interface with Qt Test. ToJson turns a StationSettings into JSON
 * bytes. Parse turns bytes back into a ReadResult holding a Status, the settings, Notes about
 * values it adjusted or dropped, and an Error text; Write and Read do the same through a file
 * path. Most cases build JSON inline and check one field, so each data table pins down one rule of
 * the reader. CameraToSave and PlaylistToSave are checked separately with plain inputs; they
 * decide what a save writes when the live camera or playlist differs from what was loaded.
 */
#include "SettingsFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The settings file: every key there and back, the form's defaults for missing keys, values out of
// range, broken files, saves that fail, and what a save carries over from the loaded file.
class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in declaration order. A slot ending in _data fills a table,
    // and the slot of the same name then runs once per row.
    void roundTripEveryKey();
    void writtenKeys();
    void missingKeysTakeFormDefaults();
    void edgeCases_data();
    void edgeCases();
    void weaponVelocity_data();
    void weaponVelocity();
    void clamping_data();
    void clamping();
    void manyWeapons();
    void corners_data();
    void corners();
    void broken_data();
    void broken();
    void unreadable();
    void failedSaveKeepsOldFile();
    void saveReplacesFile();
    void cameraToSave_data();
    void cameraToSave();
    void playlistToSave_data();
    void playlistToSave();
};

namespace
{

// Every field here differs from the defaults that missingKeysTakeFormDefaults checks, so a round
// trip that drops any key, or falls back to a default, fails the comparison. Every value also lies
// inside the ranges that clamping_data enforces, so nothing is adjusted and Notes stays empty.
StationSettings Everything()
{
    StationSettings s;
    s.Language = QStringLiteral("fr");
    s.VolumeVideo = 12;
    s.VolumeEffects = 87;
    s.ContinueVideo = false;
    s.ContinueAfter = 2.5;
    s.AtEndOfVideo = false;
    s.VideoFramework = false;
    s.FlipVideo = true;
    s.PlayRate = 7;
    s.AtStartOfVideo = StationSettings::StartOnShot;
    s.AtStartCountdown = 11;
    Weapon pistol;
    // The non-ASCII character checks that the name's text survives encoding and decoding.
    pistol.Name = QStringLiteral("Pistole ä");
    pistol.OffsetX = -12;
    pistol.OffsetY = 34;
    pistol.V0 = 350;
    pistol.UseV0 = true;
    Weapon rifle;
    rifle.Name = QStringLiteral("Gewehr");
    rifle.V0 = 900;
    // The rifle keeps V0 900 while UseV0 is off; weaponVelocity expects such a switched-off
    // velocity to come back after a save.
    rifle.UseV0 = false;
    s.Weapons = {pistol, rifle};
    s.Playlist = QStringList{QStringLiteral("/media/a.mp4"), QStringLiteral("/media/show/b.dia")};
    s.Camera.Name = QStringLiteral("USB Camera");
    s.Camera.LumiThreshold = 200;
    s.Camera.MinPix = 3;
    s.Camera.MaxPix = 4000;
    s.Camera.MinDist = 30;
    // The fractional brightness, exposure and corner values check that these fields go through as
    // doubles, not rounded integers.
    s.Camera.Brightness = 55.5;
    s.Camera.Exposure = 20.25;
    s.Camera.Delay = 120;
    s.Camera.UseDelay = true;
    s.Camera.Corners =
        std::array<QPointF, 4>{QPointF(10.5, 20), QPointF(600, 22), QPointF(12, 460), QPointF(630, 470.25)};
    return s;
}

} // namespace

void tst_SettingsFile::roundTripEveryKey()
{
    const StationSettings original = Everything();
    // ToJson and Parse must be exact inverses for this record: Loaded status, no notes, and
    // equality through StationSettings' operator==.
    const SettingsFile::ReadResult back = SettingsFile::Parse(SettingsFile::ToJson(original));
    QCOMPARE(int(back.Result), int(SettingsFile::Status::Loaded));
    // Joining the notes puts any unexpected adjustment into the failure message.
    QVERIFY2(back.Notes.isEmpty(), qPrintable(back.Notes.join('\n')));
    QVERIFY(back.Settings == original);

    // Through a file as well.
    QTemporaryDir dir;
    // QTemporaryDir deletes the folder, and the file in it, when it goes out of scope.
    const QString path = dir.filePath(QStringLiteral("ORKAVideo.avd"));
    QVERIFY(SettingsFile::Write(path, original));
    QVERIFY(SettingsFile::Read(path).Settings == original);
}

void tst_SettingsFile::writtenKeys()
{
    // Pins the key names on disk. The size comparison rejects any extra top-level key, and the
    // loop rejects any missing one.
    const QJsonObject root = QJsonDocument::fromJson(SettingsFile::ToJson(Everything())).object();
    const QStringList keys{"language",      "volumeVideo",    "volumeEffects",    "continueVideo",
                           "continueAfter", "atEndOfVideo",   "videoFramework",   "flipVideo",
                           "playRate",      "atStartOfVideo", "atStartCountdown", "weapons",
                           "playlist",      "camera"};
    QCOMPARE(root.keys().size(), keys.size());
    for (const QString& key : keys)
        QVERIFY2(root.contains(key), qPrintable(key));
    // StartOnShot must be written as the integer 2, not as a name.
    QCOMPARE(root.value("atStartOfVideo").toInt(), 2);
    // Playlist entries are written as objects with a File key, not as bare strings.
    QCOMPARE(root.value("playlist").toArray().at(1).toObject().value("File").toString(),
             QStringLiteral("/media/show/b.dia"));
    const QJsonObject camera = root.value("camera").toObject();
    // Camera keys are lower case except the CornerN_X and CornerN_Y pairs; only corners 0 and 3
    // are sampled here.
    for (const char* key :
         {"camname", "lumithreshold", "minpix", "maxpix", "mindist", "brightness", "exposure", "delay",
          "usedelay", "Corner0_X", "Corner0_Y", "Corner3_X", "Corner3_Y"})
        QVERIFY2(camera.contains(QLatin1String(key)), key);
    // 470.25 confirms that corners are written without rounding.
    QCOMPARE(camera.value("Corner3_Y").toDouble(), 470.25);
    // Weapon keys are camelCase, and the negative offset must survive as -12.
    const QJsonObject pistol = root.value("weapons").toArray().at(0).toObject();
    QCOMPARE(pistol.value("v0").toInt(), 350);
    QCOMPARE(pistol.value("offsetX").toInt(), -12);

    // No camera: only its name.
    StationSettings noCam;
    noCam.Camera.Name = QStringLiteral("NoCam");
    const QJsonObject bare =
        QJsonDocument::fromJson(SettingsFile::ToJson(noCam)).object().value("camera").toObject();
    // A block holding only a name writes nothing but camname: no zeros for the unset optionals.
    QCOMPARE(bare.keys(), QStringList{"camname"});
}

void tst_SettingsFile::missingKeysTakeFormDefaults()
{
    // An empty object is valid JSON and must load with no notes, every missing key taking its
    // default.
    const SettingsFile::ReadResult read = SettingsFile::Parse("{}");
    QCOMPARE(int(read.Result), int(SettingsFile::Status::Loaded));
    QVERIFY(read.Notes.isEmpty());
    const StationSettings& s = read.Settings;
    // Comparing with a default-constructed StationSettings ties Parse's fallbacks to the struct's
    // initialisers. The QCOMPAREs below then fix those initialisers to concrete numbers, so
    // changing either side shows up.
    QVERIFY(s == StationSettings());
    QCOMPARE(s.Language, QString());
    QCOMPARE(s.VolumeVideo, 30);
    QCOMPARE(s.VolumeEffects, 30);
    QCOMPARE(s.ContinueVideo, true);
    QCOMPARE(s.ContinueAfter, 3.0);
    QCOMPARE(s.AtEndOfVideo, true);
    QCOMPARE(s.VideoFramework, true);
    QCOMPARE(s.FlipVideo, false);
    QCOMPARE(s.PlayRate, 4);
    QCOMPARE(s.AtStartOfVideo, int(StationSettings::StartImmediately));
    QCOMPARE(s.AtStartCountdown, 3);
    QVERIFY(s.Weapons.isEmpty());
    QVERIFY(s.Playlist.isEmpty());
    QCOMPARE(s.Camera.Name, QString());
    // Camera numbers are std::optional, as value_or in clamping shows, and stay empty when their
    // keys are absent; Corners is optional as a whole.
    QVERIFY(!s.Camera.HasValues());
    QVERIFY(!s.Camera.Delay && !s.Camera.UseDelay && !s.Camera.Brightness && !s.Camera.Corners);

    // A camera block with a name alone leaves the camera page's values alone.
    const StationSettings::CameraBlock named =
        SettingsFile::Parse(R"({"camera": {"camname": "Cam"}})").Settings.Camera;
    QCOMPARE(named.Name, QStringLiteral("Cam"));
    QVERIFY(!named.HasValues() && !named.Corners && !named.Delay);
}

// ContinueAfter 0 is accepted as it is, although clamping_data raises 0.01 to 0.2: zero is the
// continue-by-shot setting.
void tst_SettingsFile::edgeCases_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("continueAfter");
    QTest::addColumn<bool>("atEndOfVideo");

    QTest::newRow("continue by shot") << QByteArray(R"({"continueAfter": 0})") << 0.0 << true;
    QTest::newRow("countdown 2.5 s") << QByteArray(R"({"continueAfter": 2.5})") << 2.5 << true;
    // A missing atEndOfVideo defaults to true, which the row name calls stopping at the end; the
    // next row shows false as going on to the next item.
    QTest::newRow("no atEndOfVideo: stop at end") << QByteArray(R"({"continueAfter": 1})") << 1.0 << true;
    QTest::newRow("next at end") << QByteArray(R"({"atEndOfVideo": false})") << 3.0 << false;
}

void tst_SettingsFile::edgeCases()
{
    QFETCH(QByteArray, json);
    QFETCH(double, continueAfter);
    QFETCH(bool, atEndOfVideo);
    const StationSettings s = SettingsFile::Parse(json).Settings;
    QCOMPARE(s.ContinueAfter, continueAfter);
    QCOMPARE(s.AtEndOfVideo, atEndOfVideo);
}

// A positive v0 turns UseV0 on and is kept within 100 to 2000. A missing, zero, negative or
// non-numeric v0 turns it off, and v0Off, when present, supplies the kept velocity. Traced through
// the rows: v0 0 with v0Off 420 gives off with 420; v0 800 with v0Off 420 gives on with 800; v0 50
// gives on with 100.
void tst_SettingsFile::weaponVelocity_data()
{
    QTest::addColumn<QByteArray>("weapon");
    QTest::addColumn<bool>("useV0");
    QTest::addColumn<int>("v0");

    QTest::newRow("no v0: off, 0") << QByteArray(R"({"name": "A"})") << false << 0;
    QTest::newRow("v0 0: off, 0") << QByteArray(R"({"name": "A", "v0": 0})") << false << 0;
    QTest::newRow("v0 350: on") << QByteArray(R"({"name": "A", "v0": 350})") << true << 350;
    QTest::newRow("off, velocity kept")
        << QByteArray(R"({"name": "A", "v0": 0, "v0Off": 420})") << false << 420;
    QTest::newRow("in use wins over kept") << QByteArray(R"({"v0": 800, "v0Off": 420})") << true << 800;
    QTest::newRow("v0 50: raised to 100") << QByteArray(R"({"v0": 50})") << true << 100;
    QTest::newRow("v0 99999: 2000") << QByteArray(R"({"v0": 99999})") << true << 2000;
    QTest::newRow("v0 negative: off") << QByteArray(R"({"v0": -300})") << false << 0;
    QTest::newRow("v0 a text: off") << QByteArray(R"({"v0": "fast"})") << false << 0;
}

void tst_SettingsFile::weaponVelocity()
{
    QFETCH(QByteArray, weapon);
    QFETCH(bool, useV0);
    QFETCH(int, v0);
    // Each row is one weapon object, spliced into a weapons array of a minimal document.
    const StationSettings s = SettingsFile::Parse("{\"weapons\": [" + weapon + "]}").Settings;
    QCOMPARE(s.Weapons.size(), 1);
    QCOMPARE(s.Weapons[0].UseV0, useV0);
    QCOMPARE(s.Weapons[0].V0, v0);

    // Saved and read again, the weapon is the same: a velocity switched off is not lost.
    const StationSettings again = SettingsFile::Parse(SettingsFile::ToJson(s)).Settings;
    QCOMPARE(again.Weapons[0].UseV0, useV0);
    QCOMPARE(again.Weapons[0].V0, v0);
}

// Each row names one field that clamping() reads back, the value it must hold, and whether Parse
// adds exactly one note. Rows that pass false are values taken as they are or quietly rounded.
void tst_SettingsFile::clamping_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("noted");

    // noted defaults to true, so only the rows that expect silence spell it out.
    const auto row =
        [](const char* name, const char* json, const char* field, double expected, bool noted = true)
    { QTest::newRow(name) << QByteArray(json) << QString::fromLatin1(field) << expected << noted; };
    row("volume video negative", R"({"volumeVideo": -5})", "volumeVideo", 0);
    // Video volume tops out at 99, while effects volume reaches 100 in the next rows.
    row("volume video 100", R"({"volumeVideo": 100})", "volumeVideo", 99);
    row("volume effects 1e9", R"({"volumeEffects": 1e9})", "volumeEffects", 100);
    // In these rows, rounding a fraction adds no note, while out-of-range or wrongly typed values
    // each add one.
    row("volume effects fraction rounded", R"({"volumeEffects": 40.6})", "volumeEffects", 41, false);
    // A wrong type or null falls back to the default 30 rather than to a clamped value.
    row("volume a text", R"({"volumeVideo": "loud"})", "volumeVideo", 30);
    row("volume null", R"({"volumeVideo": null})", "volumeVideo", 30);
    row("countdown huge", R"({"atStartCountdown": 100000})", "atStartCountdown", 30);
    row("countdown 0", R"({"atStartCountdown": 0})", "atStartCountdown", 1);
    row("continueAfter huge", R"({"continueAfter": 5000})", "continueAfter", 30);
    row("continueAfter negative", R"({"continueAfter": -2})", "continueAfter", 0);
    row("continueAfter tiny", R"({"continueAfter": 0.01})", "continueAfter", 0.2);
    row("playRate 0", R"({"playRate": 0})", "playRate", 1);
    row("playRate 9", R"({"playRate": 9})", "playRate", 8);
    // An unknown or fractional start mode is skipped, leaving the default 0.
    row("start mode 7 skipped", R"({"atStartOfVideo": 7})", "atStartOfVideo", 0);
    row("start mode 1.5 skipped", R"({"atStartOfVideo": 1.5})", "atStartOfVideo", 0);
    row("start mode 1", R"({"atStartOfVideo": 1})", "atStartOfVideo", 1, false);
    // Booleans must be JSON booleans: a 0 leaves continueVideo at its default true, read here as
    // 1, and "yes" leaves flipVideo false.
    row("bool as number", R"({"continueVideo": 0})", "continueVideo", 1);
    row("bool as text", R"({"flipVideo": "yes"})", "flipVideo", 0);
    // Offsets are held within plus or minus MaxOffset; the weapon is still read even though it has
    // no name.
    row("offset huge", R"({"weapons": [{"offsetX": 1e12}]})", "offsetX", SettingsFile::MaxOffset);
    row("offset very negative", R"({"weapons": [{"offsetY": -99999}]})", "offsetY", -SettingsFile::MaxOffset);
    // Camera limits from these rows: lumithreshold at most 255, minpix at least 1, maxpix at most
    // 10000, brightness at most 100, exposure at least 0, delay at most 500.
    row("lumi 300", R"({"camera": {"lumithreshold": 300}})", "lumithreshold", 255);
    row("minpix 0", R"({"camera": {"minpix": 0}})", "minpix", 1);
    row("minpix 1000 kept", R"({"camera": {"minpix": 1000}})", "minpix", 1000, false);
    row("maxpix 1e6", R"({"camera": {"maxpix": 1000000}})", "maxpix", 10000);
    row("brightness 150", R"({"camera": {"brightness": 150}})", "brightness", 100);
    row("exposure negative", R"({"camera": {"exposure": -1}})", "exposure", 0);
    row("delay 5000", R"({"camera": {"delay": 5000}})", "delay", 500);
    // -1 is the value_or marker for an unset optional, so a text delay is dropped, not defaulted.
    row("delay a text", R"({"camera": {"delay": "x"}})", "delay", -1);
    // Language reads as 1 when non-empty: an unknown code or a number is discarded with a note,
    // while an empty language gives no note.
    row("unknown language", R"({"language": "xx"})", "language", 0);
    row("empty language", R"({"language": ""})", "language", 0, false);
    row("language a number", R"({"language": 5})", "language", 0);
}

void tst_SettingsFile::clamping()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(double, expected);
    QFETCH(bool, noted);

    const SettingsFile::ReadResult read = SettingsFile::Parse(json);
    QCOMPARE(int(read.Result), int(SettingsFile::Status::Loaded));
    const StationSettings& s = read.Settings;
    const StationSettings::CameraBlock& c = s.Camera;
    // Every checked field is turned into a double, so one table covers ints, doubles, bools,
    // optionals and the language. Weapons.value(0) gives a default weapon when the list is empty.
    const QMap<QString, double> values{
        {"volumeVideo", s.VolumeVideo},
        {"volumeEffects", s.VolumeEffects},
        {"atStartCountdown", s.AtStartCountdown},
        {"continueAfter", s.ContinueAfter},
        {"playRate", s.PlayRate},
        {"atStartOfVideo", s.AtStartOfVideo},
        {"continueVideo", s.ContinueVideo},
        {"flipVideo", s.FlipVideo},
        {"offsetX", s.Weapons.value(0).OffsetX},
        {"offsetY", s.Weapons.value(0).OffsetY},
        {"lumithreshold", c.LumiThreshold.value_or(-1)},
        {"minpix", c.MinPix.value_or(-1)},
        {"maxpix", c.MaxPix.value_or(-1)},
        {"brightness", c.Brightness.value_or(-1)},
        {"exposure", c.Exposure.value_or(-1)},
        {"delay", c.Delay.value_or(-1)},
        {"language", s.Language.isEmpty() ? 0 : 1},
    };
    QVERIFY2(values.contains(field), qPrintable(field));
    QCOMPARE(values.value(field), expected);
    QCOMPARE(read.Notes.size(), noted ? 1 : 0);
}

// Builds 5000 weapons to check that the list is cut at MaxWeapons and keeps the first ones in
// order. The last one kept is named W followed by MaxWeapons minus one.
void tst_SettingsFile::manyWeapons()
{
    QByteArray json = "{\"weapons\": [";
    for (int i = 0; i < 5000; ++i)
        json += QByteArray(i ? "," : "") + "{\"name\": \"W" + QByteArray::number(i) + "\", \"v0\": 500}";
    // The playlist mixes two valid entries with a non-string File and a bare number; both of those
    // are dropped.
    json += "], \"playlist\": [{\"File\": \"/a.mp4\"}, {\"File\": 3}, 7, {\"File\": \"/b.png\"}]}";

    const SettingsFile::ReadResult read = SettingsFile::Parse(json);
    QCOMPARE(read.Settings.Weapons.size(), SettingsFile::MaxWeapons);
    QCOMPARE(read.Settings.Weapons.last().Name, QStringLiteral("W%1").arg(SettingsFile::MaxWeapons - 1));
    QCOMPARE(read.Settings.Playlist, (QStringList{"/a.mp4", "/b.png"}));
    // One note for the weapons cut off, one per unusable playlist entry.
    QCOMPARE(read.Notes.size(), 3);
}

// Corners load all or nothing: Corners has a value only when all eight keys are present, numeric
// and in range. Pairs of -1 mark uncalibrated corners and are accepted. With no corner key at all
// nothing is noted; one missing key or one far-off value gives one note, and a value given as text
// gives two.
void tst_SettingsFile::corners_data()
{
    QTest::addColumn<QByteArray>("camera");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("notes");

    const QByteArray full = R"("Corner0_X": 10, "Corner0_Y": 20, "Corner1_X": 600, "Corner1_Y": 20,
                              "Corner2_X": 10, "Corner2_Y": 460, "Corner3_X": 600, "Corner3_Y": 470)";
    QTest::newRow("all inside") << full << true << 0;
    QTest::newRow("unset corners pass")
        << QByteArray(R"("Corner0_X": -1, "Corner0_Y": -1, "Corner1_X": -1, "Corner1_Y": -1,
                         "Corner2_X": -1, "Corner2_Y": -1, "Corner3_X": -1, "Corner3_Y": -1)")
        << true << 0;
    QTest::newRow("none: nothing said") << QByteArray(R"("camname": "x")") << false << 0;
    // QByteArray(full) makes a copy, so replace leaves full intact for the later rows.
    QTest::newRow("one missing") << QByteArray(full).replace(R"("Corner3_Y": 470)", R"("x": 1)") << false
                                 << 1;
    QTest::newRow("far outside") << QByteArray(full).replace(R"("Corner1_X": 600)", R"("Corner1_X": 90000)")
                                 << false << 1;
    QTest::newRow("a text") << QByteArray(full).replace(R"("Corner2_Y": 460)", R"("Corner2_Y": "460")")
                            << false << 2;
}

void tst_SettingsFile::corners()
{
    QFETCH(QByteArray, camera);
    QFETCH(bool, restored);
    QFETCH(int, notes);
    // Wraps the row's keys in a camera object.
    const SettingsFile::ReadResult read = SettingsFile::Parse("{\"camera\": {" + camera + "}}");
    QCOMPARE(read.Settings.Camera.Corners.has_value(), restored);
    QCOMPARE(read.Notes.size(), notes);
}

// A syntax error must report its position as "at offset" in Error. A valid JSON array is still
// Broken, because the root has to be an object, and empty input fails at offset 0.
void tst_SettingsFile::broken_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("cut off") << QByteArray(R"({"volumeVideo": 12, "weap)") << QStringLiteral("at offset");
    QTest::newRow("missing comma") << QByteArray("{\"a\": 1\n \"b\": 2}") << QStringLiteral("at offset 10");
    QTest::newRow("an array") << QByteArray("[1, 2]") << QStringLiteral("not a JSON object");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("at offset 0");
}

void tst_SettingsFile::broken()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const SettingsFile::ReadResult read = SettingsFile::Parse(json);
    QCOMPARE(int(read.Result), int(SettingsFile::Status::Broken));
    QVERIFY2(read.Error.contains(error), qPrintable(read.Error));

    // Reading a broken file leaves it as it is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.avd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    // Read gives the same Status for these bytes as Parse did.
    QCOMPARE(int(SettingsFile::Read(path).Result), int(SettingsFile::Status::Broken));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);
}

void tst_SettingsFile::unreadable()
{
    QTemporaryDir dir;
    // A file that does not exist is Unreadable, not Broken, and still carries an Error text.
    const SettingsFile::ReadResult missing = SettingsFile::Read(dir.filePath(QStringLiteral("none.avd")));
    QCOMPARE(int(missing.Result), int(SettingsFile::Status::Unreadable));
    QVERIFY(!missing.Error.isEmpty());
    // A folder is no settings file either.
    QCOMPARE(int(SettingsFile::Read(dir.path()).Result), int(SettingsFile::Status::Unreadable));
}

void tst_SettingsFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    // The target's folder is a plain file: no write can succeed there, not even as root.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    QString error;
    // Write fills the optional error string when it fails.
    QVERIFY(!SettingsFile::Write(blocker + QStringLiteral("/ORKAVideo.avd"), Everything(), &error));
    QVERIFY(!error.isEmpty());

    // A folder in place of the file: the save fails and the folder stays.
    const QString folder = dir.filePath(QStringLiteral("ORKAVideo.avd"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    // Write must not remove the directory, or anything in it, to make room for the file.
    QVERIFY(!SettingsFile::Write(folder, Everything(), &error));
    QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    QFile file(blocker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
    // Only blocker remains among the plain files, so neither failed Write left a temporary or
    // partial file beside its target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"blocker"});
}

void tst_SettingsFile::saveReplacesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORKAVideo.avd"));
    QVERIFY(SettingsFile::Write(path, Everything()));
    StationSettings changed = Everything();
    changed.VolumeVideo = 1;
    QVERIFY(SettingsFile::Write(path, changed));
    QCOMPARE(SettingsFile::Read(path).Settings.VolumeVideo, 1);
    // After a successful replace, too, the directory holds only the target file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ORKAVideo.avd"});
}

// Rules the rows expect: with no camera present, a loaded block with values is kept, otherwise a
// bare NoCam block is written. The same camera name saves the present block. A different camera
// wins only when it is calibrated; otherwise the loaded calibration is kept. When nothing or NoCam
// was loaded, the present camera is saved.
void tst_SettingsFile::cameraToSave_data()
{
    QTest::addColumn<bool>("presentExists");
    QTest::addColumn<QString>("presentName");
    QTest::addColumn<bool>("presentCalibrated");
    QTest::addColumn<QString>("loadedName");
    QTest::addColumn<bool>("loadedValues");
    QTest::addColumn<QString>("saved"); // "present", "loaded" or "NoCam"

    QTest::newRow("no camera, loaded one kept") << false << "" << false << "Cam A" << true << "loaded";
    QTest::newRow("no camera, nothing loaded") << false << "" << false << "" << false << "NoCam";
    QTest::newRow("no camera, NoCam loaded") << false << "" << false << "NoCam" << false << "NoCam";
    QTest::newRow("same camera") << true << "Cam A" << false << "Cam A" << true << "present";
    QTest::newRow("other camera uncalibrated") << true << "Cam B" << false << "Cam A" << true << "loaded";
    QTest::newRow("other camera calibrated") << true << "Cam B" << true << "Cam A" << true << "present";
    QTest::newRow("camera, nothing loaded") << true << "Cam B" << false << "" << false << "present";
    QTest::newRow("camera, NoCam loaded") << true << "Cam B" << false << "NoCam" << false << "present";
}

void tst_SettingsFile::cameraToSave()
{
    QFETCH(bool, presentExists);
    QFETCH(QString, presentName);
    QFETCH(bool, presentCalibrated);
    QFETCH(QString, loadedName);
    QFETCH(bool, loadedValues);
    QFETCH(QString, saved);

    StationSettings::CameraBlock present;
    present.Name = presentName;
    present.LumiThreshold = 10;
    present.Delay = 0;
    const QPointF unset(-1, -1);
    // The present block always has some values; only its corners vary, as real points when
    // calibrated or as four (-1, -1) pairs otherwise.
    present.Corners = presentCalibrated
                          ? std::array<QPointF, 4>{QPointF(1, 1), QPointF(2, 1), QPointF(1, 2), QPointF(2, 2)}
                          : std::array<QPointF, 4>{unset, unset, unset, unset};
    StationSettings::CameraBlock loaded;
    loaded.Name = loadedName;
    if (loadedValues)
    {
        loaded.LumiThreshold = 99;
        loaded.Delay = 250;
        loaded.Corners = std::array<QPointF, 4>{QPointF(5, 5), QPointF(6, 5), QPointF(5, 6), QPointF(6, 6)};
    }

    const StationSettings::CameraBlock result =
        SettingsFile::CameraToSave(presentExists ? std::optional(present) : std::nullopt, loaded);
    if (saved == "present")
        QVERIFY(result == present);
    else if (saved == "loaded")
        QVERIFY(result == loaded);
    else
        QVERIFY(result.Name == "NoCam" && !result.HasValues() && !result.Corners && !result.Delay);
}

// rows is the visible list, loaded is the file's list, and shown has one flag per loaded entry
// telling whether it got a row. These rows expect each hidden entry to follow the shown entry
// before it in loaded. In "rows moved", b follows a, giving c, a, b. With no such entry, or when
// that entry was removed, it goes to the front ("missing first", "neighbour removed"). Rows added
// by the user come after it. Duplicates are matched by occurrence: a, m, a stays a, m, a.
void tst_SettingsFile::playlistToSave_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QVector<bool>>("shown");
    QTest::addColumn<QStringList>("saved");

    QTest::newRow("all shown") << QStringList{"a", "b"} << QStringList{"a", "b"} << QVector<bool>{true, true}
                               << QStringList{"a", "b"};
    QTest::newRow("missing one keeps its place")
        << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << QVector<bool>{true, false, true}
        << QStringList{"a", "b", "c"};
    QTest::newRow("all missing") << QStringList{} << QStringList{"a", "b"} << QVector<bool>{false, false}
                                 << QStringList{"a", "b"};
    QTest::newRow("missing first") << QStringList{"b"} << QStringList{"a", "b"} << QVector<bool>{false, true}
                                   << QStringList{"a", "b"};
    QTest::newRow("rows added after") << QStringList{"a", "x", "y"} << QStringList{"a", "b"}
                                      << QVector<bool>{true, false} << QStringList{"a", "b", "x", "y"};
    QTest::newRow("neighbour removed by the user")
        << QStringList{"c"} << QStringList{"a", "b", "c"} << QVector<bool>{true, false, true}
        << QStringList{"b", "c"};
    QTest::newRow("rows moved") << QStringList{"c", "a"} << QStringList{"a", "b", "c"}
                                << QVector<bool>{true, false, true} << QStringList{"c", "a", "b"};
    QTest::newRow("duplicates") << QStringList{"a", "a"} << QStringList{"a", "m", "a"}
                                << QVector<bool>{true, false, true} << QStringList{"a", "m", "a"};
}

void tst_SettingsFile::playlistToSave()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, loaded);
    QFETCH(QVector<bool>, shown);
    QFETCH(QStringList, saved);
    QCOMPARE(SettingsFile::PlaylistToSave(rows, loaded, shown), saved);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication; this suite builds no widgets.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
