// Measures the station's frame-decoder back end and prints "name value" lines.
//
//   player_bench [--trace]
//
// Pacing: a generated 25 fps clip whose frames show their own numbers is played for real at the
// rates 0.25, 1.0 and 2.0; each shown frame's time is compared with the ideal schedule
// n x 1000 / (rate x fps) ms from the start (mean and worst lateness in ms), each interval between
// frames with the period (jitter), and the frame numbers tell frames dropped or shown twice. The
// load average is printed beside the figures: on a busy machine the GUI thread waits for a core.
//
// References from the same run: before each rate, the player's schedule is kept by a bare timer that
// does nothing else ("reference_bare_timer_...") but the bulk of a tick's own work on fixed input: the
// clip's first frame scaled into a picture of the player's size, through the same library ("..._fixed_fill";
// how long the same job takes from tick to tick shows how evenly the machine runs), and throughout, a
// thread that sleeps 2 ms over and over notes when the machine itself stood still for more than 8 ms
// ("..._machine_stalls"; a virtual machine on a busy host stops its whole guest now and then). Frames more
// than 10 ms late are counted with how many of them fell into such a stall.
//
// The schedule's arithmetic alone is shown at 25, 29.97 and 60 fps over ten minutes against the
// whole-millisecond interval.
//
// Tick cost: one tick of the back end (decode, RGB fill, picture to the label, paint) on a 1080p
// clip, against libVidora's decode alone.

#include "MainWindow.h"
#include "StallMonitor.h"
#include "StationBench.h"
#include "player/PlayerMath.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "TestVideos.h"
#include "VlcMediaPlayer.h"
#include "VlcState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using StationBench::LoadAverage;
using StationBench::Percentile;
using StationBench::Print;
using StationBench::ShownFrame;
using StationBench::ThreadCpuMs;
using StationBench::Wait;

// Times every event the GUI thread delivers; with tracing on, prints those that held the thread
// longer than TraceMs (wall and the thread's own CPU time: the difference is waiting or preemption).
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool Trace = false;
    static constexpr double TraceMs = 4;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!Trace)
            return QApplication::notify(receiver, event);
        // A resize is mostly sent from within another event.
        const QString resize = StationBench::PictureLabelResize(receiver, event);
        if (!resize.isEmpty())
            std::printf("trace %s\n", qPrintable(resize));
        if (depth > 0)
            return QApplication::notify(receiver, event);
        const QString what = StationBench::EventText(receiver, event);
        ++depth;
        QElapsedTimer wall;
        wall.start();
        const double cpu = ThreadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double wallMs = wall.nsecsElapsed() / 1e6;
        --depth;
        if (wallMs > TraceMs)
        {
            std::printf("trace slow_event %s: wall %.1f ms cpu %.1f ms\n", qPrintable(what), wallMs,
                        ThreadCpuMs() - cpu);
        }
        return result;
    }

private:
    int depth = 0;
};

