// The hit list beside the player: recording hits with their time texts, the hit marker, the review
// of a hit, and the target distance with the flight time it gives.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BusyWait.h"
#include "Weapon.h"
#include "player/Hit.h"
#include "player/MediaKinds.h"
#include "player/ShotMath.h"
#include "player/VidoraLibrary.h"

#include "Variables.h"
#include "VlcMediaPlayer.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

namespace
{
// The line's user data: the hit's index in the owned list, which is only ever appended to or
// emptied as a whole.
constexpr int HitIndexRole = Qt::UserRole;
} // namespace

// Returns null when the picture rectangle is empty, since a zero width or height leaves right
// below left or bottom above top. Otherwise the new hit is owned by Hits and the returned pointer
// stays valid until ClearHitList.
Hit* MainWindow::AddHit(double x, double y, qint64 timeMs, const QImage& screenshot)
{
    const QRect r = PictureRect();
    if (r.right() < r.left() || r.bottom() < r.top())
        return nullptr;

    // The shot is stored as fractions of the picture rectangle, so ShowHitMarker can place it
    // again on a picture of another size.
    Hits.push_back(std::make_unique<Hit>(CurrentMedia, ShotMath::RelativeToPicture(QPointF(x, y), r), timeMs,
                                         screenshot));
    Hit* hit = Hits.back().get();

    QString time;
    // Video hits get a time text, a frame when the decoder is in use, and the target distance.
    // Slideshow hits take the script's running time from the $RUNTIME variable. Any other media is
    // labelled BILD.
    switch (MediaKindOf(hit->MediaPath))
    {
    case MediaKind::Video:
        time = ShotMath::VideoTimeText(timeMs);
        // Only the frame decoder knows the frame rate; VLC's hits stay without a frame.
        if (DecoderSelected() && Vidora)
            hit->Frame = Hit::FrameAt(timeMs, Vidora->MediaCaptureGet(VidoraLibrary::PropFps));
        hit->DistanceM = ui->spinBoxTargetDist->value();
        break;
    case MediaKind::Slideshow:
    {
        const QString runtime = QStringLiteral("$RUNTIME");
        const bool running = Variables::Contains(runtime);
        time = ShotMath::SlideshowTimeText(running, Variables::Value(runtime));
        // When no slideshow is running, the script time is 0 rather than -1, so the CSV table
        // shows 0 and not an empty cell.
        hit->ScriptTimeMs = running ? Variables::Value(runtime) : 0;
        break;
    }
    default:
        time = QStringLiteral("BILD");
        break;
    }
    hit->TimeText = time;
    hit->PictureSize = r.size();
    if (const Weapon* weapon = CurrentWeapon())
        hit->WeaponName = weapon->Name;

    QListWidget* list = ui->listWidgetHits;
    // The width of ten X characters serves as the unit that FittedNameWidth uses to decide how
    // many characters of the file name fit beside the time text.
    const int advance = list->fontMetrics().horizontalAdvance(QStringLiteral("XXXXXXXXXX"));
    const int n = ShotMath::FittedNameWidth(list->width(), advance, time.size());
    const QString name = ShotMath::FitName(QFileInfo(hit->MediaPath).fileName(), n);

    auto* line = new QListWidgetItem(name + QLatin1Char(' ') + time);
    // The line keeps the index of the hit, not a pointer, so HitOfRow can check that index against
    // Hits before using it.
    line->setData(HitIndexRole, int(Hits.size() - 1));
    list->addItem(line);
    return hit;
}

// Returns null for a row without a line, for data that is not a number, or for an index outside
// Hits.
const Hit* MainWindow::HitOfRow(int row) const
{
    const QListWidgetItem* line = ui->listWidgetHits->item(row);
    if (!line)
        return nullptr;
    bool ok = false;
    const int index = line->data(HitIndexRole).toInt(&ok);
    if (!ok || index < 0 || index >= int(Hits.size()))
        return nullptr;
    return Hits[size_t(index)].get();
}

void MainWindow::ShowHitMarker(const Hit* hit)
{
    if (!hit)
        return;
    const QPointF point = ShotMath::FromRelative(QPointF(hit->RelX, hit->RelY), PictureRect());
    PlaceHitMarker(point.x(), point.y());
}

