/*
 * Turns script text into per-line token lists. Load splits the text at newlines and tokenizes each
 * line, setting CurrentLine first so that ReportError can name the line. Tokenize applies the
 * TokenDefs rows in table order through cached compiled matchers, blanking every match so that
 * later rows see only what is left. It then sorts the tokens by position and checks bracket
 * balance and the token count.
 */
#include "Lexer.h"

#include "LexerMessages.h"
#include "TokenDefs.h"
#include "TokenMatcher.h"

#include <algorithm>
#include <vector>

namespace
{
// The compiled form of every TokenDefs row, refreshed when a row's pattern
// changed, so a line costs no pattern compilation.
const std::vector<TokenMatcher>& Matchers()
{
    // Each matcher sits at the same index as its row. When the count changes, everything is
    // recompiled; otherwise only rows whose pattern text differs are recompiled.
    static std::vector<TokenMatcher> matchers;
    const QList<TokenDef>& rows = TokenDefs::Rows();
    if (matchers.size() != static_cast<size_t>(rows.size()))
    {
        matchers.clear();
        matchers.reserve(rows.size());
        for (const TokenDef& def : rows)
            matchers.emplace_back(def.Pattern);
        return matchers;
    }
    for (int i = 0; i < rows.size(); ++i)
    {
        if (matchers[i].Pattern() != rows.at(i).Pattern)
            matchers[i] = TokenMatcher(rows.at(i).Pattern);
    }
    return matchers;
}

// Unpaired surrogates would upset the pattern matcher; they become the
// replacement character, which keeps every position.
void ReplaceLoneSurrogates(QString& text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i)
    {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A valid high/low pair is skipped as a whole. Only lone halves are replaced, and the
        // string length stays the same.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
        {
            ++i;
            continue;
        }
        text[i] = QChar(QChar::ReplacementCharacter);
    }
}

} // namespace

bool Lexer::Load(const QString& Script)
{
    // An empty script still yields one empty line, so LineCount is never 0 after Load.
    Lines = Script.split(QLatin1Char('\n'));
    LineCount = Lines.size();
    TokenLines.clear();
    TokenLines.reserve(LineCount);
    Matchers(); // compile once for the whole script
    bool ok = true;
    // Every line is tokenized even after a failure, so all errors are reported. The result is
    // false if any line failed.
    for (int i = 0; i < LineCount; ++i)
    {
        CurrentLine = i;
        bool lineOk = true;
        TokenLines.append(Tokenize(Lines.at(i), &lineOk));
        ok = ok && lineOk;
    }
    // Tokenizing moved the cursor, so it is reset to the first line for execution.
    CurrentLine = 0;
    return ok;
}

TokenList Lexer::Tokenize(QString Line, bool* Ok)
{
    if (Ok)
        *Ok = true;
    ReplaceLoneSurrogates(Line);

    const QList<TokenDef>& rows = TokenDefs::Rows();
    const std::vector<TokenMatcher>& matchers = Matchers();
    TokenList tokens;
    for (int r = 0; r < rows.size(); ++r)
    {
        const TokenMatcher& matcher = matchers[r];
        const int kind = rows.at(r).Kind;
        int from = 0;
        int length = 0;
        int at;
        // Each row collects all its non-overlapping matches, left to right, before the next row
        // runs.
        while ((at = matcher.Find(Line, from, &length)) >= 0)
        {
            if (length == 0)
            {
                // An empty match would never move on.
                from = at + 1;
                if (from > Line.size())
                    break;
                continue;
            }
            Token t;
            t.Kind = kind;
            t.Text = Line.mid(at, length);
            t.Pos = at;
            tokens.append(t);
            // Blank the match so that later rows cannot match inside it.
            QChar* data = Line.data();
            // Spaces keep the length, so the Pos of every later match still indexes the original
            // line. For example, in "$a += 1" the Variable row blanks "$a" and AddAssign blanks
            // "+=", so the Plus row later finds no "+". Text inside strings and comments is
            // blanked early the same way.
            std::fill(data + at, data + at + length, QLatin1Char(' '));
            from = at + length;
        }
    }

    // Anything that no row matched survives as non-space characters.
    const QString leftover = Line.simplified();
    if (!leftover.isEmpty())
    {
        ReportError(QStringLiteral("Unknown Token(s):\"") + leftover + QLatin1Char('"'), CurrentLine);
        if (Ok)
            *Ok = false;
    }

    // Brackets are checked in line order, so that a closing bracket before
    // its opening one is caught.
    std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.Pos < b.Pos; });
    int depth = 0;
    bool belowZero = false;
    for (Token& t : tokens)
    {
        if (t.Kind == TokenKind::OpenBracket)
            ++depth;
        else if (t.Kind == TokenKind::CloseBracket)
        {
            // Counting in position order catches ")(", which ends at depth 0 but dips below 0
            // along the way.
            if (--depth < 0)
                belowZero = true;
        }
        else if (t.Kind == TokenKind::String)
        {
            // Drops the surrounding quotes and turns the two characters backslash-n into a
            // newline; other escapes stay as written.
            t.Text = t.Text.mid(1, t.Text.size() - 2);
            t.Text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        }
    }
    if (depth != 0 || belowZero)
    {
        ReportError(LexerMessages::BracketsError, CurrentLine);
        if (Ok)
            *Ok = false;
    }
    if (tokens.size() > MaxLineTokens)
    {
        ReportError(LexerMessages::TooManyTokens, CurrentLine);
        if (Ok)
            *Ok = false;
    }
    // The tokens are returned even when Ok is false.
    return tokens;
}

void Lexer::ReportError(const QString& Text, int Line)
{
    QString message = QStringLiteral("ERROR");
    if (Line != -1)
        message += QStringLiteral(" in Line ") + QString::number(static_cast<qint64>(Line) + 1);
    message += QStringLiteral(": ") + Text;
    emit ErrorOccured(message);
}
