/*
 * Tests ThumbnailCache inside a fresh temporary folder for each test. init creates that folder and
 * one media file. Each test builds a cache over a subfolder, stores a sample entry, and then
 * checks what Find returns after the media file or the stored entry file is altered. The prune
 * test sets the entries' modification times an hour apart and expects Find to mark an entry as
 * just used, so removal follows those times.
 */
#include "player/ThumbnailCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Thumbnails kept between listings: found again for the same file, made again when the file
// changes, damaged entries ignored, and the folder kept within its size by dropping the entries used
// longest ago.
class tst_ThumbnailCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storedEntryIsFound();
    void changedFileIsNotFound_data();
    void changedFileIsNotFound();
    void damagedEntryIsIgnored();
    void unwritableFolderStoresNothing();
    void pruneRemovesTheLeastRecentlyUsed_data();
    void pruneRemovesTheLeastRecentlyUsed();

private:
    QString WriteMedia(const QByteArray& content);
    static ThumbnailCache::Entry Sample();

    std::unique_ptr<QTemporaryDir> Dir;
    QString Media;
};

void tst_ThumbnailCache::init()
{
    // Each test gets a new QTemporaryDir, and the previous one is deleted when replaced, so
    // entries stored by one test never reach the next.
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Media = WriteMedia("first");
}

QString tst_ThumbnailCache::WriteMedia(const QByteArray& content)
{
    // The name is always the same, so a second call rewrites the media file the cache already
    // keyed. An empty string signals that the write failed.
    const QString path = Dir->filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

ThumbnailCache::Entry tst_ThumbnailCache::Sample()
{
    // The image is one solid colour, so the centre pixel alone shows whether the stored picture
    // came back intact.
    QImage image(256, 196, QImage::Format_RGB888);
    image.fill(QColor(200, 40, 40));
    return {image, QStringLiteral("[1:05]")};
}

void tst_ThumbnailCache::storedEntryIsFound()
{
    const ThumbnailCache cache(Dir->filePath(QStringLiteral("cache")));
    ThumbnailCache::Entry entry;
    QVERIFY(!cache.Find(QFileInfo(Media), entry));
    cache.Store(QFileInfo(Media), Sample());
    QVERIFY(cache.Find(QFileInfo(Media), entry));
    QCOMPARE(entry.KindText, QStringLiteral("[1:05]"));
    QCOMPARE(entry.Thumbnail.size(), QSize(256, 196));
    // The pixel (128, 98) is the centre of 256×196. Each channel may differ by less than 8, so a
    // storage format that shifts colours slightly still passes.
    const QColor centre = entry.Thumbnail.pixelColor(128, 98);
    QVERIFY2(qAbs(centre.red() - 200) < 8 && qAbs(centre.green() - 40) < 8, qPrintable(centre.name()));
}

void tst_ThumbnailCache::changedFileIsNotFound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");

    // The first row grows the file from 5 to 14 bytes. The second keeps it at 5 bytes and moves
    // its modification time back an hour, so only the time differs.
    QTest::newRow("other size") << QByteArray("second, longer") << 0;
    QTest::newRow("same size, other time") << QByteArray("first") << 3600;
}

void tst_ThumbnailCache::changedFileIsNotFound()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    const ThumbnailCache cache(Dir->filePath(QStringLiteral("cache")));
    cache.Store(QFileInfo(Media), Sample());
    QVERIFY(!WriteMedia(content).isEmpty());
    // With an age of zero, the file keeps the modification time its rewrite gave it.
    if (ageSeconds)
    {
        QFile file(Media);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    }
    ThumbnailCache::Entry entry;
    QVERIFY(!cache.Find(QFileInfo(Media), entry));
}

