/*
 * Checks the PDF report written from hits. HitLine builds the data line under each hit, PageCount
 * and HitsPerPage spread the hits over pages, and Write renders the pages or refuses with an error
 * naming the path. The page and marker tests read the written file back through Run with poppler's
 * pdfinfo, pdftotext and pdftoppm, and skip when those tools are missing. VideoHit derives every
 * field from its number n, so each printed value can be predicted. Grab paints a flat dark image
 * whose outline can be found again on the rendered page.
 */
#include "player/Hit.h"
#include "player/HitReportPdf.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The printed report, read back by poppler's tools the way a PDF viewer would: every hit on a
// numbered page with its data, its grab and the marker where it struck; nothing written when there
// is nothing to write or the target cannot take it.
class tst_HitReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void hitLine_data();
    void hitLine();
    void pages_data();
    void pages();
    void markerWhereTheHitStruck_data();
    void markerWhereTheHitStruck();
    void refused_data();
    void refused();

private:
    // The output of a poppler tool; skips the test when the tool is not installed.
    static QByteArray Run(const QString& tool, const QStringList& arguments);
};

namespace
{
// A fixed report time and station name, both expected verbatim in the text of every page.
const QDateTime ReportDate(QDate(2026, 12, 13), QTime(9, 30));
const QString Station = QStringLiteral("ORKA Video V1.3 (range 2)");

// A dark grab, so that the red marker and the picture's outline are found on the printed page.
QImage Grab(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 90));
    return image;
}

// Every value comes from n: the time is 1000 n + 40 ms with the text "n,040s", the frame is 25 n +
// 1 and the distance is 10 n. For n = 2 that gives 2040 ms, "2,040s", frame 51 and 20 m. When
// grabbed is false the hit gets a null image.
std::unique_ptr<Hit> VideoHit(int n, const QPointF& rel, bool grabbed)
{
    const QSize size(1920, 1080);
    auto hit = std::make_unique<Hit>(QStringLiteral("/media/Clip %1.mp4").arg(n), rel, 1000 * n + 40,
                                     grabbed ? Grab(size) : QImage());
    hit->TimeText = QStringLiteral("%1,040s").arg(n);
    hit->Frame = 25 * n + 1;
    hit->PictureSize = size;
    hit->WeaponName = QStringLiteral("Weapon %1").arg(n);
    hit->DistanceM = 10 * n;
    return hit;
}
} // namespace

// When findExecutable finds nothing, Run returns empty bytes, so callers check for the tools and
// call QSKIP themselves. A failing run, or one that takes longer than 120 s, only produces a
// warning with the tool's standard error, and whatever standard output exists is still returned.
QByteArray tst_HitReportPdf::Run(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QByteArray();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qWarning() << tool << process.readAllStandardError();
    return process.readAllStandardOutput();
}

void tst_HitReportPdf::hitLine_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("weapon");
    QTest::addColumn<QString>("line"); // blanks for the non-breaking ones
    // The position is the relative point times the picture size: 0.25 x 1920 = 480 and 0.25 x 1080
    // = 270.
    const QString rest = QStringLiteral("Position 480, 270 von 1920 x 1080 Pixel");
    QTest::newRow("video") << "a.mp4" << 247 << 25 << "G36"
                           << "Zeit 9,880s \u00b7 Einzelbild 247 \u00b7 " + rest +
                                  " \u00b7 Waffe: G36 \u00b7 Entfernung 25 m";
    // A frame or distance of -1 drops that part of the line, and an empty weapon name prints as a
    // dash.
    QTest::newRow("no frame, no distance, no weapon") << "a.mp4" << -1 << -1 << ""
                                                      << "Zeit 9,880s \u00b7 " + rest + " \u00b7 Waffe: -";
    // Media with a .jpg name gets no time part, while the weapon part is still shown.
    QTest::newRow("a picture has no time") << "Ziel.jpg" << -1 << -1 << "G36" << rest + " \u00b7 Waffe: G36";
    // Seventy letters are cut to 59 plus an ellipsis, 60 characters in all.
    QTest::newRow("a long weapon name is cut")
        << "a.mp4" << -1 << -1 << QString(70, QLatin1Char('W'))
        << "Zeit 9,880s \u00b7 " + rest + " \u00b7 Waffe: " + QString(59, QLatin1Char('W')) + QChar(0x2026);
}

