#include "TargetDistances.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include <limits>

int TargetDistances::Load(const QString& folder)
{
    Distances.clear();
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    // Plain files only: a pipe or device that matches the name would block the read.
    const QStringList files =
        dir.entryList({QStringLiteral("TargetDistances.*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    int lines = 0;
    for (const QString& file : files)
        lines += LoadFile(dir.filePath(file));
    return lines;
}

int TargetDistances::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;

    int valid = 0;
    qint64 read = 0;
    bool overlong = false; // inside a line that is already known to be too long
    QByteArray buffer(MaxLineBytes + 2, Qt::Uninitialized);
    while (read < MaxFileBytes)
    {
        const qint64 n = file.readLine(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        read += n;
        const bool complete = buffer[int(n) - 1] == '\n' || file.atEnd();
        if (overlong || !complete)
        {
            // Drop the rest of a line that did not fit, piece by piece, without collecting it.
            overlong = !complete;
            continue;
        }
        if (const auto entry = ParseLine(DecodeLine(QByteArray::fromRawData(buffer.constData(), int(n)))))
        {
            Distances.insert(entry->first, entry->second);
            ++valid;
        }
    }
    return valid;
}

QString TargetDistances::DecodeLine(const QByteArray& bytes)
{
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    // Where the system's own 8-bit encoding is UTF-8 too, such a file was written on a Windows
    // machine: read it in that machine's Western encoding.
    QTextCodec* local = QTextCodec::codecForLocale();
    if (local == utf8)
    {
        static QTextCodec* const western = QTextCodec::codecForName("Windows-1252");
        if (western)
            return western->toUnicode(bytes);
        return QString::fromLatin1(bytes);
    }
    return local->toUnicode(bytes);
}

std::optional<std::pair<QString, int>> TargetDistances::ParseLine(const QString& line)
{
    QString text = line;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.startsWith(QChar(0xFEFF))) // a byte-order mark opening the file
        text.remove(0, 1);

    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;

    const QString name = parts[0].simplified();
    if (name.isEmpty())
        return std::nullopt;
    for (const QChar c : name)
    {
        // Binary bytes and control characters make no file name.
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return std::nullopt;
    }

    const QString value = parts[1].trimmed();
    // A distance behind the shooter means nothing; the minus would otherwise just be dropped.
    if (value.startsWith(QLatin1Char('-')))
        return std::nullopt;
    qint64 metres = 0;
    for (const QChar c : value)
    {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        metres = metres * 10 + (c.unicode() - '0');
        if (metres > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return std::make_pair(name, int(metres));
}
