/*
 * Checks the CSV hit table built from Hit objects. Field quotes single cells, Text turns a list of
 * hits into a header and rows, and Write puts that text into a file or refuses with an error
 * naming the path. HitRecord and MakeHit let each data row set, in one brace list, every Hit field
 * the table reads, and VideoHit fills a typical video hit. The row tests compare only the text
 * after the header line, so the expected rows depend on the column order from Columns. The refusal
 * tests compare the folder listing before and after, so a failed write must leave no file behind.
 */
#include "player/Hit.h"
#include "player/HitReportCsv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The hit table: one row per hit, quoted as RFC 4180 has it, plain integers whatever the media, and
// nothing written when there is nothing to write or the target cannot take it.
class tst_HitReportCsv : public QObject
{
    Q_OBJECT

private slots:
    void field_data();
    void field();
    void row_data();
    void row();
    void tableHasHeaderAndOneLinePerHit();
    void refused_data();
    void refused();
    void writesTheTable();
};

namespace
{
// Mirrors the Hit fields the table reads, in the order the row_data brace lists give them. The -1
// defaults mark a missing script time, frame or distance, and the expected rows show these as
// empty cells.
struct HitRecord
{
    QString Path;
    QPointF Rel;
    qint64 TimeMs = 0;
    QString TimeText;
    // The slideshow row sets 12345 here and expects it in the time_ms column in place of TimeMs.
    qint64 ScriptTimeMs = -1;
    qint64 Frame = -1;
    QSize PictureSize;
    QString Weapon;
    int DistanceM = -1;
};

// Builds the hit with a null image, so it holds no screenshot, then sets the public fields that
// the row output is made from.
std::unique_ptr<Hit> MakeHit(const HitRecord& r)
{
    auto hit = std::make_unique<Hit>(r.Path, r.Rel, r.TimeMs, QImage());
    hit->TimeText = r.TimeText;
    hit->ScriptTimeMs = r.ScriptTimeMs;
    hit->Frame = r.Frame;
    hit->PictureSize = r.PictureSize;
    hit->WeaponName = r.Weapon;
    hit->DistanceM = r.DistanceM;
    return hit;
}

std::unique_ptr<Hit> VideoHit(const QString& path)
{
    // Frame 25, 50 m and an 800 x 600 picture hit in the middle. The time text has a decimal
    // comma, which makes its cell quoted.
    return MakeHit({path, QPointF(0.5, 0.5), 1000, QStringLiteral("1,000s"), -1, 25, QSize(800, 600),
                    QStringLiteral("G36"), 50});
}
} // namespace

// Registers HitRecord as a metatype so that addColumn<HitRecord> and QFETCH can carry it through
// the test data.
Q_DECLARE_METATYPE(HitRecord)

void tst_HitReportCsv::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "Clip 1.mp4"
                           << "Clip 1.mp4";
    QTest::newRow("empty") << ""
                           << "";
    // Only a comma, a double quote, a line feed or a carriage return makes a cell quoted, and each
    // inner quote is doubled.
    QTest::newRow("comma") << "Ziel, links.jpg"
                           << "\"Ziel, links.jpg\"";
    QTest::newRow("quote") << "Glock \"17\""
                           << "\"Glock \"\"17\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    // Semicolons and surrounding blanks are neither quoted nor trimmed.
    QTest::newRow("semicolon and blanks stay bare") << " a; b "
                                                    << " a; b ";
    QTest::newRow("umlauts") << QString::fromUtf8("Übung ß") << QString::fromUtf8("Übung ß");
}

void tst_HitReportCsv::field()
{
    QFETCH(QString, value);
    QFETCH(QString, cell);
    QCOMPARE(HitReportCsv::Field(value), cell);
}

