// Reading, exact positioning and properties of libVidora on small videos of
// several containers and codecs, with B-frames, short key-frame intervals and
// time stamps that do not start at 0.

#include "TestVideos.h"
#include "Vidora.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <vector>

namespace
{
// Every clip that Make builds is 160 x 120, the size each default fill here uses.
constexpr int Width = 160;
constexpr int Height = 120;

// Frames 0 to 49 at 25 per second, a pause, frames 50 to 99 at 50 per second
// (in steps of 1/50 s).
const char* const VariablePace = "setpts=if(lt(N\\,50)\\,2*N\\,75+N)";

// One generated clip: its file name, its frame count, the rate given to lavfi, the rate the
// library must report, and the ffmpeg encoder arguments, which may also name a container format.
struct Clip
{
    const char* name;
    int frames;
    const char* rate;
    double fps;
    QStringList encoder;
};

const QVector<Clip>& Clips()
{
    // Built once, on first call. In h264-variable.mp4, frames 0 to 49 carry stamps 0, 2, ..., 98
    // in units of 1/50 s, and frames 50 to 99 carry 125 to 174, so frame 50 comes 27 ticks after
    // frame 49. Its expected rate 5000/177 is 100 frames in 177/50 s.
    static const QVector<Clip> clips{
        {"h264-bframes.mp4",
         100,
         "25",
         25.0,
         {"-c:v", "libx264", "-g", "10", "-keyint_min", "10", "-sc_threshold", "0", "-bf", "3", "-qp", "10"}},
        {"h264-offset.ts",
         100,
         "25",
         25.0,
         {"-c:v", "libx264", "-g", "10", "-keyint_min", "10", "-sc_threshold", "0", "-bf", "3", "-qp", "10",
          "-output_ts_offset", "10", "-f", "mpegts"}},
        {"h264-offset.mkv",
         100,
         "25",
         25.0,
         {"-c:v", "libx264", "-g", "12", "-bf", "2", "-qp", "10", "-output_ts_offset", "5"}},
        {"h264-ntsc.mp4",
         90,
         "30000/1001",
         30000.0 / 1001.0,
         {"-c:v", "libx264", "-g", "15", "-bf", "2", "-qp", "10"}},
        {"mpeg4-bframes.avi", 100, "25", 25.0, {"-c:v", "mpeg4", "-bf", "2", "-g", "10", "-q:v", "2"}},
        {"mpeg2-bframes.mpg",
         100,
         "25",
         25.0,
         {"-c:v", "mpeg2video", "-bf", "2", "-g", "10", "-q:v", "2", "-f", "mpeg"}},
        {"wmv2.wmv", 100, "25", 25.0, {"-c:v", "wmv2", "-g", "10", "-q:v", "2"}},
        // Half a second without pictures, then twice the pace; the index tells.
        {"h264-variable.mp4",
         100,
         "50",
         5000.0 / 177.0,
         {"-vf", VariablePace, "-fps_mode", "passthrough", "-c:v", "libx264", "-g", "10", "-bf", "2", "-qp",
          "10"}},
    };
    return clips;
}

// Reads one frame and tells which one it shows; -1 when there is none.
int ReadFrameNumber()
{
    // Gives -1 both when no frame could be read and when the picture shows no readable number.
    if (!MediaGetNextFrame())
        return -1;
    std::vector<unsigned char> rgb(static_cast<size_t>(TestVideos::RowStride(Width)) * Height);
    MediaFillRGBScaled(rgb.data(), Width, Height);
    return TestVideos::FrameNumberOf(rgb.data(), Width, Height);
}

int Position()
{
    // Truncates toward zero; positions here are whole frame indices.
    return static_cast<int>(MediaCaptureGet(VIDORA_PROP_POS_FRAMES));
}
} // namespace

// Every slot works through the library's one global capture, so each slot opens its file first and
// relies on no state left by another.
class tst_VidoraDecoding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void properties_data();
    void properties();
    void sequentialRead_data();
    void sequentialRead();
    void exactSeek_data();
    void exactSeek();
    void backAmongRecentFrames_data();
    void backAmongRecentFrames();
    void seekOutsideTheFile_data();
    void seekOutsideTheFile();
    void openReplacesPreviousFile();
    void unusualFileNames_data();
    void unusualFileNames();
    void oddFrameSize();
    void fillColours_data();
    void fillColours();
    void rateOutsideRangeCountsFrames();
    void irregularStampsLearntWhileReading_data();
    void irregularStampsLearntWhileReading();

