#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "camera/Camera.h"
#include "camera/CameraShotNotifier.h"
#include "camera/RevarLibrary.h"
#include "player/Hit.h"
#include "player/ScreenshotThread.h"
#include "player/ThumbnailCache.h"
#include "player/VideoThumbnailer.h"
#include "player/VidoraLibrary.h"

#include "VlcInstance.h"
#include "VlcMediaPlayer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QTranslator>

MainWindow::MainWindow(QWidget* parent, const QString& libraryDir)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("ORKA Video V" ORKA_VERSION));

    CameraScene = new QGraphicsScene(this);
    ui->graphicsViewCamera->setScene(CameraScene);
    OffsetScene = new QGraphicsScene(this);
    ui->graphicsViewOffset->setScene(OffsetScene);
    ui->groupBoxSchusserkennung->hide();
    ui->labelCamError->hide();

    Revar = std::make_unique<RevarLibrary>();
    if (!Revar->Load(libraryDir))
    {
        qDebug() << "RevarDLL not Found";
        qDebug().noquote() << Revar->ErrorString();
        // Keep no half-bound library around: nothing below may reach it.
        Revar.reset();
        ShowStartupFailure(tr("Die Kamerabibliothek (Revar) wurde nicht gefunden. "
                              "Kamera und Schusserkennung sind nicht verfügbar."));
        return;
    }
    qDebug() << "Revar DLL-Version:" << Revar->CamGetDLLVersion();
    Revar->CamSetVerbose(0);

    Vidora = std::make_unique<VidoraLibrary>();
    if (!Vidora->Load(libraryDir))
    {
        qDebug() << "MediaDLL not Found";
        qDebug().noquote() << Vidora->ErrorString();
        Vidora.reset();
        ShowStartupFailure(tr("Die Videobibliothek (Vidora) wurde nicht gefunden. "
                              "Die Station kann nicht eingerichtet werden."));
        return;
    }
    qDebug() << "Media DLL-Version:" << Vidora->MediaGetDLLVersion();

    SetLanguage(QStringLiteral("de"));

    SetupFileBrowser();
    SetupCameraPage();
    SetupPlayer();
    SetupShotHandling();
    SetupWeaponsPage();
    SetupSettingsPage();
    LoadStyleSheet();

    // Without a window manager the full-screen request alone changes nothing: cover the screen anyway.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
    showFullScreen();
    QTimer::singleShot(200, this, &MainWindow::FitCameraView);
    QTimer::singleShot(200, this, &MainWindow::FitOffsetView);

    RefreshCameraList();
    LoadSettingsAtStart();

    ApplyFrameworkControls();
    ShowPage(PageVideo);
    ui->toolButtonPlayer->setChecked(true);
    ShowCameraPictureOn(ui->stackedWidget->currentIndex());
    // The stack starts on the player page, so showing it changed nothing; its keys must still
    // reach the player rather than the focused button (Space would switch pages).
    if (ui->stackedWidget->currentIndex() == PageVideo)
        grabKeyboard();
}

MainWindow::~MainWindow()
{
    // The preview thread grabs on its own connection: it ends before anything else goes.
    if (Screenshots)
    {
        Screenshots->requestInterruption();
        Screenshots->wait();
        delete Screenshots;
        Screenshots = nullptr;
    }
    CameraTimer.stop();
    ShotNotifier.reset();
    DecoderTimer.stop();
    // libVLC draws into widgetVideo's window: the player goes before the widgets do.
    delete Player;
    Player = nullptr;
    // The camera goes first: its picture item lives in the scene the items below share.
    Cam.reset();
    delete CameraViewItem;
    for (QGraphicsEllipseItem* marker : CornerMarkers)
        delete marker;
    for (QGraphicsLineItem* line : CornerLines)
        delete line;
    ui.reset();
}

bool MainWindow::eventFilter(QObject* object, QEvent* event)
{
    // Closing the detached picture frame (Alt+F4 on the shooters' screen) means closing the station.
    if (event->type() == QEvent::Close && object == ui->FrameVideoAndImageWidget)
    {
        if (TrainerMode)
        {
            // Later, not within the frame's own close: closing ends the mode, which makes the frame a
            // child again and so deletes the native window whose event this is.
            event->ignore();
            QTimer::singleShot(0, this, [this] { close(); });
            return true;
        }
        return false;
    }
    // A key handled here is not handled again where the watched object passes it on.
    if (event->type() == QEvent::KeyPress && HandlePlayerKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Resize && object == ui->labelImageViewer)
        DecoderSurfaceResized();

    if (event->type() == QEvent::MouseButtonPress)
    {
        // Mouse presses reach a graphics view through its viewport, which is what is watched.
        if (object == ui->graphicsViewCamera->viewport())
            return CameraViewMousePress(static_cast<QMouseEvent*>(event));
        // The offset target takes camera shots sent to the view and clicks on its viewport.
        if (object == ui->graphicsViewOffset || object == ui->graphicsViewOffset->viewport())
            OffsetViewMousePress(object, static_cast<QMouseEvent*>(event));
        else if (IsPlayerPressSource(object))
            HandlePlayerPress(static_cast<QMouseEvent*>(event));
    }
    return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePlayerKey(event))
        QMainWindow::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitCameraView();
    FitOffsetView();
}

