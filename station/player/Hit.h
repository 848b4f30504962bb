#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>

class GrabFolder;

// One recorded shot on a media: where on the picture it landed (as fractions of the picture
// rectangle), at which media time, and a grab of the picture at that moment when one was taken.
// The grab is compressed on a worker thread, so that recording a hit does not wait for it, and
// written there into the session's grab folder, so that a long session's hits cost no memory for
// their grabs. Where no file can be written the compressed grab stays in memory instead: a grab is
// never lost. The hit's file goes with the hit.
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
    // Bytes the compressed grab takes, in its file or in memory (these wait for the compression).
    qint64 StoredBytes() const;
    // Of these, the bytes held in memory: 0 while the grab is in its file.
    qint64 MemoryBytes() const;
    // The grab's file; empty when there is no grab or it is kept in memory.
    QString GrabFile() const;

private:
    struct StoredGrab
    {
        QString File;     // where the grab was written; empty when it is kept in Bytes
        QByteArray Bytes; // the compressed grab when no file could take it
        qint64 Size = 0;
    };
    static StoredGrab Store(const QImage& image, const QString& file);

    const bool Grabbed;
    // Holds the folder for as long as the hit's file is in it.
    std::shared_ptr<GrabFolder> Folder;
    mutable QFuture<StoredGrab> Stored;
};
