#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

class Hit;

// The session report an instructor hands out: A4 pages made by Qt's own PDF writer, a title with the
// date and the station, then each hit with its screen grab, the marker where it struck and a line
// of its data, a fixed number of hits to a page, every page numbered.
class HitReportPdf
{
public:
    static constexpr int HitsPerPage = 2;

    static int PageCount(int hits);
    // The hit's data as the report prints it below the picture.
    static QString HitLine(const Hit& hit);
    // The picture printed for a hit, at most maxWidth pixels wide: its grab, or a grey stand-in of
    // the picture's shape when there is none (the marker is drawn over either on the page).
    static QImage Picture(const Hit& hit, int maxWidth);
    // Writes the report to path all or nothing: an empty list or a failed write writes no file (an
    // older file of that name stays as it was) and returns false with the reason in error.
    static bool Write(const QString& path, const QVector<const Hit*>& hits, const QString& station,
                      const QDateTime& date, QString* error);
};
