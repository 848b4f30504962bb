#pragma once

#include <QString>
#include <QVector>

// Kinds of script tokens. The number is also the evaluation precedence of a
// token: within one bracket level the smallest number is applied first.
// 13 is deliberately unassigned.
namespace TokenKind
{
enum : int
{
    OpenBracket = 0,
    CloseBracket = 1,
    Rand = 2,
    Mul = 3,
    Div = 4,
    Plus = 5,
    Minus = 6,
    Less = 7,
    GreaterEqual = 8,
    LessEqual = 9,
    Greater = 10,
    Equal = 11,
    NotEqual = 12,
    And = 14,
    Or = 15,
    Assign = 16,
    AddAssign = 17,
    SubAssign = 18,
    MulAssign = 19,
    DivAssign = 20,
    EndIf = 21,
    If = 22,
    Else = 23,
    EndWhile = 24,
    Break = 25,
    While = 26,
    Goto = 27,
    Print = 28,
    OpenScore = 29,
    OpenDecal = 30,
    Open = 31,
    Sound = 32,
    Marker = 33,
    Wait = 34,
    Variable = 35,
    Number = 36,
    String = 37,
    Comment = 38,
    None = 39 // a missing neighbour; the tokenizer never produces it
};
}

// One lexical token of a script line.
struct Token
{
    int Kind = TokenKind::None;
    // The matched characters; for a string literal its processed content.
    // Evaluation overwrites it with result texts.
    QString Text;
    // Index (UTF-16 code unit) of the first matched character in the line.
    int Pos = 0;
};

Q_DECLARE_TYPEINFO(Token, Q_MOVABLE_TYPE);

// A tokenized line, ordered by ascending Pos.
using TokenList = QVector<Token>;
