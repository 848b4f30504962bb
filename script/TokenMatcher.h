#pragma once

#include <QRegularExpression>
#include <QString>

// Finds the matches of one token pattern in a line, compiled once.
// Plain literal patterns (keywords, operators) are searched as text, which
// is much cheaper than a regular-expression match and finds the same
// places. Lines handed to Find must not contain unpaired surrogates: the
// subject is not re-validated on every call, so that many matches in one
// long line stay linear.
class TokenMatcher
{
public:
    explicit TokenMatcher(const QString& Pattern);

    const QString& Pattern() const { return SourcePattern; }
    bool IsValid() const;

    // Start of the first match at or after From, or -1; its length in *Length.
    int Find(const QString& Text, int From, int* Length) const;

    // The literal text a pattern stands for, when it uses no regular
    // expression feature; sets *Ok accordingly.
    static QString LiteralOf(const QString& Pattern, bool* Ok);

private:
    QString SourcePattern;
    QString Literal;
    bool IsLiteral = false;
    QRegularExpression Regex;
};
