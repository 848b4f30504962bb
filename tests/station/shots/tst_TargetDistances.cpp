/*
 * Checks the parser for lines of a media folder's distance files, and the loader that reads every
 * matching file of a folder into one name-to-metres map. The line tests call the static ParseLine
 * and DecodeLine directly. The folder tests write files into a fresh temporary directory with
 * Write, call Load, and then inspect the map through Count, Value and Contains. Load's result is
 * checked as the number of valid lines it read. Every Load is expected to start from an empty map.
 */
#include "player/TargetDistances.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// The distances files of a media folder: how one line reads, which files of a folder count and in
// which order, and that bad files load what is valid without crashing or stalling.
class tst_TargetDistances : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void decodeLine_data();
    void decodeLine();
    void laterLineAndFileWin();
    void onlyMatchingFilesCount();
    void missingOrUnreadableFolder();
    void badFiles_data();
    void badFiles();
    void loadReplacesTheMap();

private:
    static void Write(const QString& path, const QByteArray& bytes);
};

// Writes bytes as the whole file. A failed QVERIFY or QCOMPARE in this helper returns only from
// the helper, so the failure is recorded but the calling test goes on.
void tst_TargetDistances::Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The expected values show two rules. Inner runs of white space in the name collapse to one blank.
// Only the digits of the distance count: "1.5 km" reads 15, and a missing number or "far" reads 0.
// A minus sign, even after blanks, or a value past 2147483647 rejects the line.
void tst_TargetDistances::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("metres");

    QTest::newRow("plain") << "a.mp4|50" << true << "a.mp4" << 50;
    QTest::newRow("blanks and units: 1.5 km reads 15") << "Clip 1.mp4 | 1.5 km" << true << "Clip 1.mp4" << 15;
    QTest::newRow("inner white space made one blank")
        << "  Clip \t  2.mp4\t|  25 m" << true << "Clip 2.mp4" << 25;
    QTest::newRow("ends after the bar: 0") << "b.avi|" << true << "b.avi" << 0;
    QTest::newRow("no digits: 0") << "b.avi|far" << true << "b.avi" << 0;
    QTest::newRow("line end kept by the reader") << "c.wmv|30\r\n" << true << "c.wmv" << 30;
    // A leading byte-order mark is dropped from the name, so a file saved with one still yields
    // "d.mpg".
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "d.mpg|7" << true << "d.mpg" << 7;
    QTest::newRow("umlaut") << QString::fromUtf8("Zielübung.mp4|100") << true
                            << QString::fromUtf8("Zielübung.mp4") << 100;
    QTest::newRow("largest int") << "e.mp4|2147483647" << true << "e.mp4" << 2147483647;
    QTest::newRow("two bars") << "a|b|5" << false << "" << 0;
    QTest::newRow("no bar") << "a.mp4 50" << false << "" << 0;
    QTest::newRow("empty line") << "" << false << "" << 0;
    QTest::newRow("no name") << "  |50" << false << "" << 0;
    QTest::newRow("negative") << "a.mp4|-50" << false << "" << 0;
    QTest::newRow("negative after blanks") << "a.mp4|  -50 m" << false << "" << 0;
    QTest::newRow("too large") << "a.mp4|2147483648" << false << "" << 0;
    QTest::newRow("far too large") << "a.mp4|99999999999999999999999" << false << "" << 0;
    // QChar(0) and QChar(0xFFFD) are appended so these characters sit inside the string; a C
    // literal would end at the NUL. Names holding either character are rejected.
    QTest::newRow("control character in the name") << QString("a") + QChar(0) + "b.mp4|5" << false << "" << 0;
    QTest::newRow("undecodable byte in the name") << QString("a") + QChar(0xFFFD) + "|5" << false << "" << 0;
}

void tst_TargetDistances::parseLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(int, metres);
    // ParseLine returns an optional pair, empty for a rejected line, so name and metres are read
    // only when it holds a value.
    const auto entry = TargetDistances::ParseLine(line);
    QCOMPARE(entry.has_value(), valid);
    if (valid)
    {
        QCOMPARE(entry->first, name);
        QCOMPARE(entry->second, metres);
    }
}

