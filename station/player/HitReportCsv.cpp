/*
 * Turns the hit list into CSV text: a header from Columns, then one row per hit numbered by its
 * place in the list, with fields quoted by Field and names guarded by PlainText. Text encodes the
 * result as UTF-8, and Write saves it through QSaveFile, so a failed write leaves no partial file.
 * An empty list, an open failure or a commit failure becomes a translated message in error.
 */
#include "HitReportCsv.h"

#include "player/Hit.h"
#include "player/MediaKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// Translates in the MainWindow context, so these messages use the same translation entries as the
// main window.
QString Tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// Any kind other than video or slideshow is written as picture.
QString KindName(MediaKind kind)
{
    switch (kind)
    {
    case MediaKind::Video:
        return QStringLiteral("video");
    case MediaKind::Slideshow:
        return QStringLiteral("slideshow");
    default:
        return QStringLiteral("picture");
    }
}

// An empty cell for what is unknown or does not apply.
QString Number(qint64 value)
{
    return value < 0 ? QString() : QString::number(value);
}

// The field order must match Columns. The time_ms column holds TimeMs for a video, ScriptTimeMs
// for a slideshow, and is empty for a picture.
QStringList Row(int number, const Hit& hit)
{
    const MediaKind kind = MediaKindOf(hit.MediaPath);
    qint64 timeMs = -1;
    if (kind == MediaKind::Video)
        timeMs = hit.TimeMs;
    else if (kind == MediaKind::Slideshow)
        timeMs = hit.ScriptTimeMs;
    const QPoint pixel = hit.PicturePixel();
    // PicturePixel gives (-1, -1) when the size is unknown, so the four pixel and size cells are
    // left empty in that case instead.
    const bool sized = !hit.PictureSize.isEmpty();
    return {QString::number(number),
            HitReportCsv::PlainText(QFileInfo(hit.MediaPath).fileName()),
            HitReportCsv::PlainText(QDir::toNativeSeparators(hit.MediaPath)),
            KindName(kind),
            Number(timeMs),
            hit.TimeText,
            Number(hit.Frame),
            sized ? QString::number(pixel.x()) : QString(),
            sized ? QString::number(pixel.y()) : QString(),
            sized ? QString::number(hit.PictureSize.width()) : QString(),
            sized ? QString::number(hit.PictureSize.height()) : QString(),
            HitReportCsv::PlainText(hit.WeaponName),
            Number(hit.DistanceM)};
}

void AppendLine(QString& text, const QStringList& fields)
{
    // Fields are joined by commas and each line ends with CR LF, as CSV readers expect.
    for (int i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            text += QLatin1Char(',');
        text += HitReportCsv::Field(fields[i]);
    }
    text += QLatin1String("\r\n");
}
} // namespace

QStringList HitReportCsv::Columns()
{
    return {QStringLiteral("hit"),           QStringLiteral("media"),          QStringLiteral("path"),
            QStringLiteral("kind"),          QStringLiteral("time_ms"),        QStringLiteral("time"),
            QStringLiteral("frame"),         QStringLiteral("x_px"),           QStringLiteral("y_px"),
            QStringLiteral("picture_width"), QStringLiteral("picture_height"), QStringLiteral("weapon"),
            QStringLiteral("distance_m")};
}

QString HitReportCsv::Field(const QString& value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    // A field is quoted if it contains a comma, a quote, a CR or an LF. For example, a"b becomes
    // "a""b", with the inner quote doubled.
    for (const QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString HitReportCsv::PlainText(const QString& name)
{
    // A spreadsheet takes a cell that starts like this for a formula and would run it.
    static const QString formula = QStringLiteral("=+-@\t\r");
    // An apostrophe is put in front, so =SUM(A1) is written as '=SUM(A1). Only the media name, the
    // path and the weapon pass through here.
    if (!name.isEmpty() && formula.contains(name.front()))
        return QLatin1Char('\'') + name;
    return name;
}

QByteArray HitReportCsv::Text(const QVector<const Hit*>& hits)
{
    QString text;
    AppendLine(text, Columns());
    int number = 0;
    for (const Hit* hit : hits)
    {
        // The number counts up before the null check, so a null entry leaves a gap. For example,
        // hits a, null, b give rows numbered 1 and 3.
        ++number;
        if (hit)
            AppendLine(text, Row(number, *hit));
    }
    return text.toUtf8();
}

bool HitReportCsv::Write(const QString& path, const QVector<const Hit*>& hits, QString* error)
{
    QString reason;
    // An empty list is reported as an error instead of writing a file that holds only the header.
    if (hits.isEmpty())
        reason = Tr("Die Trefferliste ist leer.");
    else
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            reason = file.errorString();
        else
        {
            file.write(Text(hits));
            // The file appears under its name only when every byte made it to disk.
            if (!file.commit())
                reason = file.errorString();
        }
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = Tr("Die Tabelle %1 wurde nicht geschrieben: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}
