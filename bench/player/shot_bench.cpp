// Measures the station's reaction to laser pulses during playback and prints "name value" lines.
//
//   shot_bench            (on an X server; SHOT_BENCH_CASE=<name> runs one case; SHOT_BENCH_TRACE=1 also
//                          prints, for each slow shot whose window held no machine stall, the events
//                          that held the GUI thread over 8 ms meanwhile)
//
// The station runs on its real libraries with the simulated camera and calibrates its corners
// automatically; a generated 25 fps clip whose frames show their own numbers plays on the frame
// decoder (a small one, and for the last case a 720p one with a key frame every 10 s, where going
// back to the hit's frame costs most), and the simulator's scenario fires a laser pulse every few hundred
// milliseconds at points on the picture, 100 measured per case. Latency runs on the simulator's clock from
// the pulse's start to its hit in the hit list and, in stop-on-shot mode, to the paused hit frame painted on
// the picture surface, beyond the configured flight-time wait (median and p99 in ms). Position error: the
// hit's place mapped back to the screen against the pulse's point (pixels). Time error: the hit's media time
// against the media time on screen at the pulse's start plus the flight time and less the camera delay (ms;
// positive is later). The latency is split where the GUI thread's outermost event that listed the hit began
// (the camera tick, or the wake-up the camera library sends for a shot): before it, the camera's part
// (exposure, capture thread, detection, waiting for the tick or wake-up and for the GUI thread); after it,
// the station's. The load average is printed first and last: the machine's other work shows in the figures.
//
// The machine's own reference, measured in the same run: a thread notes when the whole machine stood
// still (a virtual machine's host stalls its guest now and then for tens of milliseconds). Each case
// prints the stalls during it and the latency over the shots whose window (pulse start to hit listed, or
// to the paused frame painted) held no stall: the part the station itself is answerable for.
//
// The simulated camera draws its own projector here rather than grabbing the X screen 60 times a
// second (which the end-to-end test does): that grab is the test rig's work, not the station's, and
// would take a good share of the processor the station is measured on.

#include "MainWindow.h"
#include "StationBench.h"
#include "player/Hit.h"
#include "player/ShotMath.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "StallMonitor.h"
#include "TestVideos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using StationBench::Percentile;
using StationBench::Print;
using StationBench::ThreadCpuMs;
using StationBench::Wait;

constexpr int PulseSpacingMs = 320;
constexpr int PulseCount = 1300;
constexpr int FirstPulseMs = 3000;
constexpr int ShotsPerCase = 100;
// The numbered frames read back up to frame 700 or so; the clip starts again before its end.
constexpr int ClipFrames = 700;
// A trainer's video: 720p with a key frame every 10 s, as encoders make by default.
constexpr int LargeClipFrames = 400;

using ClockFunction = double (*)();
ClockFunction SimulatorClock = nullptr;
// StallMonitor::NowNs() less the simulator's clock: both run on the monotonic clock.
qint64 SimulatorClockOffsetNs = 0;

qint64 MonitorNs(double simulatorMs)
{
    return SimulatorClockOffsetNs + qint64(simulatorMs * 1e6);
}

// Notes when the outermost event began: the event loop's turn that a hit was listed in. With
// SHOT_BENCH_TRACE set, also every outermost event that held the GUI thread long.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;
    double TurnStartMs = -1;

    struct SlowEvent
    {
        double StartMs;
        double EndMs;
        double CpuMs; // the GUI thread's own processor time meanwhile: the rest was waiting
        QString What;
    };
    bool Trace = false;
    static constexpr double SlowMs = 8;
    std::vector<SlowEvent> SlowEvents;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool outermost = Depth == 0 && SimulatorClock;
        if (outermost)
            TurnStartMs = SimulatorClock();
        QString what;
        double startMs = 0;
        double startCpuMs = 0;
        if (outermost && Trace)
        {
            what = StationBench::EventText(receiver, event);
            startMs = SimulatorClock();
            startCpuMs = ThreadCpuMs();
        }
        if (Trace)
        {
            const QString resize = StationBench::PictureLabelResize(receiver, event);
            const double now = SimulatorClock ? SimulatorClock() : 0;
            if (!resize.isEmpty())
                SlowEvents.push_back({now, now, 0, resize});
        }
        ++Depth;
        const bool done = QApplication::notify(receiver, event);
        --Depth;
        if (outermost && Trace)
        {
            const double endMs = SimulatorClock();
            if (endMs - startMs > SlowMs)
                SlowEvents.push_back({startMs, endMs, ThreadCpuMs() - startCpuMs, what});
        }
        return done;
    }

