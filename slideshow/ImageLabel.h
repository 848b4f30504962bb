#pragma once

#include <QLabel>
#include <QPixmap>

class QPaintEvent;
class QResizeEvent;

// A label that keeps the pixmap it was given and shows it either fitted to
// the label or at an exact, possibly mirrored size. It maps label points
// back to pixels of that pixmap, which is how shots find their colour.
// Fitting and the mapping assume the host centres the label's content.
//
// A host that sets Qt::WA_OpaquePaintEvent on the label (a player showing a frame after frame) saves
// the painting of everything beneath it: the label then paints its own background, where the
// picture leaves room, before the picture.
class ImageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ImageLabel(QWidget* parent = nullptr);

    QSize availableSize() const;
    QPixmap scaledToAvailable() const;
    QSize sourceSize() const;
    QRect imageRect() const;
    void setDisplaySize(int Width, int Height);
    QPoint mapToImage(const QPointF& Pos) const;
    QColor pixelColorAt(const QPointF& Pos) const;

    QPixmap SourcePixmap;
    bool FitToSize = true;
    bool MirrorVertical = false;
    bool MirrorHorizontal = false;

public slots:
    void setPixmap(const QPixmap& Pixmap);
    void resizeEvent(QResizeEvent* Event) override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QSize shownSize() const;
};
