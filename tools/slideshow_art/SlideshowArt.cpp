// Draws the picture a slideshow display shows before any script opens one:
// a dark field with a target and the program's name, in the station's colours.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTextStream>

namespace
{
const QColor Background(0x12, 0x12, 0x12);
const QColor Accent(0xc0, 0x27, 0x2d);

// Draws five rings largest first, so each smaller disc covers the middle of the one before,
// alternating light and dark from the outside. With Radius 180 the rings measure 180, 144, 108, 72
// and 36, and the red bull 180 / 5 × 0.6 = 21.6.
void DrawTarget(QPainter& Painter, const QPointF& Centre, qreal Radius)
{
    Painter.setPen(Qt::NoPen);
    const int Rings = 5;
    for (int i = 0; i < Rings; ++i)
    {
        const qreal r = Radius * (Rings - i) / Rings;
        Painter.setBrush(i % 2 == 0 ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x1e, 0x1e, 0x1e));
        Painter.drawEllipse(Centre, r, r);
    }
    Painter.setBrush(Accent);
    Painter.drawEllipse(Centre, Radius / Rings * 0.6, Radius / Rings * 0.6);

    // Crosshair over the target.
    QPen Cross(Accent, Radius * 0.025);
    Cross.setCapStyle(Qt::FlatCap);
    Painter.setPen(Cross);
    // The crosshair arms run from 0.15 to 1.25 of the radius, which is 27 to 225 for radius 180.
    // This leaves the bull clear and reaches past the outer circle drawn at 1.1 × Radius = 198.
    const qreal Gap = Radius * 0.15;
    const qreal Reach = Radius * 1.25;
    Painter.drawLine(QPointF(Centre.x() - Reach, Centre.y()), QPointF(Centre.x() - Gap, Centre.y()));
    Painter.drawLine(QPointF(Centre.x() + Gap, Centre.y()), QPointF(Centre.x() + Reach, Centre.y()));
    Painter.drawLine(QPointF(Centre.x(), Centre.y() - Reach), QPointF(Centre.x(), Centre.y() - Gap));
    Painter.drawLine(QPointF(Centre.x(), Centre.y() + Gap), QPointF(Centre.x(), Centre.y() + Reach));
    Painter.setPen(QPen(Accent, Radius * 0.02));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawEllipse(Centre, Radius * 1.1, Radius * 1.1);
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication App(argc, argv);
    QTextStream Err(stderr);
    if (argc != 2)
    {
        Err << "usage: slideshow_art <output.png>\n";
        return 2;
    }

    const int Width = 1280;
    const int Height = 720;
    QImage Image(Width, Height, QImage::Format_RGB32);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);

    // The glow centre sits a little above the middle, at (640, 324). The corners lie about 752
    // from it, inside the 896 radius, so they never reach the full Background colour.
    QRadialGradient Glow(QPointF(Width * 0.5, Height * 0.45), Width * 0.7);
    Glow.setColorAt(0, QColor(0x2a, 0x2a, 0x2a));
    Glow.setColorAt(1, Background);
    Painter.fillRect(Image.rect(), Glow);

    // Accent bands at the top and the bottom edge.
    Painter.fillRect(QRectF(0, 0, Width, Height * 0.012), Accent);
    // Each band is 0.012 × 720 = 8.64 pixels high, and the bottom one runs from 711.36 to the
    // lower edge.
    Painter.fillRect(QRectF(0, Height * 0.988, Width, Height * 0.012), Accent);

    DrawTarget(Painter, QPointF(Width * 0.5, Height * 0.42), Height * 0.25);

    QFont Title("DejaVu Sans");
    // Font sizes follow the height: 720 / 9 = 80 pixels here and 720 / 24 = 30 for the subtitle.
    // The target's lower crosshair arm ends at 302.4 + 225 = 527.4, just above the title box at
    // 532.8.
    Title.setPixelSize(Height / 9);
    Title.setBold(true);
    Title.setLetterSpacing(QFont::PercentageSpacing, 110);
    Painter.setFont(Title);
    Painter.setPen(Qt::white);
    const QRectF TitleBox(0, Height * 0.74, Width, Height * 0.13);
    Painter.drawText(TitleBox, Qt::AlignCenter, QStringLiteral("ORKA"));

    QFont Subtitle("DejaVu Sans");
    Subtitle.setPixelSize(Height / 24);
    Subtitle.setLetterSpacing(QFont::PercentageSpacing, 130);
    Painter.setFont(Subtitle);
    Painter.setPen(QColor(0xc8, 0xc8, 0xc8));
    Painter.drawText(QRectF(0, Height * 0.86, Width, Height * 0.07), Qt::AlignCenter,
                     QStringLiteral("SLIDESHOW"));
    Painter.end();

    // The format is given as PNG, so the file is PNG whatever its name ends with. Exit code 1
    // marks a write failure, and 2 marks a wrong call.
    if (!Image.save(QString::fromLocal8Bit(argv[1]), "PNG"))
    {
        Err << "slideshow_art: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
