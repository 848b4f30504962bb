#pragma once

#include <QLabel>
#include <QPixmap>

class QResizeEvent;

// A label that keeps the pixmap it was given and shows it either fitted to
// the label or at an exact, possibly mirrored size. It maps label points
// back to pixels of that pixmap, which is how shots find their colour.
// Fitting and the mapping assume the host centres the label's content.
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

private:
    QSize shownSize() const;
};
