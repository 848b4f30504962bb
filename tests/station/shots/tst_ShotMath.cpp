/*
 * Checks the free functions of ShotMath one by one with data-driven rows. These cover the flight
 * time from velocity and distance, the delay that the flight time and camera delay give, the hit's
 * frame and time from a playback position, the clamped shifted time, the countdown steps, relative
 * picture coordinates, the marker's corner, and the texts for times and names. The countdown test
 * drives NextCountdownStep in a loop and feeds each step's Remaining into the next call, as a
 * caller would.
 */
#include "player/ShotMath.h"

#include <QtTest>

#include <cmath>

using namespace ShotMath;

// Shots during playback in numbers: flight time and the delay a shot waits or is shifted by, the
// hit's frame and media time for both back ends, the countdown steps, where a hit lies on the
// picture, the marker's place and how a hit line reads.
class tst_ShotMath : public QObject
{
    Q_OBJECT

private slots:
    void flightTime_data();
    void flightTime();
    void shotDelay_data();
    void shotDelay();
    void hitFrameAndTime_data();
    void hitFrameAndTime();
    void shiftedTime_data();
    void shiftedTime();
    void countdown_data();
    void countdown();
    void countdownText();
    void relativeRoundTrip_data();
    void relativeRoundTrip();
    void markerTopLeft_data();
    void markerTopLeft();
    void videoTimeText_data();
    void videoTimeText();
    void slideshowTimeText_data();
    void slideshowTimeText();
    void fittedNameWidth_data();
    void fittedNameWidth();
    void fitName_data();
    void fitName();
};

void tst_ShotMath::flightTime_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<int>("velocity");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("ms");

    // The flight time is distance over velocity in ms: 100 m / 500 m/s = 200 ms. For 25 / 380 the
    // exact value is 65.79 ms, which is cut to 65, not rounded.
    QTest::newRow("100 m at 500 m/s") << true << 500 << 100 << 200;
    QTest::newRow("25 m at 380 m/s, cut") << true << 380 << 25 << 65;
    QTest::newRow("25 m at 800 m/s") << true << 800 << 25 << 31;
    // Switching the velocity off, or giving a zero or negative velocity or distance, always gives
    // 0.
    QTest::newRow("velocity box off") << false << 500 << 100 << 0;
    QTest::newRow("distance 0") << true << 500 << 0 << 0;
    QTest::newRow("velocity 0") << true << 0 << 100 << 0;
    QTest::newRow("negative velocity") << true << -500 << 100 << 0;
    QTest::newRow("negative distance") << true << 500 << -100 << 0;
    QTest::newRow("longest: 1000 m at 100 m/s") << true << 100 << 1000 << 10000;
    // 1 m/s over INT_MAX metres would be INT_MAX x 1000 ms, and the result is expected to stop at
    // INT_MAX.
    QTest::newRow("huge distance stays in range") << true << 1 << 2147483647 << 2147483647;
}

void tst_ShotMath::flightTime()
{
    QFETCH(bool, use);
    QFETCH(int, velocity);
    QFETCH(int, distance);
    QFETCH(int, ms);
    QCOMPARE(FlightTimeMs(use, velocity, distance), ms);
}

void tst_ShotMath::shotDelay_data()
{
    QTest::addColumn<int>("flight");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("useDelay");
    QTest::addColumn<int>("cameraDelay");
    QTest::addColumn<int>("delay");

    // A camera shot with the delay switched on subtracts the camera delay from the flight time:
    // 200 - 120 = 80. A click, or a delay that is switched off, keeps the flight time.
    QTest::newRow("camera shot, 200 - 120") << 200 << true << true << 120 << 80;
    QTest::newRow("click ignores the camera delay") << 200 << false << true << 120 << 200;
    QTest::newRow("camera delay switched off") << 200 << true << false << 120 << 200;
    // Negative results are kept, not clamped: 31 - 120 = -89 and 0 - 120 = -120.
    QTest::newRow("31 - 120 goes back in time") << 31 << true << true << 120 << -89;
    QTest::newRow("no flight time, camera shot") << 0 << true << true << 120 << -120;
    QTest::newRow("even") << 120 << true << true << 120 << 0;
}

