#include "SlideshowPlayer.h"

#include "KeyState.h"
#include "SoundPlayer.h"
#include "Variables.h"

#include <QBitmap>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QSoundEffect>
#include <QThreadPool>
#include <QUrl>
#include <QVector>
#include <atomic>
#include <cstdlib>
#include <limits>

// Resources of a static library are dropped by the linker unless referenced.
static void InitSlideshowResources()
{
    Q_INIT_RESOURCE(orka_slideshow);
}

namespace
{
const int VersionValue = 1210;
const int DefaultTextSize = 20;
const int MinimumTickMs = 10;
// Lateness of a tick up to this is made up at the next wait, so that small
// per-tick costs do not add up over a show; after a longer stall the next
// wait is waited in full instead of rushing to catch up.
const qint64 MaxCatchUpNs = 50 * 1000 * 1000;
const qint64 NsPerMs = 1000 * 1000;
// Bound of the learnt wake-up lateness of the tick timer.
const qint64 MaxFireLatenessNs = 5 * NsPerMs;
// Overlay windows are kept to sizes beyond any screen but within what the
// window system can buffer: a decal or text window as large as a script
// may ask for exhausts it and brings the program down. Text sizes are
// bounded too, since glyphs of tens of thousands of points take the GUI
// thread for many seconds to draw.
const int MaxOverlayExtent = 8192;
const int MaxTextPointSize = 1000;

// Stored values wrap as 32-bit two's complement, as the script's own
// arithmetic does, instead of overflowing (a script may set a counter or
// the clock anywhere, and a show may run for weeks).
int Wrap(qint64 Value)
{
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(Value)));
}

// A player-read variable: whole units, truncated toward zero; absent is 0.
int ReadWhole(const QString& Name)
{
    return Variables::Value(Name) / 1000;
}

void WriteWhole(const QString& Name, int Value)
{
    Variables::Set(Name, Wrap(qint64(Value) * 1000));
}

// Decodes every file, in parallel on a private pool with the calling thread
// helping; Meanwhile runs on the calling thread while the workers decode.
template <typename Func> QVector<QImage> DecodeAll(const QStringList& Paths, Func Meanwhile)
{
    QVector<QImage> Decoded(Paths.size());
    std::atomic<int> Next{0};
    auto Work = [&]()
    {
        for (int i = Next++; i < Paths.size(); i = Next++)
        {
            QImageReader Reader(Paths.at(i));
            Decoded[i] = Reader.read();
        }
    };
    QThreadPool Pool;
    const int Workers = qMin(Paths.size() - 1, qMax(1, QThread::idealThreadCount() - 1));
    Pool.setMaxThreadCount(qMax(1, Workers));
    for (int t = 0; t < Workers; ++t)
        Pool.start(Work);
    Meanwhile();
    Work();
    Pool.waitForDone();
    return Decoded;
}

