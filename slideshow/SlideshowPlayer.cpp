#include "SlideshowPlayer.h"

#include "KeyState.h"
#include "ScriptArithmetic.h"
#include "SoundPlayer.h"
#include "SystemVariables.h"
#include "Variables.h"

#include <QSoundEffect>
#include <limits>

// The class is defined by concern: this file holds construction and the
// run's lifecycle and timing; SlideshowPlayerVariables.cpp the system
// variables, SlideshowPlayerCommands.cpp the script's commands, media and
// overlays, SlideshowPlayerShots.cpp the scoring of shots.

// Resources of a static library are dropped by the linker unless referenced.
static void InitSlideshowResources()
{
    Q_INIT_RESOURCE(orka_slideshow);
}

namespace
{
const int MinimumTickMs = 10;
// Lateness of a tick up to this is made up at the next wait, so that small
// per-tick costs do not add up over a show; after a longer stall the next
// wait is waited in full instead of rushing to catch up.
const qint64 MaxCatchUpNs = 50 * 1000 * 1000;
const qint64 NsPerMs = 1000 * 1000;
// Bound of the learnt wake-up lateness of the tick timer.
const qint64 MaxFireLatenessNs = 5 * NsPerMs;

// Whole milliseconds of a span in ns, bounded to what a timer accepts (the
// longest wait a script can ask for, rounded up, would not fit otherwise).
int ToMs(qint64 Ns)
{
    return static_cast<int>(qBound<qint64>(0, Ns / NsPerMs, std::numeric_limits<int>::max()));
}

// Playing time since the last tick is kept when the timer stops, so that a
// pause neither loses nor adds time on $RUNTIME.
void KeepPlayedTime(QElapsedTimer& Clock, qint64& RestNs)
{
    if (Clock.isValid())
        RestNs += Clock.nsecsElapsed();
    Clock.invalidate();
}
} // namespace

SlideshowPlayer::SlideshowPlayer(QWidget* parent) : QObject(parent)
{
    InitSlideshowResources();

    KeyVariableNames = SystemVariables::KeyNames();
    GeneralVariableNames = SystemVariables::GeneralNames();
    TextVariableNames = SystemVariables::TextNames();
    DecalVariableNames = SystemVariables::DecalNames();
    HitVariableNames = SystemVariables::HitNames();

    DecalLabel = new ImageLabel(nullptr);
    TextLabel = new QLabel(nullptr);
    FallbackSound = new QSoundEffect(this);
    DefaultImage = QPixmap(QStringLiteral(":Gui/Img/OrkaSlideshow.png"));
    EmptyDecal = QPixmap(10, 10);
    EmptyDecal.fill(Qt::transparent);

    const Qt::WindowFlags OverlayFlags = Qt::Window | Qt::FramelessWindowHint;
    if (parent)
    {
        TextLabel->setParent(parent, OverlayFlags);
        DecalLabel->setParent(parent, OverlayFlags);
    }
    for (QLabel* Overlay : {static_cast<QLabel*>(TextLabel), static_cast<QLabel*>(DecalLabel)})
    {
        Overlay->setWindowFlags(OverlayFlags);
        Overlay->setAttribute(Qt::WA_TranslucentBackground);
        // The host window keeps the keyboard when an overlay appears.
        Overlay->setAttribute(Qt::WA_ShowWithoutActivating);
        Overlay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Overlay->setCursor(Qt::CrossCursor);
    }
    DecalLabel->FitToSize = false;
    DecalLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Script text is shown as written, never as markup; long texts wrap the
    // same way they are measured.
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);

    PlayTimer.setSingleShot(true);
    PlayTimer.setTimerType(Qt::PreciseTimer);
    connect(&PlayTimer, &QTimer::timeout, this, &SlideshowPlayer::PlayTimerSlot);
    connect(&Lexer, &::Lexer::CommandParsed, this, &SlideshowPlayer::on_CommandParsed);
    connect(&Lexer, &::Lexer::VariableChanged, this, &SlideshowPlayer::on_VariableChanged);

    RemainingMs = 0;
    ScheduleClock.start();
    KeyState::Instance();
}

SlideshowPlayer::~SlideshowPlayer()
{
    PlayTimer.stop();
    for (SoundPlayer* Sound : qAsConst(Sounds))
        delete Sound;
    Sounds.clear();
    delete TextLabel.data();
    delete DecalLabel.data();
}

void SlideshowPlayer::SetDisplay(ImageLabel* DisplayLabel, ImageLabel* ScoreViewLabel)
{
    Display = DisplayLabel;
    ScoreView = ScoreViewLabel;
    if (Display)
    {
        Display->setPixmap(DefaultImage);
        Display->setCursor(Qt::CrossCursor);
    }
}

void SlideshowPlayer::InstallViewEventFilter(QObject* Filter)
{
    if (DecalLabel)
        DecalLabel->installEventFilter(Filter);
    if (TextLabel)
        TextLabel->installEventFilter(Filter);
    if (Display)
        Display->installEventFilter(Filter);
}

void SlideshowPlayer::AdvanceRunTime()
{
    // Whole milliseconds go into $RUNTIME; the rest is carried, so that
    // truncation does not slow the clock down tick after tick.
    qint64 Ns = RunClockRestNs;
    if (RunClock.isValid())
        Ns += RunClock.nsecsElapsed();
    RunClock.restart();
    RunClockRestNs = Ns % NsPerMs;
    const QString& Name = SystemVariables::RunTime;
    Variables::Set(Name, ScriptArithmetic::Wrap(Variables::Value(Name) + Ns / NsPerMs));
}

