#include "Lexer.h"

#include "TokenDefs.h"
#include "TokenMatcher.h"
#include "Variables.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
const QString WrongTypes = QStringLiteral("Wrong Paramters Types: ");
const QString BracketsError = QStringLiteral("Number Of Brackets");

// Values wrap as 32-bit two's complement instead of overflowing.
int Wrap(int64_t v)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

bool IsValue(int kind)
{
    return kind == TokenKind::Number || kind == TokenKind::Variable;
}

const Token& NoToken()
{
    static const Token none;
    return none;
}

// The compiled form of every TokenDefs row, refreshed when a row's pattern
// changed, so a line costs no pattern compilation.
const std::vector<TokenMatcher>& Matchers()
{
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
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
        {
            ++i;
            continue;
        }
        text[i] = QChar(QChar::ReplacementCharacter);
    }
}

// The trimmed extent of a line, without copying it.
QStringView Trimmed(const QString& line)
{
    int begin = 0;
    int end = line.size();
    while (begin < end && line.at(begin).isSpace())
        ++begin;
    while (end > begin && line.at(end - 1).isSpace())
        --end;
    return QStringView(line).mid(begin, end - begin);
}

// Reads a run of decimal digits modulo 2^32; false if it is empty or holds
// anything else.
bool ReadDigits(QStringView digits, uint32_t* value)
{
    if (digits.isEmpty())
        return false;
    uint32_t v = 0;
    for (const QChar c : digits)
    {
        const ushort u = c.unicode();
        if (u < '0' || u > '9')
            return false;
        v = v * 10u + (u - '0');
    }
    *value = v;
    return true;
}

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

Lexer::Lexer(QObject* parent) : QObject(parent)
{
    TokenDefs::Rebuild();
}

Lexer::~Lexer() = default;

bool Lexer::Load(const QString& Script)
{
    Lines = Script.split(QLatin1Char('\n'));
    LineCount = Lines.size();
    TokenLines.clear();
    TokenLines.reserve(LineCount);
    Matchers(); // compile once for the whole script
    bool ok = true;
    for (int i = 0; i < LineCount; ++i)
    {
        CurrentLine = i;
        bool lineOk = true;
        TokenLines.append(Tokenize(Lines.at(i), &lineOk));
        ok = ok && lineOk;
    }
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
            std::fill(data + at, data + at + length, QLatin1Char(' '));
            from = at + length;
        }
    }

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
            if (--depth < 0)
                belowZero = true;
        }
        else if (t.Kind == TokenKind::String)
        {
            t.Text = t.Text.mid(1, t.Text.size() - 2);
            t.Text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        }
    }
    if (depth != 0 || belowZero)
    {
        ReportError(BracketsError, CurrentLine);
        if (Ok)
            *Ok = false;
    }
    if (tokens.size() > MaxLineTokens)
    {
        ReportError(QStringLiteral("Too Many Tokens"), CurrentLine);
        if (Ok)
            *Ok = false;
    }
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

