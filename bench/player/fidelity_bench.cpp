// Hit fidelity of the whole station on the simulated range, and prints "name value" lines.
//
//   fidelity_bench
//
// The station runs on its real libraries under an X server; libRevar's simulated camera looks at
// that screen through a tilted projection, with sensor noise, exposed for lasers (the projection
// well below saturation) and with a lamp in view that is always on. A generated 16:9 grey-level
// clip whose frames show their own numbers plays full screen at 25 fps; the scenario fires laser
// pulses of 10 to 100 ms over the whole picture, corners and edges included, and a few on the
// screen's rim beside the picture, which must make no hit. A weapon offset,
// distance and muzzle velocity are set, the player continues on shots.
//
// Two runs: with the projection's true corners given, and after the station's automatic
// calibration (its corners, threshold and camera delay). For each: hits found, missed and false;
// the position error of each hit against the pulse's point less the weapon offset (screen pixels,
// mean and max); the media-time error in frames of the hit's frame against the frame implied by
// the moment the station took the shot, the flight time and the camera delay (frame_vs_implied),
// and against the frame that was on the screen when the bullet struck, the pulse's time plus the
// flight time (frame_vs_pulse); the time from the pulse to its hit in the list, and the player's
// painted frames a second (25 when the machine keeps up).

#include "MainWindow.h"
#include "player/Hit.h"
#include "player/ShotMath.h"

#include "StationBench.h"
#include "TestVideos.h"
#include "revar/Revar.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
using StationBench::LoadAverage;
using StationBench::Percentile;
using StationBench::Print;
using StationBench::ShownFrame;
using StationBench::Wait;
using SteadyClock = std::chrono::steady_clock;

constexpr int Columns = 12; // pulse points on the picture: a 12 x 10 grid from edge to edge
constexpr int Rows = 10;
constexpr int LeadMs = 1500; // from the camera's opening to the first pulse
constexpr int SpacingMs = 200;
constexpr int ClipFrames = 750; // the numbered frames run to 749
constexpr int ClipFps = 25;
constexpr int OffsetX = 8; // the weapon's offset, screen pixels
constexpr int OffsetY = -5;
constexpr int Metres = 25;
constexpr int Velocity = 800; // 31 ms of flight
// A pulse's hit is the one within this distance of its point.
constexpr double MatchRadius = 25;
// Off the projection, left of the screen: a lamp on the wall.
const char* const LampLine = "lamp 36 250 5";

struct Pulse
{
    double TimeMs;
    QPointF Point; // screen pixels
    bool OnPicture;
    double DurationMs;
};

