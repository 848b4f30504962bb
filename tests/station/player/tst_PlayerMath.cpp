/*
 * Tests the pure arithmetic in PlayerMath without a QApplication, which is why it uses
 * QTEST_APPLESS_MAIN. Most cases are table-driven: each _data method lists inputs and the exact
 * expected result, and the matching slot fetches one row and compares. The FrameSchedule cases
 * instead simulate a timer with a nanosecond clock held in a local variable. Each loop asks
 * DelayToNextFrameMs for the wait, advances the clock by it, reports the frame through FrameShown,
 * TickDone or WorkTaken, and compares the time against FrameDueNs for the frame that was due.
 */
#include "player/PlayerMath.h"

#include <QtTest>

using namespace PlayerMath;

// The player's arithmetic: the picture rectangle, play rate, decoder pacing, frame sizes, time
// texts and seeking.
class tst_PlayerMath : public QObject
{
    Q_OBJECT

private slots:
    void pictureRect_data();
    void pictureRect();
    void playRate_data();
    void playRate();
    void interval_data();
    void interval();
    void scheduleAveragesTheExactRate_data();
    void scheduleAveragesTheExactRate();
    void scheduleStretchesAfterAStall();
    void tickHeldUpDuringItsWorkRestarts();
    void scheduleFiresEarlyByTheWork_data();
    void scheduleFiresEarlyByTheWork();
    void oneSlowTickMovesNoLaterFrame();
    void scheduleWithoutRate();
    void frameSize_data();
    void frameSize();
    void shownFrameSize_data();
    void shownFrameSize();
    void timeText_data();
    void timeText();
    void position_data();
    void position();
    void seekFrames_data();
    void seekFrames();
    void frameForMs_data();
    void frameForMs();
    void vlcSeekTarget_data();
    void vlcSeekTarget();
    void vlcTimeEstimate_data();
    void vlcTimeEstimate();
};

void tst_PlayerMath::pictureRect_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("rect");

    // A height-limited fit: 1000 high becomes 1080, so 500 wide becomes 540, centred at (1920 -
    // 540) / 2 = 690, with the right edge at 690 + 540 - 1 = 1229.
    QTest::newRow("tall source, height-limited")
        << QSize(500, 1000) << QSize(1920, 1080) << QRect(QPoint(690, 0), QPoint(1229, 1079));
    // Width-limited: 1920 x 960, centred at y = 60, bottom edge 60 + 960 - 1 = 1019.
    QTest::newRow("wide source, width-limited")
        << QSize(1000, 500) << QSize(1920, 1080) << QRect(QPoint(0, 60), QPoint(1919, 1019));
    // 996 x 1080 / 1920 = 560.25, truncated to 560; y = (996 - 560) / 2 = 218 and bottom = 218 +
    // 560 - 1 = 777.
    QTest::newRow("16:9 in a 996 square")
        << QSize(1920, 1080) << QSize(996, 996) << QRect(QPoint(0, 218), QPoint(995, 777));
    QTest::newRow("same aspect fills") << QSize(1280, 720) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
    // A 1 x 1 source in 10 x 20 is 10 x 10, centred at y = 5, bottom edge 14.
    QTest::newRow("1 x 1 source") << QSize(1, 1) << QSize(10, 20) << QRect(QPoint(0, 5), QPoint(9, 14));
    QTest::newRow("null source") << QSize() << QSize(1920, 1080) << QRect();
    QTest::newRow("zero-width source") << QSize(0, 100) << QSize(1920, 1080) << QRect();
    QTest::newRow("zero-height source") << QSize(100, 0) << QSize(1920, 1080) << QRect();
    QTest::newRow("empty area") << QSize(100, 100) << QSize(0, 0) << QRect();
    QTest::newRow("negative area") << QSize(100, 100) << QSize(-4, 10) << QRect();
}

void tst_PlayerMath::pictureRect()
{
    QFETCH(QSize, source);
    QFETCH(QSize, area);
    QFETCH(QRect, rect);
    const QRect result = PictureRect(source, area);
    QCOMPARE(result, rect);
    // The null rows must come back as a default rectangle, whose right edge is -1, not as an empty
    // rectangle placed elsewhere.
    if (rect.isNull())
        QCOMPARE(result.right(), -1);
}