private:
    void addClipColumns();
    QTemporaryDir m_dir;
    // Maps each clip's file name to its generated path, filled by initTestCase.
    QHash<QString, QString> m_paths;
};

void tst_VidoraDecoding::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // All clips are encoded before any slot runs; one failed encode ends the whole test case.
    for (const Clip& clip : Clips())
    {
        QString error;
        const QString path = TestVideos::Make(m_dir, clip.name, clip.frames, clip.rate, clip.encoder, &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        m_paths.insert(clip.name, path);
    }
}

void tst_VidoraDecoding::cleanupTestCase()
{
    MediaRelease();
}

void tst_VidoraDecoding::addClipColumns()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("fps");
    // One row per clip, named by its file name.
    for (const Clip& clip : Clips())
        QTest::newRow(clip.name) << m_paths.value(clip.name) << clip.frames << clip.fps;
}

void tst_VidoraDecoding::properties_data()
{
    addClipColumns();
}

void tst_VidoraDecoding::properties()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QFETCH(double, fps);
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH), double(Width));
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT), double(Height));
    // The tolerance is tiny, so the NTSC clip must report 30000/1001 exactly, not a rounded 29.97.
    QVERIFY2(qAbs(MediaCaptureGet(VIDORA_PROP_FPS) - fps) < 1e-6,
             qPrintable(QString::number(MediaCaptureGet(VIDORA_PROP_FPS))));
    // Containers without a frame count give duration x rate.
    QVERIFY2(qAbs(MediaCaptureGet(VIDORA_PROP_FRAME_COUNT) - frames) <= 1,
             qPrintable(QString::number(MediaCaptureGet(VIDORA_PROP_FRAME_COUNT))));
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_POS_FRAMES), 0.0);
    QCOMPARE(MediaCaptureGet(2), 0.0);
    QCOMPARE(MediaCaptureGet(-1), 0.0);
}

void tst_VidoraDecoding::sequentialRead_data()
{
    addClipColumns();
}

void tst_VidoraDecoding::sequentialRead()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    // The position is the index of the next frame: after reading frame n it is n + 1.
    for (int n = 0; n < frames; ++n)
    {
        QCOMPARE(ReadFrameNumber(), n);
        QCOMPARE(Position(), n + 1);
    }
    // Reads past the end keep failing and leave the position at the frame count.
    QCOMPARE(MediaGetNextFrame(), 0);
    QCOMPARE(MediaGetNextFrame(), 0);
    QCOMPARE(Position(), frames);
}

void tst_VidoraDecoding::exactSeek_data()
{
    addClipColumns();
}

void tst_VidoraDecoding::exactSeek()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    const int last = frames - 1;
    // Forwards, backwards, onto and beside key frames, repeated, first and last.
    const QVector<int> targets{57, 3,  last, 10, 9,  11, 50, 49, 51, last - 1, 1, 0,    0,
                               42, 43, 30,   20, 19, 75, 74, 12, 13, 60,       2, last, 5};
    // The targets sit around 10, 50 and other multiples of 10, where clips made with -g 10 can
    // place key frames, and they repeat 0 and the last frame.
    for (int target : targets)
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        // Setting alone moves the position; no frame is read yet.
        QCOMPARE(Position(), target);
        QCOMPARE(ReadFrameNumber(), target);
        QCOMPARE(Position(), target + 1);
        // Reading goes on from there.
        if (target + 1 < frames)
            QCOMPARE(ReadFrameNumber(), target + 1);
    }
}

void tst_VidoraDecoding::backAmongRecentFrames_data()
{
    addClipColumns();
}

