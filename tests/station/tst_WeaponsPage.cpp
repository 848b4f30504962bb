// The weapons page: the weapons list, offsets set by click, spin box and slider, camera shots on
// the target with the dotted line to their mean point, and ranges that follow the view without
// ever cutting a weapon's stored offset.

#include "FakeRevarControl.h"
#include "MainWindow.h"
#include "WeaponItem.h"
#include "WidgetLookup.h"

#include <QAbstractButton>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace
{
// Always the complete variant; these tests never exercise failed bindings.
QString LibDir()
{
    return QStringLiteral(FAKE_LIBS_DIR "/complete");
}

// Compares each axis on its own, so the tolerance describes a box, not a circle. (200,150) and
// (201,149) are near within 1.0.
bool Near(const QPointF& a, const QPointF& b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}
} // namespace

class TestWeaponsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void setUpWithOneWeapon();
    void newAndDeleteWeapons();
    void cameraShotsDrawTheMeanLine();
    void cameraShotThroughThePipeline();
    void shotsOnOtherPagesAreDropped();
    void clickSetsTheOffset_data();
    void clickSetsTheOffset();
    void onlyLeftClicksCount();
    void spinBoxesAndSlidersFollowEachOther();
    void selectingAWeaponShowsItsSettings();
    void renamedWeaponKeepsItsNewName();
    void rangesFollowTheView_data();
    void rangesFollowTheView();
    void rangeChangesNeverCutAStoredOffset();
    void clearingShots();
    void languages_data();
    void languages();

private:
    template <class T> static T* Child(MainWindow& window, const char* name)
    {
        return RequireChild<T>(window, name);
    }
    // Reads the stored weapon behind a row, so tests can check what is kept and not only what the
    // widgets show. The cast is static and unchecked, so it relies on every list row being a
    // WeaponItem.
    static Weapon& Record(MainWindow& window, int row)
    {
        return static_cast<WeaponItem*>(Child<QListWidget>(window, "listWidgetWeapons")->item(row))->Record;
    }
    // The tests tell scene items apart by z value: -100 for the target's rings and lines, -99 for
    // the mean line, -98 for the offset marker, 0 for shot dots.
    static QList<QGraphicsItem*> ItemsAtZ(MainWindow& window, double z);
    // Global screen point where the target shows a scene point.
    static QPointF GlobalOf(MainWindow& window, const QPointF& scenePoint);
    // Passes a fixed first point and the given global point. The tests judge where the shot lands
    // only by the global point.
    static void Shoot(MainWindow& window, const QPointF& global);
    static void Open(MainWindow& window);

    FakeRevarControl Fake{LibDir()};
};

void TestWeaponsPage::init()
{
    QVERIFY(Fake.Loaded);
    Fake.Reset();
    // Set to zero in every test. The only camera shot comes from the frame that
    // cameraShotThroughThePipeline queues itself; the other tests call ShotDetected directly.
    Fake.SetFramesPerRead(0);
}

QList<QGraphicsItem*> TestWeaponsPage::ItemsAtZ(MainWindow& window, double z)
{
    QList<QGraphicsItem*> found;
    for (QGraphicsItem* item : Child<QGraphicsView>(window, "graphicsViewOffset")->scene()->items())
        if (item->zValue() == z)
            found << item;
    return found;
}

// Goes through integer viewport pixels, so a scene point can come back up to about one screen
// pixel off. This is why later comparisons use a tolerance.
QPointF TestWeaponsPage::GlobalOf(MainWindow& window, const QPointF& scenePoint)
{
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    return QPointF(view->viewport()->mapToGlobal(view->mapFromScene(scenePoint)));
}

void TestWeaponsPage::Shoot(MainWindow& window, const QPointF& global)
{
    QVERIFY(QMetaObject::invokeMethod(&window, "ShotDetected", Q_ARG(QPointF, QPointF(1, 1)),
                                      Q_ARG(QPointF, global)));
}

// Waits for exposure so the view has its real size, and its fitted transform is in place before
// any scene point is mapped.
void TestWeaponsPage::Open(MainWindow& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowPage(MainWindow::PageWeapons);
    // Lets the page switch's queued work run before the test looks at the view.
    QCoreApplication::processEvents();
}

