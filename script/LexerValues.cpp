/*
 * Converts between script number text and fixed-point ints that hold thousandths, so 1 is stored
 * as 1000. TokenValue reads Number tokens, or a variable's stored value, into this form, and
 * FormatValue writes it back as text. MulFixed and DivFixed multiply and divide two such values,
 * computing in 64 bits and rounding to the nearest thousandth.
 */
#include "Lexer.h"

#include "ScriptArithmetic.h"
#include "Variables.h"

#include <QDebug>
#include <QStringView>

#include <algorithm>
#include <cstdint>

namespace
{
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
        // Unsigned arithmetic wraps instead of overflowing.
        v = v * 10u + (u - '0');
    }
    *value = v;
    return true;
}
} // namespace

int Lexer::TokenValue(const Token& T)
{
    if (T.Kind == TokenKind::Variable)
        return Variables::Value(T.Text);
    if (T.Kind != TokenKind::Number)
    {
        qDebug().noquote() << "Error No Value in:" << T.Text;
        return 0;
    }

    // Example: "-12,5" gives a whole part of 12, so 12000. The fraction "5" is padded to 500,
    // giving 12500, and the sign makes it -12500.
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
    // A whole part that is empty or not all digits counts as 0, so ".5" reads as 500.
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
                // A second decimal point ends the fraction, so "1.2.3" reads as 1.200.
                fraction = fraction.left(i);
                break;
            }
        }
        // Padded with zeros or cut to exactly three digits, then read.
        uint32_t digits = 0;
        // An empty fraction, as in "5.", adds nothing. A fraction that is not all digits is
        // ignored. Only three digits are read, so "1.2345" gives 1234 with no rounding.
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
    // The magnitude is taken in unsigned arithmetic, so INT_MIN has one too.
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    const uint32_t fraction = magnitude % 1000u;
    // The fraction is printed only when it is nonzero, always with three digits: 12500 gives
    // "12.500", and 12000 gives "12".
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
    // The product of two 32-bit magnitudes fits in 64 bits. Adding 500 rounds half away from zero:
    // 1500 * 2500 gives 3750, which is 3.750.
    int64_t magnitude = (a * b + 500) / 1000;
    if ((A < 0) != (B < 0))
        magnitude = -magnitude;
    return static_cast<int>(std::clamp<int64_t>(magnitude, -2000000000, 2000000000));
}

int Lexer::DivFixed(int A, int B)
{
    // Division by zero gives the same value that MulFixed clamps to, with the sign of A; 0 counts
    // as positive.
    if (B == 0)
        return A >= 0 ? 2000000000 : -2000000000;
    const int64_t a = A < 0 ? -static_cast<int64_t>(A) : A;
    const int64_t b = B < 0 ? -static_cast<int64_t>(B) : B;
    // The dividend is scaled by 1000 to keep three decimals, and b/2 rounds to nearest: 1000 /
    // 3000 gives (1000000 + 1500) / 3000 = 333.
    int64_t magnitude = (a * 1000 + b / 2) / b;
    if ((A < 0) != (B < 0))
        magnitude = -magnitude;
    return ScriptArithmetic::Wrap(magnitude);
}
