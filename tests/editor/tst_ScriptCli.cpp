// How orkaslide reads its command line: options in any order, one file at most.

#include "ScriptCli.h"

#include <QTest>

// The declaration lets the Mode enum be a data column, fetched and compared with QCOMPARE.
Q_DECLARE_METATYPE(ScriptCli::Mode)

class tst_ScriptCli : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void needsNoDisplay_data();
    void needsNoDisplay();
};

void tst_ScriptCli::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program name
    QTest::addColumn<ScriptCli::Mode>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("maxRuns");

    using M = ScriptCli::Mode;
    // Every row without a valid --runs value expects the default number of runs.
    const int standard = ScriptCli::DefaultMaxRuns;
    QTest::newRow("nothing") << QStringList{} << M::Edit << QString() << standard;
    QTest::newRow("a file to edit") << QStringList{"a.dia"} << M::Edit << "a.dia" << standard;
    QTest::newRow("check, file after") << QStringList{"--check", "a.dia"} << M::Check << "a.dia" << standard;
    QTest::newRow("check, file before") << QStringList{"a.dia", "--check"} << M::Check << "a.dia" << standard;
    QTest::newRow("run") << QStringList{"--run", "a.dia"} << M::Run << "a.dia" << standard;
    // Both "--runs 3" and "--runs=5" are accepted, and either may come before or after the file
    // and --run.
    QTest::newRow("run, runs first") << QStringList{"--runs", "3", "--run", "a.dia"} << M::Run << "a.dia"
                                     << 3;
    QTest::newRow("run, file first") << QStringList{"a.dia", "--runs=5", "--run"} << M::Run << "a.dia" << 5;
    QTest::newRow("help") << QStringList{"--help"} << M::Help << QString() << standard;
    // -h overrides the other options, and the file is then expected to be empty.
    QTest::newRow("help with other options")
        << QStringList{"--run", "a.dia", "-h"} << M::Help << QString() << standard;
    QTest::newRow("version") << QStringList{"--version"} << M::Version << QString() << standard;
    QTest::newRow("short version") << QStringList{"-v"} << M::Version << QString() << standard;

    // For Usage rows the file and run count are given as defaults but never compared, because
    // parse() returns early.
    QTest::newRow("two files to edit") << QStringList{"a.dia", "b.dia"} << M::Usage << QString() << standard;
    QTest::newRow("check and run") << QStringList{"--check", "--run", "a.dia"} << M::Usage << QString()
                                   << standard;
    // --runs is rejected unless --run is also present.
    QTest::newRow("runs without run")
        << QStringList{"--check", "a.dia", "--runs", "3"} << M::Usage << QString() << standard;
    QTest::newRow("runs not a number")
        << QStringList{"--run", "a.dia", "--runs", "x"} << M::Usage << QString() << standard;
    QTest::newRow("run without file") << QStringList{"--run"} << M::Usage << QString() << standard;
    QTest::newRow("unknown option") << QStringList{"--fast", "a.dia"} << M::Usage << QString() << standard;
}

void tst_ScriptCli::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(ScriptCli::Mode, action);
    QFETCH(QString, file);
    QFETCH(int, maxRuns);

    // The program name is prepended because Parse takes the full argument list, with the program
    // name first.
    const ScriptCli::Request request = ScriptCli::Parse(QStringList{"orkaslide"} + arguments);
    QCOMPARE(request.Action, action);
    // The error text must be non-empty exactly when the mode is Usage.
    QCOMPARE(request.Error.isEmpty(), action != ScriptCli::Mode::Usage);
    if (action == ScriptCli::Mode::Usage)
        return;
    QCOMPARE(request.File, file);
    QCOMPARE(request.MaxRuns, maxRuns);
}

void tst_ScriptCli::needsNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("textOnly");

    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("a file") << QStringList{"a.dia"} << false;
    // Qt's own -platform option does not make the request text-only.
    QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "a.dia"} << false;
    QTest::newRow("check after the file") << QStringList{"a.dia", "--check"} << true;
    QTest::newRow("runs") << QStringList{"--runs=3", "a.dia"} << true;
    QTest::newRow("help") << QStringList{"-h"} << true;
    QTest::newRow("version") << QStringList{"--version"} << true;
    // After "--", "--check" is taken as a file name, so the program still needs a display.
    QTest::newRow("a file named like an option") << QStringList{"--", "--check"} << false;
}

void tst_ScriptCli::needsNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, textOnly);

    // bytes owns the encoded strings, and argv holds pointers into them, so bytes must stay alive
    // and unchanged until Handles returns.
    QList<QByteArray> bytes{"orkaslide"};
    for (const QString& argument : arguments)
        bytes << argument.toLocal8Bit();
    QVector<char*> argv;
    for (QByteArray& argument : bytes)
        argv << argument.data();
    // Handles works on the raw argc and argv and reports whether the request needs no display.
    QCOMPARE(ScriptCli::Handles(argv.size(), argv.data()), textOnly);
}

QTEST_MAIN(tst_ScriptCli)
#include "tst_ScriptCli.moc"