void TestWeaponsPage::setUpWithOneWeapon()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QListWidget* list = Child<QListWidget>(window, "listWidgetWeapons");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Weapon 1"));
    QCOMPARE(Child<QLineEdit>(window, "lineEditWeaponsName")->text(), QStringLiteral("Weapon 1"));
    QVERIFY(!Child<QAbstractButton>(window, "pushButtonDeleteWeapon")->isEnabled());
    QVERIFY(!Child<QGroupBox>(window, "groupBoxV0")->isChecked());
    QCOMPARE(Child<QSpinBox>(window, "spinBoxV0")->value(), 600);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxV0")->minimum(), 100);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxV0")->maximum(), 2000);
    QVERIFY(Child<QSlider>(window, "verticalSliderOffset")->invertedAppearance());

    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    // A 400 by 300 scene whose centre, (200,150), stands for a zero offset.
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 400, 300));
    QCOMPARE(view->viewport()->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(ItemsAtZ(window, -100).size(), 7); // five rings and two lines
    const QList<QGraphicsItem*> marker = ItemsAtZ(window, -98);
    QCOMPARE(marker.size(), 1);
    QVERIFY(Near(marker.first()->pos(), QPointF(200, 150), 1.0));
    const QList<QGraphicsItem*> line = ItemsAtZ(window, -99);
    QCOMPARE(line.size(), 1);
    QVERIFY(!line.first()->isVisible());
    // The whole target fits the view.
    const QRect shown = view->mapFromScene(view->sceneRect()).boundingRect();
    QVERIFY2(view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    QVERIFY(shown.width() >= view->viewport()->width() - 2 ||
            shown.height() >= view->viewport()->height() - 2);
}

// Names come from the row count plus one. After deleting down to one row, the next new weapon is
// "Weapon 2" again, even though "Weapon 3" once existed.
void TestWeaponsPage::newAndDeleteWeapons()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QListWidget* list = Child<QListWidget>(window, "listWidgetWeapons");
    QAbstractButton* add = Child<QAbstractButton>(window, "pushButtonNewWeapon");
    QAbstractButton* remove = Child<QAbstractButton>(window, "pushButtonDeleteWeapon");

    add->click();
    add->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Weapon 3"));
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(remove->isEnabled());

    list->setCurrentRow(1);
    remove->click();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Weapon 1"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Weapon 3"));
    remove->click();
    QCOMPARE(list->count(), 1);
    QVERIFY(!remove->isEnabled());
    // Even called directly, the last weapon stays.
    QVERIFY(QMetaObject::invokeMethod(&window, "on_pushButtonDeleteWeapon_clicked"));
    QCOMPARE(list->count(), 1);
    // A new weapon counts from the rows there are.
    add->click();
    QCOMPARE(list->item(1)->text(), QStringLiteral("Weapon 2"));
}

void TestWeaponsPage::cameraShotsDrawTheMeanLine()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    // For example, a scale of 2 makes one screen pixel half a scene unit.
    const double pixel = 1.0 / view->transform().m11(); // one screen pixel in scene units

    // The mean of these three shots is (220,160): (210+220+230)/3 by (150+160+170)/3.
    for (const QPointF& p : {QPointF(210, 150), QPointF(220, 160), QPointF(230, 170)})
        Shoot(window, GlobalOf(window, p));

    const QList<QGraphicsItem*> dots = ItemsAtZ(window, 0);
    QCOMPARE(dots.size(), 3);
    for (QGraphicsItem* dot : dots)
    {
        auto* ellipse = qgraphicsitem_cast<QGraphicsEllipseItem*>(dot);
        QVERIFY(ellipse);
        QCOMPARE(ellipse->rect().size(), QSizeF(4, 4));
        QCOMPARE(ellipse->pen().color(), QColor(Qt::red));
    }
    auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(ItemsAtZ(window, -99).first());
    QVERIFY(line->isVisible());
    QCOMPARE(line->pen().style(), Qt::DotLine);
    QCOMPARE(line->line().p1(), QPointF(200, 150));
    // One pixel of tolerance covers the rounding GlobalOf adds to each shot.
    QVERIFY2(Near(line->line().p2(), QPointF(220, 160), pixel),
             qPrintable(QStringLiteral("%1,%2").arg(line->line().p2().x()).arg(line->line().p2().y())));
    // Camera shots leave the offset alone.
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetH")->value(), 0);
    QCOMPARE(Record(window, 0).OffsetX, 0);
}

void TestWeaponsPage::cameraShotThroughThePipeline()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    // Camera reading must have started before a frame is queued, or the frame could never be read.
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
    const QPointF global = GlobalOf(window, QPointF(250, 100));
    // The queued frame carries the global screen point. The shot has to pass through camera
    // reading and detection before a dot appears, hence the ten-second retry.
    Fake.QueueFrame(90, 0b0001, 10, 10, global.x(), global.y());
    QTRY_COMPARE_WITH_TIMEOUT(ItemsAtZ(window, 0).size(), 1, 10000);
    auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(ItemsAtZ(window, -99).first());
    QVERIFY(Near(line->line().p2(), QPointF(250, 100), 2.0));
}

