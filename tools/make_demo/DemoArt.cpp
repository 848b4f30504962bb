/*
 * Paints the demo's pictures with QPainter into new images: backdrop scenes, a ring target with a
 * matching score picture, small hole and plate sprites, a title card, and numbered animated video
 * frames. Helpers in the anonymous namespace draw the shared parts: wall, card, rings, sky with
 * berm, and plate. All sizes scale from the image's width or height, so any size keeps its
 * proportions. RingTarget and RingTargetScore place the rings with the same RingGeometry, so a
 * pixel in one falls on the same ring in the other.
 */
#include "DemoArt.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

const QColor Accent(0xc0, 0x27, 0x2d);

// Sprites in premultiplied ARGB start transparent, so only what is painted shows. Every other
// format starts black.
QImage NewImage(const QSize& size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(format == QImage::Format_ARGB32_Premultiplied ? QColor(Qt::transparent) : QColor(Qt::black));
    return image;
}

// The pixel size is truncated and at least 1, so tiny images still get a valid font.
QFont Font(double pixelSize, bool bold = false)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(std::max(1, static_cast<int>(pixelSize)));
    f.setBold(bold);
    return f;
}

// Where the ring target sits in a picture of this size: centre and outer radius.
// The visible picture and its score picture share it, so hits line up.
void RingGeometry(const QSize& size, QPointF& centre, double& radius)
{
    // For a 1920x1080 picture, the centre is (960, 561.6) and the outer radius is 432.
    centre = QPointF(size.width() / 2.0, size.height() * 0.52);
    radius = size.height() * 0.40;
}

// Each ring is one tenth of the outer radius smaller. Ring 1 is the full outer radius and ring 10
// a tenth of it: with outer 432, ring 7 is 172.8.
double RingRadius(double outer, int ring)
{
    return outer * (11 - ring) / 10.0;
}

void DrawRings(QPainter& p, const QPointF& c, double outer)
{
    // Rings 1 to 6 white with black lines, 7 to 10 on the black aiming mark.
    for (int ring = 1; ring <= 10; ++ring)
    {
        const double r = RingRadius(outer, ring);
        const bool black = ring >= 7;
        p.setBrush(black ? QColor(20, 20, 20) : QColor(246, 244, 236));
        // The line width grows with the target and never drops below 1 px.
        p.setPen(QPen(black ? QColor(235, 235, 235) : QColor(20, 20, 20), std::max(1.0, outer / 160)));
        p.drawEllipse(c, r, r);
    }
    // Inner ten, a small dot.
    p.setBrush(Qt::NoBrush);
    // The inner ten is an outline only, half the ten's radius, in the light pen left from ring 10.
    p.drawEllipse(c, RingRadius(outer, 10) / 2, RingRadius(outer, 10) / 2);

    // Ring numbers on the four axes, between the ring lines.
    p.setFont(Font(outer / 16, true));
    // Only rings 1 to 8 are numbered, since 9 and 10 are too narrow. Each number sits midway
    // between its ring's radius and the next: ring 1 at 0.95 of the outer radius.
    for (int ring = 1; ring <= 8; ++ring)
    {
        const double mid = (RingRadius(outer, ring) + RingRadius(outer, ring + 1)) / 2;
        p.setPen(ring >= 7 ? QColor(235, 235, 235) : QColor(20, 20, 20));
        const QString text = QString::number(ring);
        for (const QPointF& dir : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        {
            const QPointF at = c + dir * mid;
            // A square box a fifth of the outer radius wide, centred on the spot, lets AlignCenter
            // centre the digit.
            p.drawText(QRectF(at.x() - outer / 10, at.y() - outer / 10, outer / 5, outer / 5),
                       Qt::AlignCenter, text);
        }
    }
}

void DrawWall(QPainter& p, const QSize& size)
{
    QLinearGradient wall(0, 0, 0, size.height());
    wall.setColorAt(0, QColor(38, 40, 44));
    wall.setColorAt(1, QColor(18, 19, 21));
    p.fillRect(QRect(QPoint(0, 0), size), wall);
    // Wooden slats give the wall some structure.
    p.setPen(QPen(QColor(255, 255, 255, 10), std::max(1, size.height() / 540)));
    // A line every twelfth of the height: at 1080 px, every 90 px from 90 to 990, 11 lines.
    for (int y = size.height() / 12; y < size.height(); y += size.height() / 12)
        p.drawLine(0, y, size.width(), y);
}

void DrawCard(QPainter& p, const QRectF& card)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow is offset right and down by 2% of the card width and drawn first, so the card
    // covers all but its edge.
    p.drawRect(card.translated(card.width() * 0.02, card.width() * 0.02));
    p.setBrush(QColor(232, 226, 208));
    p.drawRect(card);
}