void tst_HitReportCsv::row_data()
{
    QTest::addColumn<HitRecord>("record");
    QTest::addColumn<QString>("row");

    // The position cells are the relative point times the picture size: 0.25 x 1920 = 480 and 0.75
    // x 1080 = 810. The time text holds a comma and is quoted, while time_ms stays a plain
    // integer.
    QTest::newRow("decoder video: frame, distance, decimal comma quoted")
        << HitRecord{"/media/Clip 1.mp4", {0.25, 0.75}, 9880, "9,880s", -1, 247, {1920, 1080}, "G36", 100}
        << "1,Clip 1.mp4,/media/Clip 1.mp4,video,9880,\"9,880s\",247,480,810,1920,1080,G36,100";
    QTest::newRow("VLC video: no frame")
        << HitRecord{"/media/a.avi", {0.5, 0.5}, 12005, "12,005s", -1, -1, {1000, 500}, "", 0}
        << "1,a.avi,/media/a.avi,video,12005,\"12,005s\",,500,250,1000,500,,0";
    // A TimeMs of -1 empties time_ms, and a relative point of 0, 0 still gives positions 0 and 0.
    QTest::newRow("video without a player: no time")
        << HitRecord{"/media/a.mp4", {0, 0}, -1, "-,---s", -1, -1, {640, 480}, "P8", 25}
        << "1,a.mp4,/media/a.mp4,video,,\"-,---s\",,0,0,640,480,P8,25";
    // For the .jpg the kind is picture and time_ms stays empty although TimeMs is 0. A distance of
    // -1 empties the last cell, and the trailing comma keeps the column count.
    QTest::newRow("picture: neither time, frame nor distance")
        << HitRecord{"/media/Ziel.jpg", {0.1, 0.9}, 0, "BILD", -1, -1, {1000, 1000}, "G36", -1}
        << "1,Ziel.jpg,/media/Ziel.jpg,picture,,BILD,,100,900,1000,1000,G36,";
    // With ScriptTimeMs 12345 the time_ms cell takes that value. The text 12.345 has no comma, so
    // it stays bare.
    QTest::newRow("slideshow: the script's running time")
        << HitRecord{"/media/show/Parcours.dia", {0.5, 0.25}, 0, "12.345", 12345, -1, {1600, 900}, "G36", -1}
        << "1,Parcours.dia,/media/show/Parcours.dia,slideshow,12345,12.345,,800,225,1600,900,G36,";
    QTest::newRow("names with comma, quotes and a line break")
        << HitRecord{"/media/Ziel, \"neu\".png", {0.5, 0.5}, 0, "BILD", -1, -1, {2, 2},
                     "Glock \"17\"\nrot",        -1}
        << "1,\"Ziel, \"\"neu\"\".png\",\"/media/Ziel, \"\"neu\"\".png\",picture,,BILD,,1,1,2,2,"
           "\"Glock \"\"17\"\"\nrot\",";
    // A cell starting with @ or = gets an apostrophe in front of it. The weapon cell also holds
    // quotes, so it is quoted around the apostrophe as well.
    QTest::newRow("names a spreadsheet would run as formulas")
        << HitRecord{"@Ziel.png", {0.5, 0.5}, 0, "BILD", -1, -1, {2, 2}, "=HYPERLINK(\"x\")", -1}
        << "1,'@Ziel.png,'@Ziel.png,picture,,BILD,,1,1,2,2,\"'=HYPERLINK(\"\"x\"\")\",";
    // An empty PictureSize leaves x_px, y_px and both size cells empty, because no pixel position
    // can be worked out without it.
    QTest::newRow("picture size unknown: no position")
        << HitRecord{"/media/a.mp4", {0.5, 0.5}, 40, "0,040s", -1, 1, {}, "G36", 10}
        << "1,a.mp4,/media/a.mp4,video,40,\"0,040s\",1,,,,,G36,10";
}