// The pixels a translucent text window covers. Without a compositing window
// manager a translucent window shows black where it is transparent; the mask
// keeps it to its own glyphs. The text is drawn here the way the label draws
// it: rendering the hidden label itself would use its previous text layout,
// and the mask would then cut the new text into pieces of the old one.
QBitmap TextMask(const QLabel* Label)
{
    QImage Content(Label->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // Fonts are sized by the paint device's resolution: the screen's, here.
    Content.setDotsPerMeterX(qRound(Label->logicalDpiX() / 0.0254));
    Content.setDotsPerMeterY(qRound(Label->logicalDpiY() / 0.0254));
    Content.fill(Qt::transparent);
    {
        QPainter Painter(&Content);
        Painter.setFont(Label->font());
        Painter.setPen(Qt::white);
        const int Flags = int(Label->alignment()) | (Label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        Painter.drawText(Label->contentsRect(), Flags, Label->text());
    }
    return QBitmap::fromImage(Content.createAlphaMask(Qt::ThresholdAlphaDither));
}

// Whether Path lies in Folder or one of its subfolders. A script's media
// lie in its folder; a name that climbs out of it with ".." must not reach
// the files of the rest of the machine.
bool InsideFolder(const QString& Folder, const QString& Path)
{
    const QString Relative = QDir(Folder).relativeFilePath(QFileInfo(Path).absoluteFilePath());
    return !Relative.isEmpty() && QDir::isRelativePath(Relative) && Relative != QLatin1String("..") &&
           !Relative.startsWith(QLatin1String("../"));
}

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

    for (char c = 'A'; c <= 'Z'; ++c)
        KeyVariableNames << QStringLiteral("$KEY_") + QLatin1Char(c);
    for (char c = '0'; c <= '9'; ++c)
        KeyVariableNames << QStringLiteral("$KEY_") + QLatin1Char(c);
    for (int f = 1; f <= 12; ++f)
        KeyVariableNames << QStringLiteral("$KEY_F%1").arg(f);
    KeyVariableNames << QStringLiteral("$KEY_ENTER");

    GeneralVariableNames = QStringList{"$RUNTIME", "$IMG_WIDTH",    "$IMG_HEIGHT",    "$IMG_X",
                                       "$IMG_Y",   "$SCREEN_WIDTH", "$SCREEN_HEIGHT", "$VERSION"};
    TextVariableNames = QStringList{"$TEXT_X",     "$TEXT_Y",    "$TEXT_SIZE",  "$TEXT_RED",
                                    "$TEXT_GREEN", "$TEXT_BLUE", "$TEXT_WIDTH", "$TEXT_HEIGHT"};
    DecalVariableNames = QStringList{"$DECAL_X", "$DECAL_Y", "$DECAL_WIDTH", "$DECAL_HEIGHT"};
    HitVariableNames =
        QStringList{"$SHOT_COUNT", "$HIT_TIME", "$HIT_RED",       "$HIT_GREEN",       "$HIT_BLUE",
                    "$HIT_X",      "$HIT_Y",    "$HIT_SCORE_RED", "$HIT_SCORE_GREEN", "$HIT_SCORE_BLUE"};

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

void SlideshowPlayer::ClearSounds()
{
    for (SoundPlayer* Sound : qAsConst(Sounds))
        Sound->deleteLater();
    Sounds.clear();
}

void SlideshowPlayer::SetFolder(const QString& Directory)
{
    Folder = Directory;
    const QDir Dir(Folder);
    const QDir::Filters Plain = QDir::Files | QDir::NoDotAndDotDot;
    const QString Separator = QDir::separator();

    Images.clear();
    const QStringList PictureNames =
        Dir.entryList(QStringList{"*.png", "*.jpg", "*.bmp"}, Plain, QDir::NoSort);
    QStringList PicturePaths;
    for (const QString& Name : PictureNames)
        PicturePaths << Folder + Separator + Name;

    // The sounds are set up while the workers decode the pictures.
    QVector<QImage> Decoded =
        DecodeAll(PicturePaths,
                  [&]()
                  {
                      ClearSounds();
                      const QStringList SoundNames = Dir.entryList(QStringList{"*.wav"}, Plain, QDir::NoSort);
                      for (const QString& Name : SoundNames)
                          Sounds.insert(Name, new SoundPlayer(Folder + Separator + Name));
                  });

    // Pixmaps belong to the GUI thread: made here, not on the workers.
    for (int i = 0; i < PictureNames.size(); ++i)
        Images.insert(PictureNames.at(i), QPixmap::fromImage(std::move(Decoded[i])));
}

void SlideshowPlayer::on_CommandParsed(QString Cmd, QString Arg)
{
    const QString Path = Folder + QDir::separator() + Arg;
    if (Cmd == QLatin1String("PRINT"))
        SetText(Arg);
    else if (Cmd == QLatin1String("OPEN"))
        Open(Arg, Path);
    else if (Cmd == QLatin1String("OPEN_SCORE"))
        OpenScore(Arg, Path);
    else if (Cmd == QLatin1String("OPEN_DECAL"))
        OpenDecal(Arg);
    else if (Cmd == QLatin1String("SOUND"))
        PlaySound(Arg, Path);
}

void SlideshowPlayer::Open(const QString& Name, const QString& Path)
{
    const auto Found = Images.constFind(Name);
    const bool Known = Found != Images.constEnd();
    if (Display)
        Display->setPixmap(Known ? *Found : DefaultImage);
    if (!Known && !Name.isEmpty())
        emit ErrorOccured(QStringLiteral("OPEN - File Not Found:\"") + Path + QLatin1Char('"'));

    const QRect Shown = Display ? Display->imageRect() : QRect();
    WriteWhole(QStringLiteral("$IMG_WIDTH"), Shown.width());
    WriteWhole(QStringLiteral("$IMG_HEIGHT"), Shown.height());
    WriteWhole(QStringLiteral("$IMG_X"), Shown.left());
    WriteWhole(QStringLiteral("$IMG_Y"), Shown.top());
}

void SlideshowPlayer::OpenScore(const QString& Name, const QString& Path)
{
    const auto Found = Images.constFind(Name);
    if (Found != Images.constEnd())
    {
        ScoreImage = Found->toImage();
    }
    else
    {
        if (!Name.isEmpty())
            emit ErrorOccured(QStringLiteral("OPEN_SCORE - File Not Found:\"") + Path + QLatin1Char('"'));
        ScoreImage = QImage(400, 300, QImage::Format_RGB888);
        ScoreImage.fill(0);
    }
    if (ScoreView)
        ScoreView->setPixmap(QPixmap::fromImage(ScoreImage));
}

void SlideshowPlayer::OpenDecal(const QString& Name)
{
    if (Name != DecalName)
        DecalLabel->hide();
    DecalName = Name;
    qDebug() << "OPEN_DECAL" << Name;

    const auto Found = Images.constFind(Name);
    if (Found != Images.constEnd())
    {
        DecalLabel->setPixmap(*Found);
        WriteWhole(QStringLiteral("$DECAL_WIDTH"), Found->width());
        WriteWhole(QStringLiteral("$DECAL_HEIGHT"), Found->height());
    }
    else
    {
        DecalLabel->setPixmap(EmptyDecal);
        WriteWhole(QStringLiteral("$DECAL_WIDTH"), 0);
        WriteWhole(QStringLiteral("$DECAL_HEIGHT"), 0);
    }
    DecalDirty = true;
}

void SlideshowPlayer::PlaySound(const QString& Name, const QString& Path)
{
    const auto Found = Sounds.constFind(Name);
    if (Found != Sounds.constEnd())
    {
        emit(*Found)->play();
        return;
    }
    qDebug() << "Sound nicht gefunden";
    if (Name.isEmpty())
        return;
    if (!InsideFolder(Folder, Path))
    {
        qDebug() << "Sound outside the slideshow folder:" << Path;
        return;
    }
    if (QFileInfo(Path).isFile() && SoundPlayer::IsCompleteWave(Path))
    {
        FallbackSound->setSource(QUrl::fromLocalFile(Path));
        FallbackSound->setVolume(0.25);
        FallbackSound->play();
    }
}

QPoint SlideshowPlayer::DisplayToGlobal(const QPoint& Pos) const
{
    return Display ? Display->mapToGlobal(Pos) : Pos;
}

void SlideshowPlayer::SetText(const QString& Text)
{
    if (Text == TextLabel->text())
        return;
    TextLabel->hide();
    TextLabel->setText(Text);
    TextDirty = true;
    UpdateText();
}

void SlideshowPlayer::UpdateText()
{
    // Colour: any component outside 0..255 makes the colour invalid, which
    // is named as black.
    const int Red = ReadWhole(QStringLiteral("$TEXT_RED"));
    const int Green = ReadWhole(QStringLiteral("$TEXT_GREEN"));
    const int Blue = ReadWhole(QStringLiteral("$TEXT_BLUE"));
    auto InRange = [](int c) { return c >= 0 && c <= 255; };
    const QColor Colour =
        (InRange(Red) && InRange(Green) && InRange(Blue)) ? QColor(Red, Green, Blue) : QColor(Qt::black);
    const QString Style = QStringLiteral("QLabel{color : %1;}").arg(Colour.name());
    if (TextLabel->styleSheet() != Style)
        TextLabel->setStyleSheet(Style);

    // Font: Qt refuses point sizes below 1, so tiny or negative sizes give
    // the smallest font rather than an unchanged one.
    const float Size = Variables::Contains(QStringLiteral("$TEXT_SIZE"))
                           ? Variables::Value(QStringLiteral("$TEXT_SIZE")) / 1000.0f
                           : float(DefaultTextSize);
    const int PointSize = qBound(1, static_cast<int>(Size), MaxTextPointSize);
    bool FontChanged = false;
    // Face and weight are compared too: a size equal to the application's
    // default would otherwise keep the label's default face.
    const QFont Font = TextLabel->font();
    if (Font.pointSize() != PointSize || Font.family() != QLatin1String("Arial") ||
        Font.weight() != QFont::Bold || Font.italic())
    {
        TextLabel->setFont(QFont(QStringLiteral("Arial"), PointSize, QFont::Bold, false));
        FontChanged = true;
    }

    const QPoint Target =
        DisplayToGlobal(QPoint(ReadWhole(QStringLiteral("$TEXT_X")), ReadWhole(QStringLiteral("$TEXT_Y"))));
    const QPoint Current = TextLabel->mapToGlobal(QPoint(0, 0));
    if (Target != Current || FontChanged || TextDirty)
    {
        const QRect Measured =
            QFontMetrics(TextLabel->font())
                .boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, TextLabel->text());
        TextLabel->setGeometry(Target.x(), Target.y(), qMin(Measured.width(), MaxOverlayExtent),
                               qMin(Measured.height(), MaxOverlayExtent));
        TextLabel->setMask(TextMask(TextLabel));
        WriteWhole(QStringLiteral("$TEXT_WIDTH"), Measured.width());
        WriteWhole(QStringLiteral("$TEXT_HEIGHT"), Measured.height());
        TextDirty = false;
    }

    TextLabel->setVisible(!TextLabel->text().isEmpty());
}

void SlideshowPlayer::UpdateDecal()
{
    // A cleared decal label has no source; it stays away until OPEN_DECAL.
    if (DecalName.isEmpty() || !DecalDirty || DecalLabel->SourcePixmap.isNull())
        return;

    QRect Current = DecalLabel->imageRect();
    Current.moveTopLeft(DecalLabel->mapToGlobal(Current.topLeft()));

    const int W = qBound(-MaxOverlayExtent, ReadWhole(QStringLiteral("$DECAL_WIDTH")), MaxOverlayExtent);
    const int H = qBound(-MaxOverlayExtent, ReadWhole(QStringLiteral("$DECAL_HEIGHT")), MaxOverlayExtent);
    const QPoint Corner =
        DisplayToGlobal(QPoint(ReadWhole(QStringLiteral("$DECAL_X")), ReadWhole(QStringLiteral("$DECAL_Y"))));

    if (Current.width() != W || Current.height() != H)
        DecalLabel->setDisplaySize(W, H);
    // The window itself is compared, not the picture: a picture rescaled in
    // place still needs a window of its new size.
    const QRect Window(DecalLabel->mapToGlobal(QPoint(0, 0)), DecalLabel->size());
    const QRect Target(Corner, QSize(std::abs(W), std::abs(H)));
    if (Window != Target)
        DecalLabel->setGeometry(Target);
    const QPixmap Shown = DecalLabel->pixmap(Qt::ReturnByValue);
    if (Shown.cacheKey() != DecalMaskKey)
    {
        DecalMaskKey = Shown.cacheKey();
        const QBitmap Mask = Shown.mask();
        if (Mask.isNull())
            DecalLabel->clearMask();
        else
            DecalLabel->setMask(Mask);
    }
    // A decal of no extent (a missing picture) is not shown: its window
    // could not be smaller than one pixel, which is black without a
    // compositing window manager.
    if (Target.isEmpty())
    {
        DecalLabel->hide();
    }
    else if (DecalLabel->isHidden())
    {
        DecalLabel->show();
        DecalLabel->raise();
    }
    DecalDirty = false;
}

void SlideshowPlayer::UpdateOverlays()
{
    UpdateText();
    UpdateDecal();
}

void SlideshowPlayer::on_VariableChanged(QString Name)
{
    if (Name == QLatin1String("$TEXT_SIZE"))
        UpdateText();
    else if (Name.startsWith(QLatin1String("$DECAL_")))
        DecalDirty = true;
}

void SlideshowPlayer::HandleShot(QPoint PosGlobal)
{
    if (!Display)
        return;
    const QPoint p = Display->mapFromGlobal(PosGlobal);
    if (!QRect(0, 0, Display->width(), Display->height()).contains(p))
        return;

    const QColor Hit = Display->pixelColorAt(p);
    const QString ShotCount = QStringLiteral("$SHOT_COUNT");
    WriteWhole(ShotCount, Variables::Contains(ShotCount) ? ReadWhole(ShotCount) + 1 : 1);
    WriteWhole(QStringLiteral("$HIT_RED"), Hit.red());
    WriteWhole(QStringLiteral("$HIT_GREEN"), Hit.green());
    WriteWhole(QStringLiteral("$HIT_BLUE"), Hit.blue());
    WriteWhole(QStringLiteral("$HIT_X"), p.x());
    WriteWhole(QStringLiteral("$HIT_Y"), p.y());
    // Copied as stored: a round trip through single precision would lose
    // a millisecond on many values.
    Variables::Set(QStringLiteral("$HIT_TIME"), Variables::Value(QStringLiteral("$RUNTIME")));

    const QPoint q = Display->mapToImage(p);
    const QSize Source = Display->sourceSize();
    QColor Score(Qt::black);
    if (q.x() >= 0 && q.x() < Source.width() && q.y() >= 0 && q.y() < Source.height())
    {
        const float fx = float(q.x()) / float(Source.width());
        const float fy = float(q.y()) / float(Source.height());
        const int sx = static_cast<int>(ScoreImage.width() * fx);
        const int sy = static_cast<int>(ScoreImage.height() * fy);
        // A score picture that failed to decode is empty: it scores black.
        if (ScoreImage.valid(sx, sy))
            Score = ScoreImage.pixelColor(sx, sy);
    }
    WriteWhole(QStringLiteral("$HIT_SCORE_RED"), Score.red());
    WriteWhole(QStringLiteral("$HIT_SCORE_GREEN"), Score.green());
    WriteWhole(QStringLiteral("$HIT_SCORE_BLUE"), Score.blue());
}

void SlideshowPlayer::UpdateInput()
{
    static const QVector<int> VirtualKeys = []()
    {
        QVector<int> Keys;
        for (int vk = 0x41; vk <= 0x5A; ++vk)
            Keys << vk;
        for (int vk = 0x30; vk <= 0x39; ++vk)
            Keys << vk;
        for (int vk = 0x70; vk <= 0x7B; ++vk)
            Keys << vk;
        Keys << 0x0D;
        return Keys;
    }();

    const KeyState* Keys = KeyState::Instance();
    for (int i = 0; i < VirtualKeys.size(); ++i)
        Variables::Set(KeyVariableNames.at(i), Keys && Keys->IsHeld(VirtualKeys.at(i)) ? 1000 : 0);
    WriteWhole(QStringLiteral("$SCREEN_WIDTH"), Display ? Display->width() : 0);
    WriteWhole(QStringLiteral("$SCREEN_HEIGHT"), Display ? Display->height() : 0);
    Variables::Set(QStringLiteral("$VERSION"), VersionValue);
    emit VariablesChanged();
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
    const QString Name = QStringLiteral("$RUNTIME");
    Variables::Set(Name, Wrap(Variables::Value(Name) + Ns / NsPerMs));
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

void SlideshowPlayer::ClearOverlays()
{
    TextLabel->hide();
    TextLabel->clear();
    DecalLabel->hide();
    DecalLabel->clear();
    DecalLabel->SourcePixmap = QPixmap();
}

bool SlideshowPlayer::StartRun()
{
    DecalDirty = false;
    ClearOverlays();

    Variables::Clear();
    Variables::Set(QStringLiteral("$RUNTIME"), 0);
    for (const QString& Name : qAsConst(TextVariableNames))
        Variables::Set(Name, 0);
    for (const QString& Name : qAsConst(DecalVariableNames))
        Variables::Set(Name, 0);

    on_CommandParsed(QStringLiteral("OPEN"), QString());
    on_CommandParsed(QStringLiteral("OPEN_SCORE"), QString());
    DecalName.clear();

    WriteWhole(QStringLiteral("$TEXT_SIZE"), DefaultTextSize);
    WriteWhole(QStringLiteral("$SCREEN_WIDTH"), Display ? Display->width() : 0);
    WriteWhole(QStringLiteral("$SCREEN_HEIGHT"), Display ? Display->height() : 0);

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
        KeepPlayedTime(RunClock, RunClockRestNs);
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
    else if (Lexer.Step() < 0)
    {
        emit PlayingEnded();
        Failed = true;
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
