// Media files are whatever trainers bring: libVidora must open, measure, decode, seek and scale a
// damaged file without a crash, a hang or a write outside the caller's buffer.
#include "Vidora.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<QTemporaryDir> folder;
QString path;

// A picture with rows padded to 4 bytes and a guard zone behind it that must stay untouched.
bool FillAndCheck(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    const size_t picture = size_t(stride) * size_t(height);
    std::vector<unsigned char> buffer(picture + 64, 0xA5);
    MediaFillRGBScaled(buffer.data(), width, height);
    for (size_t i = picture; i < buffer.size(); ++i)
    {
        if (buffer[i] != 0xA5)
            return false;
    }
    return true;
}

void DecodeSome(int frames)
{
    for (int i = 0; i < frames && MediaGetNextFrame(); ++i)
    {
        if (!FillAndCheck(31, 17))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orka-fuzz-vidora-XXXXXX"));
    if (!folder->isValid())
        std::abort();
    path = folder->filePath(QStringLiteral("clip"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The library reads files by name, so each input becomes one.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    if (!MediaOpenFile(QFile::encodeName(path).constData()))
    {
        // A refused file leaves nothing open.
        if (MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH) != 0 || MediaGetNextFrame())
            std::abort();
        return 0;
    }

    const double width = MediaCaptureGet(VIDORA_PROP_FRAME_WIDTH);
    const double height = MediaCaptureGet(VIDORA_PROP_FRAME_HEIGHT);
    const double count = MediaCaptureGet(VIDORA_PROP_FRAME_COUNT);
    const double fps = MediaCaptureGet(VIDORA_PROP_FPS);
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(count) || !std::isfinite(fps) ||
        width < 0 || height < 0 || count < 0 || fps < 0)
        std::abort();

    DecodeSome(4);
    // Positioning: the last frame, one past it, a middle one, and back to the start.
    const int last = int(std::min(count, 1e6)) - 1;
    const int targets[] = {last, last + 1, last / 2, 0};
    for (const int target : targets)
    {
        MediaCaptureSet(VIDORA_PROP_POS_FRAMES, target);
        DecodeSome(2);
    }
    if (!FillAndCheck(1, 1))
        std::abort();
    MediaRelease();
    return 0;
}