// Lateness figures of one run: `times` are the frames' times in ms from the start, `stamps` the same
// moments on the stall monitor's clock. Lateness is taken against the ideal schedule of the first
// frame (one stall shifts every later frame), and against a schedule that starts afresh at a frame
// more than one period late, as the player's does (each stall counts once). Frames more than 10 ms
// late on the latter are split by whether the machine itself stood still during their interval.
void PrintLateness(const QString& name, const std::vector<double>& times, const std::vector<qint64>& stamps,
                   qint64 startNs, double periodMs, const StallMonitor& monitor)
{
    double lateSum = 0;
    double lateWorst = 0;
    double restartSum = 0;
    double restartWorst = 0;
    double restartWorstClear = 0;
    double jitterSum = 0;
    double jitterWorst = 0;
    int stalls = 0;
    int overTen = 0;
    int overTenInStall = 0;
    double anchor = 0;
    int sinceAnchor = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const double late = times[i] - (i + 1) * periodMs;
        lateSum += late;
        lateWorst = std::max(lateWorst, std::fabs(late));
        ++sinceAnchor;
        const double restartLate = times[i] - anchor - sinceAnchor * periodMs;
        restartSum += restartLate;
        restartWorst = std::max(restartWorst, std::fabs(restartLate));
        const bool stalled = monitor.StalledBetween(i == 0 ? startNs : stamps[i - 1], stamps[i]);
        if (!stalled)
            restartWorstClear = std::max(restartWorstClear, std::fabs(restartLate));
        if (restartLate > 10)
        {
            ++overTen;
            overTenInStall += stalled ? 1 : 0;
        }
        if (restartLate > periodMs)
        {
            anchor = times[i];
            sinceAnchor = 0;
        }
        const double interval = times[i] - (i == 0 ? 0.0 : times[i - 1]);
        const double jitter = std::fabs(interval - periodMs);
        jitterSum += jitter;
        jitterWorst = std::max(jitterWorst, jitter);
        if (interval > 2 * periodMs)
            ++stalls;
    }
    const double n = std::max<size_t>(1, times.size());
    Print(name + "_frames", double(times.size()));
    Print(name + "_mean_lateness_ms", lateSum / n);
    Print(name + "_worst_lateness_ms", lateWorst);
    Print(name + "_mean_lateness_restarting_ms", restartSum / n);
    Print(name + "_worst_lateness_restarting_ms", restartWorst);
    Print(name + "_worst_lateness_restarting_machine_running_ms", restartWorstClear);
    Print(name + "_frames_over_10ms_late", overTen);
    Print(name + "_frames_over_10ms_late_machine_stalled", overTenInStall);
    Print(name + "_mean_interval_jitter_ms", jitterSum / n);
    Print(name + "_worst_interval_jitter_ms", jitterWorst);
    Print(name + "_intervals_over_two_periods", stalls);
    StationBench::PrintMachineStalls(name, monitor, startNs, stamps.empty() ? startNs : stamps.back());
}

// The reference for the player's pacing, measured in the same run: the player's own schedule kept
// by a timer that does nothing else, so only the machine and the event loop's timing show.
void BareTimerPacing(double rate, int frames, const StallMonitor& monitor, VidoraLibrary& vidora,
                     const QString& clip, const QSize& available)
{
    PlayerMath::FrameSchedule schedule;
    QElapsedTimer clock;
    std::vector<double> times;
    std::vector<qint64> stamps;
    // The same fixed job on every tick: the player's fill of one decoded frame, without decoding, Qt or
    // painting. Its spread shows how evenly the machine runs, stalls aside.
    vidora.MediaOpenFile(QFile::encodeName(clip).constData());
    const QSize source(int(vidora.MediaCaptureGet(VidoraLibrary::PropFrameWidth)),
                       int(vidora.MediaCaptureGet(VidoraLibrary::PropFrameHeight)));
    QImage picture(PlayerMath::ShownFrameSize(source, available), QImage::Format_RGB32);
    const bool decoded = vidora.MediaGetNextFrame() && vidora.MediaFillRGB32Scaled && !picture.isNull();
    std::vector<double> workMs;
    std::vector<double> workRunningMs; // those during which the machine did not stall
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop,
                     [&]
                     {
                         const qint64 fired = clock.nsecsElapsed();
                         PlayerMath::FrameShown(schedule, fired);
                         times.push_back(fired / 1e6);
                         const qint64 workStart = StallMonitor::NowNs();
                         stamps.push_back(workStart);
                         if (decoded)
                             vidora.MediaFillRGB32Scaled(picture.bits(), picture.width(), picture.height());
                         const qint64 workEnd = StallMonitor::NowNs();
                         workMs.push_back((workEnd - workStart) / 1e6);
                         if (!monitor.StalledBetween(workStart, workEnd))
                             workRunningMs.push_back(workMs.back());
                         if (int(times.size()) >= frames)
                             loop.quit();
                         else
                             timer.start(
                                 qMax(0, PlayerMath::DelayToNextFrameMs(schedule, clock.nsecsElapsed())));
                     });
    const qint64 startNs = StallMonitor::NowNs();
    clock.start();
    PlayerMath::StartSchedule(schedule, rate, 25.0, 0);
    timer.start(qMax(0, PlayerMath::DelayToNextFrameMs(schedule, clock.nsecsElapsed())));
    loop.exec();
    const QString name = QStringLiteral("reference_bare_timer_rate_%1").arg(rate, 0, 'f', 2);
    PrintLateness(name, times, stamps, startNs, 1000.0 / (rate * 25.0), monitor);
    if (decoded)
    {
        Print(name + "_fixed_fill_median_ms", Percentile(workMs, 0.5));
        Print(name + "_fixed_fill_worst_ms", Percentile(workMs, 1.0));
        Print(name + "_fixed_fill_machine_running_worst_ms", Percentile(workRunningMs, 1.0));
    }
}

