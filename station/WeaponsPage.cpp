// The weapons page: the weapons list with each weapon's sight offset and muzzle velocity, and the
// target on which camera shots show where a weapon hits.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Weapon.h"
#include "WeaponItem.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace
{
constexpr double PaperZ = -101;
constexpr double TargetZ = -100;
constexpr double MeanLineZ = -99;
constexpr double MarkerZ = -98;
// Shot dots lie above this, everything of the target itself below.
constexpr double ShotDotsAboveZ = -10;
} // namespace

void MainWindow::SetupWeaponsPage()
{
    QGraphicsView* view = ui->graphicsViewOffset;
    // The target always fits the view: scrolling it would only move the centre away.
    view->horizontalScrollBar()->blockSignals(true);
    view->verticalScrollBar()->blockSignals(true);
    view->viewport()->setCursor(Qt::CrossCursor);
    view->setSceneRect(0, 0, Weapon::SceneWidth, Weapon::SceneHeight);
    view->setRenderHint(QPainter::Antialiasing);
    // Camera shots are sent to the view, real clicks arrive at its viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);

    // The paper under the rings: the views of the station are black, the rings are drawn black.
    OffsetScene->addRect(0, 0, Weapon::SceneWidth, Weapon::SceneHeight, Qt::NoPen, Qt::white)
        ->setZValue(PaperZ);

    const QPointF centre = Weapon::SceneCentre();
    QPen targetPen(Qt::black, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (const double diameter : {50.0, 100.0, 150.0, 200.0, 250.0})
    {
        const double r = diameter / 2;
        QGraphicsEllipseItem* ring = OffsetScene->addEllipse(centre.x() - r, centre.y() - r, diameter,
                                                             diameter, targetPen, Qt::NoBrush);
        ring->setZValue(TargetZ);
    }
    OffsetScene->addLine(200, 25, 200, 275, targetPen)->setZValue(TargetZ);
    OffsetScene->addLine(75, 150, 325, 150, targetPen)->setZValue(TargetZ);

    OffsetMarker = OffsetScene->addEllipse(-2, -2, 4, 4, QPen(Qt::darkGreen), Qt::NoBrush);
    OffsetMarker->setZValue(MarkerZ);
    OffsetMarker->setPos(centre);

    MeanShotLine = OffsetScene->addLine(QLineF(centre, QPointF(100, 100)),
                                        QPen(Qt::red, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    MeanShotLine->setZValue(MeanLineZ);
    MeanShotLine->hide();

    ui->verticalSliderOffset->setRange(-200, 200);
    ui->verticalSliderOffset->setInvertedAppearance(true);
    ui->horizontalSliderOffset->setRange(-200, 200);
    ui->spinBoxOffsetH->setRange(-200, 200);
    ui->spinBoxOffsetV->setRange(-150, 150);

    NewWeapon();
}

Weapon* MainWindow::CurrentWeapon() const
{
    auto* item = static_cast<WeaponItem*>(ui->listWidgetWeapons->currentItem());
    return item ? &item->Record : nullptr;
}

void MainWindow::NewWeapon()
{
    Weapon weapon;
    weapon.Name = tr("Weapon %1").arg(ui->listWidgetWeapons->count() + 1);
    auto* item = new WeaponItem(weapon);
    ui->listWidgetWeapons->addItem(item);
    ui->pushButtonDeleteWeapon->setEnabled(ui->listWidgetWeapons->count() > 1);
    ui->listWidgetWeapons->setCurrentItem(item);
}

void MainWindow::on_pushButtonNewWeapon_clicked()
{
    NewWeapon();
}

void MainWindow::on_pushButtonDeleteWeapon_clicked()
{
    QListWidget* list = ui->listWidgetWeapons;
    // The last weapon stays: the player always has one to take the offset from.
    if (QListWidgetItem* item = list->currentItem(); item && list->count() > 1)
        delete list->takeItem(list->row(item));
    ui->pushButtonDeleteWeapon->setEnabled(list->count() > 1);
}

void MainWindow::on_listWidgetWeapons_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    Q_UNUSED(previous);
    if (!current)
        return;
    const Weapon weapon = static_cast<WeaponItem*>(current)->Record;
    ui->lineEditWeaponsName->setText(current->text());
    CurrentOffsetX = weapon.OffsetX;
    CurrentOffsetY = weapon.OffsetY;
    // Ranges first, so that an offset beyond the view's reach is shown whole and not cut to fit.
    ApplyOffsetRanges();
    ui->spinBoxOffsetH->setValue(weapon.OffsetX);
    ui->spinBoxOffsetV->setValue(weapon.OffsetY);
    ui->horizontalSliderOffset->setValue(weapon.OffsetX);
    ui->verticalSliderOffset->setValue(weapon.OffsetY);
    ui->groupBoxV0->setChecked(weapon.UseV0);
    // Quietly: a velocity below the box's minimum (switched off, 0) would otherwise come back
    // raised to that minimum and be stored in the weapon.
    {
        const QSignalBlocker quiet(ui->spinBoxV0);
        ui->spinBoxV0->setValue(weapon.V0);
    }
    // Another weapon brings its own velocity into the flight time.
    UpdateDelayLabel();
    UpdateOffsetMarker();
}

void MainWindow::on_lineEditWeaponsName_textChanged(const QString& text)
{
    QListWidgetItem* item = ui->listWidgetWeapons->currentItem();
    if (!item)
        return;
    item->setText(text);
    static_cast<WeaponItem*>(item)->Record.Name = text;
}

void MainWindow::on_spinBoxV0_valueChanged(int v)
{
    if (Weapon* weapon = CurrentWeapon())
        weapon->V0 = v;
    UpdateDelayLabel();
}

void MainWindow::on_groupBoxV0_clicked(bool checked)
{
    if (Weapon* weapon = CurrentWeapon())
        weapon->UseV0 = checked;
}

void MainWindow::on_spinBoxOffsetH_valueChanged(int v)
{
    SetOffsetX(v);
}

void MainWindow::on_horizontalSliderOffset_valueChanged(int v)
{
    SetOffsetX(v);
}

void MainWindow::on_spinBoxOffsetV_valueChanged(int v)
{
    SetOffsetY(v);
}

void MainWindow::on_verticalSliderOffset_valueChanged(int v)
{
    SetOffsetY(v);
}

void MainWindow::on_pushButtonOffsetDeleteShots_clicked()
{
    ClearOffsetShots();
}

void MainWindow::SetOffsetX(int v)
{
    // Setting a widget to the value it holds emits nothing, which ends the calls back and forth.
    ui->horizontalSliderOffset->setValue(v);
    ui->spinBoxOffsetH->setValue(v);
    CurrentOffsetX = v;
    UpdateOffsetMarker();
}

void MainWindow::SetOffsetY(int v)
{
    ui->verticalSliderOffset->setValue(v);
    ui->spinBoxOffsetV->setValue(v);
    CurrentOffsetY = v;
    UpdateOffsetMarker();
}

void MainWindow::UpdateOffsetMarker()
{
    if (!OffsetMarker)
        return;
    QGraphicsView* view = ui->graphicsViewOffset;
    const QPoint point =
        Weapon::MarkerViewportPoint(view->viewport()->size(), CurrentOffsetX, CurrentOffsetY);
    OffsetMarker->setPos(view->mapToScene(point));
    if (Weapon* weapon = CurrentWeapon())
    {
        weapon->OffsetX = CurrentOffsetX;
        weapon->OffsetY = CurrentOffsetY;
    }
}

void MainWindow::ApplyOffsetRanges()
{
    const QSize size = ui->graphicsViewOffset->size();
    const Weapon::Range h = Weapon::OffsetRange(size.width(), CurrentOffsetX);
    const Weapon::Range v = Weapon::OffsetRange(size.height(), CurrentOffsetY);
    // A range change that moves a widget's value must not reach the weapon: the range follows the
    // view, the offset belongs to the weapon. Both ranges hold the offset, so nothing moves anyway.
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->spinBoxOffsetH), static_cast<QWidget*>(ui->spinBoxOffsetV),
          static_cast<QWidget*>(ui->horizontalSliderOffset), static_cast<QWidget*>(ui->verticalSliderOffset)})
        widget->blockSignals(true);
    ui->spinBoxOffsetH->setRange(h.Min, h.Max);
    ui->horizontalSliderOffset->setRange(h.Min, h.Max);
    ui->spinBoxOffsetV->setRange(v.Min, v.Max);
    ui->verticalSliderOffset->setRange(v.Min, v.Max);
    ui->spinBoxOffsetH->setValue(CurrentOffsetX);
    ui->horizontalSliderOffset->setValue(CurrentOffsetX);
    ui->spinBoxOffsetV->setValue(CurrentOffsetY);
    ui->verticalSliderOffset->setValue(CurrentOffsetY);
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->spinBoxOffsetH), static_cast<QWidget*>(ui->spinBoxOffsetV),
          static_cast<QWidget*>(ui->horizontalSliderOffset), static_cast<QWidget*>(ui->verticalSliderOffset)})
        widget->blockSignals(false);
}

