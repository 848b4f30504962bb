// Runs a long session on the station and prints "name value" lines.
//
//   soak_bench            (SOAK_SECONDS, default 600: how long the session lasts)
//
// The station runs on its real libraries with the simulated camera, whose scenario fires a laser
// pulse every 2 s at a point on the screen. It plays the demo playlist in presentation mode, in
// stop-on-shot mode with a countdown that continues, each picture for a while and from the last
// row back to the first. Printed: pulses sent and hits recorded; resident memory (VmRSS) at the
// start, after the first round of the playlist and at the end, with the growth over the whole
// session and since the first round ended (media, decoders and caches have all been met by then,
// so what grows after is what the session keeps), and the bytes of the hits' grabs in memory and in
// their files; the longest time the GUI thread went without delivering an event, and where, in
// all and without the time it only waited for a processor (a busy machine); and separately the
// shot handling, which waits out the bullet's flight time while events go on. Each pulse that made
// no hit is followed from the camera on: never reported by it (with the frames its library lost
// around it, which a machine too busy to serve the capture thread costs), refused by the station
// (paused for a countdown by design, or otherwise) or taken without a hit.

#include "MainWindow.h"
#include "SettingsFile.h"
#include "StationBench.h"
#include "camera/Camera.h"
#include "player/Hit.h"
#include "player/MediaKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int ShotPeriodMs = 2000;
constexpr int FirstShotMs = 8000;  // after the camera opened: start-up is over by then
constexpr int PictureSeconds = 10; // a picture stays this long, then the next row follows
constexpr double CountdownSeconds = 1.0;
constexpr qint64 StallReportMs = 100;

double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QStringLiteral("?");
}

// Watches every event delivery of the GUI thread. A stall is a stretch between two deliveries (the
// start or end of one, at any depth: a wait that keeps delivering events is no stall); a heartbeat
// timer keeps an idle thread delivering. Each stall is put down to the event being handled then.
class WatchedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    struct Stall
    {
        qint64 AtMs = 0;
        qint64 Ms = 0;
        qint64 CpuMs = 0;   // the GUI thread on the processor
        qint64 QueueMs = 0; // the GUI thread ready to run, waiting for a processor (machine load)
        QString Where;
    };

    bool Measuring = false;
    Stall Longest;
    Stall LongestOwn;        // the longest once the waits for a processor are taken out
    std::vector<Stall> Long; // every stall over StallReportMs while measuring
    std::function<QString()> Context;
    // Top-level deliveries during which a hit was recorded: the shot handling with its wait.
    std::function<int()> HitCount;
    std::vector<double> ShotHandlingMs;

    void Start()
    {
        SchedulerStatistics = ::open("/proc/thread-self/schedstat", O_RDONLY);
        Clock.start();
        Last = 0;
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Worker threads deliver their own events; only the GUI thread's count.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        Mark(Stack.empty() ? nullptr : &Stack.back());
        Delivery delivery{receiver->metaObject()->className(), int(event->type()), receiver->objectName(), -1,
                          false};
        if (const auto* timer = qobject_cast<QTimer*>(receiver))
        {
            delivery.TimerInterval = timer->interval();
            delivery.SingleShot = timer->isSingleShot();
        }
        Stack.push_back(delivery);
        const qint64 begin = Clock.nsecsElapsed();
        const int hitsBefore = Stack.size() == 1 && HitCount ? HitCount() : 0;
        const bool result = QApplication::notify(receiver, event);
        Mark(&Stack.back());
        if (Stack.size() == 1 && HitCount && Measuring && HitCount() > hitsBefore)
            ShotHandlingMs.push_back((Clock.nsecsElapsed() - begin) / 1e6);
        Stack.pop_back();
        return result;
    }

