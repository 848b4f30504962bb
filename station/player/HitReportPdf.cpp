#include "HitReportPdf.h"

#include "player/Hit.h"
#include "player/MediaKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace
{
QString Tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// A printed grab needs no more than about 200 dpi at the page's width; full-screen grabs would
// make a long session's report needlessly large.
constexpr int PrintedPictureWidth = 1600;
constexpr int Resolution = 300; // device units per inch
// The station's accent colour, the colour of its hit marker.
const QColor MarkerColour(0xc0, 0x27, 0x2d);

double Mm(double mm)
{
    return mm * Resolution / 25.4;
}

QFont ReportFont(int points, QFont::Weight weight)
{
    QFont font(QStringLiteral("Sans Serif"), points, weight);
    // The least letter spacing turns the shaper's ligatures off: the text copied or searched in a
    // viewer then reads "Treffer", not "Tre\ufb00er".
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return font;
}

void DrawMarker(QPainter& painter, const QPointF& centre)
{
    const double radius = Mm(3.5);
    // A white halo keeps the ring visible on a dark and on a red picture alike.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, Mm(1.4)));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(MarkerColour, Mm(0.7)));
    painter.drawEllipse(centre, radius, radius);
    const double arm = radius * 1.6;
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() - radius * 0.4, centre.y()));
    painter.drawLine(QPointF(centre.x() + radius * 0.4, centre.y()), QPointF(centre.x() + arm, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() - radius * 0.4));
    painter.drawLine(QPointF(centre.x(), centre.y() + radius * 0.4), QPointF(centre.x(), centre.y() + arm));
}

// One hit in its slot of the page: the picture fitted into the upper part, the data below.
void DrawHit(QPainter& painter, const QRectF& slot, int number, const Hit& hit, const QFont& bold,
             const QFont& plain)
{
    const QFontMetricsF boldMetrics(bold, painter.device());
    const QFontMetricsF plainMetrics(plain, painter.device());
    const double textHeight = boldMetrics.lineSpacing() + 2 * plainMetrics.lineSpacing() + Mm(2);
    const QRectF box(slot.left(), slot.top(), slot.width(), slot.height() - textHeight);

    const QImage picture = HitReportPdf::Picture(hit, PrintedPictureWidth);
    QSizeF size = picture.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF(box.left() + (box.width() - size.width()) / 2, box.top()), size);
    painter.drawImage(target, picture);
    painter.setPen(QPen(Qt::darkGray, Mm(0.2)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    if (!hit.HasScreenshot())
    {
        painter.setFont(plain);
        painter.setPen(Qt::black);
        // Low in the stand-in, where a marker in the middle does not hide it.
        painter.drawText(target.adjusted(Mm(2), Mm(2), -Mm(2), -Mm(2)), Qt::AlignHCenter | Qt::AlignBottom,
                         Tr("Kein Bildschirmfoto"));
    }
    // A shot on the black bars beside a picture lies outside it; its marker stays in its own slot.
    painter.save();
    painter.setClipRect(slot);
    DrawMarker(painter,
               QPointF(target.left() + hit.RelX * target.width(), target.top() + hit.RelY * target.height()));
    painter.restore();

    QRectF text(slot.left(), target.bottom() + Mm(2), slot.width(), textHeight);
    painter.setPen(Qt::black);
    painter.setFont(bold);
    const QString title = Tr("Treffer %1: %2").arg(number).arg(QFileInfo(hit.MediaPath).fileName());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     boldMetrics.elidedText(title, Qt::ElideMiddle, text.width()));
    text.setTop(text.top() + boldMetrics.lineSpacing());
    painter.setFont(plain);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, HitReportPdf::HitLine(hit));
}
} // namespace

int HitReportPdf::PageCount(int hits)
{
    return hits <= 0 ? 0 : (hits + HitsPerPage - 1) / HitsPerPage;
}

QString HitReportPdf::HitLine(const Hit& hit)
{
    QStringList parts;
    // A picture has no time; the list's "BILD" says only that much.
    if (MediaKindOf(hit.MediaPath) != MediaKind::Image)
        parts << Tr("Zeit %1").arg(hit.TimeText);
    if (hit.Frame >= 0)
        parts << Tr("Einzelbild %1").arg(hit.Frame);
    if (!hit.PictureSize.isEmpty())
    {
        const QPoint pixel = hit.PicturePixel();
        parts << Tr("Position %1, %2 von %3 x %4 Pixel")
                     .arg(pixel.x())
                     .arg(pixel.y())
                     .arg(hit.PictureSize.width())
                     .arg(hit.PictureSize.height());
    }
    if (hit.DistanceM >= 0)
        parts << Tr("Entfernung %1 m").arg(hit.DistanceM);
    // A line too long for the page breaks between the items, never inside one ("25" and "m").
    for (QString& part : parts)
        part.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    // The weapon's name is the trainer's text: it may break where it has blanks, and a very long
    // one is cut so that the line stays within its place on the page.
    constexpr int LongestWeaponName = 60;
    QString weapon = hit.WeaponName.isEmpty() ? QStringLiteral("-") : hit.WeaponName;
    if (weapon.size() > LongestWeaponName)
        weapon = weapon.left(LongestWeaponName - 1) + QChar(0x2026);
    parts.insert(hit.DistanceM >= 0 ? parts.size() - 1 : parts.size(), Tr("Waffe: %1").arg(weapon));
    return parts.join(QStringLiteral("  \u00b7  "));
}