void tst_HitReportPdf::hitLine()
{
    QFETCH(QString, media);
    QFETCH(int, frame);
    QFETCH(int, distance);
    QFETCH(QString, weapon);
    QFETCH(QString, line);
    Hit hit(QStringLiteral("/media/") + media, QPointF(0.25, 0.25), 9880, QImage());
    hit.TimeText = QStringLiteral("9,880s");
    hit.Frame = frame;
    hit.DistanceM = distance;
    hit.WeaponName = weapon;
    hit.PictureSize = QSize(1920, 1080);
    // simplified() turns the non-breaking spaces and any runs of blanks into single plain blanks
    // before the comparison.
    QCOMPARE(HitReportPdf::HitLine(hit).simplified(), line);
}

void tst_HitReportPdf::pages_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("pages");
    QTest::newRow("one hit") << 1 << 1;
    // PageCount is expected to round up. The last row, 5 hits on 3 pages, holds when two hits fit
    // on a page.
    QTest::newRow("a full page") << HitReportPdf::HitsPerPage << 1;
    QTest::newRow("one more than a page") << HitReportPdf::HitsPerPage + 1 << 2;
    QTest::newRow("five, two to a page") << 5 << 3;
}

void tst_HitReportPdf::pages()
{
    QFETCH(int, hits);
    QFETCH(int, pages);
    // Skips before any work when either tool is missing, because Run would then return empty text
    // and every text check would fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
    QCOMPARE(HitReportPdf::PageCount(hits), pages);

    std::vector<std::unique_ptr<Hit>> owned;
    QVector<const Hit*> list;
    for (int n = 1; n <= hits; ++n)
    {
        // Every third hit has no grab (the camera saw it late), yet is printed with its marker.
        owned.push_back(VideoHit(n, QPointF(0.1 * n, 0.5), n % 3 != 0));
        list << owned.back().get();
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(HitReportPdf::Write(path, list, Station, ReportDate, &error), qPrintable(error));

    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {path}));
    // The pattern needs the exact page count followed by a line end, so 1 does not match 12.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(info));

    // Page by page: each hit on its page, in order, each page numbered.
    for (int page = 1; page <= pages; ++page)
    {
        // -f and -l limit pdftotext to one page, -layout keeps the text in its printed order, and
        // "-" sends it to standard output. simplified() then joins it into single-spaced text.
        const QString text = QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-f"), QString::number(page),
                                                    QStringLiteral("-l"), QString::number(page),
                                                    QStringLiteral("-layout"), path, QStringLiteral("-")}))
                                 .simplified();
        QVERIFY2(text.contains(QStringLiteral("2026-12-13 09:30")), qPrintable(text));
        QVERIFY2(text.contains(Station), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(pages)), qPrintable(text));
        for (int n = 1; n <= hits; ++n)
        {
            // Hit n belongs to page (n - 1) / HitsPerPage + 1; with two hits per page, hit 3 is on
            // page 2. Its heading must appear on that page and on no other.
            const bool here = (n - 1) / HitReportPdf::HitsPerPage + 1 == page;
            const QString line = QStringLiteral("Treffer %1: Clip %1.mp4").arg(n);
            QVERIFY2(text.contains(line) == here, qPrintable(line + QStringLiteral(" | ") + text));
            if (!here)
                continue;
            for (const QString& data :
                 {QStringLiteral("Zeit %1,040s").arg(n), QStringLiteral("Einzelbild %1").arg(25 * n + 1),
                  QStringLiteral("Waffe: Weapon %1").arg(n), QStringLiteral("Entfernung %1 m").arg(10 * n)})
                QVERIFY2(text.contains(data), qPrintable(data + QStringLiteral(" | ") + text));
        }
        // Looks only at hit 3, the first hit without a grab, and expects the placeholder text on
        // that hit's page alone.
        const bool withoutGrab = hits >= 3 && page == (3 - 1) / HitReportPdf::HitsPerPage + 1;
        QCOMPARE(text.contains(QStringLiteral("Kein Bildschirmfoto")), withoutGrab);
    }
}

