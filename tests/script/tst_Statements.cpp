// Statements, jumps, stepping and running.

#include "Lexer.h"
#include "Variables.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{
// Runs a script the way a host does (Run again after every wait) and
// records what happened, one entry per event.
QStringList Trace(const QString& script, int maxRuns = 50)
{
    // Each call builds its own Lexer, but variables live in the shared Variables store, which
    // init() clears before each test. The lambdas capture events by reference and add one entry
    // per signal: a command as "Cmd Arg", an error as its text.
    Lexer lexer;
    QStringList events;
    QObject::connect(&lexer, &Lexer::CommandParsed,
                     [&](const QString& Cmd, const QString& Arg) { events << Cmd + QLatin1Char(' ') + Arg; });
    QObject::connect(&lexer, &Lexer::ErrorOccured, [&](const QString& Err) { events << Err; });
    lexer.Load(script);
    // Run() is read three ways here: a positive result is a wait in milliseconds after which the
    // host calls Run again, 0 means the script ended, and a negative result means it failed. The
    // loop stops at the first result that is not positive.
    for (int runs = 0; runs < maxRuns; ++runs)
    {
        const int result = lexer.Run();
        if (result > 0)
        {
            events << QStringLiteral("WAIT %1").arg(result);
            continue;
        }
        events << (result == 0 ? QStringLiteral("END")
                               : QStringLiteral("FAILED %1").arg(lexer.CurrentLine + 1));
        return events;
    }
    // Reached only when all maxRuns calls returned a wait. The endless-loop row expects exactly 50
    // "WAIT 10" entries followed by this marker.
    events << QStringLiteral("LIMIT");
    return events;
}

QString Script(const QStringList& lines)
{
    // Lines are joined with a bare newline. The CRLF row passes a raw string instead, to check
    // that carriage returns are handled.
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void init() { Variables::Clear(); }

    void run_data();
    void run();
    void commandSignal();
    void stepping();
    void failingLineStays();
    void hostStopsDuringCommand();
    void findBlockLine_data();
    void findBlockLine();
};

