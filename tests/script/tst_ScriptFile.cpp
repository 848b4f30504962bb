// Reading a script from disk: UTF-8 text up to the first NUL byte, and a clear reason when the file
// cannot be read.

#include "ScriptFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_ScriptFile : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void unreadableFileGivesItsReason();
};

void tst_ScriptFile::readsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("PRINT 1\r\nWAIT 2\r\n") << QStringLiteral("PRINT 1\r\nWAIT 2\r\n");
    QTest::newRow("UTF-8") << QByteArray("PRINT \"Gr\xc3\xbc\xc3\x9f"
                                         "e\"")
                           << QStringLiteral("PRINT \"Grüße\"");
    QTest::newRow("ends at NUL") << QByteArray("WAIT 1\n\0GOTO x\n", 16) << QStringLiteral("WAIT 1\n");
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_ScriptFile::readsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.dia"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QString read = QStringLiteral("left over");
    QVERIFY(ScriptFile::Read(path, &read));
    QCOMPARE(read, text);
}

void tst_ScriptFile::unreadableFileGivesItsReason()
{
    QTemporaryDir dir;
    QString text = QStringLiteral("kept");
    QString reason;
    // A folder in the file's place fails to read even for a user who may read everything.
    QVERIFY(!ScriptFile::Read(dir.path(), &text, &reason));
    QVERIFY(!ScriptFile::Read(dir.filePath(QStringLiteral("missing.dia")), &text, &reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(text, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(tst_ScriptFile)
#include "tst_ScriptFile.moc"
