// Opening a script in the code editor and typing in it: scripts with one very long
// line against a script of ordinary lines, measured in the same run.
//
// Goal: opening a script with a 200,000-character line, and each keystroke in that
// line, under 200 ms. Wall-clock figures follow the machine's load; the processor
// time of this program alone is printed beside them.

#include "CodeEditor.h"
#include "Lexer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
// Also fixes the typing column of the long samples: LongLength / 2 puts the cursor 100,000
// characters into the line.
const int LongLength = 200000;
const int Opens = 5;
const int Keystrokes = 15;

// Where typing happens, given as a block number and a count of characters from that block's start.
struct Sample
{
    const char* name;
    QString text;
    int block; // where the typing happens
    int column;
};

struct Cost
{
    double wallMs;
    double cpuMs;
};

// Repeats piece just past length, then cuts: a 13-character piece and length 200,000 take 15,385
// copies (200,005 characters), trimmed to 200,000. piece must not be empty.
QString Repeated(const QString& piece, int length)
{
    return piece.repeated(length / piece.size() + 1).left(length);
}

// Appends all 11 lines until there are at least 500: 46 rounds, 506 lines, so block 250 lies well
// inside.
QString OrdinaryScript()
{
    const QStringList lines{"# Zielscheibe",
                            "OPEN \"target.png\"",
                            "$HITS = 0",
                            "WHILE $HITS < 10",
                            "IF $SHOT_COUNT > $HITS",
                            "$HITS += 1",
                            "PRINT \"Treffer: \" $HITS",
                            "SOUND \"hit.wav\"",
                            "ENDIF",
                            "WAIT 0.05",
                            "ENDWHILE"};
    QStringList script;
    while (script.size() < 500)
        script += lines;
    return script.join('\n');
}

// Processor time of every thread in the process, not just the GUI thread.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Until the editor has laid out and painted what the action changed.
template <typename Action> Cost Timed(CodeEditor& editor, Action action)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = CpuMs();
    action();
    // Paints at once instead of scheduling an update, so the paint cost falls inside the
    // measurement.
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
    return {clock.nsecsElapsed() / 1e6, CpuMs() - cpu};
}

// A fresh editor per open, so no layout or colouring left from an earlier script affects the
// timing.
std::unique_ptr<CodeEditor> NewEditor()
{
    // As the editor window sets it up.
    auto editor = std::make_unique<CodeEditor>();
    editor->setFont(QFont(QStringLiteral("Courier New"), 12));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->resize(400, 700);
    editor->show();
    // Lets the window be shown and laid out before any timing starts.
    QCoreApplication::processEvents();
    return editor;
}

struct Summary
{
    double median;
    double worst;
};

// Sorts a copy; the median is the element at size / 2, index 2 of 5 opens and index 7 of 15
// keystrokes. Needs at least one value.
Summary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Lexer lexer; // fills the token table the colouring reads

    // The long line becomes 200,005 characters with the assignment in front of it.
    const QString tokens = QStringLiteral("$A = ") + Repeated(QStringLiteral("1 + $B * 2 - "), LongLength);
    const std::vector<Sample> samples{
        {"ordinary script, 500 lines (reference)", OrdinaryScript(), 250, 5},
        {"200,000 characters of tokens", tokens, 0, LongLength / 2},
        {"the same, typed near its start", tokens, 0, 10},
        {"200,000 characters in an open string", QStringLiteral("PRINT \"") + QString(LongLength, 'a'), 0,
         LongLength / 2},
        {"200,000 characters of quoted words", Repeated(QStringLiteral("\"IF\" "), LongLength), 0,
         LongLength / 2},
        {"200,000 characters of a comment",
         QStringLiteral("# ") + Repeated(QStringLiteral("WAIT 1 "), LongLength), 0, LongLength / 2},
    };

    std::printf("median (worst) of %d opens and %d keystrokes, in ms\n\n", Opens, Keystrokes);
    std::printf("%-40s %22s %22s %22s %22s\n", "script", "open, wall", "open, processor", "keystroke, wall",
                "keystroke, processor");
    double worstOpen = 0, worstKey = 0;
    for (const Sample& sample : samples)
    {
        std::vector<double> openWall, openCpu, keyWall, keyCpu;
        for (int i = 0; i < Opens; ++i)
        {
            auto editor = NewEditor();
            const Cost open = Timed(*editor, [&]() { editor->setScript(sample.text); });
            openWall.push_back(open.wallMs);
            openCpu.push_back(open.cpuMs);
            // Only the first editor of each sample is typed in, so the keystroke figures come from
            // 15 values and the open figures from 5.
            if (i > 0)
                continue;

            QTextCursor cursor(editor->document()->findBlockByNumber(sample.block));
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, sample.column);
            editor->setTextCursor(cursor);
            // Flushes the repaint from moving the cursor, so that cost is not charged to the first
            // keystroke.
            Timed(*editor, []() {});
            for (int k = 0; k < Keystrokes; ++k)
            {
                // Each keystroke inserts one character at the cursor, so the line grows by one
                // with each of them.
                const Cost key = Timed(*editor, [&]() { QTest::keyClick(editor.get(), Qt::Key_X); });
                keyWall.push_back(key.wallMs);
                keyCpu.push_back(key.cpuMs);
            }
        }
        const Summary ow = Summarise(openWall), oc = Summarise(openCpu), kw = Summarise(keyWall),
                      kc = Summarise(keyCpu);
        std::printf("%-40s %12.1f (%7.1f) %12.1f (%7.1f) %12.1f (%7.1f) %12.1f (%7.1f)\n", sample.name,
                    ow.median, ow.worst, oc.median, oc.worst, kw.median, kw.worst, kc.median, kc.worst);
        // The reference script stays out of the goal figures, which take processor medians, not
        // wall time.
        if (&sample != &samples.front())
        {
            worstOpen = std::max(worstOpen, oc.median);
            worstKey = std::max(worstKey, kc.median);
        }
    }
    // The goal is only printed beside the figures; the program returns 0 whatever they are.
    std::printf("\nlong lines, processor time: open %.1f ms, keystroke %.1f ms (goal: under 200 ms each)\n",
                worstOpen, worstKey);
    return 0;
}