void TestWeaponsPage::shotsOnOtherPagesAreDropped()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    const QPointF global = GlobalOf(window, QPointF(220, 160));
    window.ShowPage(MainWindow::PageSettings);
    // Shows that a shot arriving while another page is shown adds no dot.
    Shoot(window, global);
    QCOMPARE(ItemsAtZ(window, 0).size(), 0);
    // Leaving the page keeps the shots.
    window.ShowPage(MainWindow::PageWeapons);
    Shoot(window, GlobalOf(window, QPointF(220, 160)));
    window.ShowPage(MainWindow::PageCamera);
    window.ShowPage(MainWindow::PageWeapons);
    QCOMPARE(ItemsAtZ(window, 0).size(), 1);
}

// Viewport pixels map one to one onto offset units, with up negative. For example, (37,-21) must
// give H 37 and V -21.
void TestWeaponsPage::clickSetsTheOffset_data()
{
    QTest::addColumn<QPoint>("fromCentre"); // viewport pixels from where the centre is shown
    QTest::newRow("centre sets 0") << QPoint(0, 0);
    QTest::newRow("right and up") << QPoint(37, -21);
    QTest::newRow("left and down") << QPoint(-80, 45);
}

void TestWeaponsPage::clickSetsTheOffset()
{
    QFETCH(QPoint, fromCentre);
    MainWindow window(nullptr, LibDir());
    Open(window);
    QSpinBox* h = Child<QSpinBox>(window, "spinBoxOffsetH");
    QSpinBox* v = Child<QSpinBox>(window, "spinBoxOffsetV");
    // Non-zero values beforehand prove that a click at the centre resets the offset to 0 instead
    // of leaving the old one.
    h->setValue(55);
    v->setValue(-33);

    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    const QPoint centre = view->mapFromScene(QPointF(200, 150));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre + fromCentre);
    QCOMPARE(h->value(), fromCentre.x());
    QCOMPARE(v->value(), fromCentre.y());
    QCOMPARE(Child<QSlider>(window, "horizontalSliderOffset")->value(), fromCentre.x());
    QCOMPARE(Child<QSlider>(window, "verticalSliderOffset")->value(), fromCentre.y());
    QCOMPARE(Record(window, 0).OffsetX, fromCentre.x());
    QCOMPARE(Record(window, 0).OffsetY, fromCentre.y());
    // The marker sits where the click was.
    const QPointF marker = ItemsAtZ(window, -98).first()->pos();
    QVERIFY(Near(view->mapFromScene(marker), centre + fromCentre, 1.5));
    // A click draws no shot.
    QCOMPARE(ItemsAtZ(window, 0).size(), 0);
}

// Right and middle clicks at (20,20) from the centre must leave both offsets at their start value
// of 0.
void TestWeaponsPage::onlyLeftClicksCount()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    const QPoint centre = view->mapFromScene(QPointF(200, 150));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, centre + QPoint(20, 20));
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, centre + QPoint(20, 20));
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetH")->value(), 0);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetV")->value(), 0);
}

void TestWeaponsPage::spinBoxesAndSlidersFollowEachOther()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QSpinBox* h = Child<QSpinBox>(window, "spinBoxOffsetH");
    QSlider* hs = Child<QSlider>(window, "horizontalSliderOffset");
    QSpinBox* v = Child<QSpinBox>(window, "spinBoxOffsetV");
    QSlider* vs = Child<QSlider>(window, "verticalSliderOffset");
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");

    h->setValue(40);
    QCOMPARE(hs->value(), 40);
    vs->setValue(-25);
    QCOMPARE(v->value(), -25);
    QCOMPARE(Record(window, 0).OffsetX, 40);
    QCOMPARE(Record(window, 0).OffsetY, -25);
    const QSize viewport = view->viewport()->size();
    // Offsets are viewport pixels from the centre, with positive V downward. For example, a
    // 400x300 viewport gives (240,125) for 40 and -25.
    const QPoint expected(qRound(viewport.width() / 2.0 + 40), qRound(viewport.height() / 2.0 - 25));
    QVERIFY(Near(view->mapFromScene(ItemsAtZ(window, -98).first()->pos()), expected, 1.5));
}

