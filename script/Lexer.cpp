#include "Lexer.h"

#include "TokenDefs.h"

// The class is defined by concern: LexerTokenize.cpp (loading and tokens),
// LexerEvaluation.cpp (expressions and commands), LexerStatements.cpp
// (stepping and control flow) and LexerValues.cpp (numbers and their text).

Lexer::Lexer(QObject* parent) : QObject(parent)
{
    TokenDefs::Rebuild();
}

Lexer::~Lexer() = default;
