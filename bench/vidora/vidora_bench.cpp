// Measures libVidora on one video file and prints "name value" lines.
//
//   vidora_bench [FILE]
//
// Without FILE it makes the reference clip (1920x1080, 25 fps, 20 s, H.264,
// a key frame every 2 s) in a temporary folder with the ffmpeg program.

#include "Vidora.h"

extern "C"
{
#include <libavutil/cpu.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace
{
void Print(const char* name, double value)
{
    std::printf("%s %.2f\n", name, value);
    std::fflush(stdout);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

bool RunProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool MakeReferenceClip(const QString& path)
{
    return RunProgram("ffmpeg", {"-v",
                                 "error",
                                 "-nostdin",
                                 "-y",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "testsrc2=size=1920x1080:rate=25",
                                 "-t",
                                 "20",
                                 "-c:v",
                                 "libx264",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-g",
                                 "50",
                                 "-keyint_min",
                                 "50",
                                 "-sc_threshold",
                                 "0",
                                 path});
}

// Frame numbers of the key frames, from the packet flags. Key frames of
// closed groups of pictures come first in decoding and in showing, so their
// place among the packets is their frame number.
std::vector<int> KeyFrames(const QString& path)
{
    QByteArray flags;
    std::vector<int> keys;
    if (!RunProgram("ffprobe",
                    {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of",
                     "csv=p=0", path},
                    &flags))
        return keys;
    int index = 0;
    for (const QByteArray& line : flags.split('\n'))
    {
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith('K'))
            keys.push_back(index);
        ++index;
    }
    return keys;
}

// The thread count the library decodes with (one per core); the ffmpeg
// program gets the same number.
int DecoderThreads()
{
    return std::clamp(av_cpu_count(), 1, 16);
}

// CPU time of the whole process (all threads) in milliseconds.
double CpuMs()
{
    std::clock_t now = std::clock();
    return now == static_cast<std::clock_t>(-1) ? 0.0 : now * 1000.0 / CLOCKS_PER_SEC;
}

// The machine's load when measuring, for reading the figures; -1 where unknown.
double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    bool ok = false;
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1.0;
}

struct SequentialRun
{
    int frames = 0;
    double seconds = 0.0;
};

SequentialRun DecodeAll(bool fill, std::vector<unsigned char>& buffer, int width, int height)
{
    SequentialRun run;
    QElapsedTimer timer;
    timer.start();
    while (MediaGetNextFrame())
    {
        if (fill)
            MediaFillRGBScaled(buffer.data(), width, height);
        ++run.frames;
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (file.isEmpty())
    {
        if (!temp.isValid())
            return 1;
        file = temp.filePath("reference.mp4");
        std::fprintf(stderr, "making the reference clip ...\n");
        if (!MakeReferenceClip(file))
        {
            std::fprintf(stderr, "could not make the reference clip with ffmpeg\n");
            return 1;
        }
    }
    const QByteArray local = file.toLocal8Bit();
    if (!MediaOpenFile(local.constData()))
    {
        std::fprintf(stderr, "libVidora cannot open %s\n", local.constData());
        return 1;
    }
    const int width = static_cast<int>(MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH));
    const int height = static_cast<int>(MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT));
    const double fps = MediaCaptureGet(VIDORA_PROP_FPS);
    const int threads = DecoderThreads();
    Print("width", width);
    Print("height", height);
    Print("fps", fps);
    Print("frame_count", MediaCaptureGet(VIDORA_PROP_FRAME_COUNT));
    Print("threads", threads);
    Print("load_average", LoadAverage());

    // Whole-file decoding with the RGB fill, against the ffmpeg program doing
    // the same conversion; best of three each, taken in turns.
    std::vector<unsigned char> buffer(static_cast<size_t>(((width * 3 + 3) & ~3)) * height);
    double bestFps = 0.0;
    double bestFfmpegFps = 0.0;
    double bestDecodeOnlyFps = 0.0;
    int frames = 0;
    for (int round = 0; round < 3; ++round)
    {
        MediaOpenFile(local.constData());
        const SequentialRun run = DecodeAll(true, buffer, width, height);
        frames = run.frames;
        if (run.seconds > 0)
            bestFps = std::max(bestFps, run.frames / run.seconds);

        MediaOpenFile(local.constData());
        const SequentialRun plain = DecodeAll(false, buffer, width, height);
        if (plain.seconds > 0)
            bestDecodeOnlyFps = std::max(bestDecodeOnlyFps, plain.frames / plain.seconds);

        QElapsedTimer timer;
        timer.start();
        if (!RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-threads", QString::number(threads), "-i",
                                   file, "-map", "0:v:0", "-pix_fmt", "rgb24", "-f", "null", "-"}))
        {
            std::fprintf(stderr, "the ffmpeg program failed on %s\n", local.constData());
            return 1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (seconds > 0)
            bestFfmpegFps = std::max(bestFfmpegFps, frames / seconds);
    }
    Print("frames_decoded", frames);
    Print("decode_fps", bestFps);
    Print("ffmpeg_fps", bestFfmpegFps);
    Print("decode_ratio_vs_ffmpeg", bestFfmpegFps > 0 ? bestFps / bestFfmpegFps : 0.0);
    Print("decode_only_fps", bestDecodeOnlyFps);

    // Exact seeks (set the position, read one frame) against decoding one
    // key-frame interval from its key frame, sampled in turns.
    const std::vector<int> keys = KeyFrames(file);
    std::vector<std::pair<int, int>> intervals; // key frame, frames up to the next one
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        intervals.emplace_back(keys[i], keys[i + 1] - keys[i]);
    int longest = 0;
    for (const auto& interval : intervals)
        longest = std::max(longest, interval.second);
    Print("keyframe_interval_frames", longest);

    MediaOpenFile(local.constData());
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> pick(0, std::max(0, frames - 1));
    std::vector<double> seeks;
    std::vector<double> seekCpu;
    std::vector<double> intervalTimes;
    std::vector<double> intervalCpu;
    int misplaced = 0;
    for (int i = 0; i < 50; ++i)
    {
        if (i % 5 == 0 && !intervals.empty())
        {
            const auto& interval = intervals[(i / 5) * intervals.size() / 10 % intervals.size()];
            const double cpuBefore = CpuMs();
            QElapsedTimer timer;
            timer.start();
            MediaCaptureSet(VIDORA_PROP_POS_FRAMES, interval.first);
            for (int n = 0; n < interval.second; ++n)
                MediaGetNextFrame();
            intervalTimes.push_back(timer.nsecsElapsed() / 1e6);
            intervalCpu.push_back(CpuMs() - cpuBefore);
        }
        const int target = pick(random);
        const double cpuBefore = CpuMs();
        QElapsedTimer timer;
        timer.start();
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        const int ok = MediaGetNextFrame();
        seeks.push_back(timer.nsecsElapsed() / 1e6);
        seekCpu.push_back(CpuMs() - cpuBefore);
        if (!ok || static_cast<int>(MediaCaptureGet(VIDORA_PROP_POS_FRAMES)) != target + 1)
            ++misplaced;
    }
    const double intervalMs = Median(intervalTimes);
    const double seekMax = *std::max_element(seeks.begin(), seeks.end());
    Print("keyframe_interval_decode_ms", intervalMs);
    Print("seek_ms_median", Median(seeks));
    Print("seek_ms_max", seekMax);
    Print("seek_max_ratio_vs_keyframe_interval", intervalMs > 0 ? seekMax / intervalMs : 0.0);
    // Processor time, which other programs on the machine disturb less.
    Print("keyframe_interval_cpu_ms", Median(intervalCpu));
    Print("seek_cpu_ms_max", *std::max_element(seekCpu.begin(), seekCpu.end()));
    Print("seek_misplaced", misplaced);

    // Thumbnails as the media library makes them: each file opened is
    // another one, so the opens take turns between the file and a copy of it
    // (the library keeps the decoder only for the same file opened again).
    // Then the same file opened again and again, as the player does.
    const QString copy = temp.isValid() ? temp.filePath("copy-" + QFileInfo(file).fileName()) : QString();
    QFile::remove(copy);
    const bool copied = !copy.isEmpty() && QFile::copy(file, copy);
    if (!copied)
        std::fprintf(stderr, "no copy of the file: thumbnails reopen one file\n");
    const QByteArray copyLocal = copy.toLocal8Bit();
    std::vector<unsigned char> thumb(static_cast<size_t>(256 * 3) * 196);
    auto thumbnail = [&](const QByteArray& path, std::vector<double>& wall, std::vector<double>& cpu)
    {
        const double cpuBefore = CpuMs();
        QElapsedTimer timer;
        timer.start();
        if (MediaOpenFile(path.constData()))
        {
            MediaCaptureSet(VIDORA_PROP_POS_FRAMES, static_cast<int>(MediaCaptureGet(VIDORA_PROP_FPS)));
            if (MediaGetNextFrame())
                MediaFillRGBScaled(thumb.data(), 256, 196);
        }
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs() - cpuBefore);
    };
    std::vector<double> thumbs;
    std::vector<double> thumbCpu;
    std::vector<double> reopens;
    std::vector<double> reopenCpu;
    for (int i = 0; i < 21; ++i)
        thumbnail(copied && i % 2 ? copyLocal : local, thumbs, thumbCpu);
    for (int i = 0; i < 21; ++i)
        thumbnail(local, reopens, reopenCpu);
    if (copied)
        QFile::remove(copy);
    Print("thumb_ms_median", Median(thumbs));
    Print("thumb_cpu_ms_median", Median(thumbCpu));
    Print("thumb_reopen_ms_median", Median(reopens));
    Print("thumb_reopen_cpu_ms_median", Median(reopenCpu));
    MediaRelease();
    return misplaced == 0 ? 0 : 2;
}