int Lexer::EvaluateLine(TokenList& Tokens)
{
    // The scan below is repeated once per applied token; bounding the token
    // count keeps absurd lines from stalling the caller.
    if (Tokens.size() > MaxLineTokens)
    {
        ReportError(QStringLiteral("Too Many Tokens"), CurrentLine);
        Tokens.clear();
        return LineOutcome::LineFailed;
    }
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
                if (r + 1 < n && Tokens.at(r + 1).Kind == TokenKind::CloseBracket)
                {
                    // an empty pair; the token after it is skipped
                    r += 2;
                    if (r < n)
                        keep(r++);
                    continue;
                }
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
                const int precedence = kind - 100 * depth;
                if (precedence <= best)
                {
                    best = precedence;
                    chosen = w;
                }
            }
            keep(r++);
        }
        Tokens.resize(w);
        if (depth != 0)
        {
            ReportError(BracketsError, CurrentLine);
            Tokens.clear();
            return LineOutcome::LineFailed;
        }
        if (Tokens.isEmpty())
            return LineOutcome::LineDone;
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
        const int n = TokenValue(right) / 1000;
        if (n < 1)
            return twoPart(); // no number below 0 or 1 to draw from
        const quint32 r = QRandomGenerator::global()->generate();
        Token& target = Tokens[Index + 1];
        target.Kind = TokenKind::Number;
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
        Tokens.remove(Index, 2); // the variable stays and vanishes later
        emit VariableChanged(name);
        return LineOutcome::LineDone;
    }
    case TokenKind::Variable:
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
        GotoMarker = right.Text;
        return LineOutcome::GotoRequested;
    case TokenKind::Print:
    {
        QString argument;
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
        WaitTime = static_cast<float>(TokenValue(right));
        Tokens.remove(Index, 2);
        return WaitTime > 0 ? LineOutcome::WaitStarted : LineOutcome::LineDone;
    }
    default:
        ReportError(QStringLiteral("Unknown Token: ") + self.Text, -1);
        return LineOutcome::LineFailed;
    }
}

int Lexer::Step()
{
    if (CurrentLine < 0)
        return 0;
    if (CurrentLine >= LineCount)
    {
        CurrentLine = -1;
        return 0;
    }

    const int line = CurrentLine;
    TokenList tokens = line < TokenLines.size() ? TokenLines.at(line) : TokenList();
    const int outcome = EvaluateLine(tokens);

    // A host reacting to a command may have stopped the run or loaded
    // another script; its decision stands.
    if (CurrentLine != line)
        return 0;

    int result = 0;
    switch (outcome)
    {
    case LineOutcome::LineDone:
    case LineOutcome::IfTrue:
    case LineOutcome::EndIfReached:
    case LineOutcome::WhileTrue:
        CurrentLine = line + 1;
        break;
    case LineOutcome::IfFalse:
        CurrentLine =
            FindBlockLine(QStringLiteral("ELSE"), QStringLiteral("IF"), QStringLiteral("ENDIF"), 1) + 1;
        break;
    case LineOutcome::ElseReached:
        CurrentLine =
            FindBlockLine(QStringLiteral("ENDIF"), QStringLiteral("IF"), QStringLiteral("ENDIF"), 1) + 1;
        break;
    case LineOutcome::WhileFalse:
    case LineOutcome::BreakReached:
        CurrentLine = FindBlockLine(QStringLiteral("ENDWHILE"), QStringLiteral("WHILE"),
                                    QStringLiteral("ENDWHILE"), 1) +
                      1;
        break;
    case LineOutcome::EndWhileReached:
        CurrentLine =
            FindBlockLine(QStringLiteral("WHILE"), QStringLiteral("ENDWHILE"), QStringLiteral("WHILE"), -1);
        result = 10;
        break;
    case LineOutcome::WaitStarted:
        CurrentLine = line + 1;
        // WAIT values fit an int except the float rounding of the very largest
        result = WaitTime >= 2147483520.0f ? INT_MAX : static_cast<int>(WaitTime);
        break;
    case LineOutcome::GotoRequested:
    {
        const int target = FindMarkerLine(GotoMarker);
        if (target < 0)
        {
            ReportError(QStringLiteral("Marker not Found: \"") + GotoMarker + QLatin1Char('"'), line);
            return -1;
        }
        CurrentLine = target + 1;
        result = 10;
        break;
    }
    default: // LineFailed
        qDebug().noquote() << "Error:" << (line < Lines.size() ? Lines.at(line) : QString());
        return -1;
    }
    if (CurrentLine >= LineCount)
        CurrentLine = -1;
    return result;
}

int Lexer::Run()
{
    while (CurrentLine >= 0)
    {
        const int result = Step();
        if (result != 0)
            return result;
    }
    return 0;
}