void MainWindow::FitOffsetView()
{
    QGraphicsView* view = ui->graphicsViewOffset;
    // Scaled to the viewport, inside the view's frame: scaled to the whole view the target would
    // overhang by the frame and be shown scrolled off its centre.
    const double scale = Weapon::FitScale(view->viewport()->size());
    if (scale <= 0)
        return; // not laid out yet
    view->setSceneRect(0, 0, Weapon::SceneWidth, Weapon::SceneHeight);
    view->setTransform(QTransform::fromScale(scale, scale));
    ApplyOffsetRanges();
    UpdateOffsetMarker();
}

void MainWindow::OffsetViewMousePress(QObject* object, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QGraphicsView* view = ui->graphicsViewOffset;
    // Positions on the view itself include its frame; the scene is mapped from viewport pixels.
    QPointF position = event->localPos();
    if (object == view)
        position = view->viewport()->mapFrom(view, position.toPoint());

    if (event->source() == Qt::MouseEventSynthesizedByApplication)
    {
        AddOffsetShot(view->mapToScene(position.toPoint()));
        return;
    }
    const QPoint offset =
        Weapon::OffsetForClick(position.toPoint(), view->mapFromScene(Weapon::SceneCentre()));
    SetOffsetX(offset.x());
    SetOffsetY(offset.y());
}

void MainWindow::AddOffsetShot(const QPointF& p)
{
    if (!MeanShotLine)
        return; // a window whose set-up stopped early has no target
    QGraphicsEllipseItem* dot =
        OffsetScene->addEllipse(p.x() - 2, p.y() - 2, 4, 4, QPen(Qt::red), Qt::NoBrush);
    dot->setZValue(0);
    OffsetShots.append(p);
    MeanShotLine->setLine(QLineF(Weapon::SceneCentre(), Weapon::MeanPoint(OffsetShots)));
    MeanShotLine->show();
}

void MainWindow::ClearOffsetShots()
{
    if (!MeanShotLine)
        return;
    const QList<QGraphicsItem*> items = OffsetScene->items();
    for (QGraphicsItem* item : items)
    {
        if (item->zValue() > ShotDotsAboveZ)
        {
            OffsetScene->removeItem(item);
            delete item;
        }
    }
    OffsetShots.clear();
    const QPointF centre = Weapon::SceneCentre();
    MeanShotLine->setLine(QLineF(centre, centre));
    MeanShotLine->hide();
}