void tst_PlayerMath::playRate_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");

    // The slider value is quarters of normal speed: value 4 is 1.0 and value 8 is 2.0; the text is
    // "x" followed by two decimals.
    QTest::newRow("1") << 1 << 0.25 << "x0.25";
    QTest::newRow("4, the default") << 4 << 1.0 << "x1.00";
    QTest::newRow("5") << 5 << 1.25 << "x1.25";
    QTest::newRow("8") << 8 << 2.0 << "x2.00";
}

void tst_PlayerMath::playRate()
{
    QFETCH(int, value);
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(PlayRateForSlider(value), rate);
    QCOMPARE(PlayRateText(PlayRateForSlider(value)), text);
}

void tst_PlayerMath::interval_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("ms");

    // The interval is 1000 / (fps x rate) ms truncated: 40 at 25 fps, 160 at 0.25, 16 for 16.67 at
    // 60 fps, 33 for 33.37 at 29.97. A zero, negative or NaN value gives -1.
    QTest::newRow("25 fps at 1.0") << 1.0 << 25.0 << 40;
    QTest::newRow("25 fps at 0.25") << 0.25 << 25.0 << 160;
    QTest::newRow("25 fps at 2.0") << 2.0 << 25.0 << 20;
    QTest::newRow("60 fps truncates") << 1.0 << 60.0 << 16;
    QTest::newRow("29.97 fps truncates") << 1.0 << 29.97 << 33;
    QTest::newRow("fps 0: no interval") << 1.0 << 0.0 << -1;
    QTest::newRow("negative fps: no interval") << 1.0 << -25.0 << -1;
    QTest::newRow("rate 0: no interval") << 0.0 << 25.0 << -1;
    QTest::newRow("NaN fps: no interval") << 1.0 << qQNaN() << -1;
}

void tst_PlayerMath::interval()
{
    QFETCH(double, rate);
    QFETCH(double, fps);
    QFETCH(int, ms);
    QCOMPARE(DecoderIntervalMs(rate, fps), ms);
    // FramePeriodNs must be positive exactly when an interval exists.
    QCOMPARE(FramePeriodNs(rate, fps) > 0, ms >= 0);
}

void tst_PlayerMath::scheduleAveragesTheExactRate_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<double>("rate");

    QTest::newRow("25") << 25.0 << 1.0;
    // The exact NTSC rate, whose period is not a whole number of milliseconds.
    QTest::newRow("29.97") << 30000 / 1001.0 << 1.0;
    QTest::newRow("60") << 60.0 << 1.0;
    QTest::newRow("25 at 0.25") << 25.0 << 0.25;
    QTest::newRow("25 at 2.0") << 25.0 << 2.0;
}

