#pragma once

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// The session's folder for the hits' screen grabs: one temporary folder under the system's temp
// location, made when the first grab needs it and removed with all it holds when the last hit
// that uses it goes (the hit list cleared, the program ending). Grabs kept there cost no memory.
class GrabFolder
{
public:
    // The folder now in use, made when there is none; null when none can be made, with the reason
    // in error.
    static std::shared_ptr<GrabFolder> Shared(QString* error = nullptr);

    GrabFolder(const GrabFolder&) = delete;
    GrabFolder& operator=(const GrabFolder&) = delete;

    QString Path() const { return Dir.path(); }
    // A name in the folder for one more grab, never handed out before (safe from any thread).
    QString NewFilePath();

private:
    explicit GrabFolder(const QString& pathTemplate);

    QTemporaryDir Dir;
    std::atomic<quint64> Files{0};
};
