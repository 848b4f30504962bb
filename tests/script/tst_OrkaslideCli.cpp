// The command-line modes of orkaslide, run as a separate process on small
// scripts written here.

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// exitCode -1 and crashed true stay as they are when a run is killed on timeout, so a hung program
// fails the crash check in every test.
struct Result
{
    int exitCode = -1;
    bool crashed = true;
    QStringList out; // stdout lines
    // stderr is kept as raw bytes, since tests only search it for text or count its line feeds.
    QByteArray err;
};
} // namespace

class TestOrkaslideCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void badInput_data();
    void badInput();
    void usage_data();
    void usage();
    void unreadableFile();
    void helpAndVersion_data();
    void helpAndVersion();

private:
    // Writes content to a new numbered file in dir and returns its path, or an empty string when
    // writing failed.
    QString WriteScript(const QByteArray& content);
    Result Run(const QStringList& arguments);

    // Path of the program under test, read from ORKASLIDE. helpAndVersion replaces it for single
    // runs.
    QString program;
    QTemporaryDir dir;
    // Counter that gives every written script its own name inside dir.
    int files = 0;
};

void TestOrkaslideCli::initTestCase()
{
    // The build provides the program's path through the environment. Checking it once here stops
    // the whole test case early instead of failing every row.
    program = qEnvironmentVariable("ORKASLIDE");
    QVERIFY2(!program.isEmpty() && QFileInfo(program).isExecutable(),
             "ORKASLIDE must name the built program");
    // dir lives as long as the test object, and all scripts are written into it.
    QVERIFY(dir.isValid());
}