QImage HitReportPdf::Picture(const Hit& hit, int maxWidth)
{
    QImage picture = hit.Screenshot();
    if (picture.isNull())
    {
        // The shape of the picture the hit was on; a wide screen's when not even that is known.
        const QSize shape = hit.PictureSize.isEmpty() ? QSize(1600, 900) : hit.PictureSize;
        QSize size = shape;
        size.scale(QSize(qMin(maxWidth, 800), qMin(maxWidth, 800)), Qt::KeepAspectRatio);
        picture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        picture.fill(QColor(0xe0, 0xe0, 0xe0));
        return picture;
    }
    if (picture.width() > maxWidth)
        picture = picture.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    return picture;
}

bool HitReportPdf::Write(const QString& path, const QVector<const Hit*>& hits, const QString& station,
                         const QDateTime& date, QString* error)
{
    QString reason;
    QVector<const Hit*> listed;
    for (const Hit* hit : hits)
        if (hit)
            listed << hit;
    QSaveFile file(path);
    if (listed.isEmpty())
        reason = Tr("Die Trefferliste ist leer.");
    else if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else
    {
        const QString title = Tr("Trefferbericht");
        bool painted = false;
        {
            QPdfWriter writer(&file);
            writer.setResolution(Resolution);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
            writer.setTitle(title + QStringLiteral(" - ") + station);
            writer.setCreator(station);

            QPainter painter;
            if (painter.begin(&writer))
            {
                const QRectF page(0, 0, writer.width(), writer.height());
                QFont heading = ReportFont(18, QFont::Bold);
                QFont bold = ReportFont(10, QFont::Bold);
                QFont plain = ReportFont(9, QFont::Normal);
                const QFontMetricsF headingMetrics(heading, &writer);
                const QFontMetricsF plainMetrics(plain, &writer);
                const double headerHeight =
                    headingMetrics.lineSpacing() + 2 * plainMetrics.lineSpacing() + Mm(4);
                const double footerHeight = plainMetrics.lineSpacing() + Mm(2);
                const double slotHeight = (page.height() - headerHeight - footerHeight) / HitsPerPage;
                const QString when = date.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
                const int pages = PageCount(listed.size());

                for (int pageIndex = 0; pageIndex < pages; ++pageIndex)
                {
                    if (pageIndex > 0)
                        writer.newPage();
                    painter.setPen(Qt::black);
                    painter.setFont(heading);
                    painter.drawText(QRectF(0, 0, page.width(), headingMetrics.lineSpacing()),
                                     Qt::AlignLeft | Qt::AlignTop, title);
                    painter.setFont(plain);
                    const QString line = Tr("Station: %1  \u00b7  Datum: %2  \u00b7  Treffer: %3")
                                             .arg(station, when)
                                             .arg(listed.size());
                    painter.drawText(
                        QRectF(0, headingMetrics.lineSpacing(), page.width(), 2 * plainMetrics.lineSpacing()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
                    painter.setPen(QPen(Qt::darkGray, Mm(0.4)));
                    painter.drawLine(QPointF(0, headerHeight - Mm(2)),
                                     QPointF(page.width(), headerHeight - Mm(2)));

                    for (int slot = 0; slot < HitsPerPage; ++slot)
                    {
                        const int index = pageIndex * HitsPerPage + slot;
                        if (index >= listed.size())
                            break;
                        const QRectF area(0, headerHeight + slot * slotHeight, page.width(),
                                          slotHeight - Mm(4));
                        DrawHit(painter, area, index + 1, *listed[index], bold, plain);
                    }

                    painter.setPen(Qt::black);
                    painter.setFont(plain);
                    painter.drawText(QRectF(0, page.height() - plainMetrics.lineSpacing(), page.width(),
                                            plainMetrics.lineSpacing()),
                                     Qt::AlignHCenter | Qt::AlignBottom,
                                     Tr("Seite %1 von %2").arg(pageIndex + 1).arg(pages));
                }
                painted = painter.end();
            }
        }
        if (!painted)
        {
            reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                          : Tr("Die PDF-Ausgabe ist fehlgeschlagen.");
            file.cancelWriting();
        }
        // The file appears under its name only when every byte made it to disk.
        else if (!file.commit())
            reason = file.errorString();
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = Tr("Der Bericht %1 wurde nicht geschrieben: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}
