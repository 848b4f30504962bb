#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class Hit;

// The hit list as a table for spreadsheets and scripts: a header row and one row per hit, UTF-8,
// comma-separated, CRLF line ends and quoting as RFC 4180 has it. Every number is a plain integer
// (milliseconds, frames, pixels, metres), so a spreadsheet reads it whatever its decimal sign; the
// time as the hit list shows it ("12,500s", with the station's decimal comma) comes beside it for
// people. An empty cell means "does not apply" or "not known". The header names are fixed, the same
// in every language, so that a sheet or a script keeps working when the station's language changes.
class HitReportCsv
{
public:
    // The header row's names, in column order.
    static QStringList Columns();
    // The whole table, header first.
    static QByteArray Text(const QVector<const Hit*>& hits);
    // One cell: quoted, with inner quotes doubled, when it holds a comma, a quote or a line break.
    static QString Field(const QString& value);
    // A name (file, path, weapon) as a cell's text: one that a spreadsheet would take for a formula
    // (starting with =, +, -, @, a tab or a carriage return) gets an apostrophe in front, which
    // makes it plain text there.
    static QString PlainText(const QString& name);
    // Writes the table to path all or nothing: an empty list or a failed write writes no file (an
    // older file of that name stays as it was) and returns false with the reason in error.
    static bool Write(const QString& path, const QVector<const Hit*>& hits, QString* error);
};