private:
    int Depth = 0;
};

struct Pulse
{
    double StartMs;
    QPointF Point;
};

void PrintLoad(const char* when)
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (file.open(QIODevice::ReadOnly))
        std::printf("load_average_%s %s", when, file.readLine().constData());
    std::fflush(stdout);
}

// Every paint of the picture surface: when it was painted (simulator clock, after painting) and the
// frame it showed.
class PaintLog : public QObject
{
public:
    struct Paint
    {
        double AtMs;
        int Frame;
    };
    std::vector<Paint> Paints;
    const MainWindow* Window = nullptr;

    // The frame on the surface at the given moment, and since when; -1 when nothing was painted.
    Paint ShownAt(double ms) const
    {
        Paint shown{-1, -1};
        for (const Paint& p : Paints)
        {
            if (p.AtMs > ms)
                break;
            if (p.Frame != shown.Frame)
                shown = p;
        }
        return shown;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || Painting)
            return false;
        // Painted here and now, so that the time taken is the one after painting.
        Painting = true;
        object->event(event); // QObject::event is public; the call is virtual
        Painting = false;
        Paints.push_back({SimulatorClock(), StationBench::ShownFrame(*Window)});
        return true;
    }

private:
    bool Painting = false;
};

struct Case
{
    const char* Name;
    int Metres;
    int Velocity;
    int CameraDelay;
    bool StopOnShot;
    bool LargeClip = false;
};

struct Clip
{
    QString Path;
    int Frames;
};

struct Measured
{
    int Row;
    double ListedMs;
    double TurnStartMs;
};

class Bench
{
public:
    Bench(BenchApplication& app, MainWindow& window, Clip small, Clip large, std::vector<Pulse> pulses,
          const StallMonitor& monitor)
        : App(app), Window(window), Small(std::move(small)), Large(std::move(large)),
          Pulses(std::move(pulses)), Monitor(monitor)
    {
        Surface = Window.findChild<ImageLabel*>("labelImageViewer");
        Hits = Window.findChild<QListWidget*>("listWidgetHits");
        Paints.Window = &Window;
        Surface->installEventFilter(&Paints);
        QObject::connect(Hits->model(), &QAbstractItemModel::rowsInserted, Hits,
                         [this](const QModelIndex&, int first, int) {
                             Listed.push_back({first, SimulatorClock(), App.TurnStartMs});
                         });
    }

    void Run(const Case& c);

private:
    // The pulse a hit came from: the latest already started at its point (points come round again).
    const Pulse* PulseOf(const QPointF& point, double beforeMs) const
    {
        const Pulse* latest = nullptr;
        for (const Pulse& p : Pulses)
        {
            if (p.StartMs > beforeMs)
                break;
            if (std::hypot(p.Point.x() - point.x(), p.Point.y() - point.y()) <= 20)
                latest = &p;
        }
        return latest;
    }

    BenchApplication& App;
    MainWindow& Window;
    const Clip Small;
    const Clip Large;
    const std::vector<Pulse> Pulses;
    const StallMonitor& Monitor;
    ImageLabel* Surface = nullptr;
    QListWidget* Hits = nullptr;
    PaintLog Paints;
    std::vector<Measured> Listed;
};