void TestWeaponsPage::selectingAWeaponShowsItsSettings()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QListWidget* list = Child<QListWidget>(window, "listWidgetWeapons");
    QSpinBox* h = Child<QSpinBox>(window, "spinBoxOffsetH");
    QSpinBox* v = Child<QSpinBox>(window, "spinBoxOffsetV");
    QGroupBox* useV0 = Child<QGroupBox>(window, "groupBoxV0");
    QSpinBox* v0 = Child<QSpinBox>(window, "spinBoxV0");
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");

    h->setValue(12);
    v->setValue(34);
    v0->setValue(850);
    // What a click on the group box's check box does.
    useV0->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(useV0, "clicked", Q_ARG(bool, true)));
    QVERIFY(Record(window, 0).UseV0);
    QCOMPARE(Record(window, 0).V0, 850);

    // A new weapon comes with the default values and is made current, so every control must show
    // its values and not the first weapon's.
    Child<QAbstractButton>(window, "pushButtonNewWeapon")->click();
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
    QVERIFY(!useV0->isChecked());
    QCOMPARE(v0->value(), 600);
    QVERIFY(Near(ItemsAtZ(window, -98).first()->pos(), QPointF(200, 150), 1.0));

    list->setCurrentRow(0);
    QCOMPARE(Child<QLineEdit>(window, "lineEditWeaponsName")->text(), QStringLiteral("Weapon 1"));
    QCOMPARE(h->value(), 12);
    QCOMPARE(v->value(), 34);
    QVERIFY(useV0->isChecked());
    QCOMPARE(v0->value(), 850);
    const QSize viewport = view->viewport()->size();
    const QPoint expected(qRound(viewport.width() / 2.0 + 12), qRound(viewport.height() / 2.0 + 34));
    QVERIFY(Near(view->mapFromScene(ItemsAtZ(window, -98).first()->pos()), expected, 1.5));
    // The other weapon kept its own values.
    QCOMPARE(Record(window, 1).OffsetX, 0);
    QCOMPARE(Record(window, 1).V0, 600);
    QVERIFY(!Record(window, 1).UseV0);
}

// Each keystroke passes straight into both the list text and the stored name; no separate confirm
// step is needed.
void TestWeaponsPage::renamedWeaponKeepsItsNewName()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QLineEdit* name = Child<QLineEdit>(window, "lineEditWeaponsName");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("G36"));
    QCOMPARE(Child<QListWidget>(window, "listWidgetWeapons")->item(0)->text(), QStringLiteral("G36"));
    QCOMPARE(Record(window, 0).Name, QStringLiteral("G36"));
}

// The ranges are half the size given to the view, rounded down: 301 x 201 gives ±150 and ±100.
void TestWeaponsPage::rangesFollowTheView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::newRow("800 x 600") << QSize(800, 600) << 400 << 300;
    QTest::newRow("odd 301 x 201") << QSize(301, 201) << 150 << 100;
}

void TestWeaponsPage::rangesFollowTheView()
{
    QFETCH(QSize, size);
    QFETCH(int, h);
    QFETCH(int, v);
    MainWindow window(nullptr, LibDir());
    Open(window);
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    view->resize(size);
    // Invoked by name, so the new size takes effect at once without waiting for a resize event.
    QVERIFY(QMetaObject::invokeMethod(&window, "FitOffsetView"));
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetH")->minimum(), -h);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetH")->maximum(), h);
    QCOMPARE(Child<QSlider>(window, "horizontalSliderOffset")->minimum(), -h);
    QCOMPARE(Child<QSlider>(window, "horizontalSliderOffset")->maximum(), h);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetV")->minimum(), -v);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxOffsetV")->maximum(), v);
    QCOMPARE(Child<QSlider>(window, "verticalSliderOffset")->minimum(), -v);
    QCOMPARE(Child<QSlider>(window, "verticalSliderOffset")->maximum(), v);
    const QSize viewport = view->viewport()->size();
    // The smaller ratio keeps the target's proportions. For example, a 798x598 viewport gives
    // min(1.993, 1.995).
    const double scale = qMin(viewport.height() / 300.0, viewport.width() / 400.0);
    QCOMPARE(view->transform().m11(), scale);
    QCOMPARE(view->transform().m22(), scale);
}