QString TestOrkaslideCli::WriteScript(const QByteArray& content)
{
    // The counter is incremented before use, so the first script is script1.dia.
    const QString path = dir.filePath(QStringLiteral("script%1.dia").arg(++files));
    QFile file(path);
    // A short write counts as a failure too, because the file would not hold the whole script.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

Result TestOrkaslideCli::Run(const QStringList& arguments)
{
    Result result;
    QProcess process;
    process.start(program, arguments);
    // Waits up to 300000 ms, five minutes. On timeout the process is killed and reaped, and the
    // default Result then reports a crash.
    if (!process.waitForFinished(300000))
    {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash shows as an abnormal exit status, and exitCode is only compared in tests after that
    // has been ruled out.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // One trailing line feed is removed before splitting, so "END\n" gives {"END"} rather than
    // {"END", ""}. Empty output gives an empty list rather than one empty line.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    result.out = out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    result.err = process.readAllStandardError();
    return result;
}

// The expected exit codes are 0 after END, 1 after load errors or FAILED, and 3 after LIMIT.
void TestOrkaslideCli::modes_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("options"); // around FILE
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("exitCode");

    const QStringList run{"--run"};
    const QStringList check{"--check"};

    // --run echoes each command, shows waits in milliseconds, ends with END or FAILED, then lists
    // the variables. The expected output has a WAIT 10 after each pass through the loop body.
    QTest::newRow("loop") << QByteArray("$I = 0\nWHILE $I < 2\n$I += 1\nPRINT $I\nENDWHILE") << run
                          << QStringList{"PRINT 1", "WAIT 10", "PRINT 2", "WAIT 10", "END", "$I=2"} << 0;
    // --check prints nothing for a clean script, comment lines included, and exits 0.
    QTest::newRow("check clean") << QByteArray("PRINT 1\n# note\n") << check << QStringList() << 0;
    // --check lists every load error with its own 1-based line number and exits 1.
    QTest::newRow("check errors") << QByteArray("PRINT 1\nprint 2\n) (\n") << check
                                  << QStringList{"ERROR in Line 2: Unknown Token(s):\"print\"",
                                                 "ERROR in Line 3: Number Of Brackets"}
                                  << 1;
    // When loading fails, --run prints the load errors, then LOAD FAILED, and lists no variables.
    QTest::newRow("load failed") << QByteArray("$A = 1\nx") << run
                                 << QStringList{"ERROR in Line 2: Unknown Token(s):\"x\"", "LOAD FAILED"}
                                 << 1;
    // A runtime error prints its message, then FAILED with the 1-based failing line, then the
    // variables set so far. "PRINT 2" is never reached.
    QTest::newRow("failed") << QByteArray("$A = 1\nPRINT 1\nGOTO :x\nPRINT 2") << run
                            << QStringList{"PRINT 1", "ERROR in Line 3: Marker not Found: \":x\"", "FAILED 3",
                                           "$A=1"}
                            << 1;
    // Here FAILED 2 comes with no ERROR line before it.
    QTest::newRow("silent failure") << QByteArray("IF 1\nENDIF # done") << run << QStringList{"FAILED 2"}
                                    << 1;
    // Backslash-n stays as two characters in the printed argument, so each command keeps to one
    // stdout line.
    QTest::newRow("line feed in argument") << QByteArray("PRINT \"a\\nb\"\nSOUND \"hit.wav\"") << run
                                           << QStringList{"PRINT a\\nb", "SOUND hit.wav", "END"} << 0;
    QTest::newRow("line feed in error")
        << QByteArray("$A = \"x\\ny\"") << run
        << QStringList{"ERROR in Line 1: Wrong Paramters Types: $A=x\\ny", "FAILED 1"} << 1;
    // Variables are listed in code-point order, so upper-case names come before "$b". 1.5 prints
    // with three decimals, and a bare "$C" is listed as 0.
    QTest::newRow("variables in name order") << QByteArray("$b = 1\n$B = 1.5\n$A = -2\n$C") << run
                                             << QStringList{"END", "$A=-2", "$B=1.500", "$C=0", "$b=1"} << 0;
    // Waits are given in seconds and printed in milliseconds: 0.25 gives 250 and 2 gives 2000,
    // while WAIT 0 prints nothing.
    QTest::newRow("waits") << QByteArray("WAIT 0.25\nWAIT 0\nWAIT 2") << run
                           << QStringList{"WAIT 250", "WAIT 2000", "END"} << 0;
    // --runs 3 stops after three passes with LIMIT and exit 3. FILE marks where the path goes,
    // since there are several options.
    QTest::newRow("run limit") << QByteArray(":a\nGOTO :a") << QStringList{"--run", "FILE", "--runs", "3"}
                               << QStringList{"WAIT 10", "WAIT 10", "WAIT 10", "LIMIT"} << 3;
    // With --runs 1, a one-line script still ends in LIMIT and exit 3 rather than END.
    QTest::newRow("ends within the limit")
        << QByteArray("WAIT 1") << QStringList{"--run", "FILE", "--runs", "1"}
        << QStringList{"WAIT 1000", "LIMIT"} << 3;
    QTest::newRow("utf-8") << QByteArray("PRINT \"Gr\xc3\xb6\xc3\x9f"
                                         "e\"")
                           << run
                           << QStringList{QString::fromUtf8("PRINT Gr\xc3\xb6\xc3\x9f"
                                                            "e"),
                                          "END"}
                           << 0;
    QTest::newRow("crlf") << QByteArray("$A = 1\r\nIF $A\r\nPRINT 1\r\nENDIF\r\n") << run
                          << QStringList{"PRINT 1", "END", "$A=1"} << 0;
    // Everything after the NUL byte is ignored, so the unknown "xx" there never produces an error.
    QTest::newRow("stops at NUL") << QByteArray("PRINT 1\n", 8) + QByteArray("\0PRINT 2\nxx", 11) << run
                                  << QStringList{"PRINT 1", "END"} << 0;
    QTest::newRow("empty file") << QByteArray() << run << QStringList{"END"} << 0;
    // The file may come before the mode option, and below --runs may come before both.
    QTest::newRow("check, file first") << QByteArray("print 2") << QStringList{"FILE", "--check"}
                                       << QStringList{"ERROR in Line 1: Unknown Token(s):\"print\""} << 1;
    QTest::newRow("run limit given first")
        << QByteArray(":a\nGOTO :a") << QStringList{"--runs", "2", "FILE", "--run"}
        << QStringList{"WAIT 10", "WAIT 10", "LIMIT"} << 3;
}

void TestOrkaslideCli::modes()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, options);
    QFETCH(QStringList, output);
    QFETCH(int, exitCode);

    const QString path = WriteScript(script);
    QVERIFY(!path.isEmpty());
    QStringList arguments = options;
    // A single option gets the path appended, while longer lists carry FILE placeholders that are
    // replaced.
    if (arguments.size() == 1)
        arguments << path;
    else
        arguments.replaceInStrings(QStringLiteral("FILE"), path);
    const Result result = Run(arguments);
    QVERIFY(!result.crashed);
    QCOMPARE(result.out, output);
    QCOMPARE(result.exitCode, exitCode);
}

