/*
 * Evaluates one tokenized script line by reduction. EvaluateLine repeatedly strips trivial bracket
 * pairs, picks the token with the lowest kind after subtracting 100 per enclosing bracket level,
 * and hands it to ApplyToken. ApplyToken rewrites the list in place: operators replace their
 * operands with a result token, values vanish once chosen, commands are emitted through
 * CommandParsed, and control keywords return a LineOutcome for the stepper. Numbers are
 * thousandths carried as formatted text, so each result is formatted again with FormatValue. The
 * line ends when the list is empty or any outcome other than LineDone comes back.
 */
#include "Lexer.h"

#include "LexerMessages.h"
#include "ScriptArithmetic.h"
#include "Variables.h"

#include <QRandomGenerator>

#include <cstdint>
#include <utility>

using ScriptArithmetic::Wrap;

namespace
{
const QString WrongTypes = QStringLiteral("Wrong Paramters Types: ");

bool IsValue(int kind)
{
    return kind == TokenKind::Number || kind == TokenKind::Variable;
}

// A shared default token stands in for a missing neighbour, so ApplyToken can inspect left and
// right without index checks.
const Token& NoToken()
{
    static const Token none;
    return none;
}

// Only the four command kinds reach this; any kind other than the first three is named SOUND.
QString CommandName(int kind)
{
    switch (kind)
    {
    case TokenKind::OpenScore:
        return QStringLiteral("OPEN_SCORE");
    case TokenKind::OpenDecal:
        return QStringLiteral("OPEN_DECAL");
    case TokenKind::Open:
        return QStringLiteral("OPEN");
    default:
        return QStringLiteral("SOUND");
    }
}
} // namespace

int Lexer::EvaluateLine(TokenList& Tokens)
{
    // The scan below is repeated once per applied token; bounding the token
    // count keeps absurd lines from stalling the caller.
    if (Tokens.size() > MaxLineTokens)
    {
        ReportError(LexerMessages::TooManyTokens, CurrentLine);
        Tokens.clear();
        return LineOutcome::LineFailed;
    }
    // Each turn applies one token and rescans the shortened list; the loop ends only on an empty
    // list or a non-LineDone outcome.
    while (true)
    {
        int depth = 0;
        int best = 999999;
        int chosen = 0;
        // One pass, compacting in place: w is the index a token has in the
        // list after this pass's bracket removals, r the token read next.
        // A token that moves into the place of a removed bracket is not
        // looked at in this pass.
        const int n = Tokens.size();
        int w = 0;
        int r = 0;
        auto keep = [&](int from)
        {
            if (w != from)
                Tokens[w] = std::move(Tokens[from]);
            ++w;
        };
        while (r < n)
        {
            const int kind = Tokens.at(r).Kind;
            if (kind == TokenKind::OpenBracket)
            {
                // "( )" followed by X keeps X but does not score it, so X can only be chosen on a
                // later pass.
                if (r + 1 < n && Tokens.at(r + 1).Kind == TokenKind::CloseBracket)
                {
                    // an empty pair; the token after it is skipped
                    r += 2;
                    if (r < n)
                        keep(r++);
                    continue;
                }
                // "( X )" becomes X, which is not scored on this pass either.
                if (r + 2 < n && Tokens.at(r + 2).Kind == TokenKind::CloseBracket)
                {
                    // one token inside: unwrapped, and skipped
                    keep(r + 1);
                    r += 3;
                    continue;
                }
                ++depth;
            }
            else if (kind == TokenKind::CloseBracket)
                --depth;
            else
            {
                // Brackets lower the score by 100 per level, so a token of kind 30 inside one
                // bracket scores -70 and is chosen before a token of kind 5 outside.
                const int precedence = kind - 100 * depth;
                // With <=, the last of several equal scores wins, so among tokens of the same kind
                // and depth the rightmost is applied first.
                if (precedence <= best)
                {
                    best = precedence;
                    chosen = w;
                }
            }
            keep(r++);
        }
        Tokens.resize(w);
        // Unbalanced brackets fail the whole line and clear it.
        if (depth != 0)
        {
            ReportError(LexerMessages::BracketsError, CurrentLine);
            Tokens.clear();
            return LineOutcome::LineFailed;
        }
        if (Tokens.isEmpty())
            return LineOutcome::LineDone;
        // chosen is an index into the compacted list, so it is valid after the resize above.
        const int outcome = ApplyToken(Tokens, chosen);
        if (outcome != LineOutcome::LineDone)
        {
            Tokens.clear();
            return outcome;
        }
    }
}

