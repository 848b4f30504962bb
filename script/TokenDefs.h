#pragma once

#include "TokenDef.h"

#include <QList>

// The token table of the script language, one static table for the whole
// process. Rows are applied in order; the order decides which pattern wins
// where patterns overlap. Touched only by the GUI thread.
class TokenDefs
{
public:
    TokenDefs() = delete;

    // The rows, sorted by Order. The highlighter reads patterns and colours
    // from here.
    static QList<TokenDef>& Rows();

    // Empties the table and fills it again with the language's rows, sorted
    // by Order. Every Lexer constructor calls it.
    static void Rebuild();
};
