/*
 * Keeps the pixmap given to setPixmap in SourcePixmap and shows one of two things. While FitToSize
 * holds, it shows a copy fitted to the contents area and made anew on each resize. Otherwise
 * setDisplaySize shows a copy stretched to an exact size and flipped for negative sizes. imageRect
 * and mapToImage work from the size of whatever is shown now. pixelColorAt maps a label point
 * through mapToImage into source pixels. With an opaque paint event, only the background the
 * centred picture leaves uncovered is filled.
 */
#include "ImageLabel.h"

#include <QDebug>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTransform>
#include <cmath>

ImageLabel::ImageLabel(QWidget* parent) : QLabel(parent)
{
    // An explicit minimum overrides the pixmap-sized hint, so a layout can shrink the label and
    // the fitted copy shrinks with it.
    setMinimumSize(1, 1);
    // Scaling is done here with the aspect ratio kept, not by QLabel stretching the pixmap.
    setScaledContents(false);
}

void ImageLabel::setPixmap(const QPixmap& Pixmap)
{
    SourcePixmap = Pixmap;
    // What is shown now is the source itself or its fitted copy, never a
    // mirrored one; stale flags would misreport imageRect.
    MirrorVertical = false;
    MirrorHorizontal = false;
    QLabel::setPixmap(FitToSize ? scaledToAvailable() : SourcePixmap);
}

void ImageLabel::resizeEvent(QResizeEvent* Event)
{
    QLabel::resizeEvent(Event);
    // Only the fitted mode follows the label; a size set by setDisplaySize survives a resize.
    if (!SourcePixmap.isNull() && FitToSize)
        QLabel::setPixmap(scaledToAvailable());
}

void ImageLabel::paintEvent(QPaintEvent* Event)
{
    if (testAttribute(Qt::WA_OpaquePaintEvent))
    {
        // Where QLabel draws the picture (centred in the contents), the picture covers all.
        QRegion background = Event->region();
        const QPixmap Shown = pixmap(Qt::ReturnByValue);
        if (!Shown.isNull())
            background -= QStyle::alignedRect(layoutDirection(), alignment(),
                                              Shown.size() / Shown.devicePixelRatio(), contentsRect());
        if (!background.isEmpty())
        {
            QPainter Painter(this);
            Painter.setClipRegion(background);
            QStyleOption Option;
            Option.initFrom(this);
            // The style sheet's background when there is one, else the palette's.
            if (testAttribute(Qt::WA_StyledBackground))
                style()->drawPrimitive(QStyle::PE_Widget, &Option, &Painter, this);
            else
                Painter.fillRect(rect(), palette().brush(backgroundRole()));
        }
    }
    QLabel::paintEvent(Event);
}

QSize ImageLabel::availableSize() const
{
    const int Frame = frameWidth();
    return QSize(width() - 2 * Frame, height() - 2 * Frame);
}

QPixmap ImageLabel::scaledToAvailable() const
{
    if (SourcePixmap.isNull())
        return SourcePixmap;
    // A 400x300 source in a 196x96 area becomes 128x96.
    return SourcePixmap.scaled(availableSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QSize ImageLabel::sourceSize() const
{
    return SourcePixmap.size();
}

QSize ImageLabel::shownSize() const
{
    const QPixmap Shown = pixmap(Qt::ReturnByValue);
    return Shown.isNull() ? QSize(0, 0) : Shown.size();
}

QRect ImageLabel::imageRect() const
{
    const QSize Shown = shownSize();
    const QSize Available = availableSize();
    // With 196x96 available and 128x96 shown, the rectangle spans 34,0 to 161,95; mirrored
    // horizontally, Right is -95, so width() reports -128, the signed size UpdateDecal compares
    // against.
    const int Left = (Available.width() - Shown.width()) / 2;
    const int Top = (Available.height() - Shown.height()) / 2;
    const int Right = Left + (MirrorHorizontal ? -Shown.width() : Shown.width()) - 1;
    const int Bottom = Top + (MirrorVertical ? -Shown.height() : Shown.height()) - 1;
    return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}

void ImageLabel::setDisplaySize(int Width, int Height)
{
    // The signs are kept so that imageRect reports the flip.
    MirrorVertical = Height < 0;
    MirrorHorizontal = Width < 0;
    const QSize Target(std::abs(Width), std::abs(Height));

    QPixmap Scaled = SourcePixmap.scaled(Target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (Width < 0 || Height < 0)
    {
        qDebug() << "size:" << Target;
        Scaled =
            Scaled.transformed(QTransform::fromScale(MirrorHorizontal ? -1 : 1, MirrorVertical ? -1 : 1));
    }
    QLabel::setPixmap(Scaled);
}

QPoint ImageLabel::mapToImage(const QPointF& Pos) const
{
    const QSize Shown = shownSize();
    if (Shown.isEmpty())
        return QPoint(-1, -1);

    const int w = Shown.width();
    const int h = Shown.height();
    // Offsets from the label's full size, halves rounded upward.
    const double x0 = std::floor((width() - w) * 0.5 + 0.5);
    const double y0 = std::floor((height() - h) * 0.5 + 0.5);
    const double dx = Pos.x() - x0;
    const double dy = Pos.y() - y0;

    // Outside the shown width, -2 plus 0.5 truncates to -1, so x is -1.
    const double u = (dx >= 0 && dx < w) ? dx * SourcePixmap.width() / w : -2.0;
    if (dy >= 0 && dy < h)
    {
        const double v = dy * SourcePixmap.height() / h;
        // Rounding can give the source width itself at the right edge: dx 127.9 at w 128 with a
        // 400-wide source gives 400, which pixelColorAt's bounds check rejects.
        return QPoint(static_cast<int>(u + 0.5), static_cast<int>(v + 0.5));
    }
    return QPoint(static_cast<int>(u + 0.5), -1);
}

QColor ImageLabel::pixelColorAt(const QPointF& Pos) const
{
    const QPoint q = mapToImage(Pos);
    if (q.x() >= 0 && q.x() < SourcePixmap.width() && q.y() >= 0 && q.y() < SourcePixmap.height())
        return SourcePixmap.toImage().pixelColor(q);
    // Points off the picture give transparent black.
    return QColor(0, 0, 0, 0);
}
