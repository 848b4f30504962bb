#pragma once

#include "ImageLabel.h"
#include "Lexer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSoundEffect;
class QWidget;
class SoundPlayer;

// Plays a slideshow script: runs it on a timer, carries out its commands
// (pictures, score picture, decal, text, sound), keeps the system variables
// that connect the script to keys, time and shots, and scores shots.
//
// Run state follows from Lexer.CurrentLine and PlayTimer: idle (-1, timer
// stopped), running (>= 0, active) or held (>= 0, stopped: paused, stepping
// or stopped by an error).
class SlideshowPlayer : public QObject
{
    Q_OBJECT

public:
    // With a parent widget the overlay windows stay with that widget's
    // window (the editor); without, they are independent windows (the station).
    explicit SlideshowPlayer(QWidget* parent = nullptr);
    ~SlideshowPlayer() override;

    // The system-variable catalogue.
    QStringList KeyVariableNames;
    QStringList GeneralVariableNames;
    QStringList TextVariableNames;
    QStringList DecalVariableNames;
    QStringList HitVariableNames;

    QString Folder;
    // The interpreter; hosts read Lexer.CurrentLine and connect its ErrorOccured.
    ::Lexer Lexer;

    // Overlay windows; guarded because a parent widget may delete them first.
    QPointer<ImageLabel> DecalLabel;
    QPointer<QLabel> TextLabel;

    QImage ScoreImage;
    QPointer<ImageLabel> ScoreView;
    QPointer<ImageLabel> Display;

    QTimer PlayTimer;
    QElapsedTimer RunClock;

    // The script source; the host sets it before a run starts.
    QString ScriptText;

    QSoundEffect* FallbackSound = nullptr;
    QPixmap DefaultImage;
    QPixmap EmptyDecal;
    QMap<QString, SoundPlayer*> Sounds;
    QMap<QString, QPixmap> Images;
    QString DecalName;
    bool DecalDirty = false;

    int RemainingMs = 0;
    // How often the text window was measured and its mask drawn: only for
    // a new text, font or size, never for a move alone.
    int TextLayouts = 0;

    // Called once by the host: the display shows the slideshow picture
    // (fitted, centred); the score view, when given, mirrors the score image.
    void SetDisplay(ImageLabel* DisplayLabel, ImageLabel* ScoreViewLabel);
    // Installs Filter on both overlay windows and the display, so the host
    // receives the presses that are shots.
    void InstallViewEventFilter(QObject* Filter);
    // Loads every picture and sound of a slideshow folder into memory.
    void SetFolder(const QString& Directory);

    void SetText(const QString& Text);
    void UpdateText();
    void UpdateDecal();
    // Places both overlays again; hosts call it when their window moves.
    void UpdateOverlays();

    // Resets the variables and overlays and loads ScriptText; true when
    // every line was understood.
    bool StartRun();
    // False only when a new run failed to start.
    bool Play();
    void Pause();
    void Halt();
    // Runs one line (the first call of a run only loads the script); true
    // when the step ended the run with an error.
    bool SingleStep();
    // Shows the slideshow's first stop without playing it.
    void Preview();

signals:
    void ErrorOccured(QString Err);
    void VariablesChanged();
    void PlayingEnded();

public slots:
    void PlayTimerSlot();
    void on_CommandParsed(QString Cmd, QString Arg);
    void on_VariableChanged(QString Name);
    void HandleShot(QPoint PosGlobal);

private:
    void UpdateInput();
    void AdvanceRunTime();
    void StartTimer(int Ms);
    void ScheduleNextTick(int Ms);
    void ArmTimer(qint64 Now);
    int MsUntilTick() const;
    void LearnFireLateness();
    void ClearSounds();
    void ClearOverlays();
    QPoint DisplayToGlobal(const QPoint& Pos) const;

    void Open(const QString& Name, const QString& Path);
    void OpenScore(const QString& Name, const QString& Path);
    void OpenDecal(const QString& Name);
    void PlaySound(const QString& Name, const QString& Path);

    // Text laid out anew at the next UpdateText (set by SetText).
    bool TextDirty = false;
    // Played time not yet in $RUNTIME: the sub-millisecond rest of the last
    // tick and what was played between the last tick and a pause.
    qint64 RunClockRestNs = 0;
    // When the pending tick is due on ScheduleClock, in ns; the next wait is
    // counted from there so that per-tick overhead does not add up.
    QElapsedTimer ScheduleClock;
    qint64 TickDueNs = 0;
    // Shown decal pixmap the window's mask was made from.
    qint64 DecalMaskKey = 0;
    // How late the tick timer typically fires, learnt from past ticks.
    qint64 FireLatenessNs = 0;
};