void tst_ShotMath::shotDelay()
{
    QFETCH(int, flight);
    QFETCH(bool, camera);
    QFETCH(bool, useDelay);
    QFETCH(int, cameraDelay);
    QFETCH(int, delay);
    QCOMPARE(ShotDelayMs(flight, camera, useDelay, cameraDelay), delay);
}

void tst_ShotMath::hitFrameAndTime_data()
{
    QTest::addColumn<double>("pos");
    QTest::addColumn<int>("delay");
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("timeMs");

    // At 25 fps a frame lasts 40 ms. -89 ms is -2.225 frames, and 250 - 2.225 = 247.775 is
    // expected to become frame 247, which starts at 247 x 40 = 9880 ms.
    QTest::newRow("-89 ms at 25 fps from 250") << 250.0 << -89 << 25.0 << 247 << 9880;
    QTest::newRow("no delay") << 250.0 << 0 << 25.0 << 250 << 10000;
    QTest::newRow("fractional position is cut first") << 250.9 << 0 << 25.0 << 250 << 10000;
    // 1 - 12.5 frames lies below zero and is held at frame 0.
    QTest::newRow("before the start: frame 0") << 1.0 << -500 << 25.0 << 0 << 0;
    // Frame 97 at 29.97 fps starts at 97 / 29.97 x 1000 = 3236.57 ms, which rounds to 3237.
    QTest::newRow("29.97 fps rounds the time") << 100.0 << -100 << 29.97 << 97 << 3237;
    QTest::newRow("positive delay moves on") << 10.0 << 80 << 25.0 << 12 << 480;
    // With fps 0 the delay cannot be turned into frames, so the cut position is kept as the frame
    // and its time is 0.
    QTest::newRow("no frame rate keeps the frame") << 42.0 << -89 << 0.0 << 42 << 0;
    QTest::newRow("not a number") << std::nan("") << -89 << 25.0 << 0 << 0;
}

void tst_ShotMath::hitFrameAndTime()
{
    QFETCH(double, pos);
    QFETCH(int, delay);
    QFETCH(double, fps);
    QFETCH(int, frame);
    QFETCH(int, timeMs);
    const int f = HitFrame(pos, delay, fps);
    QCOMPARE(f, frame);
    QCOMPARE(FrameTimeMs(f, fps), timeMs);
}

void tst_ShotMath::shiftedTime_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("delay");
    QTest::addColumn<qint64>("shifted");

    // The delay is added and the result clamped at 0: 10000 - 89 = 9911, while 50 - 89 becomes 0.
    // An unknown time of -1 also becomes 0.
    QTest::newRow("back") << qint64(10000) << -89 << qint64(9911);
    QTest::newRow("clamped at the start") << qint64(50) << -89 << qint64(0);
    QTest::newRow("unknown time") << qint64(-1) << 0 << qint64(0);
    QTest::newRow("no delay") << qint64(1234) << 0 << qint64(1234);
}

void tst_ShotMath::shiftedTime()
{
    QFETCH(qint64, time);
    QFETCH(int, delay);
    QFETCH(qint64, shifted);
    QCOMPARE(ShiftedTimeMs(time, delay), shifted);
}

void tst_ShotMath::countdown_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QList<int>>("numbers"); // shown in this order
    QTest::addColumn<int>("totalMs");        // from the first step to the resuming one
    QTest::addColumn<int>("steps");          // the resuming step included

    // steps counts every call, the final resuming one included, and a fractional part adds one
    // step without a number. So 3.5 s gives 3, 2, 1, a 500 ms step and the resume, five steps in
    // all, while 3.0 s gives four.
    QTest::newRow("3.5 s") << 3.5 << QList<int>{3, 2, 1} << 3500 << 5;
    QTest::newRow("3.0 s") << 3.0 << QList<int>{3, 2, 1} << 3000 << 4;
    QTest::newRow("0.2 s") << 0.2 << QList<int>{} << 200 << 2;
    QTest::newRow("1.2 s keeps its last 200 ms") << 1.2 << QList<int>{1} << 1200 << 3;
    QTest::newRow("30 s") << 30.0 << QList<int>{30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                                15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1}
                          << 30000 << 31;
    // -1 and 0 resume on the first call, with nothing shown and no time elapsed.
    QTest::newRow("cancelled (-1): resumes at once") << -1.0 << QList<int>{} << 0 << 1;
    QTest::newRow("0: resumes at once") << 0.0 << QList<int>{} << 0 << 1;
}

