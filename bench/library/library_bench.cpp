// Listing a folder of 100 media (60 short 1080p videos, 30 pictures, 10 slideshows) on the files
// page: items per second of the first listing and of the cached one, and the longest time the GUI
// thread went without processing events. With two screens also the CPU cost of the trainer
// preview per second (run it with scripts/with-two-screens and PRIMARY_SCREEN=1920x1080x24).

#include "MainWindow.h"

#include "TestVideos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace
{
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The longest gap between two runs of a 1 ms timer while the listing runs.
struct GapMeter
{
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 Last = 0;
    qint64 Longest = 0;
    GapMeter()
    {
        Timer.setInterval(1);
        QObject::connect(&Timer, &QTimer::timeout,
                         [this]
                         {
                             const qint64 now = Clock.elapsed();
                             Longest = qMax(Longest, now - Last);
                             Last = now;
                         });
    }
    void Start()
    {
        Clock.start();
        Last = 0;
        Longest = 0;
        Timer.start();
    }
};

bool MakeFolder(const QTemporaryDir& dir, QString* error)
{
    QTemporaryDir scratch;
    const QString clip =
        TestVideos::Make(scratch, QStringLiteral("clip.mp4"), 50, QStringLiteral("25"),
                         {"-s", "1920x1080", "-c:v", "libx264", "-preset", "ultrafast"}, error);
    if (clip.isEmpty())
        return false;
    // Copies of one clip under other names: each is opened and decoded as a file of its own.
    for (int i = 0; i < 60; ++i)
        if (!QFile::copy(clip, dir.filePath(QStringLiteral("video%1.mp4").arg(i, 2, 10, QLatin1Char('0')))))
            return false;
    QImage picture(1920, 1080, QImage::Format_RGB32);
    for (int i = 0; i < 30; ++i)
    {
        picture.fill(QColor::fromHsv(i * 12, 200, 200));
        if (!picture.save(dir.filePath(QStringLiteral("picture%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                          "JPG", 90))
            return false;
    }
    for (int i = 0; i < 10; ++i)
    {
        QFile show(dir.filePath(QStringLiteral("show%1.dia").arg(i)));
        if (!show.open(QIODevice::WriteOnly) || show.write("OPEN \"picture00.jpg\"\nWAIT 1000\n") <= 0)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    QString error;
    if (!MakeFolder(folder, &error))
    {
        std::fprintf(stderr, "library_bench: cannot make the media folder: %s\n", qPrintable(error));
        return 1;
    }
    MainWindow window;
    window.ShowPage(MainWindow::PageFiles);
    auto* files = window.findChild<QListWidget*>(QStringLiteral("listWidgetFiles"));

    GapMeter gaps;
    for (const char* pass : {"first listing", "cached listing"})
    {
        QElapsedTimer clock;
        gaps.Start();
        clock.start();
        window.ListFolder(folder.path());
        const qint64 ms = clock.elapsed();
        gaps.Timer.stop();
        std::printf("%-15s %3d items in %6lld ms: %7.1f items/s, longest GUI gap %lld ms\n", pass,
                    files->count(), static_cast<long long>(ms), files->count() * 1000.0 / qMax<qint64>(1, ms),
                    static_cast<long long>(gaps.Longest));
    }

    // Where a cached listing's time goes: one item of each kind, made again and again.
    for (const char* name : {"video00.mp4", "picture00.jpg", "show0.dia"})
    {
        QElapsedTimer clock;
        clock.start();
        const int rounds = 10;
        for (int i = 0; i < rounds; ++i)
            delete window.CreateMediaItem(folder.filePath(QLatin1String(name)));
        std::printf("cached %-13s %6.1f ms per item\n", name, clock.elapsed() / double(rounds));
    }

    if (QGuiApplication::screens().size() < 2)
    {
        std::printf("trainer preview: skipped (needs two screens: "
                    "PRIMARY_SCREEN=1920x1080x24 scripts/with-two-screens library_bench)\n");
        return 0;
    }
    window.ShowPage(MainWindow::PageSettings);
    const int seconds = 5;
    double start = CpuSeconds();
    QTest::qWait(seconds * 1000);
    const double idle = (CpuSeconds() - start) / seconds;
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("pushButtonTrainerModus")),
                      Qt::LeftButton);
    QTest::qWait(500);
    start = CpuSeconds();
    QTest::qWait(seconds * 1000);
    const double busy = (CpuSeconds() - start) / seconds;
    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf(
        "trainer preview at %dx%d: %.1f %% of one core (station idle %.1f %%, with preview %.1f %%)\n",
        size.width(), size.height(), (busy - idle) * 100, idle * 100, busy * 100);
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("pushButtonTrainerModus")),
                      Qt::LeftButton);
    return 0;
}