void TestOrkaslideCli::badInput_data()
{
    // Nonsense of every kind ends in messages or LIMIT, never in a crash or
    // a hang.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("firstLine"); // a prefix
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<int>("exitCode");

    // The bytes range from 1 to 255, with zero left out so the NUL cut-off cannot shorten the
    // file. Seed 7 makes them the same on every run.
    QByteArray binary;
    QRandomGenerator random(7);
    for (int i = 0; i < 8192; ++i)
        binary += char(random.bounded(1, 256));
    // An empty lastLine means the last line is not compared. In check mode only the prefix of the
    // first error is checked.
    QTest::newRow("binary, check") << binary << "--check"
                                   << "ERROR in Line 1: "
                                   << "" << 1;
    QTest::newRow("binary, run") << binary << "--run"
                                 << "ERROR in Line 1: "
                                 << "LOAD FAILED" << 1;

    const QByteArray longText(200000, 'a');
    // Only the start of the first line is compared, so the 200000-character output need not be
    // spelled out.
    QTest::newRow("long string") << QByteArray("PRINT \"" + longText + "\"") << "--run"
                                 << "PRINT aaaa"
                                 << "END" << 0;
    QTest::newRow("long unknown text") << QByteArray(200000, 'x') << "--check"
                                       << "ERROR in Line 1: Unknown Token(s):\"xxxx"
                                       << "" << 1;
    // 100000 "1+" pairs exceed the token limit at load time, which is reported as "Too Many
    // Tokens".
    QTest::newRow("long sum") << QByteArray("$A = " + QByteArray("1+").repeated(100000) + "1") << "--run"
                              << "ERROR in Line 1: Too Many Tokens"
                              << "LOAD FAILED" << 1;
    QTest::newRow("long list of values") << QByteArray("1 ").repeated(100000) << "--check"
                                         << "ERROR in Line 1: Too Many Tokens"
                                         << "" << 1;
    QTest::newRow("long comment") << QByteArray("# " + longText) << "--run"
                                  << "END"
                                  << "END" << 0;

    // 300 nested bracket pairs pass the load-time bracket check.
    const QByteArray open(300, '('), close(300, ')');
    QTest::newRow("nested brackets, check") << QByteArray(open + "1 + 2" + close) << "--check"
                                            << ""
                                            << "" << 0;
    // Doubled brackets are not simplified (the engine unwraps one pair per
    // pass), so the line fails when it runs.
    QTest::newRow("nested brackets, run") << QByteArray(open + "1 + 2" + close) << "--run"
                                          << "ERROR: Unknown Token: ("
                                          << "FAILED 1" << 1;
    // 300 opening brackets with none closed.
    QTest::newRow("unclosed brackets") << open << "--check"
                                       << "ERROR in Line 1: Number Of Brackets"
                                       << "" << 1;

    QTest::newRow("endless goto") << QByteArray(":a\nGOTO :a") << "--run"
                                  << "WAIT 10"
                                  << "LIMIT" << 3;
    QTest::newRow("endless loop") << QByteArray("$I = 0\nWHILE 1\n$I += 1\nENDWHILE") << "--run"
                                  << "WAIT 10"
                                  << "$I=100000" << 3;
}

void TestOrkaslideCli::badInput()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, mode);
    QFETCH(QString, firstLine);
    QFETCH(QString, lastLine);
    QFETCH(int, exitCode);

    const QString path = WriteScript(script);
    QVERIFY(!path.isEmpty());
    const Result result = Run({mode, path});
    QVERIFY(!result.crashed);
    QCOMPARE(result.exitCode, exitCode);
    // An empty firstLine means stdout must be empty. Otherwise the first line must start with
    // firstLine and, when one is given, the last line must equal lastLine.
    if (firstLine.isEmpty())
    {
        QVERIFY(result.out.isEmpty());
        return;
    }
    QVERIFY(!result.out.isEmpty());
    // Only the first 100 characters of the actual line go into the failure message, since whole
    // lines can be 200000 characters long.
    QVERIFY2(result.out.first().startsWith(firstLine), qPrintable(result.out.first().left(100)));
    if (!lastLine.isEmpty())
        QCOMPARE(result.out.last(), lastLine);
}

