/*
 * Writes a 44-byte RIFF/WAVE header for mono 16-bit PCM, then the clamped samples, little-endian
 * through QDataStream into a QSaveFile, which replaces the target only on commit.
 */
#include "WavFile.h"

#include <QDataStream>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

bool WriteWav(const QString& path, const std::vector<float>& samples, int sampleRate)
{
    const quint16 channels = 1;
    const quint16 bitsPerSample = 16;
    const quint16 blockAlign = channels * bitsPerSample / 8;
    const quint32 dataBytes = static_cast<quint32>(samples.size()) * blockAlign;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);

    out.writeRawData("RIFF", 4);
    // Counts the bytes after this field: 36 header bytes plus the data, e.g. 30870 samples give
    // 61740 + 36 = 61776.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    out << quint32(16) << quint16(1) << channels << quint32(sampleRate) << quint32(sampleRate * blockAlign)
        << blockAlign << bitsPerSample;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (float s : samples)
    {
        const float clipped = std::clamp(s, -1.0f, 1.0f);
        out << qint16(std::lround(clipped * 32767.0f));
    }
    // Commits only when every write succeeded; otherwise the temporary file is dropped.
    return out.status() == QDataStream::Ok && file.commit();
}
