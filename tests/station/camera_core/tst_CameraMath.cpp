/*
 * Table-driven checks of the CameraMath free functions, each data row giving inputs and the exact
 * expected result. SetPercent maps a slider percentage onto a driver range and returns the
 * percentage its chosen step stands for, and a sweep checks that feeding that back is stable. The
 * other tests cover the quadrant a click picks, the corner lines of the calibration, the delay and
 * threshold proposed from a timed brightness trace, fitting the 640 by 480 view onto a frame and
 * keeping the camera selection when the list changes.
 */
#include "camera/CameraMath.h"

#include <QtTest>

using namespace CameraMath;

// The camera page's and the calibration's arithmetic: driver steps from slider percentages, the
// corner a click chooses, the corner lines, the proposal from the brightness trace, the view fit
// and which camera stays selected when the list changes.
class tst_CameraMath : public QObject
{
    Q_OBJECT

private slots:
    void setPercent_data();
    void setPercent();
    void setPercentSettlesAfterOneCorrection();
    void cornerForClick_data();
    void cornerForClick();
    void cornerLines_data();
    void cornerLines();
    void brightnessJump_data();
    void brightnessJump();
    void fitCameraView_data();
    void fitCameraView();
    void cameraListIndex_data();
    void cameraListIndex();
};

// Value is v percent of max - min, rounded to the nearest step, plus min; Back is the percentage
// that step stands for. For example, 0..10 at 55 gives 5.5, which rounds to 6, and 6 of 10 shows
// as 60.
void tst_CameraMath::setPercent_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("back");

    QTest::newRow("10 steps, 55 rounds up") << 0 << 10 << 55 << 6 << 60;
    QTest::newRow("10 steps, 54 rounds down") << 0 << 10 << 54 << 5 << 50;
    // 20..30 at 55 takes the same 6 steps, which are added to min to give 26.
    QTest::newRow("10 steps from an offset") << 20 << 30 << 55 << 26 << 60;
    // -64..64 at 50 is 64 of 128 steps above -64, which is 0.
    QTest::newRow("signed range") << -64 << 64 << 50 << 0 << 50;
    QTest::newRow("whole range, 100") << -64 << 64 << 100 << 64 << 100;
    // 0 percent lands on min, 3, not on zero.
    QTest::newRow("whole range, 0") << 3 << 255 << 0 << 3 << 0;
    QTest::newRow("exact percent range") << 0 << 100 << 37 << 37 << 37;
    // 99 percent of 99 is 98.01, so the step is 98; 98 of 99 is 98.99 percent, which rounds back
    // to 99, so the slider stays.
    QTest::newRow("range 99 keeps 99") << 0 << 99 << 99 << 98 << 99;
    // 17 percent of 127 is 21.59, so the step is 22; 22 of 127 is 17.3 percent, which gives back
    // 17.
    QTest::newRow("range 127") << 0 << 127 << 17 << 22 << 17;
    // When max is not above min there is no step to choose: Value is 0 and Back is v unchanged.
    QTest::newRow("empty range: 0, no correction") << 5 << 5 << 40 << 0 << 40;
    QTest::newRow("inverted range: 0, no correction") << 9 << 1 << 40 << 0 << 40;
    // 33 percent of 9999 steps is 3299.67, rounded to 3300, plus min 1 gives 3301; 3300 of 9999 is
    // 33.003 percent, which gives back 33.
    QTest::newRow("large exposure range") << 1 << 10000 << 33 << 3301 << 33;
}

void tst_CameraMath::setPercent()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, v);
    QFETCH(int, value);
    QFETCH(int, back);
    const PercentStep step = SetPercent(min, max, v);
    QCOMPARE(step.Value, value);
    QCOMPARE(step.Back, back);
}

// The slider is set to Back and asks again: that second round must change nothing, else the
// slider creeps away from where the user put it.
void tst_CameraMath::setPercentSettlesAfterOneCorrection()
{
    // Every range width from 1 to 1100 at every whole percentage, offset by -7 so min is never
    // zero, is 111100 pairs of calls; the failure message names the range, v and both Backs.
    for (int range = 1; range <= 1100; ++range)
        for (int v = 0; v <= 100; ++v)
        {
            const PercentStep first = SetPercent(-7, range - 7, v);
            const PercentStep second = SetPercent(-7, range - 7, first.Back);
            if (second.Back != first.Back || second.Value != first.Value)
                QFAIL(qPrintable(
                    QString("range %1, v %2: %3 -> %4").arg(range).arg(v).arg(first.Back).arg(second.Back)));
        }
}

