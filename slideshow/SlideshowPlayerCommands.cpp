#include "SlideshowPlayer.h"

#include "SoundPlayer.h"
#include "SystemVariables.h"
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

namespace
{
// Overlay windows are kept to sizes beyond any screen but within what the
// window system can buffer: a decal or text window as large as a script
// may ask for exhausts it and brings the program down. Text sizes are
// bounded too, since glyphs of tens of thousands of points take the GUI
// thread for many seconds to draw.
const int MaxOverlayExtent = 8192;
const int MaxTextPointSize = 1000;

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
} // namespace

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
    SystemVariables::WriteWhole(SystemVariables::ImgWidth, Shown.width());
    SystemVariables::WriteWhole(SystemVariables::ImgHeight, Shown.height());
    SystemVariables::WriteWhole(SystemVariables::ImgX, Shown.left());
    SystemVariables::WriteWhole(SystemVariables::ImgY, Shown.top());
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
        SystemVariables::WriteWhole(SystemVariables::DecalWidth, Found->width());
        SystemVariables::WriteWhole(SystemVariables::DecalHeight, Found->height());
    }
    else
    {
        DecalLabel->setPixmap(EmptyDecal);
        SystemVariables::WriteWhole(SystemVariables::DecalWidth, 0);
        SystemVariables::WriteWhole(SystemVariables::DecalHeight, 0);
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
    const int Red = SystemVariables::ReadWhole(SystemVariables::TextRed);
    const int Green = SystemVariables::ReadWhole(SystemVariables::TextGreen);
    const int Blue = SystemVariables::ReadWhole(SystemVariables::TextBlue);
    auto InRange = [](int c) { return c >= 0 && c <= 255; };
    const QColor Colour =
        (InRange(Red) && InRange(Green) && InRange(Blue)) ? QColor(Red, Green, Blue) : QColor(Qt::black);
    const QString Style = QStringLiteral("QLabel{color : %1;}").arg(Colour.name());
    if (TextLabel->styleSheet() != Style)
        TextLabel->setStyleSheet(Style);

    // Font: Qt refuses point sizes below 1, so tiny or negative sizes give
    // the smallest font rather than an unchanged one.
    const float Size = Variables::Contains(SystemVariables::TextSize)
                           ? Variables::Value(SystemVariables::TextSize) / 1000.0f
                           : float(SystemVariables::DefaultTextSize);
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

    const QPoint Target = DisplayToGlobal(QPoint(SystemVariables::ReadWhole(SystemVariables::TextX),
                                                 SystemVariables::ReadWhole(SystemVariables::TextY)));
    if (FontChanged || TextDirty)
    {
        // Measuring and drawing the mask take long at large sizes (tens of
        // milliseconds at 200 pt): only a new text or font needs them.
        const QRect Measured =
            QFontMetrics(TextLabel->font())
                .boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, TextLabel->text());
        TextLabel->setGeometry(Target.x(), Target.y(), qMin(Measured.width(), MaxOverlayExtent),
                               qMin(Measured.height(), MaxOverlayExtent));
        TextLabel->setMask(TextMask(TextLabel));
        SystemVariables::WriteWhole(SystemVariables::TextWidth, Measured.width());
        SystemVariables::WriteWhole(SystemVariables::TextHeight, Measured.height());
        TextDirty = false;
        ++TextLayouts;
    }
    else if (TextLabel->mapToGlobal(QPoint(0, 0)) != Target)
    {
        // A move keeps the window's size and mask.
        TextLabel->setGeometry(QRect(Target, TextLabel->size()));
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

    const int W =
        qBound(-MaxOverlayExtent, SystemVariables::ReadWhole(SystemVariables::DecalWidth), MaxOverlayExtent);
    const int H =
        qBound(-MaxOverlayExtent, SystemVariables::ReadWhole(SystemVariables::DecalHeight), MaxOverlayExtent);
    const QPoint Corner = DisplayToGlobal(QPoint(SystemVariables::ReadWhole(SystemVariables::DecalX),
                                                 SystemVariables::ReadWhole(SystemVariables::DecalY)));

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
    // The host's window moved or changed size: the decal is placed again
    // even when the script changed none of its values.
    DecalDirty = true;
    UpdateDecal();
}

void SlideshowPlayer::ClearOverlays()
{
    TextLabel->hide();
    TextLabel->clear();
    DecalLabel->hide();
    DecalLabel->clear();
    DecalLabel->SourcePixmap = QPixmap();
}
