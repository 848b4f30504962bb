// Throughput of the script engine: loading (tokenizing) a generated script
// that uses every token kind, and running an arithmetic loop.
// Prints one "name value" line per figure.

#include "Lexer.h"
#include "Variables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace
{
// Lines that together cover every kind of token; repeated to the wanted size.
const char* const MixedLines[] = {
    "# a comment line",
    "$SCORE = 0",
    "PRINT \"Score: \" + $SCORE # trailing comment",
    ":start",
    "$A = (2 + 3) * 4 - 6 / 3",
    "$B += 1.5",
    "$C -= 0,25",
    "$D *= -2",
    "$E /= 3",
    "IF $A >= 10 AND $B <= 2 OR $C != 1",
    "PRINT \"line1\\nline2\"",
    "ELSE",
    "OPEN_SCORE \"score.png\"",
    "ENDIF",
    "WHILE $A > 0 AND $B < 5",
    "$R = RAND 6 + 1",
    "IF $R == 3",
    "BREAK",
    "ENDIF",
    "ENDWHILE",
    "OPEN_DECAL \"decal.png\"",
    "OPEN \"picture.jpg\"",
    "SOUND \"hit.wav\"",
    "WAIT 0.5",
    "GOTO :start",
    "",
};

QString MixedScript(int lines)
{
    const int n = sizeof(MixedLines) / sizeof(MixedLines[0]);
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i)
        out << QString::fromLatin1(MixedLines[i % n]);
    return out.join(QLatin1Char('\n'));
}

double Best(int repeats, double (*run)())
{
    double best = 0;
    for (int i = 0; i < repeats; ++i)
        best = std::max(best, run());
    return best;
}

double LoadLinesPerSecond()
{
    static const QString script = MixedScript(10000);
    Lexer lexer;
    QElapsedTimer timer;
    timer.start();
    int loads = 0;
    do
    {
        lexer.Load(script);
        ++loads;
    } while (timer.nsecsElapsed() < 300000000LL);
    return 10000.0 * loads / (timer.nsecsElapsed() / 1e9);
}

double RunLinesPerSecond()
{
    const int iterations = 200000;
    const QString script = QStringLiteral("$I = 0\n"
                                          "$S = 0\n"
                                          "WHILE $I < %1\n"
                                          "$S += $I * 2 + 1.5\n"
                                          "$I += 1\n"
                                          "ENDWHILE\n")
                               .arg(iterations);
    Variables::Clear();
    Lexer lexer;
    lexer.Load(script);
    QElapsedTimer timer;
    timer.start();
    while (lexer.Run() > 0)
    {
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (Variables::Value(QStringLiteral("$I")) != iterations * 1000)
        std::fprintf(stderr, "run: the loop did not finish as expected\n");
    // Two set-up lines, four lines per pass, the last WHILE, the empty last line.
    const double executed = 2.0 + 4.0 * iterations + 2.0;
    return executed / seconds;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("load_lines_per_s %.0f\n", Best(3, LoadLinesPerSecond));
    std::printf("run_lines_per_s %.0f\n", Best(3, RunLinesPerSecond));
    return 0;
}
