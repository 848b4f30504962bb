/*
 * Table-driven Qt tests of the three static MediaCaption helpers. VideoKindText turns a frame
 * count and a frame rate into a bracketed minutes:seconds line. Caption joins a name, a kind line
 * and an optional distance with CRLF breaks. DistanceOf reads that distance back from a caption.
 * Each _data slot fills named columns that its paired slot fetches by the same names and types and
 * passes to one helper.
 */
#include "player/MediaCaption.h"

#include <QtTest>

// The caption under a thumbnail: the running time of a video, the kind lines and the distance line,
// and reading the distance back from a caption.
class tst_MediaCaption : public QObject
{
    Q_OBJECT

private slots:
    void videoKindText_data();
    void videoKindText();
    void caption_data();
    void caption();
    void distanceOf_data();
    void distanceOf();
};

// Worked rows: 1625 frames at 25 fps is 65 s, so 1 minute and 5 seconds, with the seconds padded
// to two digits. At 29.97 fps, 17982 frames is exactly 600 s. Minutes are not folded into hours,
// so 90000 / 25 = 3600 s gives [60:00]. A fraction of a second is dropped, so 10 / 25 = 0.4 s
// gives [0:00]. Zero frames still give a time, but any rate below one gives an empty string.
void tst_MediaCaption::videoKindText_data()
{
    QTest::addColumn<double>("frames");
    QTest::addColumn<double>("fps");
    QTest::addColumn<QString>("text");

    QTest::newRow("65 s with a leading zero") << 1625.0 << 25.0 << "[1:05]";
    QTest::newRow("30 s") << 750.0 << 25.0 << "[0:30]";
    QTest::newRow("under a second") << 10.0 << 25.0 << "[0:00]";
    QTest::newRow("an hour") << 90000.0 << 25.0 << "[60:00]";
    QTest::newRow("29.97 fps counts at the real rate") << 17982.0 << 29.97 << "[10:00]";
    QTest::newRow("no frames") << 0.0 << 25.0 << "[0:00]";
    QTest::newRow("no frame rate") << 100.0 << 0.0 << "";
    QTest::newRow("rate below one") << 100.0 << 0.5 << "";
}

void tst_MediaCaption::videoKindText()
{
    QFETCH(double, frames);
    QFETCH(double, fps);
    QFETCH(QString, text);
    QCOMPARE(MediaCaption::VideoKindText(frames, fps), text);
}

// The "N m" line is added only for a non-zero distance. The kind column takes either a bracketed
// time or a MediaCaption kind constant. The "video without frames" row expects a video with no
// frames to be captioned with the picture kind.
void tst_MediaCaption::caption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("caption");

    QTest::newRow("video with distance") << "clip.mp4"
                                         << "[1:05]" << 25 << "clip.mp4\r\n[1:05]\r\n25 m";
    QTest::newRow("video without distance") << "clip.mp4"
                                            << "[0:30]" << 0 << "clip.mp4\r\n[0:30]";
    QTest::newRow("unreadable video") << "bad.avi" << MediaCaption::KindUnreadable << 0 << "bad.avi\r\n----";
    QTest::newRow("video without frames")
        << "empty.mp4" << MediaCaption::KindPicture << 0 << "empty.mp4\r\nBILD";
    QTest::newRow("picture") << "a.jpg" << MediaCaption::KindPicture << 0 << "a.jpg\r\nBILD";
    QTest::newRow("slideshow") << "s.dia" << MediaCaption::KindSlideshow << 0 << "s.dia\r\nSHOW";
    QTest::newRow("large distance") << "far.mp4"
                                    << "[0:01]" << 1500 << "far.mp4\r\n[0:01]\r\n1500 m";
}

void tst_MediaCaption::caption()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, distance);
    QFETCH(QString, caption);
    QCOMPARE(MediaCaption::Caption(name, kind, distance), caption);
}

// The distance is taken only from the third CRLF-separated line, even when the second line is
// empty. A third line without digits, or with a number beyond the int range such as 99999999999,
// gives 0, the same as a caption with fewer than three lines.
void tst_MediaCaption::distanceOf_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("distance");

    QTest::newRow("third line") << "clip.mp4\r\n[1:05]\r\n25 m" << 25;
    QTest::newRow("two lines") << "clip.mp4\r\n[1:05]" << 0;
    QTest::newRow("one line") << "clip.mp4" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("empty third line kept") << "a\r\n\r\n7 m" << 7;
    QTest::newRow("no digits") << "a\r\nb\r\nm" << 0;
    QTest::newRow("too large") << "a\r\nb\r\n99999999999 m" << 0;
}

void tst_MediaCaption::distanceOf()
{
    QFETCH(QString, caption);
    QFETCH(int, distance);
    QCOMPARE(MediaCaption::DistanceOf(caption), distance);
}

QTEST_APPLESS_MAIN(tst_MediaCaption)
#include "tst_MediaCaption.moc"
