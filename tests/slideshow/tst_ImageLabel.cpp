/*
 * Checks ImageLabel: when fitting is on, it scales its picture to the area inside its frame while
 * keeping the aspect ratio, and it keeps the unscaled picture for sourceSize. imageRect gives
 * where the picture lands in the label. mapToImage turns a label point back into a source pixel,
 * giving -1 on any axis that falls outside, and pixelColorAt returns that pixel's colour, or a
 * fully transparent colour outside it. With fitting off, setDisplaySize sets an exact shown size
 * whose negative sides mirror the picture, and setting a new picture clears the mirroring. Most
 * tests use the Prepare helper, which builds a centred label showing a position picture so that
 * every colour reveals the pixel it came from.
 */
#include "Fixtures.h"
#include "ImageLabel.h"

#include <QtTest>

class tst_ImageLabel : public QObject
{
    Q_OBJECT

private:
    // A centred label of the given size showing a position picture.
    static void Prepare(ImageLabel& Label, const QSize& LabelSize, const QSize& PictureSize)
    {
        // The size is set before the picture, so the picture is fitted to the final size when
        // setPixmap runs. Tag 9 fills the blue channel that the pixelColorAt rows expect.
        Label.setAlignment(Qt::AlignCenter);
        Label.resize(LabelSize);
        Label.setPixmap(
            QPixmap::fromImage(Fixtures::PositionPicture(PictureSize.width(), PictureSize.height(), 9)));
    }

private slots:
    void fitting_data();
    void fitting();
    void mapToImage_data();
    void mapToImage();
    void pixelColorAt_data();
    void pixelColorAt();
    void displaySizeMirrors_data();
    void displaySizeMirrors();
    void unfittedShowsSource();
    void resizeRefits();
    void resizeWithoutPictureDoesNothing();
    void newPictureIsNotMirrored();
    void opaqueLabelPaintsItsMargins_data();
    void opaqueLabelPaintsItsMargins();
};

void tst_ImageLabel::fitting_data()
{
    QTest::addColumn<QSize>("labelSize");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QRect>("rect");

    // A 400 x 400 picture fits 600 pixels high, so it is scaled to 600 x 600 and offset (800 -
    // 600) / 2 = 100. The QPoint corners are inclusive, so it spans columns 100 to 699.
    QTest::newRow("square in landscape") << QSize(800, 600) << 0 << QSize(400, 400) << QSize(600, 600)
                                         << QRect(QPoint(100, 0), QPoint(699, 599));
    // 400 x 200 scaled to a width of 600 becomes 600 x 300, and the offset from the top is (800 -
    // 300) / 2 = 250.
    QTest::newRow("wide in portrait") << QSize(600, 800) << 0 << QSize(400, 200) << QSize(600, 300)
                                      << QRect(QPoint(0, 250), QPoint(599, 549));
    QTest::newRow("exact fit") << QSize(960, 540) << 0 << QSize(1920, 1080) << QSize(960, 540)
                               << QRect(0, 0, 960, 540);
    // (801 - 600) / 2 = 100.5 is truncated to 100 in imageRect.
    QTest::newRow("odd margin truncates") << QSize(801, 600) << 0 << QSize(400, 400) << QSize(600, 600)
                                          << QRect(QPoint(100, 0), QPoint(699, 599));
    // A frame shrinks the available area on each side.
    QTest::newRow("framed") << QSize(804, 604) << 2 << QSize(400, 400) << QSize(600, 600)
                            << QRect(QPoint(100, 0), QPoint(699, 599));
}

void tst_ImageLabel::fitting()
{
    QFETCH(QSize, labelSize);
    QFETCH(int, frame);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, shown);
    QFETCH(QRect, rect);

    ImageLabel Label;
    if (frame > 0)
    {
        Label.setFrameStyle(QFrame::Box | QFrame::Plain);
        Label.setLineWidth(frame);
    }
    Prepare(Label, labelSize, pictureSize);
    QCOMPARE(Label.frameWidth(), frame);
    QCOMPARE(Label.availableSize(), labelSize - QSize(2 * frame, 2 * frame));
    // The label shows the scaled copy, while sourceSize still reports the picture's own size.
    QCOMPARE(Label.pixmap(Qt::ReturnByValue).size(), shown);
    QCOMPARE(Label.sourceSize(), pictureSize);
    QCOMPARE(Label.imageRect(), rect);
}