void tst_VidoraDecoding::backAmongRecentFrames()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    // Thirty frames are read first, so the backward targets below lie among frames just decoded.
    for (int n = 0; n < 30; ++n)
        QCOMPARE(ReadFrameNumber(), n);
    // Back by one frame up to beyond the frames kept, each time reading on past the frames read before.
    int next = 30;
    for (int back : {1, 3, 8, 2, 15, 25})
    {
        const int target = next - back;
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        QCOMPARE(Position(), target);
        for (int n = target; n < next + 2; ++n)
        {
            QCOMPARE(ReadFrameNumber(), n);
            QCOMPARE(Position(), n + 1);
        }
        next += 2;
    }
    // Back, then forwards again before the kept frames are read through.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, next - 4);
    QCOMPARE(ReadFrameNumber(), next - 4);
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, next + 5);
    QCOMPARE(ReadFrameNumber(), next + 5);
    // At the end: back among the last frames, and the end again after them.
    const int last = frames - 1;
    // The last four frames, then one read past the end.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, last - 3);
    for (int n = last - 3; n <= last; ++n)
        QCOMPARE(ReadFrameNumber(), n);
    QCOMPARE(ReadFrameNumber(), -1);
    // Back from the ended state to the second-last frame.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, last - 1);
    QCOMPARE(ReadFrameNumber(), last - 1);
    QCOMPARE(ReadFrameNumber(), last);
    QCOMPARE(ReadFrameNumber(), -1);
}

void tst_VidoraDecoding::seekOutsideTheFile_data()
{
    addClipColumns();
}

void tst_VidoraDecoding::seekOutsideTheFile()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    QCOMPARE(ReadFrameNumber(), 0);

    // A position at the end or past it, up to 1e300, leaves no frame to read.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, frames);
    QCOMPARE(MediaGetNextFrame(), 0);
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, frames + 1000);
    QCOMPARE(MediaGetNextFrame(), 0);
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 1e300);
    QCOMPARE(MediaGetNextFrame(), 0);

    // Negative positions mean the start; other properties cannot be set.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, -5);
    QCOMPARE(Position(), 0);
    // NaN is set as well; the read below still yields frame 0, so it moves nothing.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, std::nan(""));
    MediaCaptureSet(VIDORA_PROP_FRAME_WIDTH, 10);
    MediaCaptureSet(VIDORA_PROP_FPS, 1);
    // The width set just before is ignored.
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH), double(Width));
    QCOMPARE(ReadFrameNumber(), 0);

    // A fractional position is the frame it lies in.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 7.9);
    // 7.9 gives frame 7, not the nearest frame 8.
    QCOMPARE(ReadFrameNumber(), 7);
}

void tst_VidoraDecoding::openReplacesPreviousFile()
{
    const QString first = m_paths.value("h264-bframes.mp4");
    const QString second = m_paths.value("h264-ntsc.mp4");
    QVERIFY(MediaOpenFile(first.toLocal8Bit().constData()));
    // The first file is left mid-way, at frame 80, before the second replaces it.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 80);
    QCOMPARE(ReadFrameNumber(), 80);
    QVERIFY(MediaOpenFile(second.toLocal8Bit().constData()));
    QCOMPARE(Position(), 0);
    // The count comes from the new file: 90, not the first clip's 100.
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_COUNT), 90.0);
    QCOMPARE(ReadFrameNumber(), 0);

    // The same file again, left in the middle: from the start once more.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 61);
    QCOMPARE(ReadFrameNumber(), 61);
    // Reopening the file that is already open must also start over at frame 0.
    QVERIFY(MediaOpenFile(second.toLocal8Bit().constData()));
    QCOMPARE(Position(), 0);
    for (int n = 0; n < 3; ++n)
        QCOMPARE(ReadFrameNumber(), n);
    // Seeking still works after the reopen.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 44);
    QCOMPARE(ReadFrameNumber(), 44);
}

void tst_VidoraDecoding::unusualFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("umlauts and blanks") << QStringLiteral("Schie\u00df\u00fcbung Nr 2.mp4");
    // A colon that could be taken for a protocol prefix.
    QTest::newRow("colon, as in a protocol") << QStringLiteral("file2:clip.mp4");
    // Characters that have a meaning in URLs.
    QTest::newRow("percent and question mark") << QStringLiteral("50% done?.mp4");
}