void MainWindow::PlaceHitMarker(double x, double y)
{
    if (!HitMarker)
        return;
    HitMarker->move(ShotMath::MarkerTopLeft(x, y, HitMarker->width(), HitMarker->height()));
    HitMarker->show();
    HitMarker->raise();
}

void MainWindow::on_pushButtonClearHitList_clicked()
{
    ClearHitList();
}

void MainWindow::ClearHitList()
{
    ui->listWidgetHits->clear();
    // Destroying the hits waits for each grab task and deletes its file. CurrentHit pointed into
    // Hits, so it must be reset here.
    Hits.clear();
    CurrentHit = nullptr;
    if (HitMarker)
        HitMarker->hide();
}

void MainWindow::on_listWidgetHits_itemClicked(QListWidgetItem* line)
{
    if (HitMarker)
        HitMarker->hide();
    // Playback stops before the review, so the hit's grab or media replaces whatever was running.
    Stop();
    if (!line)
        return;
    // The hit outlives what follows: a new media does not touch the hit list.
    Hit* hit = const_cast<Hit*>(HitOfRow(ui->listWidgetHits->row(line)));
    if (!hit)
        return;

    // A hit without a grab reopens its media and seeks to the hit's time. The decoder seeks by
    // milliseconds, and VLC takes the time as an int.
    if (!hit->HasScreenshot())
    {
        StartMedia(hit->MediaPath, true);
        if (DecoderSelected())
            DecoderSeekMs(hit->TimeMs);
        else if (Player)
            Player->setTime(int(hit->TimeMs));
    }
    else
    {
        ShowPicture(QPixmap::fromImage(hit->Screenshot()));
        BusyWait(100);
    }
    // CurrentHit is set before the marker is shown and before shots are refused, so the review
    // state is complete once the controls are disabled.
    CurrentHit = hit;
    ShowHitMarker(hit);
    // AcceptShots is turned off so that shots fired during the review are not recorded as new hits
    // on the reviewed picture.
    AcceptShots = false;
    ShowOverlayText(QString());

    for (QWidget* widget :
         {static_cast<QWidget*>(ui->pushButtonStart), static_cast<QWidget*>(ui->pushButtonStop),
          static_cast<QWidget*>(ui->pushButtonPlayPause), static_cast<QWidget*>(ui->seek),
          static_cast<QWidget*>(ui->frameSeekOpenCv), static_cast<QWidget*>(ui->labelCurrentTime),
          static_cast<QWidget*>(ui->labelTotalTime), static_cast<QWidget*>(ui->groupBoxTargetDist)})
        widget->setEnabled(false);
}

int MainWindow::FlightTimeMs() const
{
    // Whether the V0 group is checked is passed along with the speed and the distance, and
    // ShotMath decides how the checkbox affects the flight time.
    return ShotMath::FlightTimeMs(ui->groupBoxV0->isChecked(), ui->spinBoxV0->value(),
                                  ui->spinBoxTargetDist->value());
}

void MainWindow::UpdateDelayLabel()
{
    // Only a video has a target distance, so the distance group is enabled only when the current
    // media is a video.
    ui->groupBoxTargetDist->setEnabled(IsVideoFile(CurrentMedia));
    ui->labelDelay->setText(QStringLiteral("%1 ms").arg(FlightTimeMs()));
}

void MainWindow::on_spinBoxTargetDist_valueChanged(int)
{
    UpdateDelayLabel();
}

void MainWindow::LoadTargetDistances(const QString& folder)
{
    TargetDistanceMap.Load(folder);
}

int MainWindow::TargetDistance(const QString& fileName) const
{
    // Returns -1 when the folder's map holds no distance for this file name.
    return TargetDistanceMap.Value(fileName, -1);
}

void MainWindow::EndHitReview()
{
    // Clearing CurrentHit and re-enabling the time labels undoes part of what
    // on_listWidgetHits_itemClicked disabled, and UpdateDelayLabel re-enables the distance group
    // for a video.
    CurrentHit = nullptr;
    ui->labelCurrentTime->setEnabled(true);
    ui->labelTotalTime->setEnabled(true);
    UpdateDelayLabel();
}
