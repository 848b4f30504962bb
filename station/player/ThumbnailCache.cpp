#include "player/ThumbnailCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{
// Written first in every entry; entries of another layout are ignored.
const quint32 EntryMagic = 0x4f544331; // "OTC1"
// A kind text is a few characters; anything longer is a damaged entry.
const int MaxKindLength = 64;
const qint64 MaxEntryBytes = 4 * 1024 * 1024;
} // namespace

ThumbnailCache::ThumbnailCache(const QString& folder, qint64 maxBytes)
    : Dir(folder), Limit(qMax<qint64>(0, maxBytes))
{
    if (Dir.isEmpty())
        Dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

QString ThumbnailCache::KeyOf(const QFileInfo& file)
{
    const QString key = file.absoluteFilePath() + QLatin1Char('\n') + QString::number(file.size()) +
                        QLatin1Char('\n') + QString::number(file.lastModified().toMSecsSinceEpoch());
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".thumb");
}

bool ThumbnailCache::Find(const QFileInfo& file, Entry& entry) const
{
    QFile stored(Dir + QLatin1Char('/') + KeyOf(file));
    if (!stored.open(QIODevice::ReadOnly) || stored.size() > MaxEntryBytes)
        return false;
    QDataStream in(&stored);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    QString kind;
    QByteArray picture;
    in >> magic >> kind >> picture;
    if (in.status() != QDataStream::Ok || magic != EntryMagic || kind.size() > MaxKindLength)
        return false;
    QImage thumbnail;
    if (!thumbnail.loadFromData(picture, "JPG"))
        return false;
    entry.Thumbnail = thumbnail;
    entry.KindText = kind;
    // The file time tells the pruning which entries are in use; a read-only cache just ages.
    stored.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return true;
}

int ThumbnailCache::Prune() const
{
    // Newest first; what lies beyond the limit goes, oldest last in the list.
    const QFileInfoList entries =
        QDir(Dir).entryInfoList({QStringLiteral("*.thumb")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    qint64 kept = 0;
    bool full = false;
    int removed = 0;
    for (const QFileInfo& entry : entries)
    {
        // Once one entry does not fit, every older one goes too, however small.
        full = full || kept + entry.size() > Limit;
        if (!full)
            kept += entry.size();
        else if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

void ThumbnailCache::Store(const QFileInfo& file, const Entry& entry) const
{
    if (!QDir().mkpath(Dir))
        return;
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    // JPEG: a tenth of the size of PNG and quick to read back; thumbnails lose nothing visible.
    if (!entry.Thumbnail.save(&buffer, "JPG", 90))
        return;
    QSaveFile stored(Dir + QLatin1Char('/') + KeyOf(file));
    if (!stored.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&stored);
    out.setVersion(QDataStream::Qt_5_15);
    out << EntryMagic << entry.KindText << picture;
    if (!stored.commit())
        qDebug().noquote() << "Thumbnail cache: cannot write" << stored.fileName() << stored.errorString();
}
