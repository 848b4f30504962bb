// Figures of the slideshow player:
//  - timing: a script of 100 "WAIT 0.05" lines played for real; lateness
//    of each tick against the ideal schedule (first tick 10 ms after Play,
//    then one every 50 ms) and of each single wait;
//  - loading: SetFolder on 40 full-HD JPEG pictures and 10 wav files,
//    against decoding the same pictures one after another;
//  - text: cost of an overlay update that only moves a large text, against
//    one that changes the text, at 200 and 1000 pt.
#include "ImageLabel.h"
#include "SlideshowPlayer.h"
#include "Variables.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
QTextStream Out(stdout);

struct Stats
{
    double Mean = 0;
    double Worst = 0;
    double Earliest = 0;
};

// Both extremes start at 0, so Worst is never below 0 and Earliest never above 0; an empty list
// gives all three as 0.
Stats Summarise(const std::vector<double>& Values)
{
    Stats S;
    for (double v : Values)
    {
        S.Mean += v;
        S.Worst = std::max(S.Worst, v);
        S.Earliest = std::min(S.Earliest, v);
    }
    // Guards the division: with no values the mean stays 0.
    if (!Values.empty())
        S.Mean /= Values.size();
    return S;
}

void TimingAccuracy()
{
    const int Waits = 100;
    const double WaitMs = 50.0;
    QStringList Lines;
    for (int i = 0; i < Waits; ++i)
        Lines << "WAIT 0.05";

    SlideshowPlayer Player;
    Player.ScriptText = Lines.join('\n');

    std::vector<double> Ticks;
    QElapsedTimer Clock;
    // Each VariablesChanged counts as one tick, stamped in milliseconds since just before Play().
    QObject::connect(&Player, &SlideshowPlayer::VariablesChanged,
                     [&]() { Ticks.push_back(Clock.nsecsElapsed() / 1e6); });
    bool Ended = false;
    QObject::connect(&Player, &SlideshowPlayer::PlayingEnded, [&]() { Ended = true; });

    Clock.start();
    Player.Play();
    // WaitForMoreEvents blocks until an event arrives instead of spinning; the loop ends only once
    // PlayingEnded has set Ended.
    while (!Ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    std::vector<double> Schedule, Interval;
    for (size_t k = 0; k < Ticks.size(); ++k)
    {
        // Tick k is due at 10 + 50k ms, so a tick at 162 ms for k = 3 is 2 ms late; a negative
        // value means early.
        Schedule.push_back(Ticks[k] - (10.0 + WaitMs * k));
        if (k > 0)
            Interval.push_back(Ticks[k] - Ticks[k - 1] - WaitMs);
    }
    const Stats S = Summarise(Schedule);
    const Stats I = Summarise(Interval);
    Out << "timing: " << Ticks.size() << " ticks of a script of " << Waits << " x WAIT 0.05, run "
        << Ticks.back() << " ms (ideal " << 10.0 + WaitMs * Waits << " ms)\n";
    const QString Line("  %1 mean %2 ms, worst %3 ms, earliest %4 ms%5\n");
    Out << Line.arg("lateness against the schedule:")
               .arg(S.Mean, 0, 'f', 3)
               .arg(S.Worst, 0, 'f', 3)
               .arg(S.Earliest, 0, 'f', 3)
               .arg(" (target: mean < 2, worst < 10)");
    Out << Line.arg("lateness of each wait:        ")
               .arg(I.Mean, 0, 'f', 3)
               .arg(I.Worst, 0, 'f', 3)
               .arg(I.Earliest, 0, 'f', 3)
               .arg("");
    // Reports the $RUNTIME variable as the script run left it.
    Out << QString("  $RUNTIME at the end: %1 s\n").arg(Lexer::FormatValue(Variables::Value("$RUNTIME")));
}

// A picture with fine detail everywhere, so it decodes like a photograph.
QImage PhotoLike(int Seed)
{
    // The gradients plus per-pixel noise leave JPEG little to flatten, so the decode cost comes
    // close to that of a real photograph.
    QImage Image(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator Random(Seed);
    for (int y = 0; y < Image.height(); ++y)
    {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x)
        {
            // Noise from 0 to 47 goes into every channel; & 255 wraps the sums, e.g. picture 39 at
            // x = 1919 gives (239 + 780 + 47) & 255 = 42.
            const int Noise = Random.bounded(48);
            Line[x] =
                qRgb((x / 8 + Seed * 20 + Noise) & 255, (y / 5 + Noise) & 255, ((x + y) / 12 + Noise) & 255);
        }
    }
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i)
    {
        Painter.setBrush(QColor::fromHsv(Random.bounded(360), 200, 220));
        Painter.drawEllipse(QPoint(Random.bounded(1920), Random.bounded(1080)), 30 + Random.bounded(200),
                            30 + Random.bounded(200));
    }
    return Image;
}

