#include "player/GrabFolder.h"
#include "player/Hit.h"
#include "player/ShotMath.h"

#include <QLockFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// A recorded hit keeps its place, time and media, and its screen grab compactly: a thousand
// full-screen hits stay well under 500 MB while each grab still shows what was on screen. The grabs
// live in files of one session folder, which go with their hits; without a usable temp location
// they stay in memory.
class tst_Hit : public QObject
{
    Q_OBJECT

private slots:
    void keepsItsRecord();
    void withoutScreenshot();
    void grabComesBackAlike();
    void grabFileGoesWithItsHit();
    void abandonedGrabFoldersAreRemoved();
    void grabStaysInMemoryWithoutAUsableFolder_data();
    void grabStaysInMemoryWithoutAUsableFolder();
    void manyHitsKeepNoGrabInMemory();
    void thousandFullScreenHitsStaySmall();
    void frameOfTime_data();
    void frameOfTime();

private:
    // A video-like full-HD frame: gradients, shapes and fine noise, so compression has work to do.
    static QImage Frame(int seed);
};

QImage tst_Hit::Frame(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const int noise = ((x * 31 + y * 17 + seed * 13) * 2654435761u >> 28) & 7;
            line[x] = qRgb((x / 8 + seed) % 256, (y / 5 + noise) % 256, ((x + y) / 12 + noise) % 256);
        }
    }
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(400 + seed % 800, 500), 120, 80);
    return image;
}

void tst_Hit::keepsItsRecord()
{
    const Hit hit(QStringLiteral("/media/Clip 1.mp4"), QPointF(0.25, 0.75), 9880, QImage());
    QCOMPARE(hit.MediaPath, QStringLiteral("/media/Clip 1.mp4"));
    QCOMPARE(hit.RelX, 0.25);
    QCOMPARE(hit.RelY, 0.75);
    QCOMPARE(hit.TimeMs, qint64(9880));
}

void tst_Hit::withoutScreenshot()
{
    const Hit hit(QStringLiteral("a.mp4"), QPointF(), 0, QImage());
    QVERIFY(!hit.HasScreenshot());
    QVERIFY(hit.Screenshot().isNull());
    QCOMPARE(hit.StoredBytes(), qint64(0));
}

void tst_Hit::grabComesBackAlike()
{
    const QImage frame = Frame(1);
    const Hit hit(QStringLiteral("a.mp4"), QPointF(0.5, 0.5), 1000, frame);
    QVERIFY(hit.HasScreenshot());
    // It came back through its file.
    QVERIFY(QFileInfo(hit.GrabFile()).isFile());
    QCOMPARE(QFileInfo(hit.GrabFile()).size(), hit.StoredBytes());
    QCOMPARE(hit.MemoryBytes(), qint64(0));
    const QImage back = hit.Screenshot().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), frame.size());
    // Alike, not equal: the mean difference per channel stays small.
    qint64 difference = 0;
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 7)
        {
            const QRgb a = frame.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    const double samples = double((frame.height() + 6) / 7) * ((frame.width() + 6) / 7) * 3;
    QVERIFY2(difference / samples < 6.0, qPrintable(QString::number(difference / samples)));
}

void tst_Hit::grabFileGoesWithItsHit()
{
    const QImage frame = Frame(2);
    auto first = std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 0, frame);
    auto second = std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 40, frame);
    const QString firstFile = first->GrabFile();
    const QString secondFile = second->GrabFile();
    QVERIFY(QFileInfo(firstFile).isFile());
    QVERIFY(QFileInfo(secondFile).isFile());
    QVERIFY(firstFile != secondFile);
    const QString folder = QFileInfo(firstFile).path();
    QCOMPARE(QFileInfo(secondFile).path(), folder);
    QVERIFY(folder.startsWith(QDir::tempPath() + QLatin1Char('/')));

    first.reset();
    QVERIFY(!QFileInfo::exists(firstFile));
    QVERIFY(QFileInfo(secondFile).isFile());
    QVERIFY(!second->Screenshot().isNull());
    // The last hit takes the session folder along.
    second.reset();
    QVERIFY(!QFileInfo::exists(secondFile));
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_Hit::abandonedGrabFoldersAreRemoved()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const QString program = QCoreApplication::applicationName();
    QDir temp(scratch.path());
    // Left by a program that ended without tidying up: a grab and no holder.
    QVERIFY(temp.mkpath(program + QStringLiteral("-grabs-crashed/deeper")));
    QFile grab(temp.filePath(program + QStringLiteral("-grabs-crashed/hit-000001")));
    QVERIFY(grab.open(QIODevice::WriteOnly));
    grab.close();
    // Another program's folder and a folder still held are not this start's to remove.
    QVERIFY(temp.mkdir(QStringLiteral("other-grabs-crashed")));
    QVERIFY(temp.mkdir(program + QStringLiteral("-grabs-held")));
    QLockFile holder(temp.filePath(program + QStringLiteral("-grabs-held/.in-use")));
    QVERIFY(holder.tryLock(0));
    auto hit = std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 0, Frame(4));
    const QString ours = QFileInfo(hit->GrabFile()).path();
    QVERIFY(ours.startsWith(scratch.path()));

    QCOMPARE(GrabFolder::RemoveAbandoned(), 1);
    QVERIFY(!temp.exists(program + QStringLiteral("-grabs-crashed")));
    QVERIFY(temp.exists(QStringLiteral("other-grabs-crashed")));
    QVERIFY(temp.exists(program + QStringLiteral("-grabs-held")));
    QVERIFY(QFileInfo(hit->GrabFile()).isFile());
    QVERIFY(!hit->Screenshot().isNull());
    holder.unlock();
    QCOMPARE(GrabFolder::RemoveAbandoned(), 1);
    QVERIFY(QFileInfo(hit->GrabFile()).isFile());

    hit.reset();
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
}

