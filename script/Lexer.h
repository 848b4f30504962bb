#pragma once

#include "Token.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Result of applying a token and of evaluating a line.
namespace LineOutcome
{
enum : int
{
    LineDone = 0,
    LineFailed = 1,
    IfTrue = 2,
    IfFalse = 3,
    ElseReached = 4,
    EndIfReached = 5,
    WhileTrue = 6,
    WhileFalse = 7,
    BreakReached = 8,
    EndWhileReached = 9,
    WaitStarted = 10,
    GotoRequested = 11
};
}

// The slideshow script interpreter: holds one loaded script, runs it line by
// line and hands display commands to its host through CommandParsed.
// Variables live in the process-wide store (Variables.h).
class Lexer : public QObject
{
    Q_OBJECT

public:
    explicit Lexer(QObject* parent = nullptr);
    ~Lexer() override;

    // Replaces the loaded script. True when every line tokenized without
    // error; errors go out through ErrorOccured as they are found. The
    // script is loaded (CurrentLine 0) even when this returns false.
    bool Load(const QString& Script);

    // Executes the line at CurrentLine. -1: the line failed and is not left;
    // 0: continue at once; n > 0: wait n ms before the next step.
    int Step();
    // Steps until a step returns non-zero and returns that; 0 once the
    // script has ended (or was never loaded, or was stopped).
    int Run();

    // Tokenizes one line. Ok, when given, is set to false on a load error.
    TokenList Tokenize(QString Line, bool* Ok = nullptr);
    // Formats "ERROR[ in Line n]: text" and emits it; Line is 0-based or -1.
    void ReportError(const QString& Text, int Line);

    // Reduces the token list in place; returns a LineOutcome.
    int EvaluateLine(TokenList& Tokens);
    // Applies the token at Index to its neighbours; returns a LineOutcome.
    int ApplyToken(TokenList& Tokens, int Index);

    // Line of the block keyword Target seen from CurrentLine, counting
    // nesting by the Open/Close keywords; LineCount when not found.
    int FindBlockLine(const QString& Target, const QString& Open, const QString& Close, int Step);
    // Line defining Marker, or -1.
    int FindMarkerLine(const QString& Marker) const;

    // Value of a Number or Variable token in thousandths.
    static int TokenValue(const Token& T);
    // 1500 -> "1.500", 50 -> "0.050", -2000 -> "-2", 0 -> "0".
    static QString FormatValue(int Value);
    static int MulFixed(int A, int B);
    static int DivFixed(int A, int B);

    // Lines with more tokens than this are refused: evaluation cost grows
    // with the square of the token count.
    static constexpr int MaxLineTokens = 10000;

    int CurrentLine = -1; // line that Step executes next; -1: not running
    int LineCount = 0;
    float WaitTime = 0; // last WAIT value in ms
    QString GotoMarker; // marker of the last GOTO
    QStringList Lines;  // the script's lines as loaded
    QList<TokenList> TokenLines;

signals:
    void ErrorOccured(QString Err);
    void CommandParsed(QString Cmd, QString Arg);
    void VariableChanged(QString VarName);

private:
    Q_DISABLE_COPY(Lexer)
};
