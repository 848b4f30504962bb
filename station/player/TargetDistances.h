#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

class QByteArray;

// Distances (whole metres) from the shooter to the target of each media file of one folder, read
// from the folder's "TargetDistances.*" files: one line per file, "name | distance".
class TargetDistances
{
public:
    // Lines longer than this are not distance lines; they are skipped without being held whole.
    static constexpr int MaxLineBytes = 4096;
    // Reading stops after this much of a file: a real distances file is far smaller, and a large
    // file that merely matches the name must not stall the window.
    static constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;

    // Empties the map, then reads every "TargetDistances.*" file of the folder in name order
    // (ignoring case); a later line or file overrides an earlier one. Files that cannot be opened
    // and lines that are not valid are skipped. Returns the number of valid lines read.
    int Load(const QString& folder);

    // One line: the name (white space trimmed, inner runs made one blank) and the distance, the
    // digits of the part after the bar (none: 0). Empty for a line without exactly one bar, with an
    // empty name or one holding control characters, with a negative distance or one too large to
    // hold.
    static std::optional<std::pair<QString, int>> ParseLine(const QString& line);

    // The line's bytes as text: UTF-8 when they are valid UTF-8, else the system's 8-bit encoding.
    static QString DecodeLine(const QByteArray& bytes);

    void Clear() { Distances.clear(); }
    void Insert(const QString& name, int metres) { Distances.insert(name, metres); }
    bool Contains(const QString& name) const { return Distances.contains(name); }
    // The distance of a file name (with suffix, case-sensitive); fallback when it has none.
    int Value(const QString& name, int fallback = 0) const { return Distances.value(name, fallback); }
    int Count() const { return Distances.size(); }

private:
    int LoadFile(const QString& path);

    QHash<QString, int> Distances;
};