void MainWindow::ShowPage(int page)
{
    if (page < PageCamera || page > PageVideo || page == ui->stackedWidget->currentIndex())
        return;

    LeaveAnyPage();
    ui->stackedWidget->setCurrentIndex(page);
    FitCameraView();
    FitOffsetView();

    if (page == PageCamera)
        ui->radioButtonColor->setChecked(true);
    ShowCameraPictureOn(page);

    // The buttons form one exclusive group: checking one unchecks the others.
    QToolButton* const buttons[] = {ui->toolButtonCamera, ui->toolButtonWeapons, ui->toolButtonSettings,
                                    ui->toolButtonFiles, ui->toolButtonPlayer};
    buttons[page]->setChecked(true);

    if (page == PageVideo)
        EnterPlayerPage();
    else
        EnterOtherPage();
}

void MainWindow::on_toolButtonCamera_clicked()
{
    ShowPage(PageCamera);
}

void MainWindow::on_toolButtonWeapons_clicked()
{
    ShowPage(PageWeapons);
}

void MainWindow::on_toolButtonSettings_clicked()
{
    ShowPage(PageSettings);
}

void MainWindow::on_toolButtonFiles_clicked()
{
    ShowPage(PageFiles);
}

void MainWindow::on_toolButtonPlayer_clicked()
{
    ShowPage(PageVideo);
}

void MainWindow::on_toolButtonExit_clicked()
{
    // The same road as the window's own close button: the close event asks about changed settings.
    if (close())
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing is saved without asking: changed settings offer Save, Discard or Cancel, however the
    // window is closed.
    if (!ConfirmExit())
    {
        event->ignore();
        return;
    }
    CameraTimer.stop();
    ShotNotifier.reset();
    // The detached picture frame is a window of its own: it would keep the program running.
    if (TrainerMode)
        StopTrainerMode();
    event->accept();
}

void MainWindow::on_radioButtonGerman_clicked()
{
    SetLanguage(QStringLiteral("de"));
}

void MainWindow::on_radioButtonEnglish_clicked()
{
    SetLanguage(QStringLiteral("en"));
}

void MainWindow::on_radioButtonFrench_clicked()
{
    SetLanguage(QStringLiteral("fr"));
}

void MainWindow::on_radioButtonSpanish_clicked()
{
    SetLanguage(QStringLiteral("es"));
}

void MainWindow::SetLanguage(const QString& code)
{
    if (code == CurrentLanguage)
        return;

    const QString path = QStringLiteral(":Gui/ORKAVideo_") + code;
    // Load before letting go of the installed language: a missing file then leaves every text,
    // including those made later, in the language shown now.
    auto* translator = new QTranslator(this);
    if (!translator->load(path))
    {
        qDebug().noquote() << "Cant Load " + path;
        delete translator;
        return;
    }
    if (Translator)
    {
        QCoreApplication::removeTranslator(Translator);
        delete Translator;
    }
    Translator = translator;
    CurrentLanguage = code;
    QCoreApplication::installTranslator(Translator);
    // Qt's own texts (the buttons of message boxes and file dialogs) in the same language, where Qt
    // has a translation; English, Qt's own, needs none.
    if (QtTranslator)
    {
        QCoreApplication::removeTranslator(QtTranslator);
        delete QtTranslator;
        QtTranslator = nullptr;
    }
    auto* qtTranslator = new QTranslator(this);
    if (code != QLatin1String("en") &&
        qtTranslator->load(QStringLiteral("qtbase_") + code,
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
    {
        QtTranslator = qtTranslator;
        QCoreApplication::installTranslator(QtTranslator);
    }
    else
    {
        delete qtTranslator;
    }
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("ORKA Video V" ORKA_VERSION));
    // The form's text is the one for the mode being off.
    UpdateTrainerModeButton();
}

void MainWindow::LoadStyleSheet()
{
    QFile file(QStringLiteral(":Gui/Stylesheet.qss"));
    if (!file.open(QIODevice::ReadOnly))
    {
        qDebug() << "Kann Style nicht öffnen";
        return;
    }
    qApp->setStyleSheet(QString::fromLatin1(file.readAll()));
}

void MainWindow::ShowStartupFailure(const QString& reason)
{
    // The half-built window keeps the station's look, so its white icons stay visible.
    LoadStyleSheet();
    ui->comboBoxCamera->setEnabled(false);
    ui->frameCamSettings->setEnabled(false);
    // A permanent widget: passing status tips would wipe a plain status message.
    auto* label = new QLabel(reason, this);
    label->setObjectName(QStringLiteral("labelStartupError"));
    label->setStyleSheet(QStringLiteral("QLabel{color: red}"));
    statusBar()->addPermanentWidget(label, 1);
}