// A timer that fires exactly at the delays asked for shows ten minutes of frames in ten minutes.
void tst_PlayerMath::scheduleAveragesTheExactRate()
{
    QFETCH(double, fps);
    QFETCH(double, rate);
    FrameSchedule schedule;
    // A start far from zero, so the schedule cannot depend on the clock starting at 0.
    qint64 now = 5'000'000'000;
    const qint64 start = now;
    QVERIFY(StartSchedule(schedule, rate, fps, now));
    // Ten minutes of frames, for example 15000 at 25 fps.
    const int frames = int(600 * fps);
    for (int i = 0; i < frames; ++i)
    {
        const int delay = DelayToNextFrameMs(schedule, now);
        QVERIFY(delay >= 0);
        // Delays come back in whole milliseconds; the check below holds only if the schedule
        // corrects the rounding on each frame instead of letting it add up.
        now += qint64(delay) * 1'000'000;
        // Each frame is shown within half a millisecond of its exact time.
        QVERIFY(qAbs(now - FrameDueNs(schedule, schedule.Frames + 1)) <= 500'000);
        FrameShown(schedule, now);
    }
    const double played = (now - start) / 1e9;
    // After all frames, playing time must equal 600 / rate seconds within 1 ms, for example 2400 s
    // at rate 0.25.
    QVERIFY2(qAbs(played - 600 / rate) < 0.001, qPrintable(QString::number(played)));
}

void tst_PlayerMath::scheduleStretchesAfterAStall()
{
    FrameSchedule schedule;
    qint64 now = 0;
    QVERIFY(StartSchedule(schedule, 1.0, 25.0, now));
    now += qint64(DelayToNextFrameMs(schedule, now)) * 1'000'000;
    FrameShown(schedule, now);
    // The first frame shown on time: the next one follows one 40 ms period later.
    QCOMPARE(DelayToNextFrameMs(schedule, now), 40);

    // Shown half a second late: the next frame follows one period later, not at once.
    now += 540'000'000;
    FrameShown(schedule, now);
    QCOMPARE(DelayToNextFrameMs(schedule, now), 40);

    // A little late is made up.
    now += 45'000'000;
    FrameShown(schedule, now);
    QCOMPARE(DelayToNextFrameMs(schedule, now), 35);
}

void tst_PlayerMath::tickHeldUpDuringItsWorkRestarts()
{
    // The tick fired on time, but its frame reached the screen 100 ms later: the next frame follows
    // one period after it, not at once (a burst of frames to catch up).
    FrameSchedule schedule;
    qint64 now = 0;
    QVERIFY(StartSchedule(schedule, 1.0, 25.0, now));
    // The first tick is due one period after the start, at 40 ms.
    const qint64 fired = now + qint64(DelayToNextFrameMs(schedule, now)) * 1'000'000;
    QCOMPARE(fired, qint64(40'000'000));
    now = fired + 100'000'000;
    // Finishing 100 ms after firing restarts the frame count at 0 instead of counting the frame.
    TickDone(schedule, fired, now);
    QCOMPARE(schedule.Frames, qint64(0));
    // Fires early by at most half a period of the learned work.
    QCOMPARE(DelayToNextFrameMs(schedule, now), 20);

    // A short tick on time keeps counting.
    now += 20'000'000;
    TickDone(schedule, now, now + 5'000'000);
    // A 5 ms tick fired on time is counted, so Frames becomes 1.
    QCOMPARE(schedule.Frames, qint64(1));
}

void tst_PlayerMath::scheduleFiresEarlyByTheWork_data()
{
    QTest::addColumn<double>("workMs");
    QTest::addColumn<double>("shownLateMs"); // once the work is learned

    QTest::newRow("none") << 0.0 << 0.0;
    // 9 ms of work is under half of the 40 ms period, so firing 9 ms early shows every frame on
    // time.
    QTest::newRow("a 1080p tick") << 9.0 << 0.0;
    // More than half a period is not made up: a tick never fires a whole frame early.
    QTest::newRow("longer than half a period") << 30.0 << 10.0;
}

// A timer that fires at the delays asked for, and a tick that takes workMs from firing to showing.
void tst_PlayerMath::scheduleFiresEarlyByTheWork()
{
    QFETCH(double, workMs);
    QFETCH(double, shownLateMs);
    const qint64 work = qint64(workMs * 1e6);
    FrameSchedule schedule;
    qint64 now = 0;
    QVERIFY(StartSchedule(schedule, 1.0, 25.0, now));
    for (int i = 0; i < 100; ++i)
    {
        const qint64 fired = now + qint64(DelayToNextFrameMs(schedule, now)) * 1'000'000;
        const qint64 shown = fired + work;
        const qint64 due = FrameDueNs(schedule, schedule.Frames + 1);
        // The frame is reported at its firing time, and the work is learned separately through
        // WorkTaken.
        FrameShown(schedule, fired);
        WorkTaken(schedule, work);
        // The first frames come late while the work is learned.
        if (i > 2)
            QVERIFY2(qAbs((shown - due) / 1e6 - shownLateMs) <= 0.5, qPrintable(QString::number(i)));
        now = shown;
    }
    // Every tick in this loop counts as a shown frame, none as a restart.
    QCOMPARE(schedule.Frames, qint64(100));
}

void tst_PlayerMath::oneSlowTickMovesNoLaterFrame()
{
    // A tick held up once (a page drawn, the machine standing still) is no reason to fire the
    // following ones earlier: they would show their frames before they are due.
    FrameSchedule schedule;
    qint64 now = 0;
    // Rate 0.25 at 25 fps gives a 160 ms period; ticks 10 and 25 take 60 ms instead of 5 ms.
    QVERIFY(StartSchedule(schedule, 0.25, 25.0, now));
    for (int i = 0; i < 40; ++i)
    {
        const qint64 work = (i == 10 || i == 25) ? 60'000'000 : 5'000'000;
        const qint64 fired = now + qint64(DelayToNextFrameMs(schedule, now)) * 1'000'000;
        const qint64 due = FrameDueNs(schedule, schedule.Frames + 1);
        FrameShown(schedule, fired);
        WorkTaken(schedule, work);
        // The two slow ticks are skipped; every other frame must still show within 0.5 ms of its
        // time, so one spike must not shift the learned work.
        if (i > 2 && i != 10 && i != 25)
            QVERIFY2(qAbs((fired + work - due) / 1e6) <= 0.5, qPrintable(QString::number(i)));
        now = fired + work;
    }
}

void tst_PlayerMath::scheduleWithoutRate()
{
    FrameSchedule schedule;
    // Without a frame rate the schedule refuses to start, asks for no delay, and FrameShown leaves
    // the count untouched.
    QVERIFY(!StartSchedule(schedule, 1.0, 0.0, 100));
    QCOMPARE(DelayToNextFrameMs(schedule, 100), -1);
    FrameShown(schedule, 200);
    QCOMPARE(schedule.Frames, qint64(0));
}

void tst_PlayerMath::frameSize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSize>("size");

    QTest::newRow("1080p") << 1920.0 << 1080.0 << QSize(1920, 1080);
    QTest::newRow("fractions truncated") << 640.9 << 480.2 << QSize(640, 480);
    QTest::newRow("4096 square is the limit") << 4096.0 << 4096.0 << QSize(4096, 4096);
    // A 60000 square is 3.6 billion pixels, capped to 4096 x 4096, the largest allowed square.
    QTest::newRow("60000 square capped") << 60000.0 << 60000.0 << QSize(4096, 4096);
    // The width is capped at 8192, and the height scales to 10 x 8192 / 60000 = 1.37, truncated to
    // 1.
    QTest::newRow("very wide capped by side") << 60000.0 << 10.0 << QSize(8192, 1);
    // 7680 x 4320 is about 33.2 million pixels; scaled by 0.711 it becomes 5461 x 3072 =
    // 16,776,192, just under 4096 x 4096.
    QTest::newRow("8K scaled down, aspect kept") << 7680.0 << 4320.0 << QSize(5461, 3072);
    QTest::newRow("zero width") << 0.0 << 480.0 << QSize();
    // Under one pixel truncates to zero, which is no size.
    QTest::newRow("below one") << 0.5 << 480.0 << QSize();
    QTest::newRow("negative") << -640.0 << 480.0 << QSize();
    QTest::newRow("infinite") << qInf() << 480.0 << QSize();
    QTest::newRow("NaN") << qQNaN() << 480.0 << QSize();
}