void TestWeaponsPage::rangeChangesNeverCutAStoredOffset()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    QGraphicsView* view = Child<QGraphicsView>(window, "graphicsViewOffset");
    QListWidget* list = Child<QListWidget>(window, "listWidgetWeapons");
    QSpinBox* h = Child<QSpinBox>(window, "spinBoxOffsetH");
    QSpinBox* v = Child<QSpinBox>(window, "spinBoxOffsetV");

    view->resize(800, 600);
    QVERIFY(QMetaObject::invokeMethod(&window, "FitOffsetView"));
    Child<QAbstractButton>(window, "pushButtonNewWeapon")->click();
    // These offsets are set on the new second weapon. At 800x600 they lie inside ±400 and ±300.
    h->setValue(180);
    v->setValue(-170);
    list->setCurrentRow(0);

    // The view shrinks below the second weapon's offset while the first is current.
    view->resize(300, 300);
    QVERIFY(QMetaObject::invokeMethod(&window, "FitOffsetView"));
    QCOMPARE(h->maximum(), 150);
    QCOMPARE(Record(window, 1).OffsetX, 180);

    // Made current, it keeps its offset and shows it whole.
    list->setCurrentRow(1);
    QCOMPARE(Record(window, 1).OffsetX, 180);
    QCOMPARE(Record(window, 1).OffsetY, -170);
    QCOMPARE(h->value(), 180);
    QCOMPARE(v->value(), -170);
    QCOMPARE(Child<QSlider>(window, "horizontalSliderOffset")->value(), 180);

    // And a resize while it is current cuts nothing either.
    view->resize(200, 150);
    QVERIFY(QMetaObject::invokeMethod(&window, "FitOffsetView"));
    QCOMPARE(Record(window, 1).OffsetX, 180);
    QCOMPARE(Record(window, 1).OffsetY, -170);
    QCOMPARE(h->value(), 180);

    // Back on the first weapon the ranges follow the view again.
    list->setCurrentRow(0);
    QCOMPARE(h->maximum(), 100);
    QCOMPARE(v->minimum(), -75);
}

void TestWeaponsPage::clearingShots()
{
    MainWindow window(nullptr, LibDir());
    Open(window);
    Shoot(window, GlobalOf(window, QPointF(210, 150)));
    Shoot(window, GlobalOf(window, QPointF(230, 170)));
    QCOMPARE(ItemsAtZ(window, 0).size(), 2);

    Child<QAbstractButton>(window, "pushButtonOffsetDeleteShots")->click();
    QCOMPARE(ItemsAtZ(window, 0).size(), 0);
    auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(ItemsAtZ(window, -99).first());
    QVERIFY(!line->isVisible());
    // Clearing puts the line back to zero length at the centre, as it was at the start.
    QCOMPARE(line->line(), QLineF(200, 150, 200, 150));
    // The target itself stays.
    QCOMPARE(ItemsAtZ(window, -100).size(), 7);
    QCOMPARE(ItemsAtZ(window, -98).size(), 1);

    // The mean starts afresh.
    Shoot(window, GlobalOf(window, QPointF(100, 100)));
    QVERIFY(Near(line->line().p2(), QPointF(100, 100), 2.0));
}

void TestWeaponsPage::languages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newWeapon");
    QTest::addColumn<QString>("clearShots");
    QTest::addColumn<QString>("secondWeapon");
    // In the German and English rows a new weapon is still named "Weapon 2"; only French and
    // Spanish rename it.
    QTest::newRow("German") << "de" << QString::fromUtf8("Neue Waffe") << QString::fromUtf8("Schüsse löschen")
                            << "Weapon 2";
    QTest::newRow("English") << "en"
                             << "New weapon"
                             << "Clear shots"
                             << "Weapon 2";
    QTest::newRow("French") << "fr"
                            << "Nouvelle arme"
                            << "Effacer les tirs"
                            << "Arme 2";
    QTest::newRow("Spanish") << "es"
                             << "Nueva arma"
                             << "Borrar disparos"
                             << "Arma 2";
}

void TestWeaponsPage::languages()
{
    QFETCH(QString, code);
    QFETCH(QString, newWeapon);
    QFETCH(QString, clearShots);
    QFETCH(QString, secondWeapon);
    MainWindow window(nullptr, LibDir());
    Open(window);
    window.SetLanguage(code);
    QCOMPARE(Child<QAbstractButton>(window, "pushButtonNewWeapon")->text(), newWeapon);
    QCOMPARE(Child<QAbstractButton>(window, "pushButtonOffsetDeleteShots")->text(), clearShots);
    // A weapon made now is named in the language shown; existing names are the user's and stay.
    Child<QAbstractButton>(window, "pushButtonNewWeapon")->click();
    QListWidget* list = Child<QListWidget>(window, "listWidgetWeapons");
    QCOMPARE(list->item(1)->text(), secondWeapon);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Weapon 1"));
    // Translators belong to the application and outlive the window, so switching back to German
    // keeps the next row from starting in this row's language.
    window.SetLanguage(QStringLiteral("de"));
}

// QTEST_MAIN provides main. The moc include is required for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestWeaponsPage)
#include "tst_WeaponsPage.moc"
