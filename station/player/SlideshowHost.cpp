// The slideshow player in the station: it draws into labelImageViewer, a .dia file is loaded and
// previewed when it becomes the current media, started on play, and a faulty file is reported.

#include "KeyboardLoan.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ScriptFile.h"
#include "SlideshowPlayer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

void MainWindow::SetupSlideshow()
{
    SlideshowPlayerObject = new SlideshowPlayer();
    SlideshowPlayerObject->setParent(this);
    SlideshowPlayerObject->SetDisplay(ui->labelImageViewer, nullptr);
    connect(SlideshowPlayerObject, &SlideshowPlayer::PlayingEnded, this, &MainWindow::VideoAtEnd);
    connect(&SlideshowPlayerObject->Lexer, &Lexer::ErrorOccured, this, &MainWindow::SlideShowErrorSlot);
    SlideshowPlayerObject->InstallViewEventFilter(this);
}

void MainWindow::SlideShowErrorSlot(QString error)
{
    ErrorLog += error + QStringLiteral("\r\n");
}

void MainWindow::LoadSlideshow(const QString& path)
{
    const QFileInfo info(path);
    SlideshowPlayerObject->SetFolder(info.absolutePath());
    QString reason;
    if (!ScriptFile::Read(path, &SlideshowPlayerObject->ScriptText, &reason))
    {
        // Never the show that was loaded before under this file's name: an unreadable file is an
        // empty show.
        qDebug().noquote() << "Cannot read slideshow" << path << reason;
        SlideshowPlayerObject->ScriptText.clear();
    }
}

QImage MainWindow::SlideshowPreviewImage() const
{
    const QImage start(QStringLiteral(":Gui/Img/OrkaSlideshow.png"));
    const QStringList lines =
        SlideshowPlayerObject->ScriptText.split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (const QString& line : lines)
    {
        if (!line.startsWith(QLatin1String("OPEN")) || line.startsWith(QLatin1String("OPEN_")))
            continue;
        QString name = line.mid(5);
        name.remove(QLatin1Char('"'));
        name = name.simplified();
        return QImage(SlideshowPlayerObject->Folder + QDir::separator() + name);
    }
    return start;
}

bool MainWindow::StartSlideshow()
{
    ErrorLog.clear();
    if (SlideshowPlayerObject->Play())
        return true;
    VideoAtEnd();
    ShowSlideshowError(ErrorLog);
    return false;
}

void MainWindow::ShowSlideshowError(const QString& log)
{
    QString text = tr("Die Slideshow-Datei ist Fehlerhaft") + QStringLiteral("\r\n\r\n");
    if (!log.isEmpty())
        text += tr("Fehlermeldung:") + QStringLiteral("\r\n") + log;
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("messageBoxSlideshowError"));
    box.setText(text);
    // In trainer mode on the trainer's screen, where the window is.
    PlaceDialog(&box);
    // The player page holds the keyboard; the box must get its keys to be closed by them.
    const KeyboardLoan keys(this);
    box.exec();
}
