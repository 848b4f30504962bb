/*
 * Loads a script file as UTF-8 text that ends at the first NUL byte, and reports failures through
 * the error string instead of the text.
 */
#include "ScriptFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool ScriptFile::Read(const QString& path, QString* text, QString* error)
{
    QFile file(path);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read)
    {
        bytes = file.readAll();
        // A failed readAll shows only in file.error(), so a read that fails after opening still
        // returns false.
        read = file.error() == QFileDevice::NoError;
    }
    if (!read)
    {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Anything from the first NUL onward is dropped before decoding; without a NUL the whole file
    // is kept.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    *text = QString::fromUtf8(bytes);
    return true;
}