// The sky gradient ends at the horizon. The berm's curve rises above it towards the middle, and
// the ground strip is painted last so it covers the bottom fifth over the berm.
void DrawSkyAndBerm(QPainter& p, const QSize& size, double horizon)
{
    const double w = size.width();
    const double h = size.height();
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(92, 140, 196));
    sky.setColorAt(1, QColor(196, 214, 228));
    p.fillRect(QRectF(0, 0, w, h), sky);

    QPainterPath berm;
    berm.moveTo(0, horizon + h * 0.02);
    berm.cubicTo(w * 0.3, horizon - h * 0.10, w * 0.7, horizon - h * 0.12, w, horizon);
    berm.lineTo(w, h);
    berm.lineTo(0, h);
    berm.closeSubpath();
    QLinearGradient sand(0, horizon - h * 0.1, 0, h);
    sand.setColorAt(0, QColor(176, 148, 104));
    sand.setColorAt(1, QColor(120, 98, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(sand);
    p.drawPath(berm);

    QLinearGradient ground(0, h * 0.78, 0, h);
    ground.setColorAt(0, QColor(92, 112, 64));
    ground.setColorAt(1, QColor(56, 72, 38));
    p.fillRect(QRectF(0, h * 0.80, w, h * 0.20), ground);
}

void DrawPlate(QPainter& p, const QPointF& c, double r)
{
    // Shifting the gradient's centre up and left of the plate gives a highlight there. The white
    // rim scales with the radius but is at least 2 px.
    QRadialGradient shade(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    shade.setColorAt(0, QColor(255, 150, 60));
    shade.setColorAt(1, QColor(200, 70, 20));
    p.setPen(QPen(Qt::white, std::max(2.0, r / 9)));
    p.setBrush(shade);
    p.drawEllipse(c, r, r);
}

} // namespace

namespace DemoArt
{

QImage RingTarget(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawWall(p, size);
    QPointF c;
    double r = 0;
    RingGeometry(size, c, r);
    // The card spans 2.24 radii each way and sits slightly higher than the rings: 1.14 radii above
    // the centre, 1.10 below.
    DrawCard(p, QRectF(c.x() - r * 1.12, c.y() - r * 1.14, r * 2.24, r * 2.24));
    DrawRings(p, c, r);
    return image;
}

// The ring number is encoded in the red channel: ring n is filled with red 25 times n, so ring 10
// is 250 and black background is a miss. Antialiasing is off so edge pixels keep exact values.
// Rings are drawn from the outside in, as on the visible target.
QImage RingTargetScore(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    QPointF c;
    double r = 0;
    RingGeometry(size, c, r);
    for (int ring = 1; ring <= 10; ++ring)
    {
        p.setBrush(QColor(ring * 25, 0, 0));
        p.drawEllipse(c, RingRadius(r, ring), RingRadius(r, ring));
    }
    return image;
}

QImage FigureTarget(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    DrawWall(p, size);
    // The card is 0.66 of the height wide, centred across the picture, and 0.9 of the height tall.
    const QRectF card(w / 2 - h * 0.33, h * 0.05, h * 0.66, h * 0.90);
    DrawCard(p, card);

    // Head and shoulders silhouette.
    const double cx = card.center().x();
    QPainterPath body;
    body.addEllipse(QPointF(cx, h * 0.24), h * 0.085, h * 0.105);
    QPainterPath torso;
    torso.moveTo(cx - h * 0.06, h * 0.33);
    torso.lineTo(cx + h * 0.06, h * 0.33);
    torso.cubicTo(cx + h * 0.20, h * 0.36, cx + h * 0.27, h * 0.42, cx + h * 0.28, h * 0.55);
    torso.lineTo(cx + h * 0.28, h * 0.93);
    torso.lineTo(cx - h * 0.28, h * 0.93);
    torso.lineTo(cx - h * 0.28, h * 0.55);
    torso.cubicTo(cx - h * 0.27, h * 0.42, cx - h * 0.20, h * 0.36, cx - h * 0.06, h * 0.33);
    torso.closeSubpath();
    // Uniting head and torso fills them as one shape, with no seam where they overlap.
    body = body.united(torso);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(58, 66, 52));
    p.drawPath(body);

    // Scoring zones: thin light lines with their values, as printed on such cards.
    const QPointF zone(cx, h * 0.60);
    const double radii[] = {0.07, 0.14, 0.21};
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 206, 190), h / 400));
    // Each zone is an ellipse 0.8 times as wide as it is tall, at 0.07, 0.14 and 0.21 of the
    // height.
    for (double k : radii)
        p.drawEllipse(zone, h * k * 0.8, h * k);
    p.drawEllipse(QPointF(cx, h * 0.24), h * 0.045, h * 0.055);
    p.setFont(Font(h * 0.03, true));
    p.setPen(QColor(220, 224, 210));
    // The 5 sits at the zone centre, the 4 between the first two ellipses, and the 3 between the
    // second and third.
    const double labelAt[] = {0.0, (radii[0] + radii[1]) / 2, (radii[1] + radii[2]) / 2};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(cx - h * 0.03, zone.y() - h * labelAt[i] - h * 0.03, h * 0.06, h * 0.06),
                   Qt::AlignCenter, QString::number(5 - i));
    return image;
}