void tst_VidoraDecoding::unusualFileNames()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite, so a copy left from an earlier run is removed first.
    QFile::remove(path);
    QVERIFY(QFile::copy(m_paths.value("h264-bframes.mp4"), path));
    // Passed in the local 8-bit encoding, as every open here is.
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 33);
    QCOMPARE(ReadFrameNumber(), 33);
    // Relative to the working folder as well.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const bool opened = MediaOpenFile(name.toLocal8Bit().constData());
    // The working folder is restored before the check, because a failing QVERIFY returns at once.
    QDir::setCurrent(previous);
    QVERIFY(opened);
    QCOMPARE(ReadFrameNumber(), 0);
}

void tst_VidoraDecoding::oddFrameSize()
{
    // Odd sizes need full chroma; each row of the file's own size is padded.
    QString error;
    const QString path = m_dir.filePath("odd.mkv");
    QVERIFY2(
        TestVideos::RunFfmpeg({"-f", "lavfi", "-i", TestVideos::NumberedSource(161, 121, "25", 30, "yuv444p"),
                               "-c:v", "libx264", "-g", "10", "-qp", "10", path},
                              &error),
        qPrintable(error));
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH), 161.0);
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT), 121.0);
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 27);
    QVERIFY(MediaGetNextFrame());
    // 161 pixels take 483 bytes, so each row gets one byte of padding to reach 484; the 64 bytes
    // behind the picture must keep 0x5a.
    const size_t size = static_cast<size_t>(TestVideos::RowStride(161)) * 121;
    std::vector<unsigned char> rgb(size + 64, 0x5a);
    MediaFillRGBScaled(rgb.data(), 161, 121);
    QCOMPARE(TestVideos::FrameNumberOf(rgb.data(), 161, 121), 27);
    for (size_t i = size; i < rgb.size(); ++i)
        QCOMPARE(rgb[i], static_cast<unsigned char>(0x5a));
}

void tst_VidoraDecoding::fillColours_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("conversion");
    // Untagged HD material is BT.709; a full-range file says so.
    QTest::newRow("HD, untagged") << QSize(1280, 720)
                                  << "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
    QTest::newRow("full range") << QSize(160, 120) << "scale=out_range=pc,format=yuvj420p";
}

void tst_VidoraDecoding::fillColours()
{
    QFETCH(QSize, size);
    QFETCH(QString, conversion);
    // The colour the source paints, as red, green and blue.
    const int colour[3] = {0x30, 0xc0, 0x50};
    const QString path = m_dir.filePath(QStringLiteral("colour-%1.mp4").arg(size.width()));
    QString error;
    // -qp 0 makes libx264 lossless, so any difference comes from colour conversion and scaling.
    QVERIFY2(TestVideos::RunFfmpeg(
                 {"-f", "lavfi", "-i",
                  QStringLiteral("color=c=0x30c050:s=%1x%2:r=25:d=0.2").arg(size.width()).arg(size.height()),
                  "-vf", conversion, "-c:v", "libx264", "-qp", "0", path},
                 &error),
             qPrintable(error));
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    QVERIFY(MediaGetNextFrame());
    // The colours stay right whatever sizes and layouts were filled before, 24-bit RGB and 32-bit
    // words taking turns at one size included.
    const QVector<QSize> sizes{size, {64, 36}, {32, 18}, {64, 36}, {33, 17}, size, {64, 36}, {64, 36}};
    for (int i = 0; i < sizes.size(); ++i)
    {
        const QSize fill = sizes[i];
        const bool words = i % 2 == 1;
        int rgb[3];
        quint32 word = 0xff000000;
        if (words)
        {
            // 32-bit rows have no padding; one extra word behind the picture must keep its fill.
            std::vector<quint32> pixels(static_cast<size_t>(fill.width()) * fill.height() + 1, 0x5a5a5a5a);
            MediaFillRGB32Scaled(reinterpret_cast<unsigned char*>(pixels.data()), fill.width(),
                                 fill.height());
            QCOMPARE(pixels.back(), quint32(0x5a5a5a5a));
            word = pixels[size_t(fill.height() / 2) * fill.width() + fill.width() / 2];
            // Read as a number, each word holds alpha in the top byte, then red, green and blue.
            rgb[0] = int(word >> 16 & 0xff);
            rgb[1] = int(word >> 8 & 0xff);
            rgb[2] = int(word & 0xff);
        }
        else
        {
            const int stride = TestVideos::RowStride(fill.width());
            std::vector<unsigned char> bytes(static_cast<size_t>(stride) * fill.height());
            MediaFillRGBScaled(bytes.data(), fill.width(), fill.height());
            // 24-bit pixels are compared in byte order red, green, blue, matching colour[].
            const unsigned char* pixel = bytes.data() + fill.height() / 2 * stride + fill.width() / 2 * 3;
            for (int channel = 0; channel < 3; ++channel)
                rgb[channel] = pixel[channel];
        }
        const QString seen = QStringLiteral("%1x%2 %3: %4 %5 %6 (word %7)")
                                 .arg(fill.width())
                                 .arg(fill.height())
                                 .arg(words ? "32-bit" : "24-bit")
                                 .arg(rgb[0])
                                 .arg(rgb[1])
                                 .arg(rgb[2])
                                 .arg(word, 8, 16);
        // For 24-bit fills, word keeps its start value, so only 32-bit fills can fail here: their
        // alpha must be 0xff.
        QVERIFY2((word & 0xff000000) == 0xff000000, qPrintable(seen));
        // Up to 8 levels per channel are allowed for conversion rounding.
        for (int channel = 0; channel < 3; ++channel)
            QVERIFY2(qAbs(rgb[channel] - colour[channel]) <= 8, qPrintable(seen));
    }
}