void TestStatements::run_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");

    // Type errors append the command name and its argument text to this prefix with no space
    // between them. For example, IF "x" gives "IFx" and GOTO 1 gives "GOTO1".
    const QString types = QStringLiteral("Wrong Paramters Types: ");

    // The rest of an IF line after the condition is never run, even when the condition is true.
    // Here 5 > 3 holds, yet PRINT "big" does not appear, and execution goes on with the next line.
    QTest::newRow("if ends its line")
        << Script({"$A = 5", "IF $A > 3 PRINT \"big\"", "PRINT 1"}) << QStringList{"PRINT 1", "END"};
    QTest::newRow("if true skips else")
        << Script({"IF 1", "PRINT \"yes\"", "ELSE", "PRINT \"no\"", "ENDIF", "PRINT \"after\""})
        << QStringList{"PRINT yes", "PRINT after", "END"};
    QTest::newRow("if false takes else")
        << Script({"IF 0", "PRINT \"yes\"", "ELSE", "PRINT \"no\"", "ENDIF", "PRINT \"after\""})
        << QStringList{"PRINT no", "PRINT after", "END"};
    // A false IF jumps to the ELSE at its own depth, counting the inner IF/ENDIF pairs on the way.
    // So neither the inner ELSE (PRINT 2) nor the inner true branch runs, and only PRINT 4 and
    // PRINT 5 are emitted.
    QTest::newRow("nested ifs skipped whole")
        << Script({"IF 0", "IF 1", "PRINT 1", "ELSE", "PRINT 2", "ENDIF", "ELSE", "IF 0", "PRINT 3", "ELSE",
                   "PRINT 4", "ENDIF", "ENDIF", "PRINT 5"})
        << QStringList{"PRINT 4", "PRINT 5", "END"};
    QTest::newRow("if false without else")
        << Script({"IF 0", "PRINT 1", "ENDIF", "PRINT 2"}) << QStringList{"PRINT 2", "END"};
    // When the matching ENDIF is missing, the forward search runs past the end of the script, and
    // the script just ends without an error.
    QTest::newRow("missing endif ends") << Script({"IF 0", "PRINT 1"}) << QStringList{"END"};
    QTest::newRow("comment after endif fails silently")
        << Script({"IF 1", "ENDIF # end of test", "PRINT 1"}) << QStringList{"FAILED 2"};
    QTest::newRow("comment after if condition")
        << Script({"IF 1 # comment", "PRINT 1", "ENDIF"}) << QStringList{"PRINT 1", "END"};
    QTest::newRow("if needs a value")
        << Script({"IF \"x\""}) << QStringList{"ERROR in Line 1: " + types + "IFx", "FAILED 1"};
    // Each jump back from ENDWHILE returns a 10 ms wait, so three passes give three WAIT 10
    // entries. The final false check leaves the loop without a wait.
    QTest::newRow("loop three times")
        << Script({"$I = 0", "WHILE $I < 3", "$I += 1", "PRINT $I", "ENDWHILE", "PRINT \"done\""})
        << QStringList{"PRINT 1", "WAIT 10", "PRINT 2", "WAIT 10", "PRINT 3", "WAIT 10", "PRINT done", "END"};
    // BREAK skips to the ENDWHILE that matches the current loop and passes over the inner
    // WHILE/ENDWHILE pair. No jump back happens, so no WAIT appears.
    QTest::newRow("break skips nested loops")
        << Script({"WHILE 1", "PRINT 1", "BREAK", "WHILE 1", "ENDWHILE", "PRINT 2", "ENDWHILE", "PRINT 3"})
        << QStringList{"PRINT 1", "PRINT 3", "END"};
    QTest::newRow("break inside if") << Script({"$I = 0", "WHILE 1", "$I += 1", "IF $I == 2", "BREAK",
                                                "ENDIF", "ENDWHILE", "PRINT $I"})
                                     << QStringList{"WAIT 10", "PRINT 2", "END"};
    // The backward search for a WHILE fails and returns the line count, as the findBlockLine
    // "backward not found" row shows. The wait is still returned, and execution then lands past
    // the end, so PRINT 2 never runs.
    QTest::newRow("endwhile without while")
        << Script({"PRINT 1", "ENDWHILE", "PRINT 2"}) << QStringList{"PRINT 1", "WAIT 10", "END"};
    // With no ENDWHILE, the forward search returns the line count, so a false WHILE ends the
    // script.
    QTest::newRow("while false without endwhile") << Script({"WHILE 0", "PRINT 1"}) << QStringList{"END"};
    // GOTO also returns a 10 ms wait. A marker line counts when a comment follows it after a
    // space.
    QTest::newRow("goto marker with comment") << Script({"GOTO :end", "PRINT 1", ":end # finish", "PRINT 2"})
                                              << QStringList{"WAIT 10", "PRINT 2", "END"};
    // On the first pass $N becomes 1 and GOTO :top returns WAIT 10. On the second pass $N is 2,
    // the IF is false, and PRINT 2 runs. So one wait in total.
    QTest::newRow("goto backwards") << Script({"$N = 0", ":top", "$N += 1", "IF $N < 2", "GOTO :top", "ENDIF",
                                               "PRINT $N"})
                                    << QStringList{"WAIT 10", "PRINT 2", "END"};
    // Markers must match the whole line: ":ending" is not taken as ":end", so PRINT 1 is skipped.
    QTest::newRow("longer marker is not the marker")
        << Script({"GOTO :end", ":ending", "PRINT 1", ":end", "PRINT 2"})
        << QStringList{"WAIT 10", "PRINT 2", "END"};
    // PRINT 1 is skipped, so the jump lands on "\t:end\t", where the surrounding tabs are ignored.
    // ":end\t# c" is not taken as the marker, because a comment after a tab is not stripped.
    QTest::newRow("tab and comment do not qualify")
        << Script({"GOTO :end", ":end\t# c", "PRINT 1", "\t:end\t", "PRINT 2"})
        << QStringList{"WAIT 10", "PRINT 2", "END"};
    // The error quotes the marker exactly as written, and CurrentLine stays on the GOTO line.
    QTest::newRow("missing marker") << Script({"PRINT 1", "GOTO :nowhere"})
                                    << QStringList{"PRINT 1",
                                                   "ERROR in Line 2: Marker not Found: \":nowhere\"",
                                                   "FAILED 2"};
    QTest::newRow("goto needs a marker")
        << Script({"GOTO 1"}) << QStringList{"ERROR in Line 1: " + types + "GOTO1", "FAILED 1"};
    // WAIT 0 and negative waits give no wait event. Seconds are turned into milliseconds, so 0.25
    // gives 250, and 0.0019 (1.9 ms) is reported as 1.
    QTest::newRow("waits") << Script({"WAIT 0", "WAIT -1", "WAIT 0.25", "WAIT 0.0019", "PRINT 1"})
                           << QStringList{"WAIT 250", "WAIT 1", "PRINT 1", "END"};
    // A command after the WAIT value runs first, and then the wait is returned: 1 second gives
    // 1000 ms.
    QTest::newRow("command before wait")
        << Script({"WAIT 1 PRINT \"x\""}) << QStringList{"PRINT x", "WAIT 1000", "END"};
    QTest::newRow("wait needs a value")
        << Script({"WAIT \"x\""}) << QStringList{"ERROR in Line 1: " + types + "WAITx", "FAILED 1"};
    // Numbers print with three decimals, and adding a number to a string concatenates them. A
    // variable that was never set reads as 0.
    QTest::newRow("print forms") << Script({"PRINT 2.5", "PRINT \"a\" + 1", "PRINT $UNSET"})
                                 << QStringList{"PRINT 2.500", "PRINT a1", "PRINT 0", "END"};
    QTest::newRow("text and variable")
        << Script({"$S = 12.5", "PRINT \"Score: \" + $S"}) << QStringList{"PRINT Score: 12.500", "END"};
    QTest::newRow("print needs an argument")
        << Script({"PRINT"}) << QStringList{"ERROR in Line 1: " + types + "PRINT", "FAILED 1"};
    // Each of these commands is passed through CommandParsed with its quotes removed. The Lexer
    // itself emits no error for them.
    QTest::newRow("commands") << Script({"OPEN_SCORE \"s.png\"", "OPEN_DECAL \"d.png\"", "OPEN \"p.jpg\"",
                                         "SOUND \"hit.wav\""})
                              << QStringList{"OPEN_SCORE s.png", "OPEN_DECAL d.png", "OPEN p.jpg",
                                             "SOUND hit.wav", "END"};
    // OPEN with a number fails without emitting any ERROR text.
    QTest::newRow("command without text fails silently") << Script({"OPEN 1"}) << QStringList{"FAILED 1"};
    // RAND 0.5 is rejected with a type error that names the command and its argument.
    QTest::newRow("rand of zero fails")
        << Script({"PRINT RAND 0.5"}) << QStringList{"ERROR in Line 1: " + types + "RAND0.5", "FAILED 1"};
    // Marker lines, blank lines, comments, a bare variable and a bare number all do nothing. $V is
    // never assigned, so it prints 0.
    QTest::newRow("marker lines and blanks run through")
        << Script({":m", "", "# c", "$V", "1.5", "PRINT $V"}) << QStringList{"PRINT 0", "END"};
    QTest::newRow("crlf script") << "$A = 1\r\nIF $A\r\nPRINT 1\r\nELSE\r\nPRINT 2\r\nENDIF\r\n"
                                 << QStringList{"PRINT 1", "END"};
    // Every Run hits GOTO :a and returns a 10 ms wait, so Trace stops after its 50-run limit.
    QStringList endless;
    for (int i = 0; i < 50; ++i)
        endless << QStringLiteral("WAIT 10");
    QTest::newRow("endless loop") << Script({":a", "GOTO :a"}) << (endless << QStringLiteral("LIMIT"));
}

