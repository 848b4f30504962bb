#include "player/Hit.h"

#include <QPainter>
#include <QtTest>

#include <memory>
#include <vector>

// A recorded hit keeps its place, time and media, and its screen grab compactly: a thousand
// full-screen hits stay well under 500 MB while each grab still shows what was on screen.
class tst_Hit : public QObject
{
    Q_OBJECT

private slots:
    void keepsItsRecord();
    void withoutScreenshot();
    void grabComesBackAlike();
    void thousandFullScreenHitsStaySmall();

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

QTEST_MAIN(tst_Hit)
#include "tst_Hit.moc"