void tst_CameraMath::cornerForClick_data()
{
    // The click lies in a 640 by 480 picture: corner 0 is top-left, 1 top-right, 2 bottom-left and
    // 3 bottom-right, and -1 means outside.
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<int>("corner");

    QTest::newRow("top-left") << QPointF(100, 100) << 0;
    QTest::newRow("top-right") << QPointF(500, 100) << 1;
    QTest::newRow("bottom-left") << QPointF(100, 400) << 2;
    QTest::newRow("bottom-right") << QPointF(500, 400) << 3;
    // The halves split at 320 and 240, with the boundary belonging to the left or top half; 320.5
    // already counts as right.
    QTest::newRow("x = 320 is left") << QPointF(320, 100) << 0;
    QTest::newRow("y = 240 is top") << QPointF(500, 240) << 1;
    QTest::newRow("just right of 320") << QPointF(320.5, 300) << 3;
    // Valid points run from just above 0 up to 640 and 480 inclusive; an x or y of 0 or below, or
    // past 640 or 480, gives -1.
    QTest::newRow("x = 640, y = 480") << QPointF(640, 480) << 3;
    QTest::newRow("x = 1, y = 1") << QPointF(1, 1) << 0;
    QTest::newRow("x = 0") << QPointF(0, 100) << -1;
    QTest::newRow("y = 0") << QPointF(100, 0) << -1;
    QTest::newRow("negative") << QPointF(-3, -3) << -1;
    QTest::newRow("x past 640") << QPointF(641, 100) << -1;
    QTest::newRow("y past 480") << QPointF(100, 481) << -1;
}

void tst_CameraMath::cornerForClick()
{
    QFETCH(QPointF, p);
    QFETCH(int, corner);
    QCOMPARE(CornerForClick(p), corner);
}

void tst_CameraMath::cornerLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QPointF>("firstPos");
    QTest::addColumn<QPointF>("secondPos");
    QTest::addColumn<bool>("visible");

    QTest::newRow("top, both set") << 0 << 0 << 1 << QPointF(10, 10) << QPointF(600, 12) << true;
    // An end with a negative x counts as unset and hides the line; an x of exactly 0 is a set
    // corner, and a negative y alone never hides it.
    QTest::newRow("right, first hidden") << 1 << 1 << 3 << QPointF(-100, -100) << QPointF(600, 400) << false;
    QTest::newRow("bottom, second hidden") << 2 << 2 << 3 << QPointF(10, 400) << QPointF(-1, 5) << false;
    QTest::newRow("left, x = 0 counts as set") << 3 << 0 << 2 << QPointF(0, 10) << QPointF(0, 400) << true;
    QTest::newRow("negative y alone does not hide")
        << 0 << 0 << 1 << QPointF(5, -5) << QPointF(6, -6) << true;
    QTest::newRow("no such line") << 4 << -1 << -1 << QPointF(-1, 0) << QPointF(0, 0) << false;
}

void tst_CameraMath::cornerLines()
{
    QFETCH(int, line);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QPointF, firstPos);
    QFETCH(QPointF, secondPos);
    QFETCH(bool, visible);
    QCOMPARE(CornerLineEnds(line), std::make_pair(first, second));
    QCOMPARE(CornerLineVisible(firstPos, secondPos), visible);
}

void tst_CameraMath::brightnessJump_data()
{
    // Each luminance pairs with the time at the same index, given in ms from start; Delay is
    // expected in ms and Threshold in luminance units.
    QTest::addColumn<QList<int>>("lumi");
    QTest::addColumn<QList<int>>("msFromStart"); // time of each sample
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("threshold");

    // An empty trace gives no proposal, so Delay and Threshold are not compared.
    QTest::newRow("empty trace: sliders stay") << QList<int>{} << QList<int>{} << false << 0 << 0;
    // The first sample counts as a rise from zero measured at the start: 40 at 20 ms gives delay 0
    // and twice the rise, 80, as threshold.
    QTest::newRow("one sample") << QList<int>{40} << QList<int>{20} << true << 0 << 80;
    // The rise from 21 to 180 is the largest; Delay is the time of the sample before it, 40 ms,
    // and twice the rise passes 255, so the threshold stops there.
    QTest::newRow("jump after two frames")
        << QList<int>{20, 22, 21, 180, 200} << QList<int>{0, 20, 40, 60, 80} << true << 40 << 255;
    // The rises are 10 from zero, then 2, 58 and 2; the 58 wins, so Delay is 25 ms, the time of
    // the 12, and the threshold is 2 x 58 = 116.
    QTest::newRow("moderate jump") << QList<int>{10, 12, 70, 72} << QList<int>{5, 25, 45, 65} << true << 25
                                   << 116;
    // The later rises of 5, 25 and 10 all stay below the first sample's 60 from zero, so that one
    // is chosen: delay 0 and threshold 120.
    QTest::newRow("rise never beats the first value")
        << QList<int>{60, 65, 90, 100} << QList<int>{0, 20, 40, 60} << true << 0 << 120;
    // The biggest rise, 3 to 9, follows the 20 ms sample, but 2 x 6 = 12 is raised to the minimum
    // threshold of 30.
    QTest::newRow("small values: threshold at least 30")
        << QList<int>{2, 3, 9, 9} << QList<int>{0, 20, 40, 60} << true << 20 << 30;
    // Two rises of 45 occur; the earlier one wins, so Delay is the 0 ms of the sample before it.
    QTest::newRow("equal rise keeps the earlier one")
        << QList<int>{5, 50, 50, 95} << QList<int>{0, 20, 40, 60} << true << 0 << 90;
    // The rise from 5 to 100 follows a sample 30 ms before start; the negative time is clamped to
    // 0, and the threshold is 2 x 95 = 190.
    QTest::newRow("sample before the start: delay not negative")
        << QList<int>{5, 100} << QList<int>{-30, 10} << true << 0 << 190;
    // The climb from 21 through 60 to 110 counts as one rise of 89 after the 20 ms sample, giving
    // 178, not twice either part.
    QTest::newRow("jump split by a partly lit frame counts whole")
        << QList<int>{20, 21, 60, 110, 111} << QList<int>{0, 20, 40, 60, 80} << true << 20 << 178;
    // Only the two timed samples are used and the 250 is ignored; the best rise is the first 5,
    // and its 10 is raised to 30.
    QTest::newRow("more values than times: only timed samples")
        << QList<int>{5, 6, 250} << QList<int>{0, 20} << true << 0 << 30;
}

