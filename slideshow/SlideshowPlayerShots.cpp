/*
 * Records a shot at a global screen position in the script's system variables. The point is first
 * mapped into the display. Then the shot count is updated, and the colour and position of the
 * displayed pixel hit are stored with the current run time. Last, the point is mapped into the
 * source picture, and the score colour is read from the same relative place in ScoreImage.
 */
#include "SlideshowPlayer.h"

#include "SystemVariables.h"
#include "Variables.h"

void SlideshowPlayer::HandleShot(QPoint PosGlobal)
{
    if (!Display)
        return;
    const QPoint p = Display->mapFromGlobal(PosGlobal);
    // A shot outside the display's rectangle changes no variable, the count included.
    if (!QRect(0, 0, Display->width(), Display->height()).contains(p))
        return;

    const QColor Hit = Display->pixelColorAt(p);
    const QString& ShotCount = SystemVariables::ShotCount;
    // The count starts at 1 when the variable is absent; otherwise it goes up by one whole unit.
    SystemVariables::WriteWhole(
        ShotCount, Variables::Contains(ShotCount) ? SystemVariables::ReadWhole(ShotCount) + 1 : 1);
    SystemVariables::WriteWhole(SystemVariables::HitRed, Hit.red());
    SystemVariables::WriteWhole(SystemVariables::HitGreen, Hit.green());
    SystemVariables::WriteWhole(SystemVariables::HitBlue, Hit.blue());
    SystemVariables::WriteWhole(SystemVariables::HitX, p.x());
    SystemVariables::WriteWhole(SystemVariables::HitY, p.y());
    // Copied as stored: a round trip through single precision would lose
    // a millisecond on many values.
    Variables::Set(SystemVariables::HitTime, Variables::Value(SystemVariables::RunTime));

    const QPoint q = Display->mapToImage(p);
    const QSize Source = Display->sourceSize();
    QColor Score(Qt::black);
    // A display point outside the source picture, such as one in a margin, keeps the score black.
    if (q.x() >= 0 && q.x() < Source.width() && q.y() >= 0 && q.y() < Source.height())
    {
        // Scaling by relative position lines up a score image of another size: x 320 in a 640-wide
        // source gives fx 0.5, so sx is 100 in a 200-wide score image.
        const float fx = float(q.x()) / float(Source.width());
        const float fy = float(q.y()) / float(Source.height());
        const int sx = static_cast<int>(ScoreImage.width() * fx);
        const int sy = static_cast<int>(ScoreImage.height() * fy);
        // A score picture that failed to decode is empty: it scores black.
        if (ScoreImage.valid(sx, sy))
            Score = ScoreImage.pixelColor(sx, sy);
    }
    SystemVariables::WriteWhole(SystemVariables::HitScoreRed, Score.red());
    SystemVariables::WriteWhole(SystemVariables::HitScoreGreen, Score.green());
    SystemVariables::WriteWhole(SystemVariables::HitScoreBlue, Score.blue());
}