void tst_ShotMath::countdown()
{
    QFETCH(double, seconds);
    QFETCH(QList<int>, numbers);
    QFETCH(int, totalMs);
    QFETCH(int, steps);

    QList<int> shown;
    int elapsed = 0;
    int count = 0;
    double remaining = seconds;
    for (;;)
    {
        // Stops a sequence that never resumes. 100 calls is far above the 31 steps of the longest
        // row.
        QVERIFY(count < 100);
        const CountdownStep step = NextCountdownStep(remaining);
        ++count;
        if (step.ShowNumber)
            shown << step.Number;
        if (step.Resume)
        {
            // The resuming step carries NextInMs -1. Every other step carries a positive wait, and
            // these waits are summed into the total.
            QCOMPARE(step.NextInMs, -1);
            break;
        }
        QVERIFY(step.NextInMs > 0);
        elapsed += step.NextInMs;
        remaining = step.Remaining;
    }
    QCOMPARE(shown, numbers);
    QCOMPARE(elapsed, totalMs);
    QCOMPARE(count, steps);
}

void tst_ShotMath::countdownText()
{
    // The label and the number are joined by three dots, with no blanks.
    QCOMPARE(CountdownText(QStringLiteral("Pause"), 3), QStringLiteral("Pause...3"));
    QCOMPARE(CountdownText(QStringLiteral("Bereit"), 1), QStringLiteral("Bereit...1"));
}

void tst_ShotMath::relativeRoundTrip_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QPointF>("relative");

    // Left and top edges map to 0, and left + width maps to 1: (300 - 100) / 200 = 1, so the right
    // edge gives 1 rather than falling outside.
    QTest::newRow("top-left") << QPointF(100, 50) << QRect(100, 50, 200, 100) << QPointF(0, 0);
    QTest::newRow("middle") << QPointF(200, 100) << QRect(100, 50, 200, 100) << QPointF(0.5, 0.5);
    QTest::newRow("right edge counts in") << QPointF(300, 150) << QRect(100, 50, 200, 100) << QPointF(1, 1);
    // Points outside the picture give values beyond 0..1 without clamping: (0 - 100) / 200 = -0.5.
    QTest::newRow("outside") << QPointF(0, 0) << QRect(100, 50, 200, 100) << QPointF(-0.5, -0.5);
}

void tst_ShotMath::relativeRoundTrip()
{
    QFETCH(QPointF, point);
    QFETCH(QRect, picture);
    QFETCH(QPointF, relative);
    QCOMPARE(RelativeToPicture(point, picture), relative);
    QCOMPARE(FromRelative(relative, picture), point);
    // The same hit in a picture shown twice as large lands on the same picture point.
    const QRect larger(picture.topLeft() * 2, picture.size() * 2);
    // In the middle row, (200, 100) in the doubled picture maps to (100, 50) x 2 + (200, 100) =
    // (400, 200).
    QCOMPARE(FromRelative(relative, larger), (point - picture.topLeft()) * 2 + larger.topLeft());
}

void tst_ShotMath::markerTopLeft_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QPoint>("topLeft");

    // The corner is the centre minus half the size, cut to integers: 100 - 40 / 2 = 80. The odd
    // size 41 and the fraction 100.7 also both give 80.
    QTest::newRow("even size") << 100.0 << 200.0 << 40 << 40 << QPoint(80, 180);
    QTest::newRow("odd size: half cut") << 100.0 << 200.0 << 41 << 41 << QPoint(80, 180);
    QTest::newRow("fraction cut") << 100.7 << 200.7 << 40 << 40 << QPoint(80, 180);
}