void Bench::Run(const Case& c)
{
    Window.findChild<QSpinBox*>("spinBoxTargetDist")->setValue(c.Metres);
    Window.findChild<QGroupBox*>("groupBoxV0")->setChecked(true);
    Window.findChild<QSpinBox*>("spinBoxV0")->setValue(c.Velocity);
    Window.findChild<QGroupBox*>("groupBoxCamDelay")->setChecked(true);
    Window.findChild<QSpinBox*>("spinBoxCamDelay")->setValue(c.CameraDelay);
    Window.findChild<QRadioButton*>(c.StopOnShot ? "radioButtonStopOnShot" : "radioButtonContinueOnShot")
        ->setChecked(true);
    Window.findChild<QRadioButton*>("radioButtonContinueByShot")->setChecked(true);
    Window.ClearHitList();
    Listed.clear();
    App.SlowEvents.clear();
    Paints.Paints.clear();

    const int delay = ShotMath::ShotDelayMs(Window.FlightTimeMs(), true, true, c.CameraDelay);
    const int wait = std::max(0, delay);
    VidoraLibrary vidora;
    vidora.Load();
    const Clip& clip = c.LargeClip ? Large : Small;
    const qint64 caseStartNs = StallMonitor::NowNs();
    Window.StartMedia(clip.Path, true);
    Window.PlayPause();

    // Until enough hits are in, restarting the clip before its end between two pulses.
    QElapsedTimer running;
    running.start();
    while (int(Listed.size()) < ShotsPerCase + 2 && running.elapsed() < 3 * ShotsPerCase * PulseSpacingMs * 2)
    {
        Wait(5);
        const double now = SimulatorClock();
        const double sincePulse = std::fmod(now - FirstPulseMs, PulseSpacingMs);
        if (vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames) > clip.Frames - 100 && sincePulse > 150 &&
            sincePulse < 200)
        {
            Window.StartMedia(clip.Path, true);
            Window.PlayPause();
            if (App.Trace)
                App.SlowEvents.push_back(
                    {now, SimulatorClock(), 0, QStringLiteral("the bench restarts the clip")});
        }
    }
    Wait(300); // the last paints
    const qint64 caseEndNs = StallMonitor::NowNs();

    std::vector<double> toHit, toFrame, toTick, tickToHit, positionErrors, timeErrors;
    // The same over the shots whose window held no machine stall.
    std::vector<double> toHitRunning, toFrameRunning, toTickRunning;
    int unmatched = 0, wrongFrame = 0, hitStalled = 0, frameStalled = 0;
    // The first hits may stem from pulses that started before the case's settings.
    for (size_t i = 2; i < Listed.size() && toHit.size() < size_t(ShotsPerCase); ++i)
    {
        const Measured& m = Listed[i];
        const Hit* hit = Window.HitOfRow(m.Row);
        if (!hit)
            continue;
        const QRect picture = Window.PictureRect();
        const QPointF point = ShotMath::FromRelative(QPointF(hit->RelX, hit->RelY), picture);
        const Pulse* pulse = PulseOf(point, m.ListedMs);
        if (!pulse)
        {
            ++unmatched;
            continue;
        }
        toHit.push_back(m.ListedMs - pulse->StartMs - wait);
        const bool stalled = Monitor.StalledBetween(MonitorNs(pulse->StartMs), MonitorNs(m.ListedMs));
        if (App.Trace && !stalled && toHit.back() > 40)
        {
            std::printf("trace %s shot at %.1f ms: hit %.1f ms later, its tick %.1f ms after the pulse\n",
                        c.Name, pulse->StartMs, toHit.back(), m.TurnStartMs - pulse->StartMs);
            for (const BenchApplication::SlowEvent& e : App.SlowEvents)
                if (e.EndMs >= pulse->StartMs && e.StartMs <= m.ListedMs)
                    std::printf("trace   %.1f..%.1f ms (%.1f ms, processor %.1f ms): %s\n",
                                e.StartMs - pulse->StartMs, e.EndMs - pulse->StartMs, e.EndMs - e.StartMs,
                                e.CpuMs, qPrintable(e.What));
        }
        hitStalled += stalled ? 1 : 0;
        if (!stalled)
            toHitRunning.push_back(toHit.back());
        if (m.TurnStartMs >= pulse->StartMs)
        {
            toTick.push_back(m.TurnStartMs - pulse->StartMs);
            tickToHit.push_back(m.ListedMs - m.TurnStartMs - wait);
            if (!stalled)
                toTickRunning.push_back(toTick.back());
        }
        positionErrors.push_back(std::hypot(point.x() - pulse->Point.x(), point.y() - pulse->Point.y()));

        // The media time on screen when the pulse started: the frame shown then, and how long it
        // had been shown (at most a frame's time).
        const PaintLog::Paint shown = Paints.ShownAt(pulse->StartMs);
        // A frame far beyond the hit's was shown before the clip started again: no reference.
        if (shown.Frame >= 0 && shown.Frame * 40 <= hit->TimeMs + 1000)
        {
            const double onScreen = shown.Frame * 40.0 + std::min(40.0, pulse->StartMs - shown.AtMs);
            timeErrors.push_back(double(hit->TimeMs) - (onScreen + delay));
        }

        if (c.StopOnShot && delay < 0)
        {
            // The first paint after the hit was listed that shows the hit's frame.
            const int frame = std::max(1, int(hit->TimeMs / 40)) - 1;
            double painted = -1;
            for (const PaintLog::Paint& p : Paints.Paints)
                if (p.AtMs >= m.ListedMs && p.Frame == frame)
                {
                    painted = p.AtMs;
                    break;
                }
            if (painted < 0)
                ++wrongFrame;
            else
            {
                toFrame.push_back(painted - pulse->StartMs - wait);
                if (Monitor.StalledBetween(MonitorNs(pulse->StartMs), MonitorNs(painted)))
                    ++frameStalled;
                else
                    toFrameRunning.push_back(toFrame.back());
            }
        }
    }

    const QString name = QString::fromLatin1(c.Name);
    Print(name + "_wait_ms", wait);
    Print(name + "_shots", double(toHit.size()));
    Print(name + "_pulse_to_hit_median_ms", Percentile(toHit, 0.5));
    Print(name + "_pulse_to_hit_p99_ms", Percentile(toHit, 0.99));
    Print(name + "_pulse_to_tick_median_ms", Percentile(toTick, 0.5));
    Print(name + "_pulse_to_tick_p99_ms", Percentile(toTick, 0.99));
    Print(name + "_tick_to_hit_median_ms", Percentile(tickToHit, 0.5));
    Print(name + "_tick_to_hit_p99_ms", Percentile(tickToHit, 0.99));
    if (c.StopOnShot)
    {
        Print(name + "_pulse_to_paused_frame_median_ms", Percentile(toFrame, 0.5));
        Print(name + "_pulse_to_paused_frame_p99_ms", Percentile(toFrame, 0.99));
        Print(name + "_paused_frame_missing", wrongFrame);
    }
    StationBench::PrintMachineStalls(name, Monitor, caseStartNs, caseEndNs);
    Print(name + "_shots_machine_stalled", hitStalled);
    Print(name + "_pulse_to_hit_machine_running_median_ms", Percentile(toHitRunning, 0.5));
    Print(name + "_pulse_to_hit_machine_running_p99_ms", Percentile(toHitRunning, 0.99));
    Print(name + "_pulse_to_tick_machine_running_median_ms", Percentile(toTickRunning, 0.5));
    Print(name + "_pulse_to_tick_machine_running_p99_ms", Percentile(toTickRunning, 0.99));
    if (c.StopOnShot)
    {
        Print(name + "_paused_frames_machine_stalled", frameStalled);
        Print(name + "_pulse_to_paused_frame_machine_running_median_ms", Percentile(toFrameRunning, 0.5));
        Print(name + "_pulse_to_paused_frame_machine_running_p99_ms", Percentile(toFrameRunning, 0.99));
    }
    Print(name + "_unmatched_hits", unmatched);
    Print(name + "_position_error_px_median", Percentile(positionErrors, 0.5));
    Print(name + "_position_error_px_max", Percentile(positionErrors, 1.0));
    Print(name + "_time_error_samples", double(timeErrors.size()));
    Print(name + "_time_error_ms_median", Percentile(timeErrors, 0.5));
    std::vector<double> absolute;
    for (double e : timeErrors)
        absolute.push_back(std::fabs(e));
    Print(name + "_time_error_ms_abs_max", Percentile(absolute, 1.0));
}