int Lexer::FindBlockLine(const QString& Target, const QString& Open, const QString& Close, int Step)
{
    if (Step == 0)
        return LineCount;
    const int count = std::min(LineCount, static_cast<int>(Lines.size()));
    int depth = 0;
    for (int index = CurrentLine + Step; index >= 0 && index < count; index += Step)
    {
        const QStringView t = Trimmed(Lines.at(index));
        if (depth == 0 && t.startsWith(Target))
            return index;
        if (t.startsWith(Open))
            ++depth;
        if (t.startsWith(Close))
        {
            if (--depth == -1)
                return index;
        }
    }
    return LineCount;
}

int Lexer::FindMarkerLine(const QString& Marker) const
{
    for (int index = 0; index < Lines.size(); ++index)
    {
        const QStringView t = Trimmed(Lines.at(index));
        if (!t.startsWith(Marker))
            continue;
        if (t.size() <= Marker.size())
            return index;
        const QChar next = t.at(Marker.size());
        if (next == QLatin1Char('#') || next == QLatin1Char(' '))
            return index;
    }
    return -1;
}

int Lexer::TokenValue(const Token& T)
{
    if (T.Kind == TokenKind::Variable)
        return Variables::Value(T.Text);
    if (T.Kind != TokenKind::Number)
    {
        qDebug().noquote() << "Error No Value in:" << T.Text;
        return 0;
    }

    QStringView text(T.Text);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')))
    {
        negative = true;
        text = text.mid(1);
    }
    // A comma is a decimal point, too.
    int point = -1;
    for (int i = 0; i < text.size(); ++i)
    {
        if (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(','))
        {
            point = i;
            break;
        }
    }
    const QStringView whole = point < 0 ? text : text.left(point);
    uint32_t wholeValue = 0;
    if (!ReadDigits(whole, &wholeValue))
        wholeValue = 0;
    uint32_t value = wholeValue * 1000u; // beyond the range it wraps
    if (point >= 0)
    {
        QStringView fraction = text.mid(point + 1);
        for (int i = 0; i < fraction.size(); ++i)
        {
            if (fraction.at(i) == QLatin1Char('.') || fraction.at(i) == QLatin1Char(','))
            {
                fraction = fraction.left(i);
                break;
            }
        }
        // Padded with zeros or cut to exactly three digits, then read.
        uint32_t digits = 0;
        if (fraction.isEmpty() || ReadDigits(fraction.left(3), &digits))
        {
            for (int i = fraction.size(); i < 3; ++i)
                digits *= 10u;
            value += digits;
        }
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

QString Lexer::FormatValue(int Value)
{
    const bool negative = Value < 0;
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    const uint32_t fraction = magnitude % 1000u;
    if (fraction != 0)
    {
        *--p = static_cast<char>('0' + fraction % 10u);
        *--p = static_cast<char>('0' + fraction / 10u % 10u);
        *--p = static_cast<char>('0' + fraction / 100u);
        *--p = '.';
    }
    uint32_t whole = magnitude / 1000u;
    do
    {
        *--p = static_cast<char>('0' + whole % 10u);
        whole /= 10u;
    } while (whole != 0);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, static_cast<int>(end - p));
}

int Lexer::MulFixed(int A, int B)
{
    const int64_t a = A < 0 ? -static_cast<int64_t>(A) : A;
    const int64_t b = B < 0 ? -static_cast<int64_t>(B) : B;
    int64_t magnitude = (a * b + 500) / 1000;
    if ((A < 0) != (B < 0))
        magnitude = -magnitude;
    return static_cast<int>(std::clamp<int64_t>(magnitude, -2000000000, 2000000000));
}

int Lexer::DivFixed(int A, int B)
{
    if (B == 0)
        return A >= 0 ? 2000000000 : -2000000000;
    const int64_t a = A < 0 ? -static_cast<int64_t>(A) : A;
    const int64_t b = B < 0 ? -static_cast<int64_t>(B) : B;
    int64_t magnitude = (a * 1000 + b / 2) / b;
    if ((A < 0) != (B < 0))
        magnitude = -magnitude;
    return Wrap(magnitude);
}