void tst_PlayerMath::frameSize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QSize, size);
    const QSize result = DecoderFrameSize(width, height);
    QCOMPARE(result, size);
    // An empty result is QSize(), whose height is -1, so the product is bounded at zero rather
    // than going negative.
    QVERIFY(qint64(result.width()) * qMax(0, result.height()) <= MaxFramePixels);
}

void tst_PlayerMath::shownFrameSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("shown");

    // Height-limited: 893 x 1920 / 1080 = 1587.6, truncated to 1587.
    QTest::newRow("1080p in a smaller label") << QSize(1920, 1080) << QSize(1588, 893) << QSize(1587, 893);
    QTest::newRow("small clip drawn up") << QSize(160, 120) << QSize(1440, 1080) << QSize(1440, 1080);
    // A label that has not been laid out yet has no area, so the source size is kept.
    QTest::newRow("label not laid out") << QSize(640, 480) << QSize(0, 0) << QSize(640, 480);
    QTest::newRow("nothing open") << QSize() << QSize(800, 600) << QSize();
    // A tall source fills the height: 1080 high makes 540 wide.
    QTest::newRow("tall in wide") << QSize(500, 1000) << QSize(1920, 1080) << QSize(540, 1080);
    // A source at the size cap is not drawn larger, even in a bigger area.
    QTest::newRow("beyond the cap keeps the source")
        << QSize(4096, 4096) << QSize(9000, 9000) << QSize(4096, 4096);
}

void tst_PlayerMath::shownFrameSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, available);
    QFETCH(QSize, shown);
    const QSize result = ShownFrameSize(source, available);
    QCOMPARE(result, shown);
    // The label keeps it as it is.
    if (!available.isEmpty() && !result.isEmpty() && result != source)
        QCOMPARE(result.scaled(available, Qt::KeepAspectRatio), result);
}

