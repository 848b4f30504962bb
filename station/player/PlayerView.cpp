// The player's two display surfaces and what both video back ends share: play rate, mirroring, the
// back-end switch, showing a picture, where the picture lies on screen and grabbing it.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/MediaKinds.h"
#include "player/PlayerMath.h"

#include "ImageLabel.h"
#include "VlcMediaPlayer.h"
#include "VlcVideo.h"

#include <QGuiApplication>
#include <QScreen>

void MainWindow::on_horizontalSliderPlayrate_valueChanged(int value)
{
    PlayRate = PlayerMath::PlayRateForSlider(value);
    ui->labelPlayrate->setText(PlayerMath::PlayRateText(PlayRate));
    if (DecoderSelected())
        DecoderUpdateInterval();
    else if (Player)
        Player->setPlaybackRate(float(PlayRate));
}

bool MainWindow::DecoderSelected() const
{
    return ui->radioButtonUseOpenCV->isChecked();
}

void MainWindow::on_radioButtonUseOpenCV_toggled(bool)
{
    ApplyFrameworkControls();
}

void MainWindow::ApplyFrameworkControls()
{
    const bool decoder = DecoderSelected();
    ui->seek->setVisible(!decoder);
    ui->frameSeekOpenCv->setVisible(decoder);
    ui->checkBoxFlipVideo->setVisible(decoder);
}

void MainWindow::on_checkBoxFlipVideo_clicked()
{
    if (IsVideoFile(CurrentMedia))
    {
        // Only the decoder's frames can be mirrored; a VLC picture is left alone.
        if (DecoderSelected() && ui->labelImageViewer->isVisibleTo(ui->FrameVideoAndImageWidget))
            DecoderShowFrame();
    }
    else if (IsImageFile(CurrentMedia))
    {
        QPixmap picture(CurrentMedia);
        if (ui->checkBoxFlipVideo->isChecked() && !picture.isNull())
            picture = picture.transformed(QTransform::fromScale(-1, 1));
        ShowPicture(picture);
    }
}

void MainWindow::ShowPicture(const QPixmap& pixmap)
{
    ui->labelImageViewer->show();
    ui->widgetVideo->hide();
    ui->labelImageViewer->setPixmap(pixmap);
}

QRect MainWindow::PictureRect() const
{
    QSize source;
    QSize area;
    QPoint origin;
    const QWidget* surface = nullptr;
    // Visibility within the frame, so the rectangle is known also while the window is not shown.
    if (ui->widgetVideo->isVisibleTo(ui->FrameVideoAndImageWidget))
    {
        if (!Media || !Player)
            return QRect();
        source = Player->video()->size();
        area = ui->widgetVideo->size();
        surface = ui->widgetVideo;
    }
    else if (ui->labelImageViewer->isVisibleTo(ui->FrameVideoAndImageWidget))
    {
        const ImageLabel* label = ui->labelImageViewer;
        const int frame = label->frameWidth();
        source = label->SourcePixmap.size();
        area = label->size() - QSize(2 * frame, 2 * frame);
        origin = QPoint(frame, frame);
        surface = label;
    }
    else
        return QRect();

    const QRect rect = PlayerMath::PictureRect(source, area);
    if (rect.isNull())
        return QRect();
    return QRect(surface->mapToGlobal(origin + rect.topLeft()), rect.size());
}

QPixmap MainWindow::GrabPicture() const
{
    const QRect rect = PictureRect();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (rect.isNull() || !screen)
        return QPixmap();
    return screen->grabWindow(0, rect.left(), rect.top(), rect.width(), rect.height());
}
