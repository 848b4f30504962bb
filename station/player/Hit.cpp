#include "Hit.h"

#include "player/GrabFolder.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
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

// Why grabs are kept in memory, told once rather than for every hit; a grab that reaches its file
// again ends it, so the next trouble is told again.
QMutex& FallbackGuard()
{
    static QMutex guard;
    return guard;
}

QString& LastFallback()
{
    static QString why;
    return why;
}

void NoteFallback(const QString& why)
{
    QMutexLocker lock(&FallbackGuard());
    if (LastFallback() == why)
        return;
    LastFallback() = why;
    qWarning().noquote() << "Hit grabs are kept in memory:" << why;
}

void NoteWritten()
{
    QMutexLocker lock(&FallbackGuard());
    LastFallback().clear();
}
} // namespace

Hit::StoredGrab Hit::Store(const QImage& image, const QString& file)
{
    StoredGrab grab;
    const QByteArray bytes = Compress(image);
    grab.Size = bytes.size();
    if (!file.isEmpty())
    {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes) == bytes.size() &&
            out.flush())
        {
            out.close();
            if (out.error() == QFileDevice::NoError)
            {
                NoteWritten();
                grab.File = file;
                return grab;
            }
        }
        const QString error = out.errorString();
        out.close();
        QFile::remove(file);
        NoteFallback(QStringLiteral("cannot write in %1 (%2)")
                         .arg(QDir::toNativeSeparators(QFileInfo(file).path()), error));
    }
    grab.Bytes = bytes;
    return grab;
}

Hit::Hit(const QString& mediaPath, const QPointF& relative, qint64 timeMs, const QImage& screenshot)
    : MediaPath(mediaPath), RelX(relative.x()), RelY(relative.y()), TimeMs(timeMs),
      Grabbed(!screenshot.isNull())
{
    if (!Grabbed)
        return;
    QString error;
    Folder = GrabFolder::Shared(&error);
    if (!Folder)
        NoteFallback(error);
    // The task holds the only full-size copy and lets go of it when done.
    Stored = QtConcurrent::run(&Hit::Store, screenshot, Folder ? Folder->NewFilePath() : QString());
}

Hit::~Hit()
{
    // The task owns its copy of the picture; waiting keeps no work running for a deleted hit and
    // lets the hit take its file along. The folder goes with the last hit holding it.
    Stored.waitForFinished();
    const QString file = GrabFile();
    if (!file.isEmpty())
        QFile::remove(file);
}

QImage Hit::Screenshot() const
{
    if (!Grabbed)
        return QImage();
    const StoredGrab grab = Stored.result();
    if (grab.File.isEmpty())
        return QImage::fromData(grab.Bytes);
    QFile file(grab.File);
    if (!file.open(QIODevice::ReadOnly))
    {
        qWarning().noquote() << "Hit grab cannot be read:" << QDir::toNativeSeparators(grab.File)
                             << file.errorString();
        return QImage();
    }
    return QImage::fromData(file.readAll());
}

qint64 Hit::StoredBytes() const
{
    return Grabbed ? Stored.result().Size : 0;
}

qint64 Hit::MemoryBytes() const
{
    return Grabbed ? Stored.result().Bytes.size() : 0;
}

QString Hit::GrabFile() const
{
    return Grabbed ? Stored.result().File : QString();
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
