#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

// One recorded shot on a media: where on the picture it landed (as fractions of the picture
// rectangle), at which media time, and a grab of the picture at that moment when one was taken.
// The grab is kept compressed, made so on a worker thread, so that a long session's hits stay small
// and recording a hit does not wait for the compression.
class Hit
{
public:
    Hit(const QString& mediaPath, const QPointF& relative, qint64 timeMs, const QImage& screenshot);
    ~Hit();
    Hit(const Hit&) = delete;
    Hit& operator=(const Hit&) = delete;

    const QString MediaPath;
    const double RelX;
    const double RelY;
    const qint64 TimeMs;

    // What a session report tells beside place and time, noted by the hit list when it records the
    // hit (the shot handling knows none of it).
    QString TimeText;         // as the hit list shows it
    qint64 ScriptTimeMs = -1; // a slideshow's running time at the hit; -1 for other media
    qint64 Frame = -1;        // the video frame of TimeMs; -1 when unknown or not a video
    QSize PictureSize;        // the picture's size on screen at the hit, in pixels
    QString WeaponName;       // empty when no weapon was chosen
    int DistanceM = -1;       // the video's target distance; -1 for other media

    // The hit in pixels of the picture as it was on screen; (-1, -1) when its size is unknown.
    QPoint PicturePixel() const;
    // The frame shown at timeMs of a video running at fps (a frame's time rounded to whole
    // milliseconds still names that frame); -1 without a frame rate or time.
    static qint64 FrameAt(qint64 timeMs, double fps);

    bool HasScreenshot() const { return Grabbed; }
    // The grab as it was taken (after compression), or a null image when there is none.
    QImage Screenshot() const;
    // Bytes the grab takes while stored (waits for the compression to end).
    qint64 StoredBytes() const;

private:
    const bool Grabbed;
    mutable QFuture<QByteArray> Compressed;
};
