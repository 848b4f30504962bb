/*
 * Loads a library by trying the file in the given folder first, then the bare name, and collects
 * each failure message.
 */
#include "LibraryBinding.h"

#include <QCoreApplication>
#include <QDir>

namespace LibraryBinding
{
std::unique_ptr<QLibrary> Open(const char* baseName, const QString& dir, QString* error)
{
    const QString folder = dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
    QStringList tried;
    // The bare name lets QLibrary search the system's library path.
    for (const QString& name : {QDir(folder).filePath(baseName), QString(baseName)})
    {
        auto library = std::make_unique<QLibrary>(name);
        if (library->load())
            return library;
        tried << library->errorString();
    }
    *error = tried.join("; ");
    return nullptr;
}
} // namespace LibraryBinding