// Plays `frames` frames at the slider value and prints the lateness figures, the frames dropped or
// shown twice (read from the frames' own numbers) and the load average.
void Pacing(MainWindow& window, VidoraLibrary& vidora, const QString& clip, int sliderValue, int frames,
            bool trace, const StallMonitor& monitor)
{
    const double rate = PlayerMath::PlayRateForSlider(sliderValue);
    const auto* label = window.findChild<ImageLabel*>("labelImageViewer");
    BareTimerPacing(rate, frames, monitor, vidora, clip, label->availableSize());
    window.findChild<QSlider*>("horizontalSliderPlayrate")->setValue(sliderValue);
    window.StartMedia(clip, true);
    Wait(300);

    std::vector<double> times;
    std::vector<qint64> stamps;
    std::vector<int> shown;
    QElapsedTimer clock;
    const double periodMs = 1000.0 / (rate * 25.0);
    qint64 startNs = 0;
    QEventLoop loop;
    QObject::connect(
        &window, &MainWindow::DecoderFrameShown, &loop,
        [&]
        {
            times.push_back(clock.nsecsElapsed() / 1e6);
            stamps.push_back(StallMonitor::NowNs());
            shown.push_back(ShownFrame(window));
            if (trace)
            {
                std::printf("trace frame %d late %.1f ms", int(times.size()),
                            times.back() - times.size() * periodMs);
                const qint64 from = stamps.size() < 2 ? startNs : stamps[stamps.size() - 2];
                for (const StallMonitor::Stall& stall : monitor.StallsBetween(from, stamps.back()))
                    std::printf(" (core %d stalled %.1f ms)", stall.Core, stall.LateMs());
                const std::vector<double> sleeps = monitor.LatenessBetween(from, stamps.back());
                if (!sleeps.empty())
                    std::printf(" (monitor's sleeps late by up to %.1f ms, median %.2f)",
                                *std::max_element(sleeps.begin(), sleeps.end()), Percentile(sleeps, 0.5));
                std::printf("\n");
            }
            if (int(times.size()) >= frames)
            {
                window.PauseNow();
                loop.quit();
            }
        });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    const double loadBefore = LoadAverage();
    startNs = StallMonitor::NowNs();
    clock.start();
    window.PlayPause();
    loop.exec();

    int dropped = 0;
    int repeated = 0;
    for (size_t i = 1; i < shown.size(); ++i)
    {
        const int step = shown[i] - shown[i - 1];
        if (step > 1)
            dropped += step - 1;
        else if (step < 1)
            ++repeated;
    }
    const QString name = QStringLiteral("pacing_rate_%1").arg(rate, 0, 'f', 2);
    PrintLateness(name, times, stamps, startNs, periodMs, monitor);
    Print(name + "_dropped", dropped);
    Print(name + "_repeated", repeated);
    Print(name + "_load_average", std::max(loadBefore, LoadAverage()));
}

