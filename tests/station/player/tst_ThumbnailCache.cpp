#include "player/ThumbnailCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Thumbnails kept between listings: found again for the same file, made again when the file
// changes, and damaged entries ignored.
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

private:
    QString WriteMedia(const QByteArray& content);
    static ThumbnailCache::Entry Sample();

    std::unique_ptr<QTemporaryDir> Dir;
    QString Media;
};

void tst_ThumbnailCache::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Media = WriteMedia("first");
}

QString tst_ThumbnailCache::WriteMedia(const QByteArray& content)
{
    const QString path = Dir->filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

ThumbnailCache::Entry tst_ThumbnailCache::Sample()
{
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
    const QColor centre = entry.Thumbnail.pixelColor(128, 98);
    QVERIFY2(qAbs(centre.red() - 200) < 8 && qAbs(centre.green() - 40) < 8, qPrintable(centre.name()));
}

void tst_ThumbnailCache::changedFileIsNotFound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");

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
    cache.Store(QFileInfo(Media), Sample());
    ThumbnailCache::Entry entry;
    QVERIFY(!cache.Find(QFileInfo(Media), entry));
}

QTEST_MAIN(tst_ThumbnailCache)
#include "tst_ThumbnailCache.moc"
