#pragma once

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// The session's folder for the hits' screen grabs: one temporary folder under the system's temp
// location, made when the first grab needs it and removed with all it holds when the last hit
// that uses it goes (the hit list cleared, the program ending). Grabs kept there cost no memory.
// The folder holds a lock file while it is in use, so that the folders of a program that ended
// without tidying up (a crash, a power cut) can be told from those of a program still running.
class GrabFolder
{
public:
    // The folder now in use, made when there is none; null when none can be made, with the reason
    // in error.
    static std::shared_ptr<GrabFolder> Shared(QString* error = nullptr);

    GrabFolder(const GrabFolder&) = delete;
    GrabFolder& operator=(const GrabFolder&) = delete;

    // Removes the grab folders of this program that no running program holds any more; the number
    // removed. Called once at start, it keeps a crash's grabs from filling the disk over time.
    static int RemoveAbandoned();

    QString Path() const { return Dir.path(); }
    // A name in the folder for one more grab, never handed out before (safe from any thread).
    QString NewFilePath();

private:
    explicit GrabFolder(const QString& pathTemplate);

    QTemporaryDir Dir;
    std::unique_ptr<QLockFile> Lock;
    std::atomic<quint64> Files{0};
};