// Ten minutes of frames timed by the schedule versus by the truncated interval.
void ScheduleArithmetic(double fps)
{
    PlayerMath::FrameSchedule schedule;
    qint64 now = 0;
    PlayerMath::StartSchedule(schedule, 1.0, fps, now);
    const int frames = int(std::lround(600 * fps));
    for (int i = 0; i < frames; ++i)
    {
        now += qint64(PlayerMath::DelayToNextFrameMs(schedule, now)) * 1000000;
        PlayerMath::FrameShown(schedule, now);
    }
    const QString name = QStringLiteral("ten_minutes_at_%1_fps").arg(fps, 0, 'f', 2);
    Print(name + "_scheduled_s", now / 1e9);
    Print(name + "_truncated_interval_s", frames * double(PlayerMath::DecoderIntervalMs(1.0, fps)) / 1000);
}

void TickCost(MainWindow& window, VidoraLibrary& vidora, const QString& clip)
{
    window.StartMedia(clip, true);
    auto* label = window.findChild<ImageLabel*>("labelImageViewer");
    QElapsedTimer clock;

    // The parts of a tick: decoding, scaling into the label's size as RGB, and the picture handed
    // to the label (converted to a pixmap); the paint is what the whole tick adds to them.
    std::vector<double> decodeOnly;
    std::vector<double> fillOnly;
    std::vector<double> toPixmap;
    // Filled as the player fills it: 32-bit words where the library has that fill.
    QImage frame(label->SourcePixmap.size().isEmpty() ? QSize(1920, 1080) : label->SourcePixmap.size(),
                 vidora.MediaFillRGB32Scaled ? QImage::Format_RGB32 : QImage::Format_RGB888);
    vidora.MediaOpenFile(QFile::encodeName(clip).constData());
    for (int i = 0; i < 60; ++i)
    {
        clock.start();
        if (!vidora.MediaGetNextFrame())
            break;
        decodeOnly.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        if (vidora.MediaFillRGB32Scaled)
            vidora.MediaFillRGB32Scaled(frame.bits(), frame.width(), frame.height());
        else
            vidora.MediaFillRGBScaled(frame.bits(), frame.width(), frame.height());
        fillOnly.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const QPixmap pixmap = QPixmap::fromImage(frame);
        toPixmap.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::vector<double> tick;
    std::vector<double> fillAndShow;
    std::vector<double> layout;
    vidora.MediaOpenFile(QFile::encodeName(clip).constData());
    for (int i = 0; i < 60; ++i)
    {
        clock.start();
        if (!vidora.MediaGetNextFrame())
            break;
        QElapsedTimer part;
        part.start();
        window.DecoderShowFrame();
        window.DecoderUpdatePosition();
        label->repaint();
        fillAndShow.push_back(part.nsecsElapsed() / 1e6);
        // The layout pass that a new picture asks the window for.
        part.start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout.push_back(part.nsecsElapsed() / 1e6);
        tick.push_back(clock.nsecsElapsed() / 1e6);
    }
    Print("tick_1080p_median_ms", Percentile(tick, 0.5));
    Print("tick_1080p_show_and_paint_median_ms", Percentile(fillAndShow, 0.5));
    Print("tick_1080p_layout_median_ms", Percentile(layout, 0.5));
    Print("decode_only_1080p_median_ms", Percentile(decodeOnly, 0.5));
    Print("fill_rgb_1080p_into_label_median_ms", Percentile(fillOnly, 0.5));
    Print("fill_is_32_bit", vidora.MediaFillRGB32Scaled ? 1 : 0);
    Print("to_pixmap_median_ms", Percentile(toPixmap, 0.5));
    Print("label_width", label->SourcePixmap.width());
    Print("label_height", label->SourcePixmap.height());
}
// How far VLC's reported time and the player's estimate are from the time of the frame on screen,
// read from the picture itself. Needs a real X server (VLC draws into a native window).
void VlcTimeLag(MainWindow& window, const QString& clip)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
    {
        std::printf("vlc_time_lag skipped (needs an X server: QT_QPA_PLATFORM=xcb)\n");
        return;
    }
    window.findChild<QRadioButton*>("radioButtonUseVLC")->setChecked(true);
    window.StartMedia(clip, true);
    if (window.CurrentMediaPath() != clip)
    {
        std::printf("vlc_time_lag skipped (VLC did not open the clip in time)\n");
        return;
    }
    VlcMediaPlayer* player = window.VlcPlayer();
    window.PlayPause();
    Wait(800);
    std::vector<double> reported;
    std::vector<double> estimated;
    for (int i = 0; i < 40 && player->state() == Vlc::Playing; ++i)
    {
        Wait(37);
        const qint64 time = player->time();
        const qint64 estimate = window.VlcTimeMs();
        const QRect rect = window.PictureRect();
        const QImage picture =
            QGuiApplication::primaryScreen()
                ->grabWindow(0, rect.left(), rect.top() + rect.height() / 2, rect.width(), 1)
                .toImage()
                .convertToFormat(QImage::Format_RGB888);
        const int frame = TestVideos::FrameNumberOf(picture.constBits(), picture.width(), picture.height());
        if (frame < 0)
            continue;
        // The frame on screen covers frame x 40 ms .. + 40 ms; its middle is the reference.
        const double onScreen = frame * 40.0 + 20.0;
        reported.push_back(onScreen - time);
        estimated.push_back(onScreen - estimate);
    }
    window.PauseNow();
    auto meanAbs = [](const std::vector<double>& v)
    {
        double sum = 0;
        for (double x : v)
            sum += std::fabs(x);
        return v.empty() ? 0.0 : sum / v.size();
    };
    Print("vlc_samples", double(reported.size()));
    Print("vlc_reported_time_behind_picture_median_ms", Percentile(reported, 0.5));
    Print("vlc_reported_time_error_mean_abs_ms", meanAbs(reported));
    Print("vlc_estimate_behind_picture_median_ms", Percentile(estimated, 0.5));
    Print("vlc_estimate_error_mean_abs_ms", meanAbs(estimated));
    window.findChild<QRadioButton*>("radioButtonUseOpenCV")->setChecked(true);
}
} // namespace

