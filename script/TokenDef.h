#pragma once

#include <QColor>
#include <QString>

// One row of the tokenizer table.
struct TokenDef
{
    int Kind = 0;    // the TokenKind produced by a match
    QString Pattern; // regular expression, case-sensitive
    QColor Color;    // foreground colour of this kind in the editor
    int Order = 0;   // position of the row in the table
};