void tst_PlayerMath::timeText_data()
{
    QTest::addColumn<double>("frames");
    QTest::addColumn<double>("fps");
    QTest::addColumn<QString>("text");

    // 1625 / 25 = 65 s reads 1:05; 1624 frames are 64.96 s and read 1:04, so seconds truncate.
    QTest::newRow("65 s") << 1625.0 << 25.0 << "1:05";
    QTest::newRow("just below 65 s") << 1624.0 << 25.0 << "1:04";
    QTest::newRow("0 frames") << 0.0 << 25.0 << "0:00";
    QTest::newRow("10 minutes at 29.97") << 17982.0 << 29.97 << "10:00";
    // 17982 x 1001 / 30000 = 599.9994 s, yet it must read 10:00, so the conversion cannot simply
    // truncate such a value.
    QTest::newRow("10 minutes at 30000/1001") << 17982.0 << 30000 / 1001.0 << "10:00";
    QTest::newRow("10 minutes at 60") << 36000.0 << 60.0 << "10:00";
    // 93125 frames are 3725 s; the minutes run on to 62 instead of turning into hours.
    QTest::newRow("over an hour") << 25.0 * 3725 << 25.0 << "62:05";
}

void tst_PlayerMath::timeText()
{
    QFETCH(double, frames);
    QFETCH(double, fps);
    QFETCH(QString, text);
    QCOMPARE(TimeText(FramesToSeconds(frames, fps)), text);
}

void tst_PlayerMath::position_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("slider");
    QTest::addColumn<bool>("hasTimes");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("total");

    // The slider spans 0 to 1000, so position / count x 1000 gives 500 for 1500 of 3000.
    QTest::newRow("start") << 0.0 << 3000.0 << 25.0 << 0 << true << "0:00"
                           << "2:00";
    QTest::newRow("middle") << 1500.0 << 3000.0 << 25.0 << 500 << true << "1:00"
                            << "2:00";
    QTest::newRow("end") << 3000.0 << 3000.0 << 25.0 << 1000 << true << "2:00"
                         << "2:00";
    QTest::newRow("0 frames at 25 fps") << 0.0 << 0.0 << 25.0 << 0 << true << "0:00"
                                        << "0:00";
    // A position past the count is held at 1000 on the slider; the texts read 40 / 25 = 1.6 s as
    // 0:01 and 20 / 25 = 0.8 s as 0:00.
    QTest::newRow("past the count") << 40.0 << 20.0 << 25.0 << 1000 << true << "0:01"
                                    << "0:00";
    // Below 1 fps, times are not shown and only the slider moves: 5 of 10 frames gives 500.
    QTest::newRow("fps below 1: slider only") << 5.0 << 10.0 << 0.5 << 500 << false << ""
                                              << "";
    QTest::newRow("fps 0: slider only") << 0.0 << 0.0 << 0.0 << 0 << false << ""
                                        << "";
    // 35791394 minutes and 7 s are 2147483647 s, the largest int, so huge times stop there instead
    // of overflowing.
    QTest::newRow("huge count") << 1e300 << 1e300 << 25.0 << 1000 << true << "35791394:07"
                                << "35791394:07";
}

void tst_PlayerMath::position()
{
    QFETCH(double, position);
    QFETCH(double, count);
    QFETCH(double, fps);
    QFETCH(int, slider);
    QFETCH(bool, hasTimes);
    QFETCH(QString, current);
    QFETCH(QString, total);
    const DecoderPosition result = DecoderPositionFor(position, count, fps);
    QCOMPARE(result.Slider, slider);
    QCOMPARE(result.HasTimes, hasTimes);
    QCOMPARE(result.Current, current);
    QCOMPARE(result.Total, total);
}

void tst_PlayerMath::seekFrames_data()
{
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("start");

    // 500 / 1000 x 3000 = frame 1500; decoding starts 50 frames earlier, at 1450, and never before
    // 0.
    QTest::newRow("500 of 3000 frames") << 500 << 3000 << 1500 << 1450;
    QTest::newRow("near the start") << 10 << 3000 << 30 << 0;
    QTest::newRow("0") << 0 << 3000 << 0 << 0;
    QTest::newRow("1000") << 1000 << 3000 << 3000 << 2950;
    QTest::newRow("no frames") << 500 << 0 << 0 << 0;
    // 999 x 2000000000 does not fit in an int, yet the frame must come out as 1998000000.
    QTest::newRow("many frames do not overflow") << 999 << 2'000'000'000 << 1'998'000'000 << 1'997'999'950;
}

