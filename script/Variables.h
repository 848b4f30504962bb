#pragma once

#include <QMap>
#include <QString>

// The script engine's one variable store, shared by every Lexer of the
// process and by its host: name (with its leading '$', case-sensitive) to
// value in thousandths (1.5 is 1500). Touched only by the GUI thread.
class Variables
{
public:
    Variables() = delete;

    // The map itself, for hosts that walk it in name order or write
    // system variables directly.
    static QMap<QString, int>& Store();

    // The value of Name, 0 when absent; never creates an entry.
    static int Value(const QString& Name);
    static bool Contains(const QString& Name);
    // Creates or replaces; emits nothing (hosts write without notification).
    static void Set(const QString& Name, int Value);
    static void Clear();
};
