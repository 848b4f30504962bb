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
    for (int row = rows.size() - 1; row >= 0; --row)
    {
        const TokenDef& def = rows.at(row);
        format.setForeground(def.Color);
        const QRegExp pattern(def.Pattern, Qt::CaseSensitive, QRegExp::RegExp);
        int from = 0;
        while (from <= text.size())
        {
            const int pos = pattern.indexIn(text, from);
            if (pos < 0)
                break;
            const int length = pattern.matchedLength();
            setFormat(pos, length, format);
            // An empty match must still move on, or the search would never end.
            from = pos + qMax(length, 1);
        }
    }
}
