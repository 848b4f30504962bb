#include "player/GrabFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace
{
const char* const LockName = ".in-use";

QString ProgramName()
{
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("station")
                                                         : QCoreApplication::applicationName();
}
} // namespace

GrabFolder::GrabFolder(const QString& pathTemplate) : Dir(pathTemplate)
{
    if (!Dir.isValid())
        return;
    Lock = std::make_unique<QLockFile>(Dir.filePath(QString::fromLatin1(LockName)));
    // Without the lock (a full disk) the folder still serves; only a second start of the program
    // while this one runs would then take it for abandoned, and the hits would lose their grabs
    // (their review opens the media at the hit's time instead).
    Lock->setStaleLockTime(0);
    Lock->tryLock(0);
}

int GrabFolder::RemoveAbandoned()
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        return 0;
    int removed = 0;
    const QFileInfoList folders = QDir(temp).entryInfoList({ProgramName() + QStringLiteral("-grabs-*")},
                                                           QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : folders)
    {
        if (info.isSymLink())
            continue;
        QDir folder(info.absoluteFilePath());
        {
            // Taken only when no running program holds it: its holder ended (the lock is stale then
            // and taken over) or it never had one.
            QLockFile lock(folder.filePath(QString::fromLatin1(LockName)));
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        }
        if (folder.removeRecursively())
            ++removed;
    }
    return removed;
}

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
    std::shared_ptr<GrabFolder> folder(
        new GrabFolder(QDir(temp).filePath(ProgramName() + QStringLiteral("-grabs-XXXXXX"))));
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
