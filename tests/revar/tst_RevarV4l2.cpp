// The real-camera path where no camera is: device lists of folders without devices, and opening
// things that are no cameras.

#include "V4l2Camera.h"
#include "V4l2DeviceList.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QtTest>

#include <algorithm>

class TestRevarV4l2 : public QObject
{
    Q_OBJECT

private slots:
    void listIgnoresWhatIsNoCamera();
    void openFails_data();
    void openFails();
    void framesComeInTheAskedSize_data();
    void framesComeInTheAskedSize();
};

// Regular files named like devices, a video3 folder and a missing folder must all give an empty
// list. A name alone does not make an entry a camera, and a folder that cannot be read does not
// fail.
void TestRevarV4l2::listIgnoresWhatIsNoCamera()
{
    QTemporaryDir dir;
    for (const char* name : {"video0", "video12", "videos", "video", "video1a", "media0"})
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("video3"));
    QVERIFY(V4l2DeviceList::Enumerate(dir.path().toStdString()).empty());
    QVERIFY(V4l2DeviceList::Enumerate("/nonexistent/folder").empty());
}

void TestRevarV4l2::openFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no such device") << "/dev/video987";
    QTest::newRow("a device that is no camera") << "/dev/null";
    QTest::newRow("a plain file") << "regular";
}

// "regular" marks the row whose path is replaced by an empty regular file named video0 in a
// temporary folder. status starts at 1, and every row must end with no camera and status Failed.
void TestRevarV4l2::openFails()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path == "regular")
    {
        path = dir.filePath("video0");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    int status = 1;
    const std::unique_ptr<V4l2Camera> camera =
        V4l2Camera::Open({path.toStdString(), "Test"}, 640, 480, status);
    QVERIFY(!camera);
    QCOMPARE(status, V4l2Camera::Failed);
}

void TestRevarV4l2::framesComeInTheAskedSize_data()
{
    QTest::addColumn<QSize>("given");
    QTest::addColumn<bool>("colour");
    QTest::newRow("640 x 480") << QSize(640, 480) << true;
    QTest::newRow("wide 1280 x 720") << QSize(1280, 720) << true;
    QTest::newRow("small 320 x 240, grey") << QSize(320, 240) << false;
    QTest::newRow("odd 800 x 600") << QSize(800, 600) << true;
}

// A camera without a 640 x 480 mode still hands out 640 x 480 frames, the picture scaled to fill.
void TestRevarV4l2::framesComeInTheAskedSize()
{
    QFETCH(QSize, given);
    QFETCH(bool, colour);
    // Dark background 20, with three channels or one depending on the row.
    cv::Mat raw(given.height(), given.width(), colour ? CV_8UC3 : CV_8UC1, cv::Scalar::all(20));
    // A bright square at three quarters of the width and one quarter of the height.
    const int side = std::max(4, given.width() / 40);
    raw(cv::Rect(given.width() * 3 / 4 - side / 2, given.height() / 4 - side / 2, side, side))
        .setTo(cv::Scalar::all(250));
    cv::Mat grey, bgr;
    QVERIFY(V4l2Camera::ToFrame(raw, cv::Size(640, 480), grey, bgr));
    QCOMPARE(grey.size(), cv::Size(640, 480));
    QCOMPARE(bgr.size(), cv::Size(640, 480));
    QCOMPARE(grey.type(), CV_8UC1);
    QCOMPARE(bgr.type(), CV_8UC3);
    // The centroid of pixels above 128 must land at (480, 120), that is 3/4 of 640 and 1/4 of 480,
    // within 2 pixels. The square keeps its relative place whatever the source size.
    const cv::Moments square = cv::moments(grey > 128, true);
    QVERIFY(square.m00 > 0);
    const double x = square.m10 / square.m00, y = square.m01 / square.m00;
    QVERIFY2(std::abs(x - 480) <= 2 && std::abs(y - 120) <= 2, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
    // A 16-bit single-channel picture makes ToFrame return false.
    QVERIFY(!V4l2Camera::ToFrame(cv::Mat(480, 640, CV_16UC1), cv::Size(640, 480), grey, bgr));
}

QTEST_APPLESS_MAIN(TestRevarV4l2)
#include "tst_RevarV4l2.moc"