void TestStatements::run()
{
    QFETCH(QString, script);
    QFETCH(QStringList, events);
    QCOMPARE(Trace(script), events);
}

void TestStatements::commandSignal()
{
    Lexer lexer;
    QSignalSpy spy(&lexer, &Lexer::CommandParsed);
    lexer.Load(QStringLiteral("SOUND \"hit.wav\""));
    QCOMPARE(lexer.Run(), 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("SOUND"));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("hit.wav"));
}

void TestStatements::stepping()
{
    Lexer lexer;
    // With no script loaded, Run and Step both return 0 and leave CurrentLine at -1, which is the
    // stopped state.
    QCOMPARE(lexer.Run(), 0); // nothing loaded
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(lexer.CurrentLine, -1);

    lexer.Load(QStringLiteral("WAIT 2\nWHILE 0\nENDWHILE\nPRINT 1"));
    QCOMPARE(lexer.Step(), 2000);
    QCOMPARE(lexer.CurrentLine, 1);
    QCOMPARE(lexer.WaitTime, 2000.0f);
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(lexer.CurrentLine, 3);
    // After the last line runs, CurrentLine becomes -1. Any further Step stays there and returns
    // 0.
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(lexer.CurrentLine, -1);
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(lexer.CurrentLine, -1);

    // The host stops a run by setting -1.
    lexer.Load(QStringLiteral("PRINT 1\nPRINT 2"));
    // Load makes the script runnable again. Setting CurrentLine to -1 afterwards makes Run return
    // 0 without emitting anything.
    lexer.CurrentLine = -1;
    QSignalSpy spy(&lexer, &Lexer::CommandParsed);
    QCOMPARE(lexer.Run(), 0);
    QVERIFY(spy.isEmpty());
}

