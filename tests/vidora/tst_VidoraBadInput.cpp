// libVidora with input it cannot use: missing, empty, truncated and non-video
// files, calls without an open file, and buffer sizes that make no sense.
// Return values as described, no writes outside the caller's buffer, no crash.

#include "TestVideos.h"
#include "Vidora.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <vector>

namespace
{
// Size of the test clips and of the default fill buffers; Make always encodes at 160 x 120.
constexpr int Width = 160;
constexpr int Height = 120;
// Fill byte for buffers: any byte that still holds it after a call was not written.
constexpr unsigned char Untouched = 0x5a;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the whole array was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks the bytes from `from` to the end, so a caller can test only the guard zone behind a
// picture.
bool AllUntouched(const std::vector<unsigned char>& bytes, size_t from = 0)
{
    for (size_t i = from; i < bytes.size(); ++i)
        if (bytes[i] != Untouched)
            return false;
    return true;
}

// No file open: every call answers "nothing".
void VerifyNothingOpen()
{
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH), 0.0);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT), 0.0);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FPS), 0.0);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_COUNT), 0.0);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_POS_FRAMES), 0.0);
    // Setting a position with nothing open must not create one: the read-back below is still 0.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 3);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_POS_FRAMES), 0.0);
    QCOMPARE(MediaGetNextFrame(), 0);
    // A full-size buffer prefilled with Untouched: the fill must leave every byte as it was.
    std::vector<unsigned char> rgb(static_cast<size_t>(TestVideos::RowStride(Width)) * Height, Untouched);
    MediaFillRGBScaled(rgb.data(), Width, Height);
    QVERIFY(AllUntouched(rgb));
}
} // namespace

// Each slot works through the library's one global capture and opens what it needs first, so no
// slot depends on a file left open by another.
class tst_VidoraBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void callsWithoutFile();
    void unusableFiles_data();
    void unusableFiles();
    void truncatedFiles_data();
    void truncatedFiles();
    void fillSizes_data();
    void fillSizes();
    void fillRejectsAbsurdSizes_data();
    void fillRejectsAbsurdSizes();
    void fillWithoutCurrentFrame();