private:
    QElapsedTimer Clock;
    // What an event delivery went to, kept without the receiver, which the delivery may delete.
    struct Delivery
    {
        const char* Class;
        int Type;
        QString Name;
        int TimerInterval; // -1: not a timer
        bool SingleShot;

        QString Text() const
        {
            QString what = QStringLiteral("event %1 to %2 \"%3\"").arg(Type).arg(QLatin1String(Class), Name);
            if (TimerInterval >= 0)
                what += QStringLiteral(" (%1 ms%2)").arg(TimerInterval).arg(SingleShot ? ", once" : "");
            return what;
        }
    };

    qint64 Last = 0;
    qint64 LastCpu = 0;
    qint64 LastQueue = 0;
    int SchedulerStatistics = -1;
    std::vector<Delivery> Stack;

    // Nanoseconds the thread spent waiting on a run queue so far.
    qint64 QueueNs() const
    {
        char text[128] = {};
        if (SchedulerStatistics < 0 || ::pread(SchedulerStatistics, text, sizeof text - 1, 0) <= 0)
            return 0;
        unsigned long long run = 0, wait = 0;
        return std::sscanf(text, "%llu %llu", &run, &wait) == 2 ? qint64(wait) : 0;
    }

    void Mark(const Delivery* within)
    {
        if (!Clock.isValid())
            return;
        const qint64 now = Clock.nsecsElapsed();
        const qint64 gapMs = (now - Last) / 1000000;
        Last = now;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const qint64 cpuNs = qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
        const qint64 cpuMs = (cpuNs - LastCpu) / 1000000;
        LastCpu = cpuNs;
        const qint64 queueNs = QueueNs();
        const qint64 queueMs = (queueNs - LastQueue) / 1000000;
        LastQueue = queueNs;
        if (!Measuring)
            return;
        if (gapMs > Longest.Ms || gapMs > StallReportMs ||
            gapMs - queueMs > LongestOwn.Ms - LongestOwn.QueueMs)
        {
            const Stall stall{now / 1000000, gapMs, cpuMs, queueMs,
                              (within ? within->Text() : QStringLiteral("between events")) +
                                  (Context ? QStringLiteral(" on ") + Context() : "")};
            if (gapMs > Longest.Ms)
                Longest = stall;
            if (gapMs - queueMs > LongestOwn.Ms - LongestOwn.QueueMs)
                LongestOwn = stall;
            if (gapMs > StallReportMs)
                Long.push_back(stall);
        }
    }
};

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}
} // namespace

using StationBench::Percentile;
using StationBench::Print;

