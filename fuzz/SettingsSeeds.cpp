// orka_settings_seeds <folder>
//
// Writes the settings fuzzer's generated seeds: the demo content's settings file, made by the same
// code as the build's demo folder, and the same with a calibrated camera and weapons switched off.
#include "DemoFiles.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Writes two seed settings files into the folder named by the only argument. The first is the demo
// settings as DemoFiles makes them, with a playlist of five media paths inside that folder. The
// second parses those bytes, overrides language, playback, start mode, every weapon's offsets and
// UseV0, and the whole camera block with corners, then saves the result as JSON.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // mkpath creates the folder when it is missing, so any argument count other than one, or a
    // folder that cannot be made, ends with the usage text and status 1.
    if (args.size() != 2 || !QDir().mkpath(args[1]))
    {
        QTextStream(stderr) << "usage: orka_settings_seeds <folder>\n";
        return 1;
    }
    const QDir out(args[1]);
    const QStringList playlist = {out.filePath("Demo.mp4"), out.filePath("Slideshow/Demo.dia"),
                                  out.filePath("Ringscheibe.png"), out.filePath("Figurscheibe.jpg"),
                                  out.filePath("Fallscheiben.jpg")};
    const QByteArray demo = DemoFiles::Settings(playlist);

    // Parsing the demo bytes gives a StationSettings to alter, so the calibrated seed starts from
    // exactly the demo's values.
    SettingsFile::ReadResult calibrated = SettingsFile::Parse(demo);
    StationSettings& s = calibrated.Settings;
    s.Language = "fr";
    s.ContinueVideo = false;
    s.ContinueAfter = 0.5;
    s.AtEndOfVideo = false;
    s.AtStartOfVideo = StationSettings::StartWithCountdown;
    for (Weapon& weapon : s.Weapons)
    {
        weapon.UseV0 = false;
        weapon.OffsetX = -17;
        weapon.OffsetY = 1999;
    }
    s.Camera.Name = "USB Camera";
    s.Camera.LumiThreshold = 200;
    s.Camera.MinPix = 1;
    s.Camera.MaxPix = 1000;
    s.Camera.MinDist = 1000;
    s.Camera.Brightness = 50.5;
    s.Camera.Exposure = 12.25;
    s.Camera.Delay = 40;
    s.Camera.UseDelay = true;
    s.Camera.Corners =
        std::array<QPointF, 4>{QPointF(12.5, 20), QPointF(610, 18), QPointF(8, 470), QPointF(-1, -1)};

    // The && stops at the first failed write, so the calibrated file is not written when the demo
    // file fails, and the status is 0 only when both were written.
    return DemoFiles::Write(out.filePath("demo.avd"), demo) &&
                   DemoFiles::Write(out.filePath("demo-calibrated.avd"), SettingsFile::ToJson(s))
               ? 0
               : 1;
}