void tst_PlayerMath::seekFrames()
{
    QFETCH(int, slider);
    QFETCH(int, count);
    QFETCH(int, frame);
    QFETCH(int, start);
    QCOMPARE(FrameForSlider(slider, count), frame);
    QCOMPARE(SeekStartFrame(frame), start);
}

void tst_PlayerMath::frameForMs_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("frame");

    // Frames are ms x fps / 1000 rounded to the nearest: 29.97 gives 30, 1019 ms at 25 gives
    // 25.475 and so 25, and 1020 ms gives 25.5 and so 26. Negative times give 0, and fps 0 gives
    // -1.
    QTest::newRow("1 s at 30") << 30.0 << qint64(1000) << 30;
    QTest::newRow("1 s at 29.97") << 29.97 << qint64(1000) << 30;
    QTest::newRow("rounds to the nearest frame") << 25.0 << qint64(1019) << 25;
    QTest::newRow("rounds up from half") << 25.0 << qint64(1020) << 26;
    QTest::newRow("0 ms") << 25.0 << qint64(0) << 0;
    QTest::newRow("negative ms") << 25.0 << qint64(-1000) << 0;
    QTest::newRow("fps 0") << 0.0 << qint64(1000) << -1;
}

void tst_PlayerMath::frameForMs()
{
    QFETCH(double, fps);
    QFETCH(qint64, ms);
    QFETCH(int, frame);
    QCOMPARE(FrameForMs(fps, ms), frame);
}

void tst_PlayerMath::vlcSeekTarget_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("target");

    // Current time plus the step, held between 0 and the length; an unknown length of -1 sets no
    // upper bound, and -1 - 1000 is held at 0.
    QTest::newRow("forward") << qint64(5000) << qint64(60000) << qint64(1000) << qint64(6000);
    QTest::newRow("back") << qint64(5000) << qint64(60000) << qint64(-1000) << qint64(4000);
    QTest::newRow("before the start") << qint64(500) << qint64(60000) << qint64(-1000) << qint64(0);
    QTest::newRow("past the end") << qint64(59500) << qint64(60000) << qint64(1000) << qint64(60000);
    QTest::newRow("unknown length") << qint64(5000) << qint64(-1) << qint64(1000) << qint64(6000);
    QTest::newRow("nothing loaded") << qint64(-1) << qint64(-1) << qint64(-1000) << qint64(0);
}

void tst_PlayerMath::vlcSeekTarget()
{
    QFETCH(qint64, time);
    QFETCH(qint64, length);
    QFETCH(qint64, ms);
    QFETCH(qint64, target);
    QCOMPARE(VlcSeekTarget(time, length, ms), target);
}

void tst_PlayerMath::vlcTimeEstimate_data()
{
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<qint64>("since");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("estimate");

    // While playing, the estimate is the reported time plus the elapsed time times the rate: 1000
    // + 200 = 1200, or 1000 + 400 at 2.0. Paused, it stays at the reported time. It never goes
    // past the length, and with nothing reported it is 0.
    QTest::newRow("playing") << qint64(1000) << qint64(200) << 1.0 << true << qint64(60000) << qint64(1200);
    QTest::newRow("playing at 2.0") << qint64(1000) << qint64(200) << 2.0 << true << qint64(60000)
                                    << qint64(1400);
    QTest::newRow("paused") << qint64(1000) << qint64(200) << 1.0 << false << qint64(60000) << qint64(1000);
    QTest::newRow("not beyond the end")
        << qint64(59900) << qint64(200) << 1.0 << true << qint64(60000) << qint64(60000);
    QTest::newRow("nothing reported yet")
        << qint64(-1) << qint64(0) << 1.0 << true << qint64(-1) << qint64(0);
}

void tst_PlayerMath::vlcTimeEstimate()
{
    QFETCH(qint64, reported);
    QFETCH(qint64, since);
    QFETCH(double, rate);
    QFETCH(bool, playing);
    QFETCH(qint64, length);
    QFETCH(qint64, estimate);
    QCOMPARE(EstimateVlcTime(reported, since, rate, playing, length), estimate);
}

QTEST_APPLESS_MAIN(tst_PlayerMath)
#include "tst_PlayerMath.moc"