// The same ü comes once as two UTF-8 bytes and once as the single 8-bit byte 0xFC, and both must
// decode to identical text.
void tst_TargetDistances::decodeLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("a.mp4|5") << QStringLiteral("a.mp4|5");
    // The literal is split after the escape because a hex escape takes in every following hex
    // digit, so the "b" of "bung" would otherwise join \xbc.
    QTest::newRow("UTF-8") << QByteArray("Ziel\xc3\xbc"
                                         "bung.mp4|5")
                           << QString::fromUtf8("Zielübung.mp4|5");
    QTest::newRow("Western 8-bit") << QByteArray("Ziel\xfc"
                                                 "bung.mp4|5")
                                   << QString::fromUtf8("Zielübung.mp4|5");
}

void tst_TargetDistances::decodeLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Only the "Western 8-bit" row depends on the machine: it is compared when the locale codec's
    // MIB is 106 and skipped otherwise.
    if (QTextCodec::codecForLocale()->mibEnum() != 106 &&
        QTest::currentDataTag() == QLatin1String("Western 8-bit"))
        QSKIP("the system's own 8-bit encoding decides here");
    QCOMPARE(TargetDistances::DecodeLine(bytes), text);
}

void tst_TargetDistances::laterLineAndFileWin()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Name order ignoring case: "targetdistances.b" lies between ".a" and ".C".
    Write(dir.filePath("TargetDistances.a"), "one.mp4|10\none.mp4|11\ntwo.mp4|20\n");
    Write(dir.filePath("TargetDistances.C"), "two.mp4|40\n");
    Write(dir.filePath("targetdistances.b"), "two.mp4|30\nthree.mp4|30");

    TargetDistances distances;
    // Later lines overwrite earlier ones across the whole load. From ".a", one ends at 11 and two
    // at 20; ".b" moves two to 30 and adds three; ".C" moves two to 40. Load returns 6 for all
    // valid lines read, while the map keeps 3 names. The lowercase "targetdistances.b" is read
    // too, so file names match regardless of case, unlike entry names.
    QCOMPARE(distances.Load(dir.path()), 6);
    QCOMPARE(distances.Count(), 3);
    QCOMPARE(distances.Value("one.mp4"), 11);
    QCOMPARE(distances.Value("two.mp4"), 40);
    QCOMPARE(distances.Value("three.mp4"), 30);
    QVERIFY(!distances.Contains("One.mp4")); // names are case-sensitive
    QCOMPARE(distances.Value("missing.mp4", -1), -1);
}

void tst_TargetDistances::onlyMatchingFilesCount()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Write(dir.filePath("TargetDistances.txt"), "a.mp4|10\n");
    Write(dir.filePath("TargetDistances"), "b.mp4|10\n");       // no suffix: no match
    Write(dir.filePath("MyTargetDistances.txt"), "c.mp4|10\n"); // other name
    QVERIFY(QDir(dir.path()).mkdir("TargetDistances.d"));       // folders are not read
    Write(dir.filePath("TargetDistances.d/TargetDistances.txt"), "d.mp4|10\n");

    TargetDistances distances;
    distances.Load(dir.path());
    QVERIFY(distances.Contains("a.mp4"));
    QVERIFY(!distances.Contains("b.mp4"));
    QVERIFY(!distances.Contains("c.mp4"));
    QVERIFY(!distances.Contains("d.mp4"));
}

