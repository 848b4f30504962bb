#include "GCodeSyntaxHighlighter.h"

#include "TokenDefs.h"

#include <QRegExp>
#include <QTextCharFormat>
#include <QTextDocument>

GCodeSyntaxHighlighter::GCodeSyntaxHighlighter(QTextDocument* parent) : QSyntaxHighlighter(parent) {}

void GCodeSyntaxHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);

    // Last row first: later applications overwrite earlier ones, so the rows that win
    // in the tokenizer (comments, strings, variables) also win here.
    const QList<TokenDef>& rows = TokenDefs::Rows();
    QStringList patterns;
    patterns.reserve(rows.size());
    for (int row = rows.size() - 1; row >= 0; --row)
        patterns << rows.at(row).Pattern;
    if (patterns != compiledFrom)
    {
        compiled.clear();
        for (const QString& pattern : qAsConst(patterns))
            compiled.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp));
        compiledFrom = patterns;
    }

    // The patterns cost more than linear time on long text (an open quote is searched
    // to the line end from every later quote), and every coloured token adds to the
    // layout of its line. Only the start of a very long line is coloured, so one
    // keystroke costs the same however long the line is.
    const QString coloured = text.size() > MaxColouredLength ? text.left(MaxColouredLength) : text;

    for (int index = 0; index < compiled.size(); ++index)
    {
        format.setForeground(rows.at(rows.size() - 1 - index).Color);
        QRegExp& pattern = compiled[index];
        int from = 0;
        while (from <= coloured.size())
        {
            const int pos = pattern.indexIn(coloured, from);
            if (pos < 0)
                break;
            const int length = pattern.matchedLength();
            setFormat(pos, length, format);
            // An empty match must still move on, or the search would never end.
            from = pos + qMax(length, 1);
        }
    }
}
