/*
 * Holds the language's token table in one function-local static list. Rebuild refills it from a
 * built-in table of patterns, kinds and colours. The tokenizer and the highlighter read it through
 * Rows, and the tokenizer compiles the patterns lazily and recompiles them when the rows change.
 */
#include "TokenDefs.h"

#include "Token.h"

#include <algorithm>

QList<TokenDef>& TokenDefs::Rows()
{
    // Rows starts empty and stays empty until Rebuild runs.
    static QList<TokenDef> rows;
    return rows;
}

void TokenDefs::Rebuild()
{
    // Commands and strings share custom colours; the other kinds use Qt's named colours.
    const QColor command(127, 0, 255);
    const QColor string(255, 128, 0);

    // Order matters where patterns overlap: comments before strings, strings
    // before everything else, variables and markers before keywords, compound
    // operators before their parts, ENDIF before IF, ENDWHILE before WHILE,
    // RAND before AND, OPEN_SCORE/OPEN_DECAL before OPEN, '-' before numbers.
    struct Row
    {
        const char* Pattern;
        int Kind;
        QColor Color;
    };
    // Because variables are blanked before keywords, "$ORDER" never yields an OR token. Because
    // '-' is blanked before numbers, "-5" becomes Minus followed by Number "5". The Assign row
    // runs after "==", "<=", ">=" and "!=" are blanked, so only a lone '=' is left for it.
    const Row table[] = {
        {"#.*", TokenKind::Comment, Qt::gray},
        {"\"(\\\\\"|[^\"])*\"", TokenKind::String, string},
        {"\\(", TokenKind::OpenBracket, Qt::red},
        {"\\)", TokenKind::CloseBracket, Qt::red},
        {"[$][a-zA-Z0-9_]+", TokenKind::Variable, Qt::blue},
        {"[:][a-zA-Z0-9_]+", TokenKind::Marker, Qt::darkCyan},
        {"\\*=", TokenKind::MulAssign, Qt::red},
        {"/=", TokenKind::DivAssign, Qt::red},
        {"\\+=", TokenKind::AddAssign, Qt::red},
        {"-=", TokenKind::SubAssign, Qt::red},
        {"\\*", TokenKind::Mul, Qt::red},
        {"/", TokenKind::Div, Qt::red},
        {"\\+", TokenKind::Plus, Qt::red},
        {"-", TokenKind::Minus, Qt::red},
        {"<=", TokenKind::LessEqual, Qt::darkGreen},
        {"<", TokenKind::Less, Qt::darkGreen},
        {">=", TokenKind::GreaterEqual, Qt::darkGreen},
        {">", TokenKind::Greater, Qt::darkGreen},
        {"==", TokenKind::Equal, Qt::darkGreen},
        {"\\!=", TokenKind::NotEqual, Qt::darkGreen},
        {"RAND", TokenKind::Rand, command},
        {"WAIT", TokenKind::Wait, command},
        {"AND", TokenKind::And, Qt::darkGreen},
        {"=(?!=)", TokenKind::Assign, Qt::red},
        {"ENDIF", TokenKind::EndIf, Qt::darkCyan},
        {"IF", TokenKind::If, Qt::darkCyan},
        {"ELSE", TokenKind::Else, Qt::darkCyan},
        {"ENDWHILE", TokenKind::EndWhile, Qt::darkCyan},
        {"BREAK", TokenKind::Break, Qt::darkCyan},
        {"WHILE", TokenKind::While, Qt::darkCyan},
        {"GOTO", TokenKind::Goto, Qt::darkCyan},
        {"PRINT", TokenKind::Print, command},
        {"OPEN_SCORE", TokenKind::OpenScore, command},
        {"OPEN_DECAL", TokenKind::OpenDecal, command},
        {"OPEN", TokenKind::Open, command},
        {"SOUND", TokenKind::Sound, command},
        {"OR", TokenKind::Or, Qt::darkGreen},
        {"-?[0-9]+[.,]?[0-9]*", TokenKind::Number, Qt::darkMagenta},
    };

    QList<TokenDef>& rows = Rows();
    // The list is cleared first, so calling Rebuild again does not duplicate rows.
    rows.clear();
    int order = 0;
    for (const Row& row : table)
    {
        TokenDef def;
        def.Kind = row.Kind;
        def.Pattern = QString::fromLatin1(row.Pattern);
        def.Color = row.Color;
        // Order is the row's index in the table, so the rows keep the table order.
        def.Order = order++;
        rows.append(def);
    }
    // The stable sort keeps the list sorted by Order, as Rows promises; rows with equal Order keep
    // their relative positions.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TokenDef& a, const TokenDef& b) { return a.Order < b.Order; });
}