QImage FallingPlates(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    DrawSkyAndBerm(p, size, h * 0.45);

    // The rack: a beam on two legs, plates hanging on short stems.
    const double beamY = h * 0.72;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 62));
    p.drawRect(QRectF(w * 0.14, beamY, w * 0.72, h * 0.03));
    p.drawRect(QRectF(w * 0.16, beamY, w * 0.015, h * 0.16));
    p.drawRect(QRectF(w * 0.825, beamY, w * 0.015, h * 0.16));
    const double r = h * 0.065;
    // Five plates from 0.24 to 0.76 of the width, 0.13 apart. Each hangs 1.6 plate radii above the
    // beam on a stem that reaches down to it.
    for (int i = 0; i < 5; ++i)
    {
        const double x = w * (0.24 + i * 0.13);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 70, 72));
        p.drawRect(QRectF(x - w * 0.004, beamY - r * 0.9, w * 0.008, r));
        DrawPlate(p, QPointF(x, beamY - r * 1.6), r);
    }
    return image;
}

QImage IndoorRange(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    // Ceiling with baffles, dark so that white text reads well at the top.
    p.fillRect(QRectF(0, 0, w, h), QColor(24, 25, 28));
    // Six baffles, 0.045 of the height apart, from 4% of the height down.
    for (int i = 0; i < 6; ++i)
    {
        const double y = h * (0.04 + i * 0.045);
        p.fillRect(QRectF(0, y, w, h * 0.018), QColor(44, 46, 50));
    }
    // Backstop: rubber granulate, a warm brown with a soft light from above.
    QLinearGradient back(0, h * 0.30, 0, h * 0.80);
    back.setColorAt(0, QColor(92, 70, 52));
    back.setColorAt(1, QColor(58, 44, 34));
    p.fillRect(QRectF(0, h * 0.30, w, h * 0.50), back);
    QRadialGradient lamp(QPointF(w / 2, h * 0.30), w * 0.5);
    lamp.setColorAt(0, QColor(255, 240, 210, 70));
    lamp.setColorAt(1, QColor(255, 240, 210, 0));
    p.fillRect(QRectF(0, h * 0.30, w, h * 0.50), lamp);
    // Floor with lane lines running to the backstop.
    QLinearGradient floor(0, h * 0.80, 0, h);
    floor.setColorAt(0, QColor(70, 72, 76));
    floor.setColorAt(1, QColor(40, 41, 44));
    p.fillRect(QRectF(0, h * 0.80, w, h * 0.20), floor);
    p.setPen(QPen(QColor(200, 190, 120, 120), h / 300));
    // Nine lines fan out: 0.09 of the width apart at the backstop and 0.25 at the bottom edge,
    // giving depth.
    for (int i = -4; i <= 4; ++i)
        p.drawLine(QPointF(w / 2 + i * w * 0.09, h * 0.80), QPointF(w / 2 + i * w * 0.25, h));
    return image;
}

QImage Title(const QSize& size)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double w = size.width();
    const double h = size.height();
    QRadialGradient bg(QPointF(w / 2, h * 0.4), w * 0.7);
    bg.setColorAt(0, QColor(40, 40, 40));
    bg.setColorAt(1, QColor(10, 10, 10));
    p.fillRect(QRectF(0, 0, w, h), bg);

    // A small ring target as emblem.
    const QPointF c(w / 2, h * 0.33);
    const double r = h * 0.16;
    p.setPen(QPen(Qt::white, r / 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(255, 255, 255, 190), r / 14));
    p.drawEllipse(c, r * 0.66, r * 0.66);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawEllipse(c, r * 0.34, r * 0.34);

    p.setPen(Qt::white);
    p.setFont(Font(h * 0.10, true));
    p.drawText(QRectF(0, h * 0.52, w, h * 0.13), Qt::AlignCenter, "ORKA Video");
    p.setPen(Accent);
    p.setFont(Font(h * 0.05, true));
    p.drawText(QRectF(0, h * 0.65, w, h * 0.07), Qt::AlignCenter, "Demo-Slideshow");
    p.setPen(QColor(150, 150, 150));
    p.setFont(Font(h * 0.028));
    p.drawText(QRectF(0, h * 0.73, w, h * 0.05), Qt::AlignCenter,
               "Ringscheibe  -  Bewegtes Ziel  -  Ergebnis");
    return image;
}

