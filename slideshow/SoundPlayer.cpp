/*
 * Wraps a sound effect whose source is set only for a wave file that passes a chunk-by-chunk
 * layout check, with play() tied to the effect through a queued connection.
 */
#include "SoundPlayer.h"

#include <QDebug>
#include <QFile>
#include <QUrl>
#include <QtEndian>

SoundPlayer::SoundPlayer(const QString& Path) : QObject(nullptr), Effect(nullptr)
{
    // A file failing the check gets no source, but the volume and connection are still set.
    if (IsCompleteWave(Path))
        Effect.setSource(QUrl::fromLocalFile(Path));
    else
        qDebug() << "Not a complete wave file:" << Path;
    Effect.setVolume(0.25);
    connect(this, &SoundPlayer::play, &Effect, &QSoundEffect::play, Qt::QueuedConnection);
}

bool SoundPlayer::IsCompleteWave(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const qint64 Size = File.size();
    const QByteArray Riff = File.read(12);
    if (Riff.size() != 12 || !Riff.startsWith("RIFF") || Riff.mid(8, 4) != "WAVE")
        return false;

    bool HasFormat = false;
    qint64 Offset = 12;
    // Walks the 8-byte chunk headers (id, little-endian size) that follow the 12-byte RIFF header.
    while (Offset + 8 <= Size)
    {
        if (!File.seek(Offset))
            return false;
        const QByteArray Header = File.read(8);
        if (Header.size() != 8)
            return false;
        const qint64 ChunkSize = qFromLittleEndian<quint32>(Header.constData() + 4);
        const QByteArray Id = Header.left(4);
        if (Id == "data")
            return HasFormat && Offset + 8 + ChunkSize <= Size;
        if (Id == "fmt ")
            HasFormat = ChunkSize >= 16;
        // Chunks are padded to an even length.
        Offset += 8 + ChunkSize + (ChunkSize & 1);
    }
    // Reaching the end without a data chunk counts as incomplete.
    return false;
}
