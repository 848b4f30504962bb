#pragma once

#include <QImage>
#include <QString>

class QFileInfo;

// Thumbnails and kind texts of media files kept on disk between listings, so that a folder listed
// before shows at once. An entry belongs to one file as it was: its absolute path, size and
// modification time make the key, so a changed file is made again. The folder is kept within a size:
// entries not used for longest go first (an entry's file time is its last use).
class ThumbnailCache
{
public:
    struct Entry
    {
        QImage Thumbnail;
        QString KindText;
    };

    // A few thousand thumbnails: a station's whole media collection, yet little on any disk.
    static constexpr qint64 DefaultMaxBytes = 64 * 1024 * 1024;

    // folder: where the entries live; empty means "thumbnails" in the user's cache folder.
    explicit ThumbnailCache(const QString& folder = QString(), qint64 maxBytes = DefaultMaxBytes);

    // The entry of the file as it is now, marked as just used; false when there is none or it
    // cannot be read.
    bool Find(const QFileInfo& file, Entry& entry) const;
    // Keeps the entry; a failed write only costs the next listing its speed.
    void Store(const QFileInfo& file, const Entry& entry) const;

    // Removes the entries used longest ago until the folder holds at most the size given at
    // construction. Returns how many went.
    int Prune() const;

    QString Folder() const { return Dir; }
    qint64 MaxBytes() const { return Limit; }
    // The entry's file name for a file as it is now.
    static QString KeyOf(const QFileInfo& file);

private:
    QString Dir;
    qint64 Limit = DefaultMaxBytes;
};