void tst_TargetDistances::missingOrUnreadableFolder()
{
    TargetDistances distances;
    // The map is filled before each failing Load to show that Load empties it first: a missing
    // folder and an empty path both return 0 and leave Count at 0.
    distances.Insert("old.mp4", 5);
    QCOMPARE(distances.Load("/nonexistent/folder/for/distances"), 0);
    QCOMPARE(distances.Count(), 0);
    distances.Insert("old.mp4", 5);
    QCOMPARE(distances.Load(QString()), 0);
    QCOMPARE(distances.Count(), 0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath("TargetDistances.txt");
    Write(locked, "a.mp4|10\n");
    Write(dir.filePath("TargetDistances.z"), "b.mp4|20\n");
    // Empty permissions remove the read rights. The probe then tells whether the process can read
    // the file anyway, in which case the check below could not hold.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile probe(locked);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    // TargetDistances.txt sorts before TargetDistances.z, so Load meets the unreadable file first
    // and must continue past it to return 1.
    QCOMPARE(distances.Load(dir.path()), 1); // the unreadable file is skipped, the next one read
    QCOMPARE(distances.Value("b.mp4"), 20);
}

// Each row is one file's content plus the names that must load, with their metres in the same
// order. Valid lines around bad content show that a bad line costs only itself.
void tst_TargetDistances::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("metres");

    QByteArray binary("good1.mp4|10\n");
    // Since 7919 is odd, (i * 7919) % 256 takes each of the 256 byte values 16 times over 4096
    // steps, including NUL, line breaks and bars.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 256));
    binary.append("\ngood2.mp4|20\n");
    QTest::newRow("binary bytes") << binary << QStringList{"good1.mp4", "good2.mp4"} << QList<int>{10, 20};

    // The length 19 makes the array keep the bytes after the NUL.
    QByteArray withNul("a\0b.mp4|5\nok.mp4|6\n", 19);
    QTest::newRow("NUL inside a name") << withNul << QStringList{"ok.mp4"} << QList<int>{6};

    // The name of 3 MiB of 'x' is not loaded, as the exact count of 2 shows, yet the line after it
    // still is.
    QByteArray longLine = "first.mp4|1\n" + QByteArray(3 * 1024 * 1024, 'x') + "|5\nlast.mp4|2";
    QTest::newRow("a very long line") << longLine << QStringList{"first.mp4", "last.mp4"} << QList<int>{1, 2};

    QByteArray longNoBreak = QByteArray(100000, '7');
    QTest::newRow("one long line without a break") << longNoBreak << QStringList{} << QList<int>{};

    QTest::newRow("negative and huge numbers")
        << QByteArray("neg.mp4|-5\nhuge.mp4|123456789012345678901234567890\nok.mp4|1000\n")
        << QStringList{"ok.mp4"} << QList<int>{1000};

    QByteArray many;
    QStringList manyNames;
    QList<int> manyMetres;
    // Every 4999th line is listed as a sample: i = 0, 4999, 9998, 14997 and 19996, with metres i %
    // 1000, that is 0, 999, 998, 997 and 996.
    for (int i = 0; i < 20000; ++i)
    {
        many += "clip" + QByteArray::number(i) + ".mp4 | " + QByteArray::number(i % 1000) + " m\r\n";
        if (i % 4999 == 0)
        {
            manyNames << QStringLiteral("clip%1.mp4").arg(i);
            manyMetres << i % 1000;
        }
    }
    QTest::newRow("thousands of lines") << many << manyNames << manyMetres;

    QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<int>{};
}

void tst_TargetDistances::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, metres);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Write(dir.filePath("TargetDistances.txt"), content);
    TargetDistances distances;
    distances.Load(dir.path());
    for (int i = 0; i < names.size(); ++i)
    {
        QVERIFY2(distances.Contains(names[i]), qPrintable(names[i]));
        QCOMPARE(distances.Value(names[i]), metres[i]);
    }
    // The count must equal the listed names except for the sampled rows: "thousands of lines"
    // checks its 20000 distinct names instead, and "binary bytes" checks no count.
    if (QTest::currentDataTag() != QLatin1String("thousands of lines") &&
        QTest::currentDataTag() != QLatin1String("binary bytes"))
        QCOMPARE(distances.Count(), names.size());
    if (QTest::currentDataTag() == QLatin1String("thousands of lines"))
        QCOMPARE(distances.Count(), 20000);
}

void tst_TargetDistances::loadReplacesTheMap()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    Write(first.filePath("TargetDistances.txt"), "a.mp4|10\n");
    Write(second.filePath("TargetDistances.txt"), "b.mp4|20\n");
    TargetDistances distances;
    distances.Load(first.path());
    distances.Load(second.path());
    QVERIFY(!distances.Contains("a.mp4"));
    QCOMPARE(distances.Value("b.mp4"), 20);
}

// QTEST_APPLESS_MAIN runs the slots without an application object. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(tst_TargetDistances)
#include "tst_TargetDistances.moc"