bool WriteWav(const QString& Path, int Milliseconds)
{
    const int Rate = 44100;
    // 500 ms at 44100 Hz gives 22050 samples.
    const quint32 Samples = Rate * Milliseconds / 1000;
    QByteArray Data;
    QDataStream Stream(&Data, QIODevice::WriteOnly);
    Stream.setByteOrder(QDataStream::LittleEndian);
    Stream.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus 2 bytes per 16-bit
    // mono sample.
    Stream << quint32(36 + Samples * 2);
    Stream.writeRawData("WAVEfmt ", 8);
    // fmt chunk: 16 bytes long, PCM (1), one channel, the rate, byte rate rate * 2, block align 2,
    // 16 bits per sample.
    Stream << quint32(16) << quint16(1) << quint16(1) << quint32(Rate) << quint32(Rate * 2) << quint16(2)
           << quint16(16);
    Stream.writeRawData("data", 4);
    Stream << quint32(Samples * 2);
    for (quint32 i = 0; i < Samples; ++i)
        Stream << qint16(6000 * std::sin(i * 0.05));
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Data) == Data.size();
}

void FolderLoading()
{
    QTemporaryDir Dir;
    if (!Dir.isValid())
    {
        Out << "loading: no temporary folder\n";
        return;
    }
    QStringList Pictures;
    for (int i = 0; i < 40; ++i)
    {
        // Two-digit, zero-padded names: picture00.jpg to picture39.jpg.
        const QString Path = Dir.filePath(QString("picture%1.jpg").arg(i, 2, 10, QChar('0')));
        PhotoLike(i).save(Path, "JPG", 90);
        Pictures << Path;
    }
    for (int i = 0; i < 10; ++i)
        WriteWav(Dir.filePath(QString("sound%1.wav").arg(i)), 500);

    // The plain decode and SetFolder take turns within each round, so both run under similar
    // machine load; the best round of each is reported.
    const int Rounds = 3;
    std::vector<double> Plain, Loaded;
    for (int Round = 0; Round < Rounds; ++Round)
    {
        QElapsedTimer Clock;
        Clock.start();
        qint64 Pixels = 0;
        for (const QString& Path : Pictures)
        {
            QImageReader Reader(Path);
            // The byte sizes are summed only to tell whether any picture decoded: 0 means none
            // did.
            Pixels += Reader.read().sizeInBytes();
        }
        Plain.push_back(Clock.nsecsElapsed() / 1e6);
        if (Pixels == 0)
            Out << "loading: pictures did not decode\n";

        // The player is constructed before the clock restarts, so only SetFolder itself is timed.
        SlideshowPlayer Player;
        Clock.restart();
        Player.SetFolder(Dir.path());
        Loaded.push_back(Clock.nsecsElapsed() / 1e6);
        // A folder that loads short would make the time meaningless, so the counts are reported.
        if (Player.Images.size() != 40 || Player.Sounds.size() != 10)
            Out << "loading: SetFolder loaded " << Player.Images.size() << " pictures and "
                << Player.Sounds.size() << " sounds\n";
    }
    const double BestPlain = *std::min_element(Plain.begin(), Plain.end());
    const double BestLoaded = *std::min_element(Loaded.begin(), Loaded.end());
    Out << "loading: 40 full-HD JPEG pictures + 10 wav files, best of " << Rounds << " rounds, "
        << QThread::idealThreadCount() << " cores\n";
    Out << QString("  plain QImageReader decode, one after another: %1 ms\n").arg(BestPlain, 0, 'f', 1);
    // A ratio below 1 means SetFolder beat the plain decode, e.g. 400 ms against 800 ms gives
    // 0.50.
    Out << QString(
               "  SetFolder (pictures to pixmaps, sounds preloaded): %1 ms (%2 x the plain decode; target <= "
               "1)\n")
               .arg(BestLoaded, 0, 'f', 1)
               .arg(BestLoaded / BestPlain, 0, 'f', 2);
}

