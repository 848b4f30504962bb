/*
 * Builds and reads back the captions under media thumbnails: VideoKindText turns a frame count and
 * rate into a bracketed running time, Caption joins name, kind and optional distance, and
 * DistanceOf splits on the same LineBreak to recover the distance, so both must keep the
 * three-line layout.
 */
#include "player/MediaCaption.h"

#include "player/PlayerMath.h"

#include <QStringList>

namespace MediaCaption
{

QString VideoKindText(double frameCount, double fps)
{
    const int seconds = PlayerMath::FramesToSeconds(frameCount, fps);
    // A negative result from FramesToSeconds gives an empty kind text instead of a bracketed time.
    if (seconds < 0)
        return QString();
    return QLatin1Char('[') + PlayerMath::TimeText(seconds) + QLatin1Char(']');
}

QString Caption(const QString& fileName, const QString& kindText, int distance)
{
    QString caption = fileName + QLatin1String(LineBreak) + kindText;
    if (distance != 0)
        caption += QLatin1String(LineBreak) + QString::number(distance) + QStringLiteral(" m");
    return caption;
}

int DistanceOf(const QString& caption)
{
    const QStringList lines = caption.split(QLatin1String(LineBreak), Qt::KeepEmptyParts);
    // With distance 0, Caption writes only two lines, so that 0 reads back as 0 here.
    if (lines.size() <= 2)
        return 0;
    QString digits;
    // Every non-digit is dropped: "25 m" keeps "25".
    for (const QChar c : lines.at(2))
    {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    bool ok = false;
    const int distance = digits.toInt(&ok);
    // toInt fails on no digits or on digits beyond int range, and both give 0.
    return ok ? distance : 0;
}

} // namespace MediaCaption
