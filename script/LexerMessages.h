#pragma once

#include <QString>

// Error texts the engine reports from more than one place.
namespace LexerMessages
{
inline const QString BracketsError = QStringLiteral("Number Of Brackets");
inline const QString TooManyTokens = QStringLiteral("Too Many Tokens");
} // namespace LexerMessages