private:
    // The 50-frame MP4 clip used as the known-good file.
    QString m_video;
    // The same 50 frames in MPEG-TS, which truncatedFiles cuts short.
    QString m_streamable;
    // Holds every generated and hand-made file; it is removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_VidoraBadInput::initTestCase()
{
    // All inputs are made once here; a failed ffmpeg run stops the whole test case with its error
    // text.
    QVERIFY(m_dir.isValid());
    QString error;
    // A key frame every 10 frames and 2 B-frames, so decoding order differs from display order.
    m_video = TestVideos::Make(m_dir, "good.mp4", 50, "25",
                               {"-c:v", "libx264", "-g", "10", "-bf", "2", "-qp", "10"}, &error);
    QVERIFY2(!m_video.isEmpty(), qPrintable(error));
    // MPEG-TS keeps no index at the end, so a cut copy can still be read up to the cut, unlike
    // cut.mp4.
    m_streamable =
        TestVideos::Make(m_dir, "good.ts", 50, "25",
                         {"-c:v", "libx264", "-g", "10", "-bf", "2", "-qp", "10", "-f", "mpegts"}, &error);
    QVERIFY2(!m_streamable.isEmpty(), qPrintable(error));

    // Audio alone, and audio with a cover picture (a video stream that is no video).
    QVERIFY2(TestVideos::RunFfmpeg(
                 {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", m_dir.filePath("tone.wav")}, &error),
             qPrintable(error));
    QVERIFY2(TestVideos::RunFfmpeg(
                 {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1", m_dir.filePath("cover.png")},
                 &error),
             qPrintable(error));
    // Puts the tone's audio and the picture into FLAC, with the picture as the only video stream,
    // marked as attached picture.
    QVERIFY2(TestVideos::RunFfmpeg({"-i", m_dir.filePath("tone.wav"), "-i", m_dir.filePath("cover.png"),
                                    "-map", "0:a", "-map", "1:v", "-c:a", "flac", "-c:v", "png",
                                    "-disposition:v", "attached_pic", m_dir.filePath("tone-with-cover.flac")},
                                   &error),
             qPrintable(error));

    QVERIFY(WriteFile(m_dir.filePath("empty.mp4"), QByteArray()));
    // Plain text repeated to 2500 bytes, under a video file extension.
    QVERIFY(WriteFile(m_dir.filePath("text.avi"), QByteArray("This is no video at all.\n").repeated(100)));
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed and a linear congruential step give the same 64 KiB of noise on every run; each
    // byte is the top 8 bits of the state.
    quint32 state = 12345;
    for (char& byte : noise)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    QVERIFY(WriteFile(m_dir.filePath("noise.mpg"), noise));
    // An MP4 whose index sits at the end loses it when cut short.
    const QByteArray video = ReadFile(m_video);
    QVERIFY(WriteFile(m_dir.filePath("cut.mp4"), video.left(video.size() / 2)));
    // A folder with a video's name, to be refused like a file that cannot be read.
    QVERIFY(QDir(m_dir.path()).mkdir("folder.mp4"));
}

void tst_VidoraBadInput::cleanupTestCase()
{
    // Leaves no file open once the slots are done.
    MediaRelease();
}

void tst_VidoraBadInput::callsWithoutFile()
{
    // The version is expected even before anything was opened.
    QVERIFY(MediaGetDLLVersion() > 0.0);
    MediaRelease();
    VerifyNothingOpen();
    // Null buffers with nothing open, then repeated releases, must neither crash nor change the
    // state.
    MediaFillRGBScaled(nullptr, Width, Height);
    MediaFillRGB32Scaled(nullptr, Width, Height);
    MediaRelease();
    MediaRelease();

    // Released after use: the same as never opened.
    QVERIFY(MediaOpenFile(m_video.toLocal8Bit().constData()));
    // A frame is read first, so the release below follows real decoding, not just an open.
    QVERIFY(MediaGetNextFrame());
    MediaRelease();
    VerifyNothingOpen();
}

void tst_VidoraBadInput::unusableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_dir.filePath("missing.mp4");
    QTest::newRow("empty") << m_dir.filePath("empty.mp4");
    QTest::newRow("text") << m_dir.filePath("text.avi");
    QTest::newRow("noise") << m_dir.filePath("noise.mpg");
    QTest::newRow("index cut off") << m_dir.filePath("cut.mp4");
    QTest::newRow("audio only") << m_dir.filePath("tone.wav");
    QTest::newRow("audio with cover picture") << m_dir.filePath("tone-with-cover.flac");
    QTest::newRow("folder") << m_dir.filePath("folder.mp4");
    // An empty path, as distinct from the null pointer tried in every row.
    QTest::newRow("empty path") << QString();
    // A network address must fail like a missing file.
    QTest::newRow("network address") << QStringLiteral("http://127.0.0.1:9/clip.mp4");
}

void tst_VidoraBadInput::unusableFiles()
{
    QFETCH(QString, path);
    // A failed open also closes the file open before.
    QVERIFY(MediaOpenFile(m_video.toLocal8Bit().constData()));
    QVERIFY(MediaGetNextFrame());
    QCOMPARE(MediaOpenFile(path.toLocal8Bit().constData()), 0);
    VerifyNothingOpen();
    // A null pointer fails as well, when nothing is open already.
    QCOMPARE(MediaOpenFile(nullptr), 0);
    VerifyNothingOpen();
}

void tst_VidoraBadInput::truncatedFiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("keep");
    QTest::newRow("mpeg-ts, half") << m_streamable << 0.5;
    QTest::newRow("mpeg-ts, a third") << m_streamable << 0.33;
}

void tst_VidoraBadInput::truncatedFiles()
{
    QFETCH(QString, source);
    QFETCH(double, keep);
    const QByteArray bytes = ReadFile(source);
    // The fraction goes into the name, as in truncated-0.5.ts, so the rows' copies stay apart.
    const QString path = m_dir.filePath(QStringLiteral("truncated-%1.ts").arg(keep));
    QVERIFY(WriteFile(path, bytes.left(static_cast<int>(bytes.size() * keep))));

    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    std::vector<unsigned char> rgb(static_cast<size_t>(TestVideos::RowStride(Width)) * Height);
    // What is left plays in order; a picture cut in two may be missing.
    int frames = 0;
    int shown = -1;
    // Every frame shown must read as a number above the one before; gaps are allowed, but a -1
    // never passes.
    while (MediaGetNextFrame())
    {
        MediaFillRGBScaled(rgb.data(), Width, Height);
        const int number = TestVideos::FrameNumberOf(rgb.data(), Width, Height);
        QVERIFY2(number > shown, qPrintable(QString::number(number)));
        shown = number;
        ++frames;
    }
    // Something must survive the cut, but not all 50 frames.
    QVERIFY(frames > 0);
    QVERIFY(frames < 50);
    QCOMPARE(MediaGetNextFrame(), 0);
    // The position counts the frames delivered, not the frames the full clip had.
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_POS_FRAMES), double(frames));

    // Positions inside what is left work; beyond it, reading ends.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 5);
    QVERIFY(MediaGetNextFrame());
    MediaFillRGBScaled(rgb.data(), Width, Height);
    // Seeking back to 5 works after reading has hit the cut end.
    QCOMPARE(TestVideos::FrameNumberOf(rgb.data(), Width, Height), 5);
    // Frame 49, the clip's last, is expected to lie beyond what both cuts keep.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 49);
    QCOMPARE(MediaGetNextFrame(), 0);
}