void tst_HitReportPdf::markerWhereTheHitStruck_data()
{
    QTest::addColumn<QPointF>("rel");
    QTest::addColumn<QSize>("size");
    QTest::newRow("left, low, wide screen") << QPointF(0.25, 0.7) << QSize(1920, 1080);
    QTest::newRow("right, high, 4:3") << QPointF(0.8, 0.2) << QSize(1024, 768);
}

void tst_HitReportPdf::markerWhereTheHitStruck()
{
    QFETCH(QPointF, rel);
    QFETCH(QSize, size);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("poppler-utils (pdftoppm) are not installed");
    Hit hit(QStringLiteral("/media/Ziel.png"), rel, 0, Grab(size));
    hit.TimeText = QStringLiteral("BILD");
    hit.PictureSize = size;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(HitReportPdf::Write(path, {&hit}, Station, ReportDate, &error), qPrintable(error));

    // The first page as a viewer shows it: find the dark grab and the red marker on it.
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         path, dir.filePath(QStringLiteral("page"))});
    // With -singlefile, pdftoppm writes the first page to page.png at 72 dpi, which is one pixel
    // per PDF point.
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    QRect grab;
    QPointF markerSum;
    int markerPixels = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            const QColor c = page.pixelColor(x, y);
            // Dark blue pixels belong to the grab and widen its bounding box. Strong red pixels
            // with little green and blue count as marker pixels.
            if (c.blue() > 60 && c.red() < 60 && c.green() < 70)
                grab |= QRect(x, y, 1, 1);
            else if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
            {
                markerSum += QPointF(x, y);
                ++markerPixels;
            }
        }
    QVERIFY(markerPixels > 10);
    // The grab must cover over half the page width and keep the picture's aspect ratio within
    // 0.05, for example 1920 / 1080 = 1.778.
    QVERIFY(grab.width() > page.width() / 2);
    QVERIFY(qAbs(double(grab.width()) / grab.height() - double(size.width()) / size.height()) < 0.05);
    // The marker's centre is the mean of its red pixels. It must lie within 2.5 pixels of the
    // relative point placed in the grab's box; for example, 0.25 of a 400-pixel-wide grab lies 100
    // pixels from its left edge.
    const QPointF marker = markerSum / markerPixels;
    const QPointF expected(grab.left() + rel.x() * grab.width(), grab.top() + rel.y() * grab.height());
    QVERIFY2(QLineF(marker, expected).length() < 2.5,
             qPrintable(QStringLiteral("marker (%1, %2), hit (%3, %4)")
                            .arg(marker.x())
                            .arg(marker.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void tst_HitReportPdf::refused_data()
{
    QTest::addColumn<QString>("target"); // below the temporary folder; %1 stands for it
    QTest::addColumn<bool>("withHits");
    QTest::newRow("empty list") << "%1/old.pdf" << false;
    QTest::newRow("folder that does not exist") << "%1/missing/report.pdf" << true;
    // Under root a read-only folder still takes files; a file where a folder should be never does.
    QTest::newRow("file as a folder") << "%1/old.pdf/report.pdf" << true;
}

void tst_HitReportPdf::refused()
{
    QFETCH(QString, target);
    QFETCH(bool, withHits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile old(dir.filePath(QStringLiteral("old.pdf")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();

    const auto hit = VideoHit(1, QPointF(0.5, 0.5), true);
    QVector<const Hit*> hits;
    if (withHits)
        hits << hit.get();
    const QString path = target.arg(dir.path());
    QString error;
    QVERIFY(!HitReportPdf::Write(path, hits, Station, ReportDate, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Only old.pdf may remain, with its contents unchanged, so a refused write leaves no new or
    // temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"old.pdf"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier"));
}

QTEST_MAIN(tst_HitReportPdf)
#include "tst_HitReportPdf.moc"