void tst_ThumbnailCache::damagedEntryIsIgnored()
{
    const ThumbnailCache cache(Dir->filePath(QStringLiteral("cache")));
    cache.Store(QFileInfo(Media), Sample());
    QFile stored(cache.Folder() + QLatin1Char('/') + ThumbnailCache::KeyOf(QFileInfo(Media)));
    QVERIFY(stored.open(QIODevice::ReadWrite));
    // Halving the stored file cuts the entry short, and Find must then report nothing rather than
    // a partial image.
    QVERIFY(stored.resize(stored.size() / 2));
    stored.close();
    ThumbnailCache::Entry entry;
    QVERIFY(!cache.Find(QFileInfo(Media), entry));
}

void tst_ThumbnailCache::unwritableFolderStoresNothing()
{
    // A file where the folder should be: nothing can be stored, and nothing breaks.
    const QString blocker = Dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const ThumbnailCache cache(blocker + QStringLiteral("/cache"));
    // Store must return quietly even though the folder cannot be created, and Find then finds
    // nothing.
    cache.Store(QFileInfo(Media), Sample());
    ThumbnailCache::Entry entry;
    QVERIFY(!cache.Find(QFileInfo(Media), entry));
}

void tst_ThumbnailCache::pruneRemovesTheLeastRecentlyUsed_data()
{
    QTest::addColumn<double>("roomInEntries");
    QTest::addColumn<QString>("kept"); // media numbers, newest use first

    // Five entries, used in the order 1, 2, 3, 4, and then 0 found again: 0 is the newest.
    QTest::newRow("room for all") << 5.0 << QStringLiteral("04321");
    // The limit is 3.5 entry sizes, so three whole entries fit and a fourth would exceed it.
    // Entries 0, 4 and 3 are the three newest.
    QTest::newRow("room for three and a half") << 3.5 << QStringLiteral("043");
    QTest::newRow("room for one") << 1.0 << QStringLiteral("0");
    QTest::newRow("no room") << 0.0 << QString();
}

void tst_ThumbnailCache::pruneRemovesTheLeastRecentlyUsed()
{
    QFETCH(double, roomInEntries);
    QFETCH(QString, kept);

    const QString folder = Dir->filePath(QStringLiteral("cache"));
    const ThumbnailCache filler(folder);
    QList<QFileInfo> media;
    // Starting a day back keeps all five times in the past, so the later Find makes entry 0 newer
    // than entry 4.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 5; ++i)
    {
        const QString path = Dir->filePath(QStringLiteral("clip%1.mp4").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("media") == 5);
        file.close();
        media << QFileInfo(path);
        filler.Store(media.last(), Sample());
        // Used an hour apart, oldest first; whole hours outlast any file system's time steps.
        QFile entry(folder + QLatin1Char('/') + ThumbnailCache::KeyOf(media.last()));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.setFileTime(start.addSecs(3600 * i), QFileDevice::FileModificationTime));
    }
    const qint64 entryBytes = QFileInfo(folder + QLatin1Char('/') + ThumbnailCache::KeyOf(media[0])).size();
    QVERIFY(entryBytes > 0);
    ThumbnailCache::Entry entry;
    // This Find must record entry 0 as used now, making it the newest although it was stored
    // first.
    QVERIFY(filler.Find(media[0], entry));

    // This is a second cache over the same folder, with a limit of roomInEntries times one entry's
    // bytes. For example, 1.0 leaves room for exactly one entry.
    const ThumbnailCache cache(folder, qint64(roomInEntries * double(entryBytes)));
    // Prune returns how many entries it removed: with room for 3.5, that is 5 − 3 = 2.
    QCOMPARE(cache.Prune(), 5 - kept.size());
    QString left;
    // The check walks newest first, so the surviving numbers come out in the same order as kept.
    for (const QChar number : QStringLiteral("04321"))
        if (QFileInfo::exists(folder + QLatin1Char('/') + ThumbnailCache::KeyOf(media[number.digitValue()])))
            left += number;
    QCOMPARE(left, kept);
}

QTEST_MAIN(tst_ThumbnailCache)
#include "tst_ThumbnailCache.moc"
