/*
 * Runs a tokenized script one line at a time. Step evaluates the current line through EvaluateLine
 * and turns the outcome into the next line: it scans forward to the matching ELSE, ENDIF or
 * ENDWHILE, back to the opening WHILE, or to a GOTO marker. CurrentLine is the shared cursor, and
 * -1 means the run has ended. Run repeats Step until Step returns something other than 0.
 */
#include "Lexer.h"

#include <QDebug>
#include <QStringView>

#include <algorithm>
#include <climits>

namespace
{
// The trimmed extent of a line, without copying it.
QStringView Trimmed(const QString& line)
{
    // Only the begin and end indices move, so a line that is all whitespace gives an empty view.
    int begin = 0;
    int end = line.size();
    while (begin < end && line.at(begin).isSpace())
        ++begin;
    while (end > begin && line.at(end - 1).isSpace())
        --end;
    return QStringView(line).mid(begin, end - begin);
}

} // namespace

int Lexer::Step()
{
    // The run has already ended or stopped, so there is nothing to do.
    if (CurrentLine < 0)
        return 0;
    if (CurrentLine >= LineCount)
    {
        // The cursor ran past the last line, which ends the run.
        CurrentLine = -1;
        return 0;
    }

    const int line = CurrentLine;
    TokenList tokens = line < TokenLines.size() ? TokenLines.at(line) : TokenList();
    const int outcome = EvaluateLine(tokens);

    // A host reacting to a command may have stopped the run or loaded
    // another script; its decision stands.
    if (CurrentLine != line)
        return 0;

    int result = 0;
    switch (outcome)
    {
    case LineOutcome::LineDone:
    case LineOutcome::IfTrue:
    case LineOutcome::EndIfReached:
    case LineOutcome::WhileTrue:
        CurrentLine = line + 1;
        break;
    case LineOutcome::IfFalse:
        CurrentLine =
            FindBlockLine(QStringLiteral("ELSE"), QStringLiteral("IF"), QStringLiteral("ENDIF"), 1) + 1;
        break;
    case LineOutcome::ElseReached:
        CurrentLine =
            FindBlockLine(QStringLiteral("ENDIF"), QStringLiteral("IF"), QStringLiteral("ENDIF"), 1) + 1;
        break;
    case LineOutcome::WhileFalse:
    case LineOutcome::BreakReached:
        CurrentLine = FindBlockLine(QStringLiteral("ENDWHILE"), QStringLiteral("WHILE"),
                                    QStringLiteral("ENDWHILE"), 1) +
                      1;
        break;
    case LineOutcome::EndWhileReached:
        // This jumps to the WHILE line itself rather than the line after it, so the condition is
        // evaluated again. If no WHILE is found, LineCount comes back and the run ends.
        CurrentLine =
            FindBlockLine(QStringLiteral("WHILE"), QStringLiteral("ENDWHILE"), QStringLiteral("WHILE"), -1);
        // A nonzero result makes Run return, so the caller regains control after every loop
        // iteration and every GOTO.
        result = 10;
        break;
    case LineOutcome::WaitStarted:
        CurrentLine = line + 1;
        // WAIT values fit an int except the float rounding of the very largest
        result = WaitTime >= 2147483520.0f ? INT_MAX : static_cast<int>(WaitTime);
        break;
    case LineOutcome::GotoRequested:
    {
        const int target = FindMarkerLine(GotoMarker);
        if (target < 0)
        {
            ReportError(QStringLiteral("Marker not Found: \"") + GotoMarker + QLatin1Char('"'), line);
            // The cursor stays on the GOTO line.
            return -1;
        }
        CurrentLine = target + 1;
        result = 10;
        break;
    }
    default: // LineFailed
        qDebug().noquote() << "Error:" << (line < Lines.size() ? Lines.at(line) : QString());
        return -1;
    }
    // A failed search returns LineCount, and LineCount + 1 lands here too, so a block without its
    // closing line ends the run.
    if (CurrentLine >= LineCount)
        CurrentLine = -1;
    return result;
}

int Lexer::Run()
{
    while (CurrentLine >= 0)
    {
        const int result = Step();
        if (result != 0)
            return result;
    }
    return 0;
}

// The search starts next to CurrentLine, so callers must call it before moving the cursor.
int Lexer::FindBlockLine(const QString& Target, const QString& Open, const QString& Close, int Step)
{
    if (Step == 0)
        return LineCount;
    const int count = std::min(LineCount, static_cast<int>(Lines.size()));
    int depth = 0;
    for (int index = CurrentLine + Step; index >= 0 && index < count; index += Step)
    {
        const QStringView t = Trimmed(Lines.at(index));
        // Keywords are matched as prefixes of the trimmed text. Open raises the nesting depth and
        // Close lowers it. Target counts only at depth 0, and a Close that drops the depth to -1
        // is the end of the enclosing block.
        if (depth == 0 && t.startsWith(Target))
            return index;
        if (t.startsWith(Open))
            ++depth;
        if (t.startsWith(Close))
        {
            if (--depth == -1)
                return index;
        }
    }
    return LineCount;
}

int Lexer::FindMarkerLine(const QString& Marker) const
{
    for (int index = 0; index < Lines.size(); ++index)
    {
        const QStringView t = Trimmed(Lines.at(index));
        // A marker matches only when it is followed by the end of the line, a comment or a space,
        // so ":loop" does not find ":loop2".
        if (!t.startsWith(Marker))
            continue;
        if (t.size() <= Marker.size())
            return index;
        const QChar next = t.at(Marker.size());
        if (next == QLatin1Char('#') || next == QLatin1Char(' '))
            return index;
    }
    return -1;
}
