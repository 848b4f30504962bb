// The real-camera path where no camera is: device lists of folders without devices, and opening
// things that are no cameras.

#include "V4l2Camera.h"
#include "V4l2DeviceList.h"

#include <QtTest>

class TestRevarV4l2 : public QObject
{
    Q_OBJECT

private slots:
    void listIgnoresWhatIsNoCamera();
    void openFails_data();
    void openFails();
};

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

QTEST_APPLESS_MAIN(TestRevarV4l2)
#include "tst_RevarV4l2.moc"