void tst_ImageLabel::mapToImage_data()
{
    QTest::addColumn<QSize>("labelSize");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("expected");

    const QSize Landscape(800, 600);
    const QSize Square(400, 400);
    QTest::newRow("top-left of picture") << Landscape << Square << QPointF(100, 0) << QPoint(0, 0);
    // (699.5 - 100) * 400 / 600 = 399.67 is rounded to 400, one past the last pixel index. So the
    // mapping rounds rather than truncates, and it does not clamp to the picture.
    QTest::newRow("just past the last pixel")
        << Landscape << Square << QPointF(699.5, 599.5) << QPoint(400, 400);
    QTest::newRow("centre") << Landscape << Square << QPointF(400, 300) << QPoint(200, 200);
    // Each axis is mapped separately: x lies in the margin and gives -1, while y is still mapped,
    // 300 * 400 / 600 = 200.
    QTest::newRow("left margin") << Landscape << Square << QPointF(50, 300) << QPoint(-1, 200);
    QTest::newRow("right margin") << Landscape << Square << QPointF(750, 300) << QPoint(-1, 200);
    QTest::newRow("below the picture") << QSize(600, 800) << Square << QPointF(300, 750) << QPoint(200, -1);
    QTest::newRow("both outside") << QSize(600, 800) << QSize(400, 200) << QPointF(-10, 10) << QPoint(-1, -1);
    // Offset (801 - 600) / 2 = 100.5 rounds up to 101.
    QTest::newRow("odd margin rounds up") << QSize(801, 600) << Square << QPointF(100.9, 0) << QPoint(-1, 0);
    // With the offset rounded up to 101, the first picture pixel is reached at x = 101.
    QTest::newRow("odd margin first pixel") << QSize(801, 600) << Square << QPointF(101, 0) << QPoint(0, 0);
    // A 1920-wide picture shown 960 wide maps with a factor of 2, so 480 maps to 960.
    QTest::newRow("downscaled picture")
        << QSize(960, 540) << QSize(1920, 1080) << QPointF(480, 270) << QPoint(960, 540);
}

void tst_ImageLabel::mapToImage()
{
    QFETCH(QSize, labelSize);
    QFETCH(QSize, pictureSize);
    QFETCH(QPointF, point);
    QFETCH(QPoint, expected);

    ImageLabel Label;
    Prepare(Label, labelSize, pictureSize);
    QCOMPARE(Label.mapToImage(point), expected);
}

void tst_ImageLabel::pixelColorAt_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QColor>("expected");

    // 800 x 600 label, 400 x 400 position picture shown 600 x 600 at x 100.
    QTest::newRow("first pixel") << QPointF(100, 0) << QColor(0, 0, 9);
    QTest::newRow("inner pixel") << QPointF(400, 300) << QColor(200, 200, 9);
    // 599 * 400 / 600 = 399.33 maps to source pixel 399. The fixture wraps positions modulo 256,
    // so both channels are 143.
    QTest::newRow("last pixel") << QPointF(699, 599) << QColor(399 % 256, 399 % 256, 9);
    // This point maps to 400, outside the 400-pixel picture, so the result is the fully
    // transparent colour, the same as in the margin.
    QTest::newRow("just outside") << QPointF(699.5, 599.5) << QColor(0, 0, 0, 0);
    QTest::newRow("margin") << QPointF(10, 10) << QColor(0, 0, 0, 0);
}

void tst_ImageLabel::pixelColorAt()
{
    QFETCH(QPointF, point);
    QFETCH(QColor, expected);

    ImageLabel Label;
    Prepare(Label, QSize(800, 600), QSize(400, 400));
    QCOMPARE(Label.pixelColorAt(point), expected);
}

void tst_ImageLabel::displaySizeMirrors_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("mirroredLeftRight");
    QTest::addColumn<bool>("mirroredTopBottom");

    QTest::newRow("plain") << 50 << 30 << false << false;
    QTest::newRow("left-right") << -50 << 30 << true << false;
    QTest::newRow("top-bottom") << 50 << -30 << false << true;
    QTest::newRow("both") << -50 << -30 << true << true;
}

void tst_ImageLabel::displaySizeMirrors()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, mirroredLeftRight);
    QFETCH(bool, mirroredTopBottom);

    ImageLabel Label;
    // With fitting off, setDisplaySize alone decides the shown size. A negative width or height
    // flips the picture on that axis, and imageRect reports the signed size from (0, 0).
    Label.FitToSize = false;
    // Red left half, blue right half; a green bottom row marks top-bottom.
    QImage Source = Fixtures::SplitPicture(20, 20, Qt::red, Qt::blue);
    for (int x = 0; x < 20; ++x)
        Source.setPixelColor(x, 19, Qt::green);
    Label.setPixmap(QPixmap::fromImage(Source));
    Label.resize(qAbs(width), qAbs(height));
    Label.setDisplaySize(width, height);

    QCOMPARE(Label.MirrorHorizontal, mirroredLeftRight);
    QCOMPARE(Label.MirrorVertical, mirroredTopBottom);
    const QImage Shown = Label.pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(Shown.size(), QSize(qAbs(width), qAbs(height)));
    const QRect Rect = Label.imageRect();
    QCOMPARE(Rect.topLeft(), QPoint(0, 0));
    QCOMPARE(Rect.width(), width);
    QCOMPARE(Rect.height(), height);

    const int MiddleRow = Shown.height() / 2;
    // Column 1 is on the left. Red stays there unless the picture is flipped left-right, which
    // brings the blue right half over.
    QCOMPARE(Shown.pixelColor(1, MiddleRow), QColor(mirroredLeftRight ? Qt::blue : Qt::red));
    const int BottomRow = mirroredTopBottom ? 0 : Shown.height() - 1;
    // The green row moves from the last row to row 0 when the picture is flipped top-bottom.
    // Column width / 4 is green either way, because the whole row is green.
    QCOMPARE(Shown.pixelColor(Shown.width() / 4, BottomRow), QColor(Qt::green));
}

