// libVidora with damaged media files that once broke it, each kept as found by fuzzing (see
// fuzz/): opening, measuring, decoding, positioning and scaling must keep within the caller's
// buffer and never crash. Under `make test SANITIZE=1` they also catch undefined behaviour.

#include "Vidora.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace
{
constexpr unsigned char Untouched = 0x5a;
constexpr int GuardBytes = 64;

// Scales the current frame into a small picture with a guard zone behind it; false when a byte
// beyond the picture changed.
bool FillKeepsInside(int width, int height)
{
    const size_t picture = static_cast<size_t>((width * 3 + 3) & ~3) * static_cast<size_t>(height);
    std::vector<unsigned char> rgb(picture + GuardBytes, Untouched);
    MediaFillRGBScaled(rgb.data(), width, height);
    return std::all_of(rgb.begin() + static_cast<std::ptrdiff_t>(picture), rgb.end(),
                       [](unsigned char byte) { return byte == Untouched; });
}
} // namespace

class tst_VidoraDamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void damagedFile_data();
    void damagedFile();

private:
    QTemporaryDir m_dir;
};

void tst_VidoraDamagedFiles::cleanupTestCase()
{
    MediaRelease();
}

void tst_VidoraDamagedFiles::damagedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Whether the file still yields a picture: then the scaling path is exercised too.
    QTest::addColumn<bool>("decodes");

    // MPEG-1 sequence whose display extension names colour matrix 243, a number FFmpeg has no
    // matrix for and passes on unchecked.
    QTest::newRow("colour matrix tag out of range")
        << QStringLiteral("matrix.mpg")
        << QByteArray::fromHex("000001b302001823ffffe01800000100004f000001b5218f418000000101ffff") << true;
}

void tst_VidoraDamagedFiles::damagedFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodes);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    if (!MediaOpenFile(QFile::encodeName(path).constData()))
    {
        QVERIFY(!decodes);
        QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH), 0.0);
        QCOMPARE(MediaGetNextFrame(), 0);
        return;
    }
    QVERIFY(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH) > 0);
    QVERIFY(MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT) > 0);
    const int count = static_cast<int>(MediaCaptureGet(VIDORA_PROP_FRAME_COUNT));
    QVERIFY(count >= 0);

    int decoded = 0;
    while (decoded < 100 && MediaGetNextFrame())
    {
        ++decoded;
        QVERIFY(FillKeepsInside(31, 17));
    }
    QCOMPARE(decoded > 0, decodes);

    // Positioning at the edges of what the file claims to hold.
    for (const int target : {count - 1, count, 0})
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        if (MediaGetNextFrame())
            QVERIFY(FillKeepsInside(5, 3));
    }
    QVERIFY(FillKeepsInside(1, 1));
    MediaRelease();
}

QTEST_GUILESS_MAIN(tst_VidoraDamagedFiles)
#include "tst_VidoraDamagedFiles.moc"