int main(int argc, char** argv)
{
    const int soakSeconds = std::max(10, qEnvironmentVariableIntValue("SOAK_SECONDS") > 0
                                             ? qEnvironmentVariableIntValue("SOAK_SECONDS")
                                             : 600);
    // A session on a real X screen where there is one: grabs, overlay windows and the keyboard grab
    // as on a station.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("scenario.txt"));
    qputenv("REVAR_SIMULATOR", QFile::encodeName(scenario));
    WatchedApplication app(argc, argv);
    const QDir demo(QStringLiteral(ORKA_DEMO_DIR));

    // Pulses over the middle half of the screen, which the picture covers in presentation mode, on
    // a grid that visits the ring target and the moving plate's path alike. The first one falls
    // before the session starts; the session ends after the last one.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QByteArray pulses = "# t_ms x y duration_ms\n";
    const int sessionShots = soakSeconds * 1000 / ShotPeriodMs;
    for (int k = 0; k <= sessionShots; ++k)
    {
        const double fx = 0.25 + 0.5 * ((k * 5) % 11) / 10.0;
        const double fy = 0.25 + 0.5 * ((k * 3) % 7) / 6.0;
        pulses += QStringLiteral("%1 %2 %3 40\n")
                      .arg(FirstShotMs + ShotPeriodMs * k)
                      .arg(int(screen.left() + screen.width() * fx))
                      .arg(int(screen.top() + screen.height() * fy))
                      .toLatin1();
    }

    // The demo settings, in stop-on-shot mode with a countdown, the next row at a video's end, the
    // simulator's true corners and the bullet's flight time waited out (no camera delay).
    QLibrary revar(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Revar")));
    using Getter = double (*)(int);
    const auto trueX = reinterpret_cast<Getter>(revar.resolve("CamSimGetTrueCornerX"));
    const auto trueY = reinterpret_cast<Getter>(revar.resolve("CamSimGetTrueCornerY"));
    const auto cameraWidth = reinterpret_cast<int (*)()>(revar.resolve("CamGetXMax"));
    const auto framesLost = reinterpret_cast<long long (*)()>(revar.resolve("CamGetFramesLost"));
    SettingsFile::ReadResult settings = SettingsFile::Read(demo.filePath(QStringLiteral("ORKAVideo.avd")));
    if (!dir.isValid() || !trueX || !trueY || !cameraWidth || !framesLost ||
        settings.Result != SettingsFile::Status::Loaded || settings.Settings.Playlist.isEmpty() ||
        !WriteText(scenario, pulses))
    {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(revar.errorString()),
                     qPrintable(settings.Error));
        return 1;
    }
    StationSettings& s = settings.Settings;
    s.ContinueVideo = false;
    s.ContinueAfter = CountdownSeconds;
    s.AtEndOfVideo = false;
    s.AtStartOfVideo = StationSettings::StartImmediately;
    s.Camera = {};
    s.Camera.Name = QStringLiteral("Revar Simulator");
    s.Camera.LumiThreshold = 220;
    s.Camera.UseDelay = false;
    s.Camera.Delay = 0;
    std::array<QPointF, 4> corners;
    for (int i = 0; i < 4; ++i)
        corners[size_t(i)] = QPointF(trueX(i), trueY(i));
    s.Camera.Corners = corners;
    // The last weapon is the one in use: one whose bullet flies.
    const auto flying =
        std::find_if(s.Weapons.begin(), s.Weapons.end(), [](const Weapon& w) { return w.UseV0; });
    if (flying != s.Weapons.end())
        s.Weapons.append(s.Weapons.takeAt(int(flying - s.Weapons.begin())));
    QString error;
    if (!SettingsFile::Write(dir.filePath(QStringLiteral("ORKAVideo.avd")), s, &error))
    {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    // The station reads its start settings from the working directory.
    QDir::setCurrent(dir.path());

    MainWindow window;
    window.showFullScreen();
    // The scenario's clock starts when the camera opens.
    QElapsedTimer sinceCamera;
    sinceCamera.start();
    while (cameraWidth() == 0 && sinceCamera.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    sinceCamera.restart();
    auto* hits = window.findChild<QListWidget*>(QStringLiteral("listWidgetHits"));
    const QStringList playlist = window.PlaylistPaths();
    if (!hits || playlist.size() != s.Playlist.size())
    {
        std::fprintf(stderr, "set-up failed: %d of %d playlist rows\n", int(playlist.size()),
                     int(s.Playlist.size()));
        return 1;
    }

    // Every shot the camera reports, on the scenario's clock, with the station's state when it came
    // and whether it made a hit: a pulse lost is then put down to the camera library (never
    // reported), the station's refusal (paused, between media) or the shot's handling (taken, no
    // hit). The station's own handler is connected again between the two observers for that.
    const auto simulatorClock = reinterpret_cast<double (*)()>(revar.resolve("CamSimGetClockMs"));
    Camera* camera = window.CameraPipeline();
    if (!camera || !simulatorClock)
    {
        std::fprintf(stderr, "set-up failed: no camera pipeline to watch\n");
        return 1;
    }
    struct CameraShot
    {
        double ClockMs;
        QString Media;
        bool Accepted;
        bool Paused;
        bool WaitsForShot;
        int HitsAdded = 0;
    };
    std::vector<CameraShot> cameraShots;
    int hitsBeforeShot = 0;
    QObject::disconnect(camera, &Camera::Shot, &window, nullptr);
    QObject::connect(camera, &Camera::Shot,
                     [&]
                     {
                         cameraShots.push_back(
                             {simulatorClock(), QFileInfo(window.CurrentMediaPath()).fileName(),
                              window.AcceptsShots(), window.IsPaused(), window.WaitsForShotToContinue()});
                         hitsBeforeShot = hits->count();
                     });
    QObject::connect(camera, SIGNAL(Shot(QPointF, QPointF)), &window, SLOT(ShotDetected(QPointF, QPointF)));
    QObject::connect(camera, &Camera::Shot,
                     [&] { cameraShots.back().HitsAdded = hits->count() - hitsBeforeShot; });

    app.Context = [&window] { return QFileInfo(window.CurrentMediaPath()).fileName(); };
    app.HitCount = [hits] { return hits->count(); };
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.start(5);
    app.Start();

    // Before the first pulse: the first row playing in presentation mode.
    StationBench::Wait(FirstShotMs - 2000 - int(sinceCamera.elapsed()));
    // What the station was doing, for the pulses that made no hit: sampled now and then, and at
    // every change of media.
    struct Sample
    {
        qint64 AtMs;
        QString Media;
        bool Paused;
        bool AcceptsShots;
        long long FramesLost; // by the camera library since it opened
    };
    std::vector<Sample> samples;
    const auto sample = [&]
    {
        samples.push_back({sinceCamera.elapsed(), QFileInfo(window.CurrentMediaPath()).fileName(),
                           window.IsPaused(), window.AcceptsShots(), framesLost()});
    };
    std::vector<qint64> hitTimes;
    QObject::connect(hits->model(), &QAbstractItemModel::rowsInserted,
                     [&] { hitTimes.push_back(sinceCamera.elapsed()); });
    std::vector<std::pair<qint64, QString>> timeline;
    std::vector<double> rssPerRound;

    int row = 0;
    QElapsedTimer onRow;
    const auto openRow = [&](int r)
    {
        row = r;
        window.OpenPlaylistRow(row);
        window.findChild<QAbstractButton*>(QStringLiteral("pushButtonStart"))->click();
        onRow.start();
    };
    openRow(0);

    // The session starts half-way between the first pulse and the second, and ends as far after the
    // last: each pulse falls clearly in or out.
    StationBench::Wait(FirstShotMs + ShotPeriodMs / 2 - int(sinceCamera.elapsed()));
    const double rssStart = ResidentMb();
    double rssFirstRound = -1;
    int hitsAtFirstRound = -1;
    int rounds = 0;
    const int hitsBefore = hits->count();
    const long long framesLostBefore = framesLost();
    const qint64 soakEnd = FirstShotMs + qint64(ShotPeriodMs) * sessionShots + ShotPeriodMs / 2;
    app.Measuring = true;
    std::printf("soak_seconds %d load_average_start %s\n", soakSeconds, qPrintable(LoadAverage()));
    std::fflush(stdout);

    // The trainer's part: a picture has no end, so after a while the next row; the last row leads
    // back to the first. The station moves on by itself at the end of a video or slideshow.
    QTimer trainer;
    int maxFlightMs = 0;
    QObject::connect(&trainer, &QTimer::timeout,
                     [&]
                     {
                         maxFlightMs = std::max(maxFlightMs, window.FlightTimeMs());
                         sample();
                         if (timeline.empty() || timeline.back().second != samples.back().Media)
                             timeline.emplace_back(samples.back().AtMs, samples.back().Media);
                         const QString current = window.CurrentMediaPath();
                         const int shown = int(playlist.indexOf(current));
                         if (shown >= 0 && shown != row)
                         {
                             // The station moved on by itself.
                             row = shown;
                             onRow.start();
                             return;
                         }
                         const bool picture = MediaKindOf(current) == MediaKind::Image;
                         const bool stopped =
                             !picture && window.IsPaused() && window.AcceptsShots() == false &&
                             window.findChild<QWidget*>(QStringLiteral("framePlayControl"))->isVisible();
                         if ((picture && onRow.elapsed() >= PictureSeconds * 1000) || stopped)
                         {
                             const int next = (row + 1) % int(playlist.size());
                             if (next == 0)
                             {
                                 rssPerRound.push_back(ResidentMb());
                                 if (++rounds == 1)
                                 {
                                     rssFirstRound = rssPerRound.back();
                                     hitsAtFirstRound = hits->count();
                                 }
                             }
                             openRow(next);
                         }
                     });
    trainer.start(250);

    QEventLoop session;
    QTimer::singleShot(int(soakEnd - sinceCamera.elapsed()), Qt::PreciseTimer, &session, &QEventLoop::quit);
    session.exec();
    app.Measuring = false;
    // A hit still on its way (a countdown, a flight-time wait) is listed by now.
    StationBench::Wait(3000);
    app.Context = nullptr;
    app.HitCount = nullptr;
    trainer.stop();
    const double rssEnd = ResidentMb();
    const long long sessionFramesLost = framesLost() - framesLostBefore;

    // The hits' grabs wait in files; those kept in memory (no usable temp folder) are growth by
    // design.
    qint64 grabBytes = 0;
    qint64 grabMemoryBytes = 0;
    int grabs = 0;
    for (int r = 0; r < hits->count(); ++r)
        if (const Hit* hit = window.HitOfRow(r))
        {
            grabBytes += hit->StoredBytes();
            grabMemoryBytes += hit->MemoryBytes();
            grabs += hit->HasScreenshot() ? 1 : 0;
        }
    const int recorded = hits->count() - hitsBefore;

    std::printf("load_average_end %s\n", qPrintable(LoadAverage()));
    Print("shots_sent", sessionShots);
    Print("hits_recorded", recorded);
    Print("playlist_rounds", rounds);
    Print("rss_start_mb", rssStart);
    Print("rss_after_first_round_mb", rssFirstRound);
    Print("rss_end_mb", rssEnd);
    Print("rss_growth_mb", rssEnd - rssStart);
    Print("rss_growth_after_first_round_mb", rounds > 0 ? rssEnd - rssFirstRound : -1);
    Print("hits_after_first_round", rounds > 0 ? hits->count() - hitsAtFirstRound : -1);
    Print("hit_grabs", grabs);
    Print("hit_grabs_in_memory_mb", grabMemoryBytes / 1048576.0);
    Print("hit_grabs_in_files_mb", (grabBytes - grabMemoryBytes) / 1048576.0);
    Print("hit_grab_mean_kb", grabs > 0 ? grabBytes / 1024.0 / grabs : 0);
    Print("rss_growth_beyond_grabs_in_memory_mb", rssEnd - rssStart - grabMemoryBytes / 1048576.0);
    Print("gui_stall_longest_ms", double(app.Longest.Ms));
    Print("gui_stall_longest_cpu_ms", double(app.Longest.CpuMs));
    Print("gui_stall_longest_waiting_for_processor_ms", double(app.Longest.QueueMs));
    Print("gui_stall_longest_without_processor_wait_ms", double(app.LongestOwn.Ms - app.LongestOwn.QueueMs));
    std::printf("gui_stall_longest_without_processor_wait_where %.1f s (%lld ms in all): %s\n",
                app.LongestOwn.AtMs / 1000.0, app.LongestOwn.Ms, qPrintable(app.LongestOwn.Where));
    std::printf("gui_stall_longest_where %.1f s: %s\n", app.Longest.AtMs / 1000.0,
                qPrintable(app.Longest.Where));
    Print("gui_stalls_over_100_ms", double(app.Long.size()));
    for (size_t i = 0; i < std::min<size_t>(app.Long.size(), 10); ++i)
        std::printf("  stall %lld ms (%lld on the processor, %lld waiting for one) at %.1f s: %s\n",
                    app.Long[i].Ms, app.Long[i].CpuMs, app.Long[i].QueueMs, app.Long[i].AtMs / 1000.0,
                    qPrintable(app.Long[i].Where));
    // Each pulse against the hits listed nearer to it than to another (the clocks differ by the
    // moment the camera was seen open).
    int missed = 0;
    for (int k = 1; k <= sessionShots; ++k)
    {
        const qint64 at = FirstShotMs + qint64(ShotPeriodMs) * k;
        const bool hit =
            std::any_of(hitTimes.begin(), hitTimes.end(),
                        [at](qint64 t) { return t >= at - ShotPeriodMs / 2 && t < at + ShotPeriodMs / 2; });
        if (hit || ++missed > 10)
            continue;
        const auto next = std::find_if(hitTimes.begin(), hitTimes.end(),
                                       [at](qint64 t) { return t >= at + ShotPeriodMs / 2; });
        if (next != hitTimes.end())
            std::printf("  pulse at %.1f s: next hit listed at %.1f s\n", at / 1000.0, *next / 1000.0);
        const auto before =
            std::find_if(samples.rbegin(), samples.rend(), [at](const Sample& x) { return x.AtMs <= at; });
        if (before != samples.rend())
            std::printf("  pulse at %.1f s made no hit; at %.1f s: %s, %s, shots %s\n", at / 1000.0,
                        before->AtMs / 1000.0, qPrintable(before->Media),
                        before->Paused ? "paused" : "playing", before->AcceptsShots ? "taken" : "not taken");
    }
    // Each pulse against the shots the camera reported after it and before the next one.
    int lostInBuffers = 0;
    int unseen = 0, refusedPaused = 0, refusedOther = 0, takenNoHit = 0, reported = 0;
    for (int k = 1; k <= sessionShots; ++k)
    {
        const double at = FirstShotMs + double(ShotPeriodMs) * k;
        std::vector<const CameraShot*> mine;
        for (const CameraShot& shot : cameraShots)
            if (shot.ClockMs >= at && shot.ClockMs < at + ShotPeriodMs)
                mine.push_back(&shot);
        reported += int(mine.size());
        if (std::any_of(mine.begin(), mine.end(), [](const CameraShot* x) { return x->HitsAdded > 0; }))
            continue;
        // Frames the camera library lost from the sample before the pulse to the first one a second
        // after it: its driver's buffers overran while the capture thread waited (machine load).
        const auto before =
            std::find_if(samples.rbegin(), samples.rend(), [at](const Sample& x) { return x.AtMs <= at; });
        const auto after = std::find_if(samples.begin(), samples.end(),
                                        [at](const Sample& x) { return x.AtMs >= at + 1000; });
        const long long lostAround =
            before != samples.rend() && after != samples.end() ? after->FramesLost - before->FramesLost : -1;
        QByteArray why;
        if (mine.empty())
        {
            ++unseen;
            why = lostAround > 0
                      ? QByteArray("never reported by the camera: ") + QByteArray::number(lostAround) +
                            " frames lost in its buffers around it (capture thread unserved)"
                      : QByteArray("never reported by the camera, no frame lost around it");
            lostInBuffers += lostAround > 0;
        }
        else if (mine.front()->Accepted)
        {
            ++takenNoHit;
            why = "taken by the station, no hit recorded";
        }
        else if (mine.front()->Paused)
        {
            ++refusedPaused;
            why = mine.front()->WaitsForShot ? "ended a wait for a shot" : "refused: paused (by design)";
        }
        else
        {
            ++refusedOther;
            why = "refused: shots not taken while not paused";
        }
        std::printf("  pulse at %.1f s: %s", at / 1000.0, why.constData());
        if (!mine.empty())
            std::printf("; reported %.0f ms after it on %s", mine.front()->ClockMs - at,
                        qPrintable(mine.front()->Media));
        std::printf("\n");
    }
    Print("camera_shots_in_session", reported);
    Print("pulses_never_reported_by_camera", unseen);
    Print("pulses_lost_in_camera_buffers", lostInBuffers);
    Print("camera_frames_lost", double(sessionFramesLost));
    Print("pulses_refused_while_paused", refusedPaused);
    Print("pulses_refused_otherwise", refusedOther);
    Print("pulses_taken_without_hit", takenNoHit);
    std::printf("timeline (s):");
    for (const auto& [at, media] : timeline)
        std::printf(" %.1f %s;", at / 1000.0, qPrintable(media));
    std::printf("\nrss per round (MB):");
    for (const double mb : rssPerRound)
        std::printf(" %.1f", mb);
    std::printf("\n");
    Print("flight_time_wait_max_ms", maxFlightMs);
    Print("shot_handling_median_ms", Percentile(app.ShotHandlingMs, 0.5));
    Print("shot_handling_max_ms", app.ShotHandlingMs.empty() ? 0
                                                             : *std::max_element(app.ShotHandlingMs.begin(),
                                                                                 app.ShotHandlingMs.end()));
    window.close();
    return 0;
}
