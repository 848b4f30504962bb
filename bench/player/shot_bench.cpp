// Measures the station's reaction to camera shots during playback and prints "name value" lines.
//
//   shot_bench
//
// A generated 25 fps clip whose frames show their own numbers plays on the frame decoder; camera
// shots arrive the way the camera pipeline delivers them (its synthetic press at a screen point),
// 100 per case. Latency is taken from the shot's arrival to its hit in the hit list and, in
// stop-on-shot mode, to the paused hit frame on screen, beyond the configured flight-time wait
// (median and p99 in ms). Position error: the hit's place mapped back to the screen against the
// shot's point (pixels, worst). Time error: the hit's media time against the time implied by the
// position at arrival, the flight time and the camera delay (ms, worst).

#include "MainWindow.h"
#include "player/Hit.h"
#include "player/PlayerMath.h"
#include "player/ShotMath.h"
#include "player/VidoraLibrary.h"

#include "StationBench.h"
#include "TestVideos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using StationBench::Percentile;
using StationBench::Print;
using StationBench::ShownFrame;
using StationBench::Wait;

struct Case
{
    const char* Name;
    int Metres;
    int Velocity;
    int CameraDelay;
    bool StopOnShot;
};

void Run(MainWindow& window, VidoraLibrary& vidora, const QString& clip, const Case& c)
{
    window.findChild<QSpinBox*>("spinBoxTargetDist")->setValue(c.Metres);
    window.findChild<QGroupBox*>("groupBoxV0")->setChecked(true);
    window.findChild<QSpinBox*>("spinBoxV0")->setValue(c.Velocity);
    window.findChild<QGroupBox*>("groupBoxCamDelay")->setChecked(true);
    window.findChild<QSpinBox*>("spinBoxCamDelay")->setValue(c.CameraDelay);
    window.findChild<QRadioButton*>(c.StopOnShot ? "radioButtonStopOnShot" : "radioButtonContinueOnShot")
        ->setChecked(true);
    window.findChild<QRadioButton*>("radioButtonContinueByShot")->setChecked(true);
    window.findChild<QAbstractButton*>("pushButtonClearHitList")->click();
    auto* hits = window.findChild<QListWidget*>("listWidgetHits");

    const int wait = std::max(0, ShotMath::ShotDelayMs(window.FlightTimeMs(), true, true, c.CameraDelay));
    std::vector<double> toHit;
    std::vector<double> toFrame;
    double positionError = 0;
    double timeError = 0;
    window.StartMedia(clip, true);
    window.PlayPause();
    for (int shot = 0; shot < 100; ++shot)
    {
        if (!window.DecoderPlaying() || vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames) > 600)
        {
            window.StartMedia(clip, true);
            window.PlayPause();
        }
        Wait(200 + shot % 7 * 11);
        const QRect picture = window.PictureRect();
        const QPointF point(picture.left() + picture.width() * (0.1 + 0.8 * (shot % 9) / 8.0),
                            picture.top() + picture.height() * (0.1 + 0.8 * (shot % 5) / 4.0));
        const int before = hits->count();
        const double fps = vidora.MediaCaptureGet(VidoraLibrary::PropFps);
        const double position = vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames);
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(&window, "ShotDetected", Q_ARG(QPointF, QPointF(0, 0)),
                                  Q_ARG(QPointF, point));
        const double handled = clock.nsecsElapsed() / 1e6;
        if (hits->count() != before + 1)
        {
            std::printf("shot %d made no hit\n", shot);
            continue;
        }
        toHit.push_back(handled - wait);
        const Hit* hit = window.HitOfRow(hits->count() - 1);
        const QPointF back = ShotMath::FromRelative(QPointF(hit->RelX, hit->RelY), picture);
        positionError = std::max(positionError, std::hypot(back.x() - point.x(), back.y() - point.y()));
        const int delay = ShotMath::ShotDelayMs(window.FlightTimeMs(), true, true, c.CameraDelay);
        if (delay < 0)
        {
            const int frame = ShotMath::HitFrame(position, delay, fps);
            timeError =
                std::max(timeError, double(std::abs(hit->TimeMs - ShotMath::FrameTimeMs(frame, fps))));
            if (c.StopOnShot)
            {
                // On screen: the label painted with the hit frame (its position counts one ahead).
                window.findChild<QWidget*>("labelImageViewer")->repaint();
                const bool right = ShownFrame(window) == std::max(0, frame - 1);
                toFrame.push_back(clock.nsecsElapsed() / 1e6 - wait);
                if (!right)
                    std::printf("shot %d paused on frame %d, not %d\n", shot, ShownFrame(window),
                                std::max(0, frame - 1));
            }
        }
        else
        {
            // The media ran on during the wait: the hit lies at least the wait after the arrival.
            const double earliest = position * 1000 / fps + delay - 1000 / fps;
            timeError = std::max(timeError, std::max(0.0, earliest - hit->TimeMs));
        }
        if (c.StopOnShot)
            QMetaObject::invokeMethod(&window, "ShotDetected", Q_ARG(QPointF, QPointF(0, 0)),
                                      Q_ARG(QPointF, point)); // the shot that continues
    }
    const QString name = QString::fromLatin1(c.Name);
    Print(name + "_wait_ms", wait);
    Print(name + "_to_hit_median_ms", Percentile(toHit, 0.5));
    Print(name + "_to_hit_p99_ms", Percentile(toHit, 0.99));
    if (!toFrame.empty())
    {
        Print(name + "_to_paused_frame_median_ms", Percentile(toFrame, 0.5));
        Print(name + "_to_paused_frame_p99_ms", Percentile(toFrame, 0.99));
    }
    Print(name + "_position_error_px_max", positionError);
    Print(name + "_time_error_ms_max", timeError);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    const QString clip = TestVideos::Make(dir, QStringLiteral("grey.mp4"), 700, QStringLiteral("25"),
                                          {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    VidoraLibrary vidora;
    if (clip.isEmpty() || !vidora.Load())
    {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    MainWindow window;
    window.show();
    Wait(500);
    window.ShowPage(MainWindow::PageVideo);

    const Case cases[] = {
        {"continue_back_89", 25, 800, 120, false}, // 31 ms flight, 120 ms camera delay
        {"stop_back_89", 25, 800, 120, true},
        {"continue_wait_80", 100, 500, 120, false}, // 200 ms flight, 80 ms left to wait
    };
    for (const Case& c : cases)
        Run(window, vidora, clip, c);
    return 0;
}
