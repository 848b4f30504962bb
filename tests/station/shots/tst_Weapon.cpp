/*
 * Checks the static arithmetic of Weapon against a 400 by 300 scene centred at (200, 150). It
 * covers the mean point of shots, the scale that fits that scene into a view, the slider range for
 * an offset, and conversion both ways between an offset and a viewport point. Each row is compared
 * exactly, except the mean point, which is compared within 1e-9.
 */
#include "Weapon.h"

#include <QtTest>

// The weapons page's arithmetic: the mean point of the shots on the target, the view fit, the
// offset ranges that follow the view without ever cutting a stored offset, the marker's place and
// the offset a click sets.
class tst_Weapon : public QObject
{
    Q_OBJECT

private slots:
    void newWeapon();
    void meanPoint_data();
    void meanPoint();
    void fitScale_data();
    void fitScale();
    void offsetRange_data();
    void offsetRange();
    void markerViewportPoint_data();
    void markerViewportPoint();
    void offsetForClick_data();
    void offsetForClick();
};

void tst_Weapon::newWeapon()
{
    const Weapon weapon;
    QCOMPARE(weapon.OffsetX, 0);
    QCOMPARE(weapon.OffsetY, 0);
    QCOMPARE(weapon.V0, 600);
    QCOMPARE(weapon.UseV0, false);
    QCOMPARE(Weapon::SceneCentre(), QPointF(200, 150));
}

void tst_Weapon::meanPoint_data()
{
    QTest::addColumn<QList<QPointF>>("shots");
    QTest::addColumn<QPointF>("mean");

    // With no shots, the mean falls back to the scene centre. "fractions" gives (0+1+0)/3 = 1/3 on
    // each axis, which floating point cannot hold exactly, hence the tolerance below.
    QTest::newRow("none: the centre") << QList<QPointF>{} << QPointF(200, 150);
    QTest::newRow("one shot") << QList<QPointF>{{10, 20}} << QPointF(10, 20);
    QTest::newRow("three shots") << QList<QPointF>{{210, 150}, {220, 160}, {230, 170}} << QPointF(220, 160);
    QTest::newRow("fractions") << QList<QPointF>{{0, 0}, {1, 0}, {0, 1}} << QPointF(1.0 / 3, 1.0 / 3);
    QTest::newRow("outside the scene") << QList<QPointF>{{-100, -50}, {-300, 450}} << QPointF(-200, 200);
}

void tst_Weapon::meanPoint()
{
    QFETCH(QList<QPointF>, shots);
    QFETCH(QPointF, mean);
    const QPointF got = Weapon::MeanPoint(shots);
    QVERIFY2(qAbs(got.x() - mean.x()) < 1e-9 && qAbs(got.y() - mean.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
}

void tst_Weapon::fitScale_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<double>("scale");

    // Each expected scale is the smaller of width/400 and height/300: 1000 x 300 gives min(2.5, 1)
    // = 1, and 200 x 900 gives min(0.5, 3) = 0.5. A zero or negative size gives 0.
    QTest::newRow("exact") << QSize(400, 300) << 1.0;
    QTest::newRow("800 x 600") << QSize(800, 600) << 2.0;
    QTest::newRow("wide: height limits") << QSize(1000, 300) << 1.0;
    QTest::newRow("tall: width limits") << QSize(200, 900) << 0.5;
    QTest::newRow("empty") << QSize(0, 300) << 0.0;
    QTest::newRow("invalid") << QSize(-1, -1) << 0.0;
}

void tst_Weapon::fitScale()
{
    QFETCH(QSize, view);
    QFETCH(double, scale);
    QCOMPARE(Weapon::FitScale(view), scale);
}

void tst_Weapon::offsetRange_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    // The range is half the extent rounded down (301 gives 150), widened to the stored offset's
    // magnitude: 180 in a 300 view gives -180..180. A negative extent leaves only the stored 10.
    // INT_MIN, whose magnitude does not fit an int, is expected as -INT_MAX..INT_MAX.
    QTest::newRow("800 wide") << 800 << 0 << -400 << 400;
    QTest::newRow("600 high") << 600 << 0 << -300 << 300;
    QTest::newRow("odd extent rounds down") << 301 << 0 << -150 << 150;
    QTest::newRow("stored offset inside") << 300 << 120 << -150 << 150;
    QTest::newRow("stored 180 in a 300 view is kept") << 300 << 180 << -180 << 180;
    QTest::newRow("negative stored offset too") << 300 << -220 << -220 << 220;
    QTest::newRow("view not laid out yet") << 0 << 0 << 0 << 0;
    QTest::newRow("negative extent") << -50 << 10 << -10 << 10;
    QTest::newRow("most negative int") << 10 << std::numeric_limits<int>::min()
                                       << -std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
}

void tst_Weapon::offsetRange()
{
    QFETCH(int, extent);
    QFETCH(int, stored);
    QFETCH(int, min);
    QFETCH(int, max);
    const Weapon::Range range = Weapon::OffsetRange(extent, stored);
    QCOMPARE(range.Min, min);
    QCOMPARE(range.Max, max);
}

void tst_Weapon::markerViewportPoint_data()
{
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("point");

    // The marker sits at the viewport centre plus the offset, with y added as it stands: (10, -20)
    // on 400 x 300 gives (210, 130). Odd sizes round 200.5 up to 201. The point is not clamped: 50
    // + 300 gives 350.
    QTest::newRow("no offset") << QSize(400, 300) << 0 << 0 << QPoint(200, 150);
    QTest::newRow("offset") << QSize(400, 300) << 10 << -20 << QPoint(210, 130);
    QTest::newRow("odd size rounds half up") << QSize(401, 301) << 0 << 0 << QPoint(201, 151);
    QTest::newRow("beyond the view") << QSize(100, 100) << 300 << -300 << QPoint(350, -250);
}

void tst_Weapon::markerViewportPoint()
{
    QFETCH(QSize, viewport);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, point);
    QCOMPARE(Weapon::MarkerViewportPoint(viewport, x, y), point);
}

void tst_Weapon::offsetForClick_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPoint>("offset");

    // The offset is the click minus the centre, the inverse of the marker placement: (430, 290)
    // against (400, 300) gives (30, -10).
    QTest::newRow("on the centre: 0") << QPoint(400, 300) << QPointF(400, 300) << QPoint(0, 0);
    QTest::newRow("right and down") << QPoint(430, 290) << QPointF(400, 300) << QPoint(30, -10);
    QTest::newRow("left and up") << QPoint(0, 0) << QPointF(400, 300) << QPoint(-400, -300);
}

void tst_Weapon::offsetForClick()
{
    QFETCH(QPoint, click);
    QFETCH(QPointF, centre);
    QFETCH(QPoint, offset);
    QCOMPARE(Weapon::OffsetForClick(click, centre), offset);
}

QTEST_APPLESS_MAIN(tst_Weapon)
#include "tst_Weapon.moc"
