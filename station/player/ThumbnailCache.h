#pragma once

#include <QImage>
#include <QString>

class QFileInfo;

// Thumbnails and kind texts of media files kept on disk between listings, so that a folder listed
// before shows at once. An entry belongs to one file as it was: its absolute path, size and
// modification time make the key, so a changed file is made again.
class ThumbnailCache
{
public:
    struct Entry
    {
        QImage Thumbnail;
        QString KindText;
    };

    // folder: where the entries live; empty means "thumbnails" in the user's cache folder.
    explicit ThumbnailCache(const QString& folder = QString());

    // The entry of the file as it is now; false when there is none or it cannot be read.
    bool Find(const QFileInfo& file, Entry& entry) const;
    // Keeps the entry; a failed write only costs the next listing its speed.
    void Store(const QFileInfo& file, const Entry& entry) const;

    QString Folder() const { return Dir; }
    // The entry's file name for a file as it is now.
    static QString KeyOf(const QFileInfo& file);

private:
    QString Dir;
};