// Mean milliseconds of Rounds overlay updates, each after Change(i).
template <typename Func> double MeanUpdateMs(SlideshowPlayer& Player, int Rounds, Func Change)
{
    QElapsedTimer Clock;
    Clock.start();
    for (int i = 0; i < Rounds; ++i)
    {
        Change(i);
        Player.UpdateOverlays();
    }
    // Change(i) runs inside the timed span too; 500 rounds in 250 ms give 0.5 ms.
    return Clock.nsecsElapsed() / 1e6 / Rounds;
}

void TextMoves()
{
    QWidget Host;
    Host.setGeometry(0, 0, 1920, 1080);
    auto* Display = new ImageLabel(&Host);
    Display->setGeometry(Host.rect());
    // The label gets the full 1920 x 1080 area, so the text is drawn at a realistic size.
    Host.show();
    for (const int Points : {200, 1000})
    {
        SlideshowPlayer Player;
        Player.SetDisplay(Display, nullptr);
        Player.StartRun();
        // Written as Points * 1000, the same scale as $TEXT_X and $TEXT_Y below: 200 pt is stored
        // as 200000.
        Variables::Set("$TEXT_SIZE", Points * 1000);
        Player.SetText("Score 10");
        // The layout count is taken before the moves; if it is unchanged afterwards, moving never
        // laid the text out again.
        const int Layouts = Player.TextLayouts;

        // 1000 pt updates are far slower, so fewer rounds keep the run short.
        const int Moves = Points >= 1000 ? 50 : 500;
        const double MoveMs = MeanUpdateMs(Player, Moves,
                                           [](int i)
                                           {
                                               // Positions cycle through 400 x 300 places: i = 450
                                               // moves to (50, 150), times 1000.
                                               Variables::Set("$TEXT_X", (i % 400) * 1000);
                                               Variables::Set("$TEXT_Y", (i % 300) * 1000);
                                           });
        const bool OnlyMoved = Player.TextLayouts == Layouts;
        const int Changes = Points >= 1000 ? 5 : 20;
        const double ChangeMs =
            MeanUpdateMs(Player, Changes, [&](int i) { Player.SetText(QString("Score %1").arg(11 + i)); });
        Out << QString("text at %1 pt: %2 ms per moved update (%3 moves%4; target at 200 pt: < 1 ms), "
                       "%5 ms per changed text (%6 changes)\n")
                   .arg(Points)
                   .arg(MoveMs, 0, 'f', 3)
                   .arg(Moves)
                   .arg(OnlyMoved ? "" : ", laid out again!")
                   .arg(ChangeMs, 0, 'f', 2)
                   .arg(Changes);
        // Flushed per size, so the 200 pt line appears before the slow 1000 pt run.
        Out.flush();
    }
}
} // namespace

int main(int argc, char* argv[])
{
    // Falls back to the offscreen platform only when the caller set none, so the run needs no
    // display; QApplication rather than QCoreApplication because TextMoves creates widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TimingAccuracy();
    // Each section's figures are flushed before the next, slower section starts, so they show up
    // as soon as they are ready.
    Out.flush();
    FolderLoading();
    Out.flush();
    TextMoves();
    return 0;
}