void tst_CameraMath::brightnessJump()
{
    QFETCH(QList<int>, lumi);
    QFETCH(QList<int>, msFromStart);
    QFETCH(bool, valid);
    QFETCH(int, delay);
    QFETCH(int, threshold);

    // Only the offsets from this fixed start matter, so the result does not depend on the clock.
    const QTime start(12, 0, 0);
    QList<QTime> times;
    for (int ms : msFromStart)
        times << start.addMSecs(ms);
    const LightJump jump = BrightnessJump(lumi, times, start);
    QCOMPARE(jump.Valid, valid);
    if (!valid)
        return;
    QCOMPARE(jump.Delay, delay);
    QCOMPARE(jump.Threshold, threshold);
}

void tst_CameraMath::fitCameraView_data()
{
    // The 640 by 480 view is scaled by the smaller of frame width / 640 and frame height / 480,
    // then centred on the frame; Scale is that factor and Geometry the resulting rectangle in
    // frame pixels.
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<double>("scale");

    QTest::newRow("exact") << QSize(640, 480) << QRect(0, 0, 640, 480) << 1.0;
    // In 1000 x 480 the height decides, giving scale 1 and a 640-wide view at x = (1000 - 640) / 2
    // = 180.
    QTest::newRow("wide frame: centred across") << QSize(1000, 480) << QRect(180, 0, 640, 480) << 1.0;
    // In 320 x 900 the width decides, giving scale 0.5 and a 320 x 240 view at y = (900 - 240) / 2
    // = 330.
    QTest::newRow("tall frame: centred down") << QSize(320, 900) << QRect(0, 330, 320, 240) << 0.5;
    // In 801 x 700 the width gives 1.2516 and the height 1.458, so the width decides; the view is
    // 600 high and sits at y 49.
    QTest::newRow("fractional scale") << QSize(801, 700) << QRect(0, 49, 801, 600) << 801.0 / 640;
    // An empty frame gives scale 0 and an empty rectangle at the origin.
    QTest::newRow("empty frame") << QSize(0, 0) << QRect(0, 0, 0, 0) << 0.0;
}

void tst_CameraMath::fitCameraView()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, geometry);
    QFETCH(double, scale);
    const CameraViewFit fit = FitCameraView(frame);
    QCOMPARE(fit.Geometry, geometry);
    QCOMPARE(fit.Scale, scale);
}

void tst_CameraMath::cameraListIndex_data()
{
    // The index is where the current name sits in the new list, compared case-sensitively, at its
    // first match if it appears twice, and 0 when it is absent.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("index");

    QTest::newRow("same place") << QStringList{"A", "B"} << "B" << 1;
    QTest::newRow("moved") << QStringList{"C", "B", "A"} << "A" << 2;
    QTest::newRow("gone: first") << QStringList{"C", "D"} << "A" << 0;
    QTest::newRow("twice: the first") << QStringList{"X", "Cam", "Cam"} << "Cam" << 1;
    QTest::newRow("case matters") << QStringList{"cam", "Cam"} << "Cam" << 1;
    // The no-camera entry is not in the list, so it falls back to 0 like any missing name.
    QTest::newRow("was no camera") << QStringList{"Cam"} << "-No Camera-" << 0;
}

void tst_CameraMath::cameraListIndex()
{
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    QFETCH(int, index);
    QCOMPARE(CameraListIndex(names, current), index);
}

QTEST_GUILESS_MAIN(tst_CameraMath)
#include "tst_CameraMath.moc"