void tst_ImageLabel::unfittedShowsSource()
{
    ImageLabel Label;
    Label.FitToSize = false;
    Label.resize(800, 600);
    Label.setPixmap(QPixmap::fromImage(Fixtures::PositionPicture(40, 20, 0)));
    // Without fitting, the shown pixmap stays at the source size, both before and after a resize.
    QCOMPARE(Label.pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
    Label.resize(300, 300);
    QCOMPARE(Label.pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
}

void tst_ImageLabel::resizeRefits()
{
    ImageLabel Label;
    Prepare(Label, QSize(800, 600), QSize(400, 400));
    // The refit after a resize is only checked on a shown label, and it may arrive through the
    // event loop, so the comparison polls. 400 x 400 into 300 x 200 gives 200 x 200 at x = (300 -
    // 200) / 2 = 50.
    Label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Label));
    Label.resize(300, 200);
    QTRY_COMPARE_WITH_TIMEOUT(Label.pixmap(Qt::ReturnByValue).size(), QSize(200, 200), 5000);
    QCOMPARE(Label.imageRect(), QRect(50, 0, 200, 200));
}

void tst_ImageLabel::resizeWithoutPictureDoesNothing()
{
    ImageLabel Label;
    Label.resize(200, 100);
    Label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Label));
    Label.resize(300, 300);
    // A short wait gives a pending resize event time to run. With no picture, the label must stay
    // empty, mapping must give (-1, -1), and the colour must be transparent.
    QTest::qWait(50);
    QVERIFY(Label.pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(Label.mapToImage(QPointF(10, 10)), QPoint(-1, -1));
    QCOMPARE(Label.pixelColorAt(QPointF(10, 10)), QColor(0, 0, 0, 0));
}

void tst_ImageLabel::newPictureIsNotMirrored()
{
    ImageLabel Label;
    Label.FitToSize = false;
    Label.setPixmap(QPixmap::fromImage(Fixtures::SplitPicture(20, 10, Qt::red, Qt::blue)));
    // This mirrors both axes. Setting the same picture again must clear both flags and bring back
    // a positive width.
    Label.setDisplaySize(-20, -10);
    Label.setPixmap(QPixmap::fromImage(Fixtures::SplitPicture(20, 10, Qt::red, Qt::blue)));
    QVERIFY(!Label.MirrorHorizontal);
    QVERIFY(!Label.MirrorVertical);
    QCOMPARE(Label.imageRect().width(), 20);
}

QTEST_MAIN(tst_ImageLabel)
#include "tst_ImageLabel.moc"

void tst_ImageLabel::opaqueLabelPaintsItsMargins_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("style sheet") << QStringLiteral("background-color: black; border: none;");
    QTest::newRow("palette") << QString();
}

void tst_ImageLabel::opaqueLabelPaintsItsMargins()
{
    // Nothing beneath an opaque label is painted, so it must cover its whole area itself: the
    // margins beside a fitted picture in its background, the rest in the picture.
    QFETCH(QString, styleSheet);
    ImageLabel Label;
    // With this attribute, Qt does not clear the area before painting. Rendering onto red shows
    // any pixel the label leaves unpainted.
    Label.setAttribute(Qt::WA_OpaquePaintEvent);
    if (styleSheet.isEmpty())
    {
        QPalette Palette = Label.palette();
        Palette.setColor(Label.backgroundRole(), Qt::black);
        Label.setPalette(Palette);
    }
    else
    {
        Label.setStyleSheet(styleSheet);
    }
    // The 50 x 50 picture is fitted to 100 x 100 and centred in 200 x 100, so it covers columns 50
    // to 149, and both sides show the background.
    Label.setAlignment(Qt::AlignCenter);
    Label.resize(200, 100);
    QImage Picture(50, 50, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    Label.setPixmap(QPixmap::fromImage(Picture));

    QImage Painted(Label.size(), QImage::Format_RGB32);
    Painted.fill(Qt::red);
    Label.render(&Painted, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(Painted.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(Painted.pixelColor(199, 99), QColor(Qt::black));
    // (49, 50) is the last margin column on the left, and (50, 0) and (149, 99) are the first and
    // last picture corners. Both the style-sheet background and the palette background must fill
    // the margins.
    QCOMPARE(Painted.pixelColor(49, 50), QColor(Qt::black));
    QCOMPARE(Painted.pixelColor(100, 50), QColor(Qt::white));
    QCOMPARE(Painted.pixelColor(50, 0), QColor(Qt::white));
    QCOMPARE(Painted.pixelColor(149, 99), QColor(Qt::white));
}
