#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The system variables: the fixed names, all beginning with '$', through
// which a running script sees the keys, the time, the shown picture, its
// text and decal and the shots. The player writes them straight into the
// script's variable store.
class SystemVariables
{
public:
    SystemVariables() = delete;

    // A $KEY_ variable and the virtual-key code (KeyState) it mirrors.
    struct KeyVariable
    {
        QString Name;
        int VirtualKey;
    };
    // Letters, main-keyboard digits, F1 to F12, then Return: the order in
    // which keys are listed and sampled.
    static const QVector<KeyVariable>& Keys();

    // The catalogue, in its order, for hosts that show the variables by kind.
    static QStringList KeyNames();
    static QStringList GeneralNames();
    static QStringList TextNames();
    static QStringList DecalNames();
    static QStringList HitNames();

    // A variable the player reads: whole units, truncated toward zero;
    // absent is 0.
    static int ReadWhole(const QString& Name);
    // Stores whole units as thousandths, wrapping as the script's own
    // arithmetic does (a script may set a counter anywhere).
    static void WriteWhole(const QString& Name, int Value);

    static constexpr int VersionValue = 1210; // 1.21
    static constexpr int DefaultTextSize = 20;

    static const QString RunTime;
    static const QString ImgWidth;
    static const QString ImgHeight;
    static const QString ImgX;
    static const QString ImgY;
    static const QString ScreenWidth;
    static const QString ScreenHeight;
    static const QString Version;

    static const QString TextX;
    static const QString TextY;
    static const QString TextSize;
    static const QString TextRed;
    static const QString TextGreen;
    static const QString TextBlue;
    static const QString TextWidth;
    static const QString TextHeight;

    static const QString DecalX;
    static const QString DecalY;
    static const QString DecalWidth;
    static const QString DecalHeight;
    // Every decal name begins with this; assigning one marks the decal for update.
    static const QString DecalPrefix;

    static const QString ShotCount;
    static const QString HitTime;
    static const QString HitRed;
    static const QString HitGreen;
    static const QString HitBlue;
    static const QString HitX;
    static const QString HitY;
    static const QString HitScoreRed;
    static const QString HitScoreGreen;
    static const QString HitScoreBlue;
};