QImage BulletHole()
{
    // The rim is a 16-point star alternating radii of 10.5 and 12.5, so its edge looks torn. It
    // fits the 28 px sprite centred at 14.
    QImage image = NewImage(QSize(28, 28), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(14, 14);
    // A torn light rim, so the hole shows on black and white rings alike.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    QPainterPath rim;
    for (int i = 0; i < 16; ++i)
    {
        const double a = i * 2 * Pi / 16;
        const double r = (i % 2) ? 12.5 : 10.5;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        i == 0 ? rim.moveTo(pt) : rim.lineTo(pt);
    }
    rim.closeSubpath();
    p.drawPath(rim);
    p.setBrush(Accent);
    p.drawEllipse(c, 8.5, 8.5);
    p.setBrush(QColor(15, 10, 10));
    p.drawEllipse(c, 5.5, 5.5);
    return image;
}

QImage Plate()
{
    // The rim pen is 44/9, about 4.9 px wide, so the plate's outer edge reaches about 46.4 and
    // stays inside the 96 px sprite.
    QImage image = NewImage(QSize(96, 96), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPlate(p, QPointF(48, 48), 44);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(48, 48), 16, 16);
    return image;
}

QImage VideoFrame(const QSize& size, int frame, int fps)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double w = size.width();
    const double h = size.height();
    // Time in seconds from the frame number: frame 75 at 25 fps is 3.0 s.
    const double t = static_cast<double>(frame) / fps;
    DrawSkyAndBerm(p, size, h * 0.48);

    // Clouds drifting slowly, so that every frame differs a little everywhere.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    for (int i = 0; i < 4; ++i)
    {
        // Each cloud's position wraps over 1.2 widths and is shifted 0.1 width left, so it leaves
        // on the right and re-enters off-screen on the left. Odd-numbered clouds move twice as
        // fast: 0.04 of the width per second instead of 0.02.
        const double x = std::fmod(w * (0.1 + 0.3 * i) + t * w * 0.02 * (1 + i % 2), w * 1.2) - w * 0.1;
        const double y = h * (0.08 + 0.06 * (i % 3));
        p.drawEllipse(QPointF(x, y), w * 0.06, h * 0.03);
        p.drawEllipse(QPointF(x + w * 0.04, y + h * 0.01), w * 0.05, h * 0.025);
    }

    // A ring target on a stand at the left.
    const QPointF tc(w * 0.22, h * 0.55);
    const double tr = h * 0.16;
    p.setBrush(QColor(90, 70, 50));
    p.drawRect(QRectF(tc.x() - w * 0.004, tc.y(), w * 0.008, h * 0.30));
    DrawCard(p, QRectF(tc.x() - tr * 1.12, tc.y() - tr * 1.12, tr * 2.24, tr * 2.24));
    DrawRings(p, tc, tr);

    // A plate swinging across the right half on its chain.
    const QPointF pivot(w * 0.66, h * 0.20);
    // The swing angle goes up to 0.55 radians either side, with a 4 s period. With y pointing
    // down, cosine puts the plate below the pivot.
    const double swing = 0.55 * std::sin(2 * Pi * t / 4.0);
    const double len = h * 0.42;
    const QPointF bob = pivot + QPointF(std::sin(swing) * len, std::cos(swing) * len);
    p.setPen(QPen(QColor(50, 50, 52), h / 180));
    p.drawLine(QPointF(w * 0.50, pivot.y()), QPointF(w * 0.82, pivot.y()));
    p.drawLine(pivot, bob);
    DrawPlate(p, bob, h * 0.07);

    // Clock and frame number: they make a wrong seek or a dropped frame visible.
    const QString clock = QString("%1:%2.%3")
                              .arg(static_cast<int>(t) / 60, 2, 10, QChar('0'))
                              .arg(static_cast<int>(t) % 60, 2, 10, QChar('0'))
                              .arg(frame % fps * 100 / fps, 2, 10, QChar('0'));
    const QRectF box(w * 0.015, h * 0.02, w * 0.25, h * 0.085);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(box, h * 0.01, h * 0.01);
    p.setPen(Qt::white);
    p.setFont(Font(h * 0.045, true));
    p.drawText(box.adjusted(w * 0.01, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, clock);
    p.setPen(QColor(255, 180, 180));
    p.setFont(Font(h * 0.03));
    // The frame number is padded to three digits: frame 7 shows as #007.
    p.drawText(box.adjusted(0, 0, -w * 0.01, 0), Qt::AlignRight | Qt::AlignVCenter,
               QString("#%1").arg(frame, 3, 10, QChar('0')));

    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(Font(h * 0.03, true));
    p.drawText(QRectF(0, h * 0.92, w * 0.985, h * 0.06), Qt::AlignRight | Qt::AlignVCenter,
               "ORKA Video Demo");
    return image;
}

} // namespace DemoArt
