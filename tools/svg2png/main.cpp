// orka_svg2png <in.svg> <out.png> [<width> <height>]
//
// Renders one SVG drawing onto a transparent picture and writes it as PNG.
// Without a size the drawing's own size is used.

#include "BuildStep.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

namespace
{

int Fail(const QString& message)
{
    QTextStream(stderr) << "orka_svg2png: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    PrepareBuildStep();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 5)
        return Fail("usage: orka_svg2png <in.svg> <out.png> [<width> <height>]");

    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid())
        return Fail("cannot read the drawing " + args[1]);

    QSize size = renderer.defaultSize();
    if (args.size() == 5)
    {
        bool okW = false;
        bool okH = false;
        size = QSize(args[3].toInt(&okW), args[4].toInt(&okH));
        if (!okW || !okH)
            return Fail("the size must be two whole numbers");
    }
    if (size.width() < 1 || size.height() < 1 || size.width() > 8192 || size.height() > 8192)
        return Fail(QString("size %1 x %2 out of range").arg(size.width()).arg(size.height()));

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }

    // Written through a temporary file so that a failed step leaves no half picture
    // that the next build would take for up to date.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        return Fail("cannot write " + args[2] + ": " + out.errorString());
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&out, "PNG") || !out.commit())
        return Fail("cannot write " + args[2]);
    return 0;
}