int main(int argc, char* argv[])
{
    TimedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("player_bench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Frame pacing of the decoder back end and the cost of one 1080p tick."));
    parser.addHelpOption();
    const QCommandLineOption traceOption(
        QStringLiteral("trace"),
        QStringLiteral("Print each frame's lateness and every event that held the GUI thread over 4 ms."));
    parser.addOption(traceOption);
    parser.process(app);
    const bool trace = parser.isSet(traceOption);
    app.Trace = trace;
    QTemporaryDir dir;
    QString error;
    const QString small = TestVideos::Make(dir, QStringLiteral("pacing.mp4"), 500, QStringLiteral("25"),
                                           {"-c:v", "libx264", "-g", "50", "-qp", "10"}, &error);
    const QString big = dir.filePath(QStringLiteral("tick.mp4"));
    const bool bigMade =
        TestVideos::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=4", "-c:v",
                               "libx264", "-g", "50", "-pix_fmt", "yuv420p", big},
                              &error);
    if (small.isEmpty() || !bigMade)
    {
        QTextStream(stderr) << "player_bench: cannot make the clips: " << error << '\n';
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("REVAR_SIMULATOR"))
        qputenv("REVAR_SIMULATOR", "/dev/null");

    VidoraLibrary vidora;
    if (!vidora.Load())
    {
        QTextStream(stderr) << "player_bench: " << vidora.ErrorString() << '\n';
        return 1;
    }
    const StallMonitor monitor;
    MainWindow window;
    Wait(600);

    for (double fps : {25.0, 30000 / 1001.0, 60.0})
        ScheduleArithmetic(fps);
    // About four seconds of playing each (rate 0.25: 25 frames at 160 ms).
    Print("load_average", LoadAverage());
    Pacing(window, vidora, small, 1, 25, trace, monitor);
    Pacing(window, vidora, small, 4, 100, trace, monitor);
    Pacing(window, vidora, small, 8, 200, trace, monitor);
    window.findChild<QSlider*>("horizontalSliderPlayrate")->setValue(4);
    TickCost(window, vidora, big);
    VlcTimeLag(window, small);
    return 0;
}