void tst_ShotMath::markerTopLeft()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QPoint, topLeft);
    QCOMPARE(MarkerTopLeft(x, y, w, h), topLeft);
}

void tst_ShotMath::videoTimeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");

    // Milliseconds are split into whole seconds and a three-digit part after a decimal comma, so
    // 12005 ms gives "12,005s". Seconds are not grouped into minutes, so an hour reads
    // "3600,050s".
    QTest::newRow("12 005 ms is padded") << qint64(12005) << QStringLiteral("12,005s");
    QTest::newRow("12 500 ms") << qint64(12500) << QStringLiteral("12,500s");
    QTest::newRow("0") << qint64(0) << QStringLiteral("0,000s");
    QTest::newRow("9880") << qint64(9880) << QStringLiteral("9,880s");
    QTest::newRow("an hour") << qint64(3600050) << QStringLiteral("3600,050s");
    // -1 reads as dashes in the same shape.
    QTest::newRow("unknown time") << qint64(-1) << QStringLiteral("-,---s");
}

void tst_ShotMath::videoTimeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(VideoTimeText(ms), text);
}

void tst_ShotMath::slideshowTimeText_data()
{
    QTest::addColumn<bool>("has");
    QTest::addColumn<int>("runtime");
    QTest::addColumn<QString>("text");

    // Without a script time the text is "0". Otherwise it shows seconds with up to six significant
    // digits and no trailing zeros: 12345 ms gives "12.345" and 1234567 ms gives "1234.57".
    QTest::newRow("missing") << false << 0 << QStringLiteral("0");
    QTest::newRow("whole seconds") << true << 12000 << QStringLiteral("12");
    QTest::newRow("fraction") << true << 12345 << QStringLiteral("12.345");
    QTest::newRow("six digits") << true << 1234567 << QStringLiteral("1234.57");
}

void tst_ShotMath::slideshowTimeText()
{
    QFETCH(bool, has);
    QFETCH(int, runtime);
    QFETCH(QString, text);
    QCOMPARE(SlideshowTimeText(has, runtime), text);
}

void tst_ShotMath::fittedNameWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("advance");
    QTest::addColumn<int>("timeLength");
    QTest::addColumn<int>("n");

    // At 75 px per ten characters, 300 px fits 40 characters. The time's length and three more are
    // taken off: 40 - 7 - 3 = 30, and 33 for a length of 4.
    QTest::newRow("300 px, 75 px per ten X") << 300 << 75 << 7 << 40 - 7 - 3;
    QTest::newRow("BILD") << 300 << 75 << 4 << 33;
    // 20 px fits 2 characters, and 2 - 7 - 3 = -8 comes back unclamped. An advance of 0 gives 0.
    QTest::newRow("narrow list: nothing left") << 20 << 75 << 7 << -8;
    QTest::newRow("no font metrics") << 300 << 0 << 7 << 0;
}

void tst_ShotMath::fittedNameWidth()
{
    QFETCH(int, width);
    QFETCH(int, advance);
    QFETCH(int, timeLength);
    QFETCH(int, n);
    QCOMPARE(FittedNameWidth(width, advance, timeLength), n);
}

void tst_ShotMath::fitName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("fitted");

    // FitName pads with blanks or cuts the name to exactly n characters, and a zero or negative n
    // gives an empty string. fitName checks this with the size qMax(0, n).
    QTest::newRow("padded") << QStringLiteral("a.mp4") << 8 << QStringLiteral("a.mp4   ");
    QTest::newRow("cut") << QStringLiteral("Clip 1.mp4") << 4 << QStringLiteral("Clip");
    QTest::newRow("exact") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
    QTest::newRow("negative") << QStringLiteral("abc") << -5 << QString();
}

void tst_ShotMath::fitName()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(QString, fitted);
    QCOMPARE(FitName(name, n), fitted);
    QCOMPARE(FitName(name, n).size(), qMax(0, n));
}

// Runs the tests without creating an application object, since each function checked here takes
// and returns plain values.
QTEST_APPLESS_MAIN(tst_ShotMath)
#include "tst_ShotMath.moc"
