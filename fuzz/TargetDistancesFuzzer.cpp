// Target-distance files lie in media folders that users bring: any bytes must read without a
// crash or a stall, and every distance kept must be a whole, non-negative number of metres.
#include "player/TargetDistances.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<QTemporaryDir> folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Under /dev/shm where there is one: each input is written to a file, and the disk is shared.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orka-fuzz-distances-XXXXXX"));
    if (!folder->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));

    // The parser alone, line by line, as the loader hands lines to it.
    for (const QByteArray& line : bytes.split('\n'))
    {
        if (const auto entry = TargetDistances::ParseLine(TargetDistances::DecodeLine(line)))
        {
            if (entry->first.isEmpty() || entry->second < 0)
                std::abort();
        }
    }

    // And the whole file through the loader, with its buffer and its line-length limit.
    QFile file(folder->filePath(QStringLiteral("TargetDistances.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    TargetDistances distances;
    const int valid = distances.Load(folder->path());
    if (valid < distances.Count() || valid > bytes.count('\n') + 1)
        std::abort();
    return 0;
}
