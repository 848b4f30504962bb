#include "player/GrabFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

GrabFolder::GrabFolder(const QString& pathTemplate) : Dir(pathTemplate) {}

std::shared_ptr<GrabFolder> GrabFolder::Shared(QString* error)
{
    static QMutex guard;
    static std::weak_ptr<GrabFolder> current;
    QMutexLocker lock(&guard);
    if (std::shared_ptr<GrabFolder> folder = current.lock())
        return folder;
    // The temp location is looked up each time: a folder that could not be made earlier may be
    // possible now. Where it does not exist the lookup gives an empty path, which would put the
    // folder into the working directory.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
    {
        if (error)
            *error = QStringLiteral("the temp location %1 is no folder")
                         .arg(QDir::toNativeSeparators(temp.isEmpty() ? QFile::decodeName(qgetenv("TMPDIR"))
                                                                      : temp));
        return nullptr;
    }
    const QString program = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("station")
                                : QCoreApplication::applicationName();
    std::shared_ptr<GrabFolder> folder(
        new GrabFolder(QDir(temp).filePath(program + QStringLiteral("-grabs-XXXXXX"))));
    if (!folder->Dir.isValid())
    {
        if (error)
            *error = QStringLiteral("no folder can be made in %1 (%2)")
                         .arg(QDir::toNativeSeparators(temp), folder->Dir.errorString());
        return nullptr;
    }
    current = folder;
    return folder;
}

QString GrabFolder::NewFilePath()
{
    return Dir.filePath(QStringLiteral("hit-%1").arg(++Files, 6, 10, QLatin1Char('0')));
}