void tst_VidoraDecoding::rateOutsideRangeCountsFrames()
{
    // 2000 frames per second is no playback rate: the rate reads as 0 and
    // positions are found by counting frames.
    QString error;
    const QString path =
        TestVideos::Make(m_dir, "fast.nut", 60, "2000", {"-c:v", "mpeg4", "-g", "8", "-q:v", "2"}, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    QCOMPARE(MediaCaptureGet(VIDORA_PROP_FPS), 0.0);
    QCOMPARE(ReadFrameNumber(), 0);
    // Targets go forward and back, with 17 and 18 side by side, while -g 8 asks for a key frame at
    // least every 8 frames.
    for (int target : {40, 5, 59, 17, 18, 0})
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        QCOMPARE(ReadFrameNumber(), target);
        QCOMPARE(Position(), target + 1);
    }
    // 60 is one past the last frame.
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 60);
    QCOMPARE(MediaGetNextFrame(), 0);
}

void tst_VidoraDecoding::irregularStampsLearntWhileReading_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("mpeg-ts") << "mpegts";
    QTest::newRow("matroska") << "matroska";
}

void tst_VidoraDecoding::irregularStampsLearntWhileReading()
{
    // Containers without a full index hide a change of pace until reading
    // passes it; from then on positions are exact, also after opening the
    // file again.
    QFETCH(QString, format);
    QString error;
    // The file has no extension; -f names the container.
    const QString path = TestVideos::Make(m_dir, "variable-" + format, 100, "50",
                                          {"-vf", VariablePace, "-fps_mode", "passthrough", "-c:v", "libx264",
                                           "-g", "10", "-bf", "2", "-qp", "10", "-f", format},
                                          &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    // Reading the whole file once lets the library see every stamp, including the pause after
    // frame 49.
    for (int n = 0; n < 100; ++n)
        QCOMPARE(ReadFrameNumber(), n);
    QCOMPARE(MediaGetNextFrame(), 0);
    // 49 and 50 lie on either side of the pause; 75 and 99 are after it.
    for (int target : {75, 20, 60, 99, 50, 49, 0})
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        QCOMPARE(ReadFrameNumber(), target);
        QCOMPARE(Position(), target + 1);
    }
    MediaCaptureSet(VIDORA_PROP_POS_FRAMES, 100);
    QCOMPARE(MediaGetNextFrame(), 0);

    // This time there is no read-through before the seeks.
    QVERIFY(MediaOpenFile(path.toLocal8Bit().constData()));
    for (int target : {80, 55, 10})
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        QCOMPARE(ReadFrameNumber(), target);
    }
}

// The main function makes only a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(tst_VidoraDecoding)
#include "tst_VidoraDecoding.moc"