double MsBetween(SteadyClock::time_point a, SteadyClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Which frame was on screen when: the frames the player set (its own notion of the frame shown,
// which its hit arithmetic starts from) and the frames painted (what reached the screen).
class FrameTimeline : public QObject
{
public:
    using Moments = std::vector<std::pair<SteadyClock::time_point, int>>;

    explicit FrameTimeline(MainWindow& window) : Window(window)
    {
        Connection = QObject::connect(&window, &MainWindow::DecoderFrameShown,
                                      [this] { Add(Set, ShownFrame(Window)); });
        window.findChild<QWidget*>("labelImageViewer")->installEventFilter(this);
    }
    ~FrameTimeline() override
    {
        QObject::disconnect(Connection);
        Window.findChild<QWidget*>("labelImageViewer")->removeEventFilter(this);
    }

    Moments Set;
    Moments Painted;

    // The frame on screen at a moment, -1 before the first.
    static int FrameAt(const Moments& moments, SteadyClock::time_point when)
    {
        int frame = -1;
        for (const auto& [time, number] : moments)
        {
            if (time > when)
                break;
            frame = number;
        }
        return frame;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Add(Painted, ShownFrame(Window));
        return false;
    }

private:
    static void Add(Moments& moments, int frame)
    {
        if (moments.empty() || moments.back().second != frame)
            moments.emplace_back(SteadyClock::now(), frame);
    }

    MainWindow& Window;
    QMetaObject::Connection Connection;
};

// How many hits lay how many frames off.
class FrameErrors
{
public:
    void Add(int error) { ++Count[error]; }
    void Print(const QString& name) const
    {
        int exact = 0, early = 0, late = 0, worst = 0;
        for (const auto& [error, count] : Count)
        {
            exact += error == 0 ? count : 0;
            early += error < 0 ? count : 0;
            late += error > 0 ? count : 0;
            worst = std::max(worst, std::abs(error));
        }
        StationBench::Print(name + "_exact", exact);
        StationBench::Print(name + "_early", early);
        StationBench::Print(name + "_late", late);
        StationBench::Print(name + "_max", worst);
    }

private:
    std::map<int, int> Count; // error in frames -> hits
};

struct Revar
{
    using Free = void (*)();
    using Init = int (*)(int, int, int);
    using Corner = double (*)(int);
    using Threshold = int (*)(int);
    Free CamFree = nullptr;
    Init CamInit = nullptr;
    Corner TrueX = nullptr;
    Corner TrueY = nullptr;
    Corner CornerX = nullptr;
    Corner CornerY = nullptr;
    Threshold CamGetThresholds = nullptr;

    bool Resolve(QLibrary& library)
    {
        CamFree = reinterpret_cast<Free>(library.resolve("CamFree"));
        CamInit = reinterpret_cast<Init>(library.resolve("CamInit"));
        TrueX = reinterpret_cast<Corner>(library.resolve("CamSimGetTrueCornerX"));
        TrueY = reinterpret_cast<Corner>(library.resolve("CamSimGetTrueCornerY"));
        CornerX = reinterpret_cast<Corner>(library.resolve("CamGetCornerX"));
        CornerY = reinterpret_cast<Corner>(library.resolve("CamGetCornerY"));
        CamGetThresholds = reinterpret_cast<Threshold>(library.resolve("CamGetThresholds"));
        return CamFree && CamInit && TrueX && TrueY && CornerX && CornerY && CamGetThresholds;
    }
};

// Pulses over the whole picture, corners and edges included, in an order that keeps consecutive
// ones far apart; then some on the screen's rim around the picture, which must make no hit. Only
// the rim off the surface that takes shots counts: the station hits the surface's bars beside a
// picture of another shape too, and where the picture fills the screen there is no such rim.
std::vector<Pulse> MakePulses(const QRect& picture, const QRect& surface, const QSize& screen)
{
    // With the weapon offset taken off, each hit still lies on the picture.
    const double left = picture.left() + 2 + std::max(0, OffsetX);
    const double right = picture.right() - 2 + std::min(0, OffsetX);
    const double top = picture.top() + 2 + std::max(0, OffsetY);
    const double bottom = picture.bottom() - 2 + std::min(0, OffsetY);
    std::vector<QPointF> points;
    for (int k = 0; k < Columns * Rows; ++k)
    {
        const int cell = (k * 7) % (Columns * Rows);
        const double fx = double(cell % Columns) / (Columns - 1);
        const double fy = double(cell / Columns) / (Rows - 1);
        // Off the pixel grid by a fraction that changes from pulse to pulse.
        points.emplace_back(std::round((left + fx * (right - left)) * 4 + k % 4) / 4,
                            std::round((top + fy * (bottom - top)) * 4 + (k / 4) % 4) / 4);
    }
    const QRect rim = QRect(QPoint(0, 0), screen).adjusted(2, 2, -3, -3);
    for (const QPointF& p : {QPointF(rim.left(), rim.top()), QPointF(rim.right(), rim.bottom()),
                             QPointF(rim.right(), rim.top()), QPointF(rim.left(), rim.bottom()),
                             QPointF(rim.center().x(), rim.top()), QPointF(rim.center().x(), rim.bottom()),
                             QPointF(rim.left(), rim.center().y()), QPointF(rim.right(), rim.center().y())})
        if (!surface.contains(p.toPoint()))
            points.push_back(p);
    std::vector<Pulse> pulses;
    for (size_t k = 0; k < points.size(); ++k)
        pulses.push_back({double(LeadMs + k * SpacingMs), points[k], picture.contains(points[k].toPoint()),
                          10.0 + (k * 37) % 91});
    return pulses;
}

bool WriteScenario(const QString& path, const std::vector<Pulse>& pulses)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "# t_ms x y duration_ms\n" << LampLine << '\n';
    for (const Pulse& p : pulses)
        out << p.TimeMs << ' ' << p.Point.x() << ' ' << p.Point.y() << ' ' << p.DurationMs << '\n';
    return true;
}

void Measure(const QString& name, MainWindow& window, const Revar& revar, const QString& scenarioPath,
             const QString& clip)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    auto* hits = window.findChild<QListWidget*>("listWidgetHits");
    window.findChild<QAbstractButton*>("pushButtonClearHitList")->click();
    const int cameraDelay = window.findChild<QGroupBox*>("groupBoxCamDelay")->isChecked()
                                ? window.findChild<QSpinBox*>("spinBoxCamDelay")->value()
                                : 0;

    window.ShowPage(MainWindow::PageVideo);
    window.StartMedia(clip, true);
    FrameTimeline timeline(window);
    std::map<int, SteadyClock::time_point> listed;
    const auto connection =
        QObject::connect(hits->model(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int) { listed[first] = SteadyClock::now(); });
    // The GUI thread's longest absence from its event loop: a frame, a shot, a camera tick waits
    // that long.
    QTimer watch;
    SteadyClock::time_point lastTick = SteadyClock::now();
    double longestStall = 0;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         const SteadyClock::time_point now = SteadyClock::now();
                         longestStall = std::max(longestStall, MsBetween(lastTick, now));
                         lastTick = now;
                     });
    watch.start(5);
    window.findChild<QAbstractButton*>("pushButtonStart")->click();
    Wait(300);
    const QRect picture = window.PictureRect();
    const QWidget* surfaceWidget = window.findChild<QWidget*>("labelImageViewer");
    const QRect surface(surfaceWidget->mapToGlobal(QPoint(0, 0)), surfaceWidget->size());
    const std::vector<Pulse> pulses = MakePulses(picture, surface, screen);

    // A fresh camera with this run's scenario: the pulses count from its opening.
    if (!WriteScenario(scenarioPath, pulses))
    {
        std::printf("%s: the scenario cannot be written\n", qPrintable(name));
        return;
    }
    revar.CamFree();
    if (revar.CamInit(0, 640, 480) <= 0)
    {
        std::printf("%s: the simulated camera does not open\n", qPrintable(name));
        return;
    }
    const SteadyClock::time_point origin = SteadyClock::now();
    const QRect label = window.findChild<QWidget*>("labelImageViewer")->geometry();
    std::printf("%s: picture (%d, %d) %d x %d, label (%d, %d) %d x %d, window (%d, %d) %d x %d\n",
                qPrintable(name), picture.x(), picture.y(), picture.width(), picture.height(), label.x(),
                label.y(), label.width(), label.height(), window.geometry().x(), window.geometry().y(),
                window.width(), window.height());
    Wait(int(pulses.back().TimeMs + pulses.back().DurationMs) + 800 -
         int(MsBetween(origin, SteadyClock::now())));
    QObject::disconnect(connection);

    // Each hit to the pulse it lies nearest; a second hit on one pulse, or one near none, is false.
    const int flight = window.FlightTimeMs();
    std::vector<int> hitOfPulse(pulses.size(), -1);
    int falseHits = 0;
    std::vector<double> positionErrors;
    std::vector<double> latencies;
    const int delay = ShotMath::ShotDelayMs(flight, true, true, cameraDelay);
    FrameErrors againstImplied;
    FrameErrors againstPulse;
    for (int row = 0; row < hits->count(); ++row)
    {
        const Hit* hit = window.HitOfRow(row);
        const QPointF point = ShotMath::FromRelative(QPointF(hit->RelX, hit->RelY), picture);
        size_t nearest = 0;
        double distance = 1e9;
        for (size_t k = 0; k < pulses.size(); ++k)
        {
            const QPointF expected = pulses[k].Point - QPointF(OffsetX, OffsetY);
            const double d = std::hypot(point.x() - expected.x(), point.y() - expected.y());
            if (d < distance)
            {
                distance = d;
                nearest = k;
            }
        }
        if (distance > MatchRadius || hitOfPulse[nearest] >= 0 || !pulses[nearest].OnPicture)
        {
            ++falseHits;
            std::printf("%s: false hit at (%.1f, %.1f), %.1f px from the nearest pulse%s\n", qPrintable(name),
                        point.x(), point.y(), distance,
                        pulses[nearest].OnPicture ? "" : ", beside the picture");
            continue;
        }
        hitOfPulse[nearest] = row;
        positionErrors.push_back(distance);

        // The frame the hit reopens (a position counts one ahead of the frame it shows)...
        const Pulse& pulse = pulses[nearest];
        const int hitFrame = int(std::lround(hit->TimeMs * ClipFps / 1000.0)) - 1;
        // ...against the frame implied by the station's moment of the shot, the flight time and
        // the camera delay: the one shown the delay away from when the hit was taken (after the
        // wait of a positive delay)...
        const SteadyClock::time_point taken = listed.count(row) ? listed[row] : SteadyClock::time_point();
        const int implied =
            FrameTimeline::FrameAt(timeline.Set, taken + std::chrono::milliseconds(std::min(0, delay)));
        againstImplied.Add(hitFrame - implied);
        // ...and against the frame on the screen when the bullet struck.
        const auto fired = origin + std::chrono::microseconds(qint64(pulse.TimeMs * 1000));
        const int struck =
            FrameTimeline::FrameAt(timeline.Painted, fired + std::chrono::milliseconds(flight));
        againstPulse.Add(hitFrame - struck);
        latencies.push_back(MsBetween(fired, taken));
        if (hitFrame != implied || hitFrame != struck)
            std::printf(
                "%s: pulse %zu at %.0f ms (%.0f ms long), listed %.0f ms later: frame %d, implied %d, "
                "on screen %d\n",
                qPrintable(name), nearest, pulse.TimeMs, pulse.DurationMs, latencies.back(), hitFrame,
                implied, struck);
    }
    const int found = int(std::count_if(hitOfPulse.begin(), hitOfPulse.end(), [](int r) { return r >= 0; }));
    const int onPicture =
        int(std::count_if(pulses.begin(), pulses.end(), [](const Pulse& p) { return p.OnPicture; }));
    for (size_t k = 0; k < pulses.size(); ++k)
        if (hitOfPulse[k] < 0 && pulses[k].OnPicture)
            std::printf("%s: pulse %zu at %.0f ms (%.1f, %.1f) missed\n", qPrintable(name), k,
                        pulses[k].TimeMs, pulses[k].Point.x(), pulses[k].Point.y());

    double sum = 0;
    for (double e : positionErrors)
        sum += e;
    Print(name + "_pulses_on_picture", onPicture);
    Print(name + "_pulses_beside_picture", double(pulses.size()) - onPicture);
    Print(name + "_hits_found", found);
    Print(name + "_missed", onPicture - found);
    Print(name + "_false", falseHits);
    Print(name + "_position_error_px_mean", positionErrors.empty() ? 0 : sum / positionErrors.size());
    Print(name + "_position_error_px_max",
          positionErrors.empty() ? 0 : *std::max_element(positionErrors.begin(), positionErrors.end()));
    Print(name + "_camera_delay_ms", cameraDelay);
    againstImplied.Print(name + "_frame_vs_implied");
    againstPulse.Print(name + "_frame_vs_pulse");
    Print(name + "_pulse_to_hit_ms_min",
          latencies.empty() ? 0 : *std::min_element(latencies.begin(), latencies.end()));
    Print(name + "_pulse_to_hit_ms_median", Percentile(latencies, 0.5));
    Print(name + "_pulse_to_hit_ms_max", Percentile(latencies, 1));
    if (timeline.Painted.size() > 1)
        Print(name + "_player_frames_painted_per_s",
              (timeline.Painted.size() - 1) * 1000.0 /
                  MsBetween(timeline.Painted.front().first, timeline.Painted.back().first));
    Print(name + "_gui_stall_ms_max", longestStall);
    Print(name + "_camera_frames_per_s", window.findChild<QLabel*>("labelFPS")->text().toDouble());
    window.Stop();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        std::printf("fidelity_bench needs an X server (the simulated camera looks at its screen)\n");
        return 0;
    }
    // The station and the camera must see the same screen.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir dir;
    const QString scenarioPath = dir.filePath(QStringLiteral("scenario.txt"));
    // Until the first run, only the lamp: the calibration sees it too.
    QFile lampOnly(scenarioPath);
    if (!dir.isValid() || !lampOnly.open(QIODevice::WriteOnly) || lampOnly.write(LampLine) < 0)
        return 1;
    lampOnly.close();
    qputenv("REVAR_SIMULATOR", QFile::encodeName(scenarioPath));
    if (qEnvironmentVariableIsEmpty("REVAR_SIMULATOR_SCREEN"))
        qputenv("REVAR_SIMULATOR_SCREEN", "1");
    QApplication app(argc, argv);
    Print(QStringLiteral("load_average_start"), LoadAverage());

    QString error;
    const QString clip = dir.filePath(QStringLiteral("grey.mp4"));
    if (!TestVideos::RunFfmpeg({"-f", "lavfi", "-i",
                                TestVideos::NumberedSource(192, 108, QString::number(ClipFps), ClipFrames),
                                "-c:v", "libx264", "-g", "25", "-qp", "10", "-y", clip},
                               &error))
    {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Revar")));
    Revar revar;
    if (!library.load() || !revar.Resolve(library))
    {
        std::fprintf(stderr, "set-up failed: libRevar: %s\n", qPrintable(library.errorString()));
        return 1;
    }

    MainWindow window;
    window.show();
    auto* fps = window.findChild<QLabel*>("labelFPS");
    for (int waited = 0; waited < 20000 && fps->text().toInt() < 20; waited += 100)
        Wait(100);

    window.findChild<QSpinBox*>("spinBoxOffsetH")->setValue(OffsetX);
    window.findChild<QSpinBox*>("spinBoxOffsetV")->setValue(OffsetY);
    window.findChild<QSpinBox*>("spinBoxTargetDist")->setValue(Metres);
    window.findChild<QGroupBox*>("groupBoxV0")->setChecked(true);
    window.findChild<QSpinBox*>("spinBoxV0")->setValue(Velocity);
    window.findChild<QRadioButton*>("radioButtonContinueOnShot")->setChecked(true);
    Print(QStringLiteral("flight_time_ms"), window.FlightTimeMs());

    // Given corners, the station's own threshold, the camera delay the simulator has on average:
    // half an exposure (8 ms) and half a camera tick (10 ms) before the station looks.
    QVector<QPointF> corners;
    for (int i = 0; i < 4; ++i)
        corners.append(QPointF(revar.TrueX(i), revar.TrueY(i)));
    window.RestoreCorners(corners);
    window.findChild<QGroupBox*>("groupBoxCamDelay")->setChecked(true);
    window.findChild<QSpinBox*>("spinBoxCamDelay")->setValue(20);
    Print(QStringLiteral("given_threshold"), revar.CamGetThresholds(REVAR_THRESHOLD_BRIGHTNESS));
    Measure(QStringLiteral("given"), window, revar, scenarioPath, clip);

    // The automatic calibration: its corners, its threshold and its camera delay.
    window.ShowPage(MainWindow::PageCamera);
    Wait(500);
    window.findChild<QAbstractButton*>("pushButtonCalibrateCorners")->click();
    Wait(300);
    double cornerError = 0;
    for (int i = 0; i < 4; ++i)
        cornerError = std::max(
            cornerError, std::hypot(revar.CornerX(i) - revar.TrueX(i), revar.CornerY(i) - revar.TrueY(i)));
    Print(QStringLiteral("auto_corner_error_camera_px_max"), cornerError);
    Print(QStringLiteral("auto_threshold"), revar.CamGetThresholds(REVAR_THRESHOLD_BRIGHTNESS));
    window.findChild<QGroupBox*>("groupBoxCamDelay")->setChecked(true);
    Measure(QStringLiteral("auto"), window, revar, scenarioPath, clip);

    Print(QStringLiteral("load_average_end"), LoadAverage());
    return 0;
}