int Lexer::ApplyToken(TokenList& Tokens, int Index)
{
    if (Index < 0 || Index >= Tokens.size())
        return LineOutcome::LineFailed;

    const Token& self = Tokens.at(Index);
    const Token& left = Index > 0 ? Tokens.at(Index - 1) : NoToken();
    const Token& right = Index + 1 < Tokens.size() ? Tokens.at(Index + 1) : NoToken();
    const int kind = self.Kind;

    auto threePart = [&]()
    {
        ReportError(WrongTypes + left.Text + self.Text + right.Text, CurrentLine);
        return LineOutcome::LineFailed;
    };
    auto twoPart = [&]()
    {
        ReportError(WrongTypes + self.Text + right.Text, CurrentLine);
        return LineOutcome::LineFailed;
    };
    // Replaces the left neighbour by a result and drops the operator and
    // the right neighbour.
    auto reduce = [&](int resultKind, const QString& text)
    {
        Token& target = Tokens[Index - 1];
        target.Kind = resultKind;
        target.Text = text;
        // Removes the operator and its right operand, leaving the result where the left operand
        // stood.
        Tokens.remove(Index, 2);
        return LineOutcome::LineDone;
    };
    auto truth = [](bool b) { return b ? 1000 : 0; };

    switch (kind)
    {
    case TokenKind::Rand:
    {
        if (!IsValue(right.Kind))
            return twoPart();
        // Only the whole part counts: RAND 6 gives 6000 thousandths, so n is 6 and the draw is 0
        // to 5, stored as 0 to 5000.
        const int n = TokenValue(right) / 1000;
        if (n < 1)
            return twoPart(); // no number below 0 or 1 to draw from
        const quint32 r = QRandomGenerator::global()->generate();
        Token& target = Tokens[Index + 1];
        target.Kind = TokenKind::Number;
        // The drawn number replaces the argument, and RAND itself is removed on the next line.
        target.Text = FormatValue(static_cast<int>(r % static_cast<quint32>(n)) * 1000);
        Tokens.remove(Index);
        return LineOutcome::LineDone;
    }
    case TokenKind::Mul:
    case TokenKind::Div:
    case TokenKind::Plus:
    case TokenKind::Minus:
    {
        if (IsValue(left.Kind) && IsValue(right.Kind))
        {
            const int a = TokenValue(left);
            const int b = TokenValue(right);
            int result;
            if (kind == TokenKind::Mul)
                result = MulFixed(a, b);
            else if (kind == TokenKind::Div)
                result = DivFixed(a, b);
            else if (kind == TokenKind::Plus)
                result = Wrap(static_cast<int64_t>(a) + b);
            else
                result = Wrap(static_cast<int64_t>(a) - b);
            return reduce(TokenKind::Number, FormatValue(result));
        }
        if (kind == TokenKind::Plus)
        {
            const bool leftOk = left.Kind == TokenKind::String || IsValue(left.Kind);
            const bool rightOk = right.Kind == TokenKind::String || IsValue(right.Kind);
            // Plus joins text when at least one side is a string; a number is formatted first, so
            // "Score " + 1.5 gives "Score 1.500".
            if (leftOk && rightOk && (left.Kind == TokenKind::String || right.Kind == TokenKind::String))
            {
                const QString l = left.Kind == TokenKind::String ? left.Text : FormatValue(TokenValue(left));
                const QString r =
                    right.Kind == TokenKind::String ? right.Text : FormatValue(TokenValue(right));
                return reduce(TokenKind::String, l + r);
            }
            return threePart();
        }
        if (kind == TokenKind::Minus)
        {
            // Minus with no value on its left is a negation, as in X = - 5. The minus token
            // becomes the number and its operand is removed.
            if (!IsValue(left.Kind) && IsValue(right.Kind))
            {
                const int value = Wrap(-static_cast<int64_t>(TokenValue(right)));
                Token& target = Tokens[Index];
                target.Kind = TokenKind::Number;
                target.Text = FormatValue(value);
                Tokens.remove(Index + 1);
                return LineOutcome::LineDone;
            }
            return twoPart();
        }
        // Reaching this point means a '*' or '/' is missing a value on one side; it fails without
        // reporting an error.
        return LineOutcome::LineFailed; // '*' and '/' next to a non-value
    }
    case TokenKind::Less:
    case TokenKind::GreaterEqual:
    case TokenKind::LessEqual:
    case TokenKind::Greater:
    case TokenKind::Equal:
    case TokenKind::NotEqual:
    case TokenKind::And:
    case TokenKind::Or:
    {
        if (!IsValue(left.Kind) || !IsValue(right.Kind))
            return threePart();
        const int a = TokenValue(left);
        const int b = TokenValue(right);
        bool holds = false;
        switch (kind)
        {
        case TokenKind::Less:
            holds = a < b;
            break;
        case TokenKind::GreaterEqual:
            holds = a >= b;
            break;
        case TokenKind::LessEqual:
            holds = a <= b;
            break;
        case TokenKind::Greater:
            holds = a > b;
            break;
        case TokenKind::Equal:
            holds = a == b;
            break;
        case TokenKind::NotEqual:
            holds = a != b;
            break;
        case TokenKind::And:
            holds = a != 0 && b != 0;
            break;
        default:
            holds = a != 0 || b != 0;
            break;
        }
        // Comparisons and logic give 1000 for true and 0 for false, which is 1 and 0 in
        // thousandths.
        return reduce(TokenKind::Number, FormatValue(truth(holds)));
    }
    case TokenKind::Assign:
    case TokenKind::AddAssign:
    case TokenKind::SubAssign:
    case TokenKind::MulAssign:
    case TokenKind::DivAssign:
    {
        if (left.Kind != TokenKind::Variable || !IsValue(right.Kind))
            return threePart();
        const QString name = left.Text;
        // The variable's current value is the base for the compound operators; assigning to an
        // unknown name reads whatever TokenValue gives for it.
        const int current = TokenValue(left);
        const int value = TokenValue(right);
        int result;
        switch (kind)
        {
        case TokenKind::Assign:
            result = value;
            break;
        case TokenKind::AddAssign:
            result = Wrap(static_cast<int64_t>(current) + value);
            break;
        case TokenKind::SubAssign:
            result = Wrap(static_cast<int64_t>(current) - value);
            break;
        case TokenKind::MulAssign:
            result = MulFixed(current, value);
            break;
        default:
            result = DivFixed(current, value);
            break;
        }
        Variables::Set(name, result);
        // Removing the operator and the right value leaves the variable token, which a later pass
        // removes as a plain value.
        Tokens.remove(Index, 2); // the variable stays and vanishes later
        emit VariableChanged(name);
        return LineOutcome::LineDone;
    }
    case TokenKind::Variable:
        // A variable picked on its own is created with value 0 if it does not exist yet, then
        // dropped.
        if (!Variables::Contains(self.Text))
            Variables::Set(self.Text, 0);
        Tokens.remove(Index);
        return LineOutcome::LineDone;
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Marker:
    case TokenKind::Comment:
        Tokens.remove(Index);
        return LineOutcome::LineDone;
    case TokenKind::If:
    case TokenKind::While:
    {
        // IF and WHILE must lead the line, with no real token on their left, and be followed by a
        // value; any nonzero value counts as true.
        if (left.Kind != TokenKind::None || !IsValue(right.Kind))
            return threePart();
        const bool holds = TokenValue(right) != 0;
        if (kind == TokenKind::If)
            return holds ? LineOutcome::IfTrue : LineOutcome::IfFalse;
        return holds ? LineOutcome::WhileTrue : LineOutcome::WhileFalse;
    }
    case TokenKind::Else:
    case TokenKind::EndIf:
    case TokenKind::EndWhile:
    case TokenKind::Break:
        // These keywords must stand alone on their line; anything beside them fails without a
        // message.
        if (left.Kind != TokenKind::None || right.Kind != TokenKind::None)
            return LineOutcome::LineFailed;
        if (kind == TokenKind::Else)
            return LineOutcome::ElseReached;
        if (kind == TokenKind::EndIf)
            return LineOutcome::EndIfReached;
        if (kind == TokenKind::EndWhile)
            return LineOutcome::EndWhileReached;
        return LineOutcome::BreakReached;
    case TokenKind::Goto:
        if (left.Kind != TokenKind::None || right.Kind != TokenKind::Marker)
            return threePart();
        // The stepper reads GotoMarker after the GotoRequested outcome to find the target line.
        GotoMarker = right.Text;
        return LineOutcome::GotoRequested;
    case TokenKind::Print:
    {
        QString argument;
        // A value is printed in its formatted text, so PRINT 2 sends "2" and PRINT 0.05 sends
        // "0.050".
        if (IsValue(right.Kind))
            argument = FormatValue(TokenValue(right));
        else if (right.Kind == TokenKind::String)
            argument = right.Text;
        else
            return twoPart();
        Tokens.remove(Index, 2);
        emit CommandParsed(QStringLiteral("PRINT"), argument);
        return LineOutcome::LineDone;
    }
    case TokenKind::OpenScore:
    case TokenKind::OpenDecal:
    case TokenKind::Open:
    case TokenKind::Sound:
    {
        // These commands take only a string argument; anything else fails without a message.
        if (right.Kind != TokenKind::String)
            return LineOutcome::LineFailed;
        const QString argument = right.Text;
        Tokens.remove(Index, 2);
        emit CommandParsed(CommandName(kind), argument);
        return LineOutcome::LineDone;
    }
    case TokenKind::Wait:
    {
        if (!IsValue(right.Kind))
            return twoPart();
        // The value in thousandths is used as milliseconds, so WAIT 1.5 sets 1500 ms.
        WaitTime = static_cast<float>(TokenValue(right));
        Tokens.remove(Index, 2);
        // A zero or negative wait continues at once instead of starting a wait.
        return WaitTime > 0 ? LineOutcome::WaitStarted : LineOutcome::LineDone;
    }
    default:
        // Kinds without a case here are reported with no line number (-1).
        ReportError(QStringLiteral("Unknown Token: ") + self.Text, -1);
        return LineOutcome::LineFailed;
    }
}
