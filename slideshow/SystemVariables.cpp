/*
 * Defines the system variable names and the key table, which is built once on first use. It also
 * provides the name lists grouped by kind and converts between whole units and the thousandths
 * held in the variable store. Readers and writers in the player go through ReadWhole and
 * WriteWhole, so scaling and wrapping stay in one place.
 */
#include "SystemVariables.h"

#include "KeyState.h"
#include "ScriptArithmetic.h"
#include "Variables.h"

const QString SystemVariables::RunTime = QStringLiteral("$RUNTIME");
const QString SystemVariables::ImgWidth = QStringLiteral("$IMG_WIDTH");
const QString SystemVariables::ImgHeight = QStringLiteral("$IMG_HEIGHT");
const QString SystemVariables::ImgX = QStringLiteral("$IMG_X");
const QString SystemVariables::ImgY = QStringLiteral("$IMG_Y");
const QString SystemVariables::ScreenWidth = QStringLiteral("$SCREEN_WIDTH");
const QString SystemVariables::ScreenHeight = QStringLiteral("$SCREEN_HEIGHT");
const QString SystemVariables::Version = QStringLiteral("$VERSION");

const QString SystemVariables::TextX = QStringLiteral("$TEXT_X");
const QString SystemVariables::TextY = QStringLiteral("$TEXT_Y");
const QString SystemVariables::TextSize = QStringLiteral("$TEXT_SIZE");
const QString SystemVariables::TextRed = QStringLiteral("$TEXT_RED");
const QString SystemVariables::TextGreen = QStringLiteral("$TEXT_GREEN");
const QString SystemVariables::TextBlue = QStringLiteral("$TEXT_BLUE");
const QString SystemVariables::TextWidth = QStringLiteral("$TEXT_WIDTH");
const QString SystemVariables::TextHeight = QStringLiteral("$TEXT_HEIGHT");

const QString SystemVariables::DecalX = QStringLiteral("$DECAL_X");
const QString SystemVariables::DecalY = QStringLiteral("$DECAL_Y");
const QString SystemVariables::DecalWidth = QStringLiteral("$DECAL_WIDTH");
const QString SystemVariables::DecalHeight = QStringLiteral("$DECAL_HEIGHT");
// No other name here begins with this prefix, so a startsWith test picks out exactly the four
// decal names.
const QString SystemVariables::DecalPrefix = QStringLiteral("$DECAL_");

const QString SystemVariables::ShotCount = QStringLiteral("$SHOT_COUNT");
const QString SystemVariables::HitTime = QStringLiteral("$HIT_TIME");
const QString SystemVariables::HitRed = QStringLiteral("$HIT_RED");
const QString SystemVariables::HitGreen = QStringLiteral("$HIT_GREEN");
const QString SystemVariables::HitBlue = QStringLiteral("$HIT_BLUE");
const QString SystemVariables::HitX = QStringLiteral("$HIT_X");
const QString SystemVariables::HitY = QStringLiteral("$HIT_Y");
const QString SystemVariables::HitScoreRed = QStringLiteral("$HIT_SCORE_RED");
const QString SystemVariables::HitScoreGreen = QStringLiteral("$HIT_SCORE_GREEN");
const QString SystemVariables::HitScoreBlue = QStringLiteral("$HIT_SCORE_BLUE");

const QVector<SystemVariables::KeyVariable>& SystemVariables::Keys()
{
    // A function-local static: the lambda runs once, on the first call, and yields 49 rows (26
    // letters, 10 digits, 12 function keys, Enter).
    static const QVector<KeyVariable> Table = []()
    {
        const QString Prefix = QStringLiteral("$KEY_");
        QVector<KeyVariable> Rows;
        for (int i = 0; i < 26; ++i)
            Rows.append({Prefix + QChar('A' + i), KeyState::VkA + i});
        for (int i = 0; i < 10; ++i)
            Rows.append({Prefix + QChar('0' + i), KeyState::Vk0 + i});
        for (int i = 0; i < 12; ++i)
            Rows.append({Prefix + QLatin1Char('F') + QString::number(i + 1), KeyState::VkF1 + i});
        Rows.append({Prefix + QStringLiteral("ENTER"), KeyState::VkReturn});
        return Rows;
    }();
    return Table;
}

QStringList SystemVariables::KeyNames()
{
    QStringList Names;
    // Follows the order of Keys(), so hosts list the keys in the order they are sampled.
    for (const KeyVariable& Key : Keys())
        Names << Key.Name;
    return Names;
}

QStringList SystemVariables::GeneralNames()
{
    // Each call builds a new list, in the same order as the header declares the names.
    return {RunTime, ImgWidth, ImgHeight, ImgX, ImgY, ScreenWidth, ScreenHeight, Version};
}

QStringList SystemVariables::TextNames()
{
    return {TextX, TextY, TextSize, TextRed, TextGreen, TextBlue, TextWidth, TextHeight};
}

QStringList SystemVariables::DecalNames()
{
    return {DecalX, DecalY, DecalWidth, DecalHeight};
}

QStringList SystemVariables::HitNames()
{
    return {ShotCount, HitTime, HitRed,      HitGreen,      HitBlue,
            HitX,      HitY,    HitScoreRed, HitScoreGreen, HitScoreBlue};
}

int SystemVariables::ReadWhole(const QString& Name)
{
    // Integer division truncates toward zero: 2500 reads as 2 and -2500 as -2.
    return Variables::Value(Name) / 1000;
}

void SystemVariables::WriteWhole(const QString& Name, int Value)
{
    // Widening before multiplying keeps a value like 3,000,000 from overflowing int
    // (3,000,000,000) before Wrap applies the script's wrapping.
    Variables::Set(Name, ScriptArithmetic::Wrap(qint64(Value) * 1000));
}
