#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointF>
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

    bool HasScreenshot() const { return Grabbed; }
    // The grab as it was taken (after compression), or a null image when there is none.
    QImage Screenshot() const;
    // Bytes the grab takes while stored (waits for the compression to end).
    qint64 StoredBytes() const;

private:
    const bool Grabbed;
    mutable QFuture<QByteArray> Compressed;
};