void SlideshowPlayer::StartTimer(int Ms)
{
    const qint64 Now = ScheduleClock.nsecsElapsed();
    TickDueNs = Now + Ms * NsPerMs;
    ArmTimer(Now);
}

void SlideshowPlayer::ScheduleNextTick(int Ms)
{
    const qint64 Now = ScheduleClock.nsecsElapsed();
    TickDueNs += Ms * NsPerMs;
    if (TickDueNs < Now + Ms * NsPerMs - MaxCatchUpNs)
        TickDueNs = Now + Ms * NsPerMs;
    ArmTimer(Now);
}

void SlideshowPlayer::ArmTimer(qint64 Now)
{
    // Timers wake up a little late (the event loop waits in whole
    // milliseconds); asking that much earlier keeps ticks centred on time.
    const qint64 Left = qMax<qint64>(0, TickDueNs - Now - FireLatenessNs);
    PlayTimer.start(ToMs(Left + NsPerMs / 2));
}

int SlideshowPlayer::MsUntilTick() const
{
    const qint64 Left = qMax<qint64>(0, TickDueNs - ScheduleClock.nsecsElapsed());
    return ToMs(Left + NsPerMs - 1);
}

void SlideshowPlayer::LearnFireLateness()
{
    // What is seen is the lateness left after the last correction.
    const qint64 Late = ScheduleClock.nsecsElapsed() - TickDueNs;
    if (Late > MaxCatchUpNs)
        return;
    FireLatenessNs = qBound<qint64>(0, FireLatenessNs + Late / 4, MaxFireLatenessNs);
}

bool SlideshowPlayer::StartRun()
{
    DecalDirty = false;
    ClearOverlays();

    Variables::Clear();
    Variables::Set(SystemVariables::RunTime, 0);
    for (const QString& Name : qAsConst(TextVariableNames))
        Variables::Set(Name, 0);
    for (const QString& Name : qAsConst(DecalVariableNames))
        Variables::Set(Name, 0);

    on_CommandParsed(QStringLiteral("OPEN"), QString());
    on_CommandParsed(QStringLiteral("OPEN_SCORE"), QString());
    DecalName.clear();

    SystemVariables::WriteWhole(SystemVariables::TextSize, SystemVariables::DefaultTextSize);
    SystemVariables::WriteWhole(SystemVariables::ScreenWidth, Display ? Display->width() : 0);
    SystemVariables::WriteWhole(SystemVariables::ScreenHeight, Display ? Display->height() : 0);

    RemainingMs = 0;
    RunClockRestNs = 0;
    RunClock.invalidate();
    return Lexer.Load(ScriptText);
}

bool SlideshowPlayer::Play()
{
    if (PlayTimer.isActive())
    {
        KeepPlayedTime(RunClock, RunClockRestNs);
        PlayTimer.stop();
        return true;
    }
    if (Lexer.CurrentLine < 0 && !StartRun())
        return false;
    if (RemainingMs < MinimumTickMs)
        RemainingMs = MinimumTickMs;
    RunClock.start();
    StartTimer(RemainingMs);
    return true;
}

void SlideshowPlayer::Pause()
{
    RemainingMs = PlayTimer.isActive() ? MsUntilTick() : -1;
    if (PlayTimer.isActive())
    {
        KeepPlayedTime(RunClock, RunClockRestNs);
        // A wait on the last line runs with the script already past its end; held
        // there, the next Play finishes that wait instead of starting the show anew.
        if (Lexer.CurrentLine < 0)
            Lexer.CurrentLine = Lexer.LineCount;
    }
    PlayTimer.stop();
}

void SlideshowPlayer::Halt()
{
    PlayTimer.stop();
    Lexer.CurrentLine = -1;
    ClearOverlays();
}

void SlideshowPlayer::PlayTimerSlot()
{
    LearnFireLateness();
    UpdateInput();
    AdvanceRunTime();
    const int Result = Lexer.Run();
    if (Result > 0)
        ScheduleNextTick(Result);
    UpdateText();
    UpdateDecal();
    DecalLabel->raise();
    TextLabel->raise();
    if (Result <= 0)
        emit PlayingEnded();
}

bool SlideshowPlayer::SingleStep()
{
    if (PlayTimer.isActive())
        KeepPlayedTime(RunClock, RunClockRestNs);
    PlayTimer.stop();
    bool Failed = false;
    if (Lexer.CurrentLine < 0)
    {
        StartRun();
    }
    else
    {
        // A step is not waited for and leaves any interrupted wait behind:
        // the next Play goes on at once.
        RemainingMs = 0;
        if (Lexer.Step() < 0)
        {
            emit PlayingEnded();
            Failed = true;
        }
    }
    UpdateText();
    UpdateDecal();
    UpdateInput();
    return Failed;
}

void SlideshowPlayer::Preview()
{
    Play();
    PlayTimer.stop();
    UpdateInput();
    Lexer.Run();
    Lexer.CurrentLine = -1;
    UpdateText();
    UpdateDecal();
    UpdateInput();
    DecalLabel->raise();
    TextLabel->raise();
}