bool Calibrate(MainWindow& window)
{
    window.ShowPage(MainWindow::PageCamera);
    auto* fps = window.findChild<QLabel*>("labelFPS");
    QElapsedTimer clock;
    clock.start();
    while (fps->text().toInt() < 20 && clock.elapsed() < 20000)
        Wait(50);
    if (fps->text().toInt() < 20)
        return false;
    // The automatic calibration runs inside the click, its waits processing events.
    window.findChild<QAbstractButton*>("pushButtonCalibrateCorners")->click();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    app.Trace = qEnvironmentVariableIsSet("SHOT_BENCH_TRACE");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTemporaryDir dir;

    // Pulses over the middle of the screen, where the picture lies; one that misses it is no shot.
    std::vector<Pulse> pulses;
    {
        QFile file(dir.filePath("scenario.txt"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return 1;
        QTextStream out(&file);
        for (int k = 0; k < PulseCount; ++k)
        {
            const double fx = 0.15 + 0.4 * ((k * 5) % 13) / 12.0;
            const double fy = 0.25 + 0.5 * ((k * 7) % 11) / 10.0;
            const Pulse p{double(FirstPulseMs + PulseSpacingMs * k),
                          QPointF(std::round(screen.width() * fx), std::round(screen.height() * fy))};
            pulses.push_back(p);
            out << p.StartMs << ' ' << p.Point.x() << ' ' << p.Point.y() << " 40\n";
        }
    }
    qputenv("REVAR_SIMULATOR", QFile::encodeName(dir.filePath("scenario.txt")));

    QString error;
    const QString clip = TestVideos::Make(dir, QStringLiteral("grey.mp4"), ClipFrames, QStringLiteral("25"),
                                          {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    QString largeError;
    const QString large =
        TestVideos::RunFfmpeg({"-f", "lavfi", "-i",
                               TestVideos::NumberedSource(1280, 720, QStringLiteral("25"), LargeClipFrames),
                               "-c:v", "libx264", "-preset", "veryfast", "-g", "250", "-qp", "18",
                               dir.filePath("large.mp4")},
                              &largeError)
            ? dir.filePath("large.mp4")
            : QString();
    QLibrary revar(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Revar")));
    if (clip.isEmpty() || large.isEmpty() || !revar.load() ||
        !(SimulatorClock = reinterpret_cast<ClockFunction>(revar.resolve("CamSimGetClockMs"))))
    {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(error + largeError),
                     qPrintable(revar.errorString()));
        return 1;
    }
    PrintLoad("start");
    const StallMonitor monitor;
    MainWindow window;
    window.show();
    if (!Calibrate(window))
    {
        std::fprintf(stderr, "the simulated camera did not run\n");
        return 1;
    }
    // The simulated camera is open now, its clock running.
    SimulatorClockOffsetNs = StallMonitor::NowNs() - qint64(SimulatorClock() * 1e6);
    window.ShowPage(MainWindow::PageVideo);
    window.StartMedia(clip, true);
    const QRect picture = window.PictureRect();
    const int onPicture = int(std::count_if(
        pulses.begin(), pulses.end(), [&](const Pulse& p) { return picture.contains(p.Point.toPoint()); }));
    Print("pulses_on_picture_share", double(onPicture) / double(pulses.size()));

    Bench bench(app, window, {clip, ClipFrames}, {large, LargeClipFrames}, pulses, monitor);
    const Case cases[] = {
        {"continue_back_89", 25, 800, 120, false}, // 31 ms flight, 120 ms camera delay
        {"stop_back_89", 25, 800, 120, true},
        {"continue_wait_80", 100, 500, 120, false}, // 200 ms flight, 80 ms left to wait
        {"stop_back_89_720p", 25, 800, 120, true, true},
    };
    for (const Case& c : cases)
    {
        if (qEnvironmentVariableIsSet("SHOT_BENCH_CASE") && qgetenv("SHOT_BENCH_CASE") != c.Name)
            continue;
        if (SimulatorClock() > FirstPulseMs + PulseSpacingMs * (PulseCount - 2 * ShotsPerCase - 50.0))
        {
            std::fprintf(stderr, "the scenario ran out before %s\n", c.Name);
            return 1;
        }
        bench.Run(c);
    }
    PrintLoad("end");
    return 0;
}
