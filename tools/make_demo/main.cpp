// orka_make_demo content <demo-folder> [--no-video]
// orka_make_demo video <file.mp4> <ffmpeg-program>
//
// Builds the demo content that `make run` starts the station on: pictures of
// targets, a slideshow with its score picture and decals, the target distances,
// a settings file with a playlist and a scenario for the simulated camera. The
// slideshow's sounds and the video are separate build steps.

#include "BuildStep.h"
#include "DemoArt.h"
#include "DemoFiles.h"
#include "DemoVideo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

namespace
{

bool SavePicture(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    QTextStream(stderr) << "orka_make_demo: cannot write " << path << '\n';
    return false;
}

int MakeContent(const QString& folder, bool withVideo)
{
    QDir demo(folder);
    if (!demo.mkpath("Slideshow"))
    {
        QTextStream(stderr) << "orka_make_demo: cannot create " << folder << '\n';
        return 1;
    }
    demo.setPath(demo.absolutePath());
    const QString show = demo.filePath("Slideshow");
    const QSize full(1920, 1080);

    bool ok = SavePicture(DemoArt::RingTarget(full), demo.filePath("Ringscheibe.png")) &&
              SavePicture(DemoArt::FigureTarget(full), demo.filePath("Figurscheibe.jpg")) &&
              SavePicture(DemoArt::FallingPlates(full), demo.filePath("Fallscheiben.jpg")) &&
              SavePicture(DemoArt::Title(full), show + "/Titel.png") &&
              SavePicture(DemoArt::RingTarget(full), show + "/Ringscheibe.png") &&
              // A quarter of the size is plenty: scores are taken at the same relative place.
              SavePicture(DemoArt::RingTargetScore(full / 4), show + "/Ringscheibe_Wertung.png") &&
              SavePicture(DemoArt::IndoorRange(full), show + "/Schiessstand.png") &&
              SavePicture(DemoArt::BulletHole(), show + "/Einschuss.png") &&
              SavePicture(DemoArt::Plate(), show + "/Klappscheibe.png");

    QStringList media = {"Ringscheibe.png", "Figurscheibe.jpg", "Fallscheiben.jpg"};
    if (withVideo)
        media.prepend("Demo.mp4");
    QStringList playlist = {show + "/Demo.dia", demo.filePath("Ringscheibe.png"),
                            demo.filePath("Figurscheibe.jpg"), demo.filePath("Fallscheiben.jpg")};
    if (withVideo)
        playlist.prepend(demo.filePath("Demo.mp4"));

    ok = ok && DemoFiles::Write(show + "/Demo.dia", DemoFiles::SlideshowScript()) &&
         DemoFiles::Write(demo.filePath("TargetDistances.txt"), DemoFiles::TargetDistances(media)) &&
         DemoFiles::Write(demo.filePath("scenario.txt"), DemoFiles::CameraScenario()) &&
         DemoFiles::Write(demo.filePath("ORKAVideo.avd"), DemoFiles::Settings(playlist));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    PrepareBuildStep();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);

    if (args.size() >= 3 && args[1] == "content" && args.size() <= 4)
    {
        const bool noVideo = args.size() == 4 && args[3] == "--no-video";
        if (args.size() == 4 && !noVideo)
        {
            err << "orka_make_demo: unknown option " << args[3] << '\n';
            return 1;
        }
        return MakeContent(args[2], !noVideo);
    }
    if (args.size() == 4 && args[1] == "video")
        return WriteDemoVideo(args[2], args[3]) ? 0 : 1;

    err << "usage: orka_make_demo content <demo-folder> [--no-video]\n"
           "       orka_make_demo video <file.mp4> <ffmpeg-program>\n";
    return 1;
}