void tst_Hit::grabStaysInMemoryWithoutAUsableFolder_data()
{
    QTest::addColumn<QString>("tempName");
    // Run as root, a read-only folder would still be written: a temp location that is no folder
    // stops anyone.
    QTest::newRow("temp is a file") << QStringLiteral("plain-file");
    QTest::newRow("temp lies below a file") << QStringLiteral("plain-file/below");
    QTest::newRow("temp is missing") << QStringLiteral("missing");
}

void tst_Hit::grabStaysInMemoryWithoutAUsableFolder()
{
    QFETCH(QString, tempName);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QFile file(scratch.filePath(QStringLiteral("plain-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString temp = scratch.filePath(tempName);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    const QImage frame = Frame(3);
    // One line tells why, however many hits follow.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Hit grabs are kept in memory: .*") +
                                            QRegularExpression::escape(tempName)));
    auto hit = std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 0, frame);
    auto another = std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 40, frame);
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");

    for (const Hit* h : {hit.get(), another.get()})
    {
        QVERIFY(h->GrabFile().isEmpty());
        QVERIFY(h->StoredBytes() > 0);
        QCOMPARE(h->MemoryBytes(), h->StoredBytes());
        QCOMPARE(h->Screenshot().size(), frame.size());
    }
    // With the temp location usable again, the next grab goes to a file.
    const Hit later(QStringLiteral("a.mp4"), QPointF(), 80, frame);
    QVERIFY(QFileInfo(later.GrabFile()).isFile());
    QCOMPARE(later.MemoryBytes(), qint64(0));
}

void tst_Hit::manyHitsKeepNoGrabInMemory()
{
    // As a list of a long session: every grab in its file, none in memory, all in one folder.
    const QImage frame = Frame(4);
    std::vector<std::unique_ptr<Hit>> hits;
    for (int i = 0; i < 40; ++i)
        hits.push_back(std::make_unique<Hit>(QStringLiteral("a.mp4"), QPointF(), 40 * i, frame));
    qint64 inMemory = 0;
    qint64 stored = 0;
    QSet<QString> files;
    for (const auto& hit : hits)
    {
        inMemory += hit->MemoryBytes();
        stored += hit->StoredBytes();
        files.insert(hit->GrabFile());
    }
    QCOMPARE(inMemory, qint64(0));
    QVERIFY(stored > 0);
    QCOMPARE(files.size(), int(hits.size()));
    const QDir folder(QFileInfo(hits.front()->GrabFile()).path());
    QCOMPARE(int(folder.entryList(QDir::Files).size()), int(hits.size()));
    // Clearing the list clears the folder away.
    hits.clear();
    QVERIFY(!folder.exists());
}

void tst_Hit::thousandFullScreenHitsStaySmall()
{
    // Compress a few different frames and extrapolate: a thousand real grabs would take minutes.
    qint64 largest = 0;
    for (int seed = 0; seed < 4; ++seed)
    {
        const Hit hit(QStringLiteral("a.mp4"), QPointF(), 0, Frame(seed * 97));
        largest = qMax(largest, hit.StoredBytes());
    }
    QVERIFY(largest > 0);
    QVERIFY2(largest * 1000 < 500LL * 1024 * 1024, qPrintable(QString::number(largest)));
}

void tst_Hit::frameOfTime_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint64>("timeMs");
    QTest::addColumn<qint64>("expected");
    // The decoder's hit time of a frame (rounded to whole ms) names that frame again.
    for (double fps : {25.0, 29.97, 30.0, 23.976, 59.94, 16.0})
        for (int frame : {0, 1, 2, 247, 1001, 89999})
        {
            const qint64 ms = ShotMath::FrameTimeMs(frame, fps);
            QTest::addRow("%g fps frame %d", fps, frame) << fps << ms << qint64(frame);
        }
    // A time between two frame starts (VLC) names the frame then on screen.
    QTest::newRow("mid-frame") << 25.0 << qint64(9899) << qint64(247);
    QTest::newRow("no frame rate") << 0.0 << qint64(1000) << qint64(-1);
    QTest::newRow("no time") << 25.0 << qint64(-1) << qint64(-1);
}

void tst_Hit::frameOfTime()
{
    QFETCH(double, fps);
    QFETCH(qint64, timeMs);
    QFETCH(qint64, expected);
    QCOMPARE(Hit::FrameAt(timeMs, fps), expected);
}

QTEST_MAIN(tst_Hit)
#include "tst_Hit.moc"
