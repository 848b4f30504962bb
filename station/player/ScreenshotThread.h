#pragma once

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <QThread>

// Grabs an area of the screen (the primary screen, which the shooters see) every 50 ms while it
// runs and hands each picture over by NewImage. It grabs over an X connection of its own, so the
// GUI thread's connection and Qt's pixmaps are never touched off the GUI thread. Stopped by
// requestInterruption(); the owner waits for it.
class ScreenshotThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 50;

    explicit ScreenshotThread(QObject* parent = nullptr);
    ~ScreenshotThread() override;

    // The area to grab in the X screen's root coordinates; set before start().
    void SetArea(const QRect& area);
    // Pictures are scaled down to fit this size (aspect kept) before they are handed over, so the
    // GUI thread only shows them; an empty size hands them over as grabbed.
    void SetPreviewSize(const QSize& size);

    // Grabs once on a connection of its own; a null image when the X server cannot be reached.
    static QImage GrabOnce(const QRect& area);

signals:
    void NewImage(const QImage& image);

protected:
    void run() override;

private:
    QRect Area() const;
    QSize PreviewSize() const;

    mutable QMutex Lock;
    QRect GrabArea;
    QSize Preview;
};
