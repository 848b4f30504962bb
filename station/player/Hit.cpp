#include "Hit.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace
{
// A full-screen grab at 1080p is about 8 MB raw; as JPEG of this quality a few hundred kB.
constexpr int GrabQuality = 85;

QByteArray Compress(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, "JPG", GrabQuality))
        return bytes;
    // Without the JPEG plugin keep it lossless rather than lose it.
    bytes.clear();
    buffer.seek(0);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

Hit::Hit(const QString& mediaPath, const QPointF& relative, qint64 timeMs, const QImage& screenshot)
    : MediaPath(mediaPath), RelX(relative.x()), RelY(relative.y()), TimeMs(timeMs),
      Grabbed(!screenshot.isNull())
{
    // The task holds the only full-size copy and lets go of it when done.
    if (Grabbed)
        Compressed = QtConcurrent::run(Compress, screenshot);
}

Hit::~Hit()
{
    // The task owns its copy of the picture; waiting keeps no work running for a deleted hit.
    Compressed.waitForFinished();
}

QImage Hit::Screenshot() const
{
    if (!Grabbed)
        return QImage();
    const QByteArray bytes = Compressed.result();
    return QImage::fromData(bytes);
}

qint64 Hit::StoredBytes() const
{
    return Grabbed ? Compressed.result().size() : 0;
}

QPoint Hit::PicturePixel() const
{
    if (PictureSize.isEmpty())
        return QPoint(-1, -1);
    // The fractions were made from whole pixels; rounding takes back what the division smeared.
    return QPoint(int(std::floor(RelX * PictureSize.width() + 0.5)),
                  int(std::floor(RelY * PictureSize.height() + 0.5)));
}

qint64 Hit::FrameAt(qint64 timeMs, double fps)
{
    if (timeMs < 0 || !(fps > 0) || !std::isfinite(fps))
        return -1;
    // Frame f starts at f * 1000 / fps ms; the decoder states that moment rounded to whole ms, so
    // half a millisecond of slack keeps such a time on its own frame rather than the one before.
    return qint64(std::floor((double(timeMs) + 0.5) * fps / 1000.0 + 1e-9));
}
