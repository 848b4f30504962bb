/*
 * Checks MediaKindOf and the IsVideoFile, IsImageFile and IsSlideshowFile predicates against one
 * table of paths. Each row therefore also requires the three predicates to agree with the kind the
 * classifier returns.
 */
#include "player/MediaKinds.h"

#include <QtTest>

// Registers the enum as a metatype so that QTest::addColumn<MediaKind> and QFETCH can store it in
// the data table.
Q_DECLARE_METATYPE(MediaKind)

// Media kinds by their path's suffix, compared case-sensitively.
class tst_MediaKinds : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
};

// Only the last suffix counts, so "a.mp4.txt" is of no kind. mpg is recognised, but mpeg and jpeg
// are not. A name that is only ".mp4" still counts as a video, and a Qt resource path is
// classified like any file path.
void tst_MediaKinds::kinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<MediaKind>("kind");

    QTest::newRow("avi") << "/m/a.avi" << MediaKind::Video;
    QTest::newRow("wmv") << "/m/a.wmv" << MediaKind::Video;
    QTest::newRow("mp4") << "/m/a.mp4" << MediaKind::Video;
    QTest::newRow("mpg") << "C:/m/a b.mpg" << MediaKind::Video;
    QTest::newRow("jpg") << "a.jpg" << MediaKind::Image;
    QTest::newRow("png") << "/m/a.png" << MediaKind::Image;
    QTest::newRow("bmp") << "/m/a.bmp" << MediaKind::Image;
    QTest::newRow("dia") << "/m/show/Demo.dia" << MediaKind::Slideshow;
    QTest::newRow("upper-case AVI is of no kind") << "/m/CLIP.AVI" << MediaKind::None;
    QTest::newRow("upper-case PNG is of no kind") << "/m/A.PNG" << MediaKind::None;
    QTest::newRow("mpeg") << "/m/a.mpeg" << MediaKind::None;
    QTest::newRow("jpeg") << "/m/a.jpeg" << MediaKind::None;
    QTest::newRow("suffix inside the name") << "/m/a.mp4.txt" << MediaKind::None;
    QTest::newRow("bare suffix") << ".mp4" << MediaKind::Video;
    QTest::newRow("no suffix") << "/m/mp4" << MediaKind::None;
    QTest::newRow("empty") << "" << MediaKind::None;
    QTest::newRow("logo resource") << ":Gui/Img/OrkaVideo.png" << MediaKind::Image;
}

void tst_MediaKinds::kinds()
{
    QFETCH(QString, path);
    QFETCH(MediaKind, kind);
    QCOMPARE(MediaKindOf(path), kind);
    // Each predicate must be true exactly when the kind matches, so a None row requires all three
    // to be false.
    QCOMPARE(IsVideoFile(path), kind == MediaKind::Video);
    QCOMPARE(IsImageFile(path), kind == MediaKind::Image);
    QCOMPARE(IsSlideshowFile(path), kind == MediaKind::Slideshow);
}

QTEST_APPLESS_MAIN(tst_MediaKinds)
#include "tst_MediaKinds.moc"
