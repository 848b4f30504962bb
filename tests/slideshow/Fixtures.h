#pragma once

// Tiny media made at test time: pictures with known pixels and a short wav.

#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtMath>

namespace Fixtures
{
// A picture whose every pixel tells its own position: red = x % 256,
// green = y % 256, blue = the given tag.
inline QImage PositionPicture(int Width, int Height, int Tag)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
    {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            Line[x] = qRgb(x % 256, y % 256, Tag);
    }
    return Image;
}

// Left half one colour, right half another: shows mirroring at a glance.
inline QImage SplitPicture(int Width, int Height, const QColor& Left, const QColor& Right)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Left);
    for (int y = 0; y < Height; ++y)
        for (int x = Width / 2; x < Width; ++x)
            Image.setPixelColor(x, y, Right);
    return Image;
}

inline bool SavePicture(const QImage& Image, const QString& Path)
{
    return Image.save(Path);
}

inline bool WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Data) == Data.size();
}

// 16-bit mono PCM sine tone.
inline bool WriteWav(const QString& Path, int Milliseconds, int Frequency = 440)
{
    const int Rate = 22050;
    const int Samples = Rate * Milliseconds / 1000;
    QByteArray Data;
    QDataStream Out(&Data, QIODevice::WriteOnly);
    Out.setByteOrder(QDataStream::LittleEndian);
    const quint32 PayloadBytes = quint32(Samples) * 2;
    Out.writeRawData("RIFF", 4);
    Out << quint32(36 + PayloadBytes);
    Out.writeRawData("WAVEfmt ", 8);
    Out << quint32(16) << quint16(1) << quint16(1) << quint32(Rate) << quint32(Rate * 2) << quint16(2)
        << quint16(16);
    Out.writeRawData("data", 4);
    Out << PayloadBytes;
    for (int i = 0; i < Samples; ++i)
        Out << qint16(8000 * qSin(2 * M_PI * Frequency * i / Rate));
    return WriteFile(Path, Data);
}
} // namespace Fixtures
