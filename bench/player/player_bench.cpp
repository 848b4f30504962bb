// Measures the station's frame-decoder back end and prints "name value" lines.
//
//   player_bench
//
// Pacing: a generated 25 fps clip whose frames show their own numbers is played for real at the
// rates 0.25, 1.0 and 2.0; each shown frame's time is compared with the ideal schedule
// n x 1000 / (rate x fps) ms from the start (mean and worst lateness in ms), and the frame numbers
// tell frames dropped or shown twice. The schedule's arithmetic alone is shown at 25, 29.97 and
// 60 fps over ten minutes against the whole-millisecond interval.
//
// Tick cost: one tick of the back end (decode, RGB fill, picture to the label, paint) on a 1080p
// clip, against libVidora's decode alone.

#include "MainWindow.h"
#include "player/PlayerMath.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "TestVideos.h"
#include "VlcMediaPlayer.h"
#include "VlcState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
void Print(const QString& name, double value)
{
    std::printf("%s %.2f\n", qPrintable(name), value);
    std::fflush(stdout);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int ShownFrame(MainWindow& window)
{
    // One row through the middle is all the frame number needs, and cheap to read on every tick.
    const QPixmap& shown = window.findChild<ImageLabel*>("labelImageViewer")->SourcePixmap;
    const QImage image =
        shown.copy(0, shown.height() / 2, shown.width(), 1).toImage().convertToFormat(QImage::Format_RGB888);
    return image.isNull() ? -1 : TestVideos::FrameNumberOf(image.constBits(), image.width(), image.height());
}

void Wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Plays `frames` frames at the slider value and reports lateness against the ideal schedule.
void Pacing(MainWindow& window, const QString& clip, int sliderValue, int frames)
{
    const double rate = PlayerMath::PlayRateForSlider(sliderValue);
    window.findChild<QSlider*>("horizontalSliderPlayrate")->setValue(sliderValue);
    window.StartMedia(clip, true);

    std::vector<double> lateness;
    std::vector<int> shown;
    QElapsedTimer clock;
    const double periodMs = 1000.0 / (rate * 25.0);
    QObject::connect(&window, &MainWindow::DecoderFrameShown, &window,
                     [&]
                     {
                         const double n = double(lateness.size() + 1);
                         lateness.push_back(clock.nsecsElapsed() / 1e6 - n * periodMs);
                         shown.push_back(ShownFrame(window));
                         if (int(lateness.size()) >= frames)
                             window.PauseNow();
                     });
    clock.start();
    window.PlayPause();
    QElapsedTimer guard;
    guard.start();
    while (int(lateness.size()) < frames && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(&window, &MainWindow::DecoderFrameShown, &window, nullptr);

    double sum = 0;
    double worst = 0;
    for (double late : lateness)
    {
        sum += late;
        worst = std::max(worst, std::fabs(late));
    }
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
    Print(name + "_frames", double(lateness.size()));
    Print(name + "_mean_lateness_ms", lateness.empty() ? 0 : sum / lateness.size());
    Print(name + "_worst_lateness_ms", worst);
    Print(name + "_dropped", dropped);
    Print(name + "_repeated", repeated);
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

    std::vector<double> decodeOnly;
    vidora.MediaOpenFile(QFile::encodeName(clip).constData());
    for (int i = 0; i < 60; ++i)
    {
        clock.start();
        if (!vidora.MediaGetNextFrame())
            break;
        decodeOnly.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::vector<double> tick;
    std::vector<double> fillAndShow;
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
        tick.push_back(clock.nsecsElapsed() / 1e6);
    }
    Print("tick_1080p_median_ms", Median(tick));
    Print("tick_1080p_show_and_paint_median_ms", Median(fillAndShow));
    Print("decode_only_1080p_median_ms", Median(decodeOnly));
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
    Print("vlc_reported_time_behind_picture_median_ms", Median(reported));
    Print("vlc_reported_time_error_mean_abs_ms", meanAbs(reported));
    Print("vlc_estimate_behind_picture_median_ms", Median(estimated));
    Print("vlc_estimate_error_mean_abs_ms", meanAbs(estimated));
    window.findChild<QRadioButton*>("radioButtonUseOpenCV")->setChecked(true);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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
    MainWindow window;
    Wait(600);

    for (double fps : {25.0, 30000 / 1001.0, 60.0})
        ScheduleArithmetic(fps);
    // About four seconds of playing each (rate 0.25: 25 frames at 160 ms).
    Pacing(window, small, 1, 25);
    Pacing(window, small, 4, 100);
    Pacing(window, small, 8, 200);
    window.findChild<QSlider*>("horizontalSliderPlayrate")->setValue(4);
    TickCost(window, vidora, big);
    VlcTimeLag(window, small);
    return 0;
}