void TestStatements::failingLineStays()
{
    Lexer lexer;
    lexer.Load(QStringLiteral("PRINT RAND $N\nPRINT 2"));
    QCOMPARE(lexer.Run(), -1);
    QCOMPARE(lexer.CurrentLine, 0);
    QCOMPARE(lexer.Step(), -1);
    QCOMPARE(lexer.CurrentLine, 0);
    Variables::Set(QStringLiteral("$N"), 1000);
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(lexer.CurrentLine, 1);
}

void TestStatements::hostStopsDuringCommand()
{
    // A host that halts the run while handling a command must not see it
    // continue, nor start over from the first line.
    Lexer lexer;
    QStringList printed;
    connect(&lexer, &Lexer::CommandParsed,
            [&](const QString&, const QString& Arg)
            {
                printed << Arg;
                if (Arg == QLatin1String("2"))
                    lexer.CurrentLine = -1;
            });
    lexer.Load(QStringLiteral("PRINT 1\nPRINT 2\nPRINT 3"));
    QCOMPARE(lexer.Run(), 0);
    QCOMPARE(lexer.CurrentLine, -1);
    QCOMPARE(printed, (QStringList{"1", "2"}));
}

void TestStatements::findBlockLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("line");

    // FindBlockLine walks from CurrentLine in steps of "step", counting open/close keywords as
    // depth (leading spaces ignored), and returns the first target or close line at depth 0. The
    // starting line is not examined, and "not found" returns the line count in either direction.
    const QString block = Script({"IF 1", "  IF 0", "  ELSE", "  ENDIF", "ELSE", "ENDIF"});
    QTest::newRow("else at depth 0") << block << 0 << "ELSE"
                                     << "IF"
                                     << "ENDIF" << 1 << 4;
    QTest::newRow("inner else") << block << 1 << "ELSE"
                                << "IF"
                                << "ENDIF" << 1 << 2;
    // Starting from the outer ELSE, the search finds no ELSE and stops at the ENDIF at depth 0, so
    // the close line itself (5) is returned.
    QTest::newRow("endif closes") << block << 4 << "ELSE"
                                  << "IF"
                                  << "ENDIF" << 1 << 5;
    // Starting on the last line, nothing follows, so the result is the line count, 6.
    QTest::newRow("not found") << block << 5 << "ENDIF"
                               << "IF"
                               << "ENDIF" << 1 << 6;
    const QString loop = Script({"WHILE 1", "WHILE 2", "ENDWHILE", "ENDWHILE"});
    QTest::newRow("back to while") << loop << 3 << "WHILE"
                                   << "ENDWHILE"
                                   << "WHILE" << -1 << 0;
    QTest::newRow("back to inner while") << loop << 2 << "WHILE"
                                         << "ENDWHILE"
                                         << "WHILE" << -1 << 1;
    QTest::newRow("backward not found") << loop << 0 << "WHILE"
                                        << "ENDWHILE"
                                        << "WHILE" << -1 << 4;
}

void TestStatements::findBlockLine()
{
    QFETCH(QString, script);
    QFETCH(int, from);
    QFETCH(QString, target);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, step);
    QFETCH(int, line);

    Lexer lexer;
    lexer.Load(script);
    // The search starts from CurrentLine, which Load resets, so it is set after loading.
    lexer.CurrentLine = from;
    QCOMPARE(lexer.FindBlockLine(target, open, close, step), line);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_Statements.moc"
