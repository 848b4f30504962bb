#include "TokenMatcher.h"

#include <QDebug>

namespace
{
// The string-literal pattern: a quote, any number of (backslash quote) or
// (non-quote), a quote. Matched as written, PCRE keeps one backtracking
// frame per character and gives up (no match) on strings of some ten
// thousand characters. This form finds the same match: up to the first quote
// not preceded by a backslash, or, when there is none, up to the last quote.
const char StringPattern[] = "\"(\\\\\"|[^\"])*\"";
const char StringPatternLinear[] = "\"(?:[^\"]++|(?<=\\\\)\")*+\"|\".*\"";
} // namespace

TokenMatcher::TokenMatcher(const QString& Pattern) : SourcePattern(Pattern)
{
    Literal = LiteralOf(Pattern, &IsLiteral);
    if (IsLiteral)
        return;
    const QString compiled =
        Pattern == QLatin1String(StringPattern) ? QString::fromLatin1(StringPatternLinear) : Pattern;
    // A dot matches every character, as in the classic Qt pattern syntax.
    Regex = QRegularExpression(compiled, QRegularExpression::DotMatchesEverythingOption);
    if (!Regex.isValid())
        qWarning().noquote() << "Invalid token pattern:" << Pattern << Regex.errorString();
    else
        Regex.optimize();
}

bool TokenMatcher::IsValid() const
{
    return IsLiteral || Regex.isValid();
}

int TokenMatcher::Find(const QString& Text, int From, int* Length) const
{
    if (IsLiteral)
    {
        const int at = Text.indexOf(Literal, From);
        *Length = at >= 0 ? Literal.size() : 0;
        return at;
    }
    if (!Regex.isValid() || From > Text.size())
        return -1;
    const QRegularExpressionMatch m = Regex.match(Text, From, QRegularExpression::NormalMatch,
                                                  QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!m.hasMatch())
        return -1;
    *Length = m.capturedLength();
    return m.capturedStart();
}

QString TokenMatcher::LiteralOf(const QString& Pattern, bool* Ok)
{
    static const QString metaCharacters = QStringLiteral("\\^$.|?*+()[]{}");
    QString literal;
    *Ok = false;
    for (int i = 0; i < Pattern.size(); ++i)
    {
        const QChar c = Pattern.at(i);
        if (c == QLatin1Char('\\'))
        {
            // Only an escaped punctuation character is a plain character;
            // escaped letters and digits are classes or references.
            if (i + 1 >= Pattern.size() || Pattern.at(i + 1).isLetterOrNumber())
                return QString();
            literal += Pattern.at(++i);
        }
        else if (metaCharacters.contains(c))
            return QString();
        else
            literal += c;
    }
    *Ok = !literal.isEmpty();
    return *Ok ? literal : QString();
}