void tst_VidoraBadInput::fillSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Odd widths leave padding at the end of each row.
    QTest::newRow("own size") << Width << Height;
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("3x2") << 3 << 2;
    QTest::newRow("5x7") << 5 << 7;
    QTest::newRow("9x3") << 9 << 3;
    QTest::newRow("161x121") << 161 << 121;
    QTest::newRow("257x31") << 257 << 31;
    QTest::newRow("256x196 thumbnail") << 256 << 196;
    // Larger than the clip, so the fill enlarges too.
    QTest::newRow("enlarged 643x481") << 643 << 481;
}

void tst_VidoraBadInput::fillSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QVERIFY(MediaOpenFile(m_video.toLocal8Bit().constData()));
    // A frame past the start, so the fill works on a seeked, decoded picture.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 37);
    QVERIFY(MediaGetNextFrame());

    // Room for the picture and a guard zone behind it that must stay as it is.
    const size_t size = static_cast<size_t>(TestVideos::RowStride(width)) * height;
    // 4 KiB behind the picture catch writes that run past its end, even by more than a row.
    constexpr size_t Guard = 4096;
    std::vector<unsigned char> rgb(size + Guard, Untouched);
    MediaFillRGBScaled(rgb.data(), width, height);
    QVERIFY2(AllUntouched(rgb, size), "written beyond the buffer");
    // Narrower pictures are not read for their number; for them only the guard zone and the last
    // row are checked.
    if (width >= 8)
        QCOMPARE(TestVideos::FrameNumberOf(rgb.data(), width, height), 37);
    // Every row starts where a 32-bit-aligned row buffer expects it: the
    // picture's colour reaches the first pixel of the last row.
    const unsigned char* lastRow =
        rgb.data() + static_cast<size_t>(TestVideos::RowStride(width)) * (height - 1);
    QVERIFY(lastRow[0] != Untouched || lastRow[1] != Untouched);
}

void tst_VidoraBadInput::fillRejectsAbsurdSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("zero width") << 0 << 10;
    QTest::newRow("zero height") << 10 << 0;
    QTest::newRow("negative width") << -1 << 10;
    QTest::newRow("negative height") << 10 << -7;
    // Extremes at which 3 * width or width * height would overflow an int must be refused, not
    // computed.
    QTest::newRow("both lowest") << INT_MIN << INT_MIN;
    // Positive, but far larger than any frame; expected to be refused outright.
    QTest::newRow("huge width") << 100000 << 1;
    QTest::newRow("huge height") << 1 << 100000;
    QTest::newRow("both highest") << INT_MAX << INT_MAX;
}

void tst_VidoraBadInput::fillRejectsAbsurdSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QVERIFY(MediaOpenFile(m_video.toLocal8Bit().constData()));
    QVERIFY(MediaGetNextFrame());
    // 256 bytes suffice, because a refused size writes nothing at all.
    std::vector<unsigned char> rgb(256, Untouched);
    MediaFillRGBScaled(rgb.data(), width, height);
    QVERIFY(AllUntouched(rgb));
    MediaFillRGB32Scaled(rgb.data(), width, height);
    QVERIFY(AllUntouched(rgb));
    // With a null buffer too, the absurd size must be refused before anything is written.
    MediaFillRGBScaled(nullptr, width, height);
    // The decoder is still fine afterwards.
    QVERIFY(MediaGetNextFrame());
    // Two frames have been read, so the position is 2: the refused fills moved nothing.
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_POS_FRAMES), 2.0);
}

void tst_VidoraBadInput::fillWithoutCurrentFrame()
{
    std::vector<unsigned char> rgb(static_cast<size_t>(TestVideos::RowStride(Width)) * Height, Untouched);
    QVERIFY(MediaOpenFile(m_video.toLocal8Bit().constData()));
    // The file is open but nothing has been read yet, so there is no frame to fill from.
    MediaFillRGBScaled(rgb.data(), Width, Height);
    QVERIFY(AllUntouched(rgb));
    // Positioning alone does not make a frame current.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 20);
    MediaFillRGBScaled(rgb.data(), Width, Height);
    // The 32-bit fill is refused as well.
    MediaFillRGB32Scaled(rgb.data(), Width, Height);
    QVERIFY(AllUntouched(rgb));
    // Reading past the end keeps the last frame current.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 49);
    // Frame 49 is the last of 50, so the read after it fails.
    QVERIFY(MediaGetNextFrame());
    QCOMPARE(MediaGetNextFrame(), 0);
    MediaFillRGBScaled(rgb.data(), Width, Height);
    // The fill still shows frame 49, not a cleared or later picture.
    QCOMPARE(TestVideos::FrameNumberOf(rgb.data(), Width, Height), 49);
}

// Needs no window system: the main function makes only a QCoreApplication.
QTEST_GUILESS_MAIN(tst_VidoraBadInput)
#include "tst_VidoraBadInput.moc"