void TestOrkaslideCli::usage_data()
{
    // Each row is an invalid command line. The file names in it need not exist.
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("check without file") << QStringList{"--check"};
    QTest::newRow("check with two files") << QStringList{"--check", "a.dia", "b.dia"};
    QTest::newRow("run without file") << QStringList{"--run"};
    QTest::newRow("runs without number") << QStringList{"--run", "a.dia", "--runs"};
    QTest::newRow("runs not a number") << QStringList{"--run", "a.dia", "--runs", "many"};
    QTest::newRow("runs zero") << QStringList{"--run", "a.dia", "--runs", "0"};
    QTest::newRow("unknown option") << QStringList{"--run", "a.dia", "--fast", "1"};
    QTest::newRow("check and run") << QStringList{"--check", "--run", "a.dia"};
    QTest::newRow("runs with check") << QStringList{"--runs", "3", "a.dia", "--check"};
    // Without --check or --run the editor opens, which takes one file only.
    QTest::newRow("two files to edit") << QStringList{"a.dia", "b.dia"};
}

void TestOrkaslideCli::usage()
{
    QFETCH(QStringList, arguments);
    const Result result = Run(arguments);
    QVERIFY(!result.crashed);
    // Every usage error exits 2, prints nothing on stdout and names both --check and --run on
    // stderr.
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.contains("--check"));
    QVERIFY(result.err.contains("--run"));
}

void TestOrkaslideCli::unreadableFile()
{
    // Tries both modes on a missing file and on a directory. Each must exit 2 with a single stderr
    // line that contains the path.
    for (const QString& mode : {QStringLiteral("--check"), QStringLiteral("--run")})
    {
        for (const QString& path : {dir.filePath(QStringLiteral("missing.dia")), dir.path()})
        {
            const Result result = Run({mode, path});
            QVERIFY(!result.crashed);
            QCOMPARE(result.exitCode, 2);
            QVERIFY(result.out.isEmpty());
            QCOMPARE(result.err.count('\n'), 1);
            QVERIFY(result.err.contains(path.toUtf8()));
        }
    }
}

void TestOrkaslideCli::helpAndVersion_data()
{
    QTest::addColumn<QString>("program"); // the environment variable naming it
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("mentions");

    // --help must mention every option.
    const QStringList options{"--check", "--run", "--runs", "--help", "--version"};
    QTest::newRow("orkaslide --help") << "ORKASLIDE" << QStringList{"--help"} << options;
    QTest::newRow("orkaslide -h after a file") << "ORKASLIDE" << QStringList{"a.dia", "-h"} << options;
    QTest::newRow("orkaslide --version")
        << "ORKASLIDE" << QStringList{"--version"} << QStringList{"orkaslide"};
    QTest::newRow("station --help") << "ORKAVIDEO" << QStringList{"--help"}
                                    << QStringList{"--help", "--version"};
    QTest::newRow("station --version") << "ORKAVIDEO" << QStringList{"--version"} << QStringList{"ORKAVideo"};
}

void TestOrkaslideCli::helpAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, mentions);

    // The row names an environment variable. An empty value means that program was not built, and
    // the row is skipped.
    const QString path = qEnvironmentVariable(qPrintable(program));
    if (path.isEmpty())
        QSKIP("that program is not part of this build");
    // Run uses the program member, so it is swapped for this one run and restored before any check
    // can return early.
    const QString saved = this->program;
    this->program = path;
    const Result result = Run(arguments);
    this->program = saved;

    // Answered on stdout, at once, without a display.
    QVERIFY(!result.crashed);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.err.isEmpty());
    const QString out = result.out.join('\n');
    for (const QString& mention : mentions)
        QVERIFY2(out.contains(mention), qPrintable(out));
    // --version prints exactly one line, ending in a space and the version taken from
    // ORKA_VERSION.
    if (arguments.contains("--version"))
    {
        QCOMPARE(result.out.size(), 1);
        QVERIFY2(result.out.constFirst().endsWith(' ' + qEnvironmentVariable("ORKA_VERSION")),
                 qPrintable(result.out.constFirst()));
    }
}

QTEST_GUILESS_MAIN(TestOrkaslideCli)
#include "tst_OrkaslideCli.moc"