void tst_HitReportCsv::row()
{
    QFETCH(HitRecord, record);
    QFETCH(QString, row);
    const auto hit = MakeHit(record);
    // Text returns UTF-8 bytes with CR LF line ends, so the header is built the same way before it
    // is cut off.
    const QString text = QString::fromUtf8(HitReportCsv::Text({hit.get()}));
    const QString header = HitReportCsv::Columns().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    QVERIFY(text.startsWith(header));
    QCOMPARE(text.mid(header.size()), row + QStringLiteral("\r\n"));
}

void tst_HitReportCsv::tableHasHeaderAndOneLinePerHit()
{
    QCOMPARE(HitReportCsv::Columns(),
             QStringList({"hit", "media", "path", "kind", "time_ms", "time", "frame", "x_px", "y_px",
                          "picture_width", "picture_height", "weapon", "distance_m"}));
    const auto a = VideoHit(QString::fromUtf8("/m/Übung 1.mp4"));
    const auto b = VideoHit(QStringLiteral("/m/b.mp4"));
    const auto c = VideoHit(QStringLiteral("/m/c.mp4"));
    const QByteArray text = HitReportCsv::Text({a.get(), b.get(), c.get()});
    // UTF-8 without a byte-order mark: the first bytes are the header's.
    QVERIFY(text.startsWith("hit,media,"));
    QVERIFY(text.contains(QString::fromUtf8(",Übung 1.mp4,").toUtf8()));
    // Splitting on LF leaves the CR at the end of each line and one empty piece after the final CR
    // LF. That gives five pieces for a header and three rows.
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 5); // header, three hits, nothing after the last line end
    QVERIFY(lines.last().isEmpty());
    // The hit column counts from 1 in list order.
    QVERIFY(lines[1].startsWith("1,"));
    QVERIFY(lines[3].startsWith("3,"));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
}

void tst_HitReportCsv::refused_data()
{
    // The %1 is filled in with the temporary folder's path through QString::arg.
    QTest::addColumn<QString>("target"); // below the temporary folder; %1 stands for it
    QTest::addColumn<bool>("withHits");
    // An empty list is refused even when the target is usable, and old.csv must stay as it was.
    QTest::newRow("empty list") << "%1/old.csv" << false;
    QTest::newRow("folder that does not exist") << "%1/missing/hits.csv" << true;
    // Under root a read-only folder still takes files; a file where a folder should be never does.
    QTest::newRow("file as a folder") << "%1/old.csv/hits.csv" << true;
    // A target that is itself a folder must fail and leave the folder empty.
    QTest::newRow("target is a folder") << "%1/folder" << true;
}

void tst_HitReportCsv::refused()
{
    QFETCH(QString, target);
    QFETCH(bool, withHits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QFile old(dir.filePath(QStringLiteral("old.csv")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    // Takes a snapshot of every entry, hidden ones included, so that a temporary file left by a
    // failed write would show up in the comparison.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const auto hit = VideoHit(QStringLiteral("/m/a.mp4"));
    QVector<const Hit*> hits;
    if (withHits)
        hits << hit.get();
    const QString path = target.arg(dir.path());
    QString error;
    QVERIFY(!HitReportCsv::Write(path, hits, &error));
    QVERIFY(!error.isEmpty());
    // The error has to name the path in native separators.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // Nothing new, no temporary left over, the older file untouched.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier"));
}

void tst_HitReportCsv::writesTheTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hits.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is longer than the new text. Reading back exactly Text's bytes shows that none
    // of the old tail is left.
    old.write("an older, longer table that must be replaced entirely");
    old.close();

    const auto a = VideoHit(QStringLiteral("/m/a.mp4"));
    const auto b = VideoHit(QStringLiteral("/m/b.mp4"));
    QString error;
    QVERIFY2(HitReportCsv::Write(path, {a.get(), b.get()}, &error), qPrintable(error));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), HitReportCsv::Text({a.get(), b.get()}));
    // Only hits.csv remains, so any temporary file used while writing is gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"hits.csv"});
}

QTEST_MAIN(tst_HitReportCsv)
#include "tst_HitReportCsv.moc"
