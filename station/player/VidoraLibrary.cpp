#include "VidoraLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace
{
const char* const BaseName = "Vidora";

// Tries dir first, then the system's search path; returns the loaded library or null.
std::unique_ptr<QLibrary> OpenLibrary(const QString& dir, QString* error)
{
    const QString folder = dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
    QStringList tried;
    for (const QString& name : {QDir(folder).filePath(BaseName), QString(BaseName)})
    {
        auto library = std::make_unique<QLibrary>(name);
        if (library->load())
            return library;
        tried << library->errorString();
    }
    *error = tried.join("; ");
    return nullptr;
}
} // namespace

VidoraLibrary::VidoraLibrary() = default;

// Left loaded until the process ends, like the camera library.
VidoraLibrary::~VidoraLibrary() = default;

template <class Visit> void VidoraLibrary::ForEachFunction(Visit&& visit)
{
    visit(MediaCaptureGet, "MediaCaptureGet");
    visit(MediaCaptureSet, "MediaCaptureSet");
    visit(MediaOpenFile, "MediaOpenFile");
    visit(MediaRelease, "MediaRelease");
    visit(MediaGetNextFrame, "MediaGetNextFrame");
    visit(MediaFillRGBScaled, "MediaFillRGBScaled");
    visit(MediaGetDLLVersion, "MediaGetDLLVersion");
}

bool VidoraLibrary::Load(const QString& dir)
{
    Clear();
    Library.reset();
    Error.clear();
    std::unique_ptr<QLibrary> library = OpenLibrary(dir, &Error);
    if (!library)
        return false;

    QStringList missing;
    ForEachFunction(
        [&](auto& pointer, const char* name)
        {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library->resolve(name));
            if (!pointer)
                missing << QString::fromLatin1(name);
        });
    if (!missing.isEmpty())
    {
        Error = QStringLiteral("%1: missing %2").arg(library->fileName(), missing.join(", "));
        Clear();
        library->unload();
        return false;
    }
    Library = std::move(library);
    return true;
}

bool VidoraLibrary::IsComplete() const
{
    bool complete = true;
    const_cast<VidoraLibrary*>(this)->ForEachFunction(
        [&](auto& pointer, const char*)
        {
            if (!pointer)
                complete = false;
        });
    return complete;
}

QString VidoraLibrary::FileName() const
{
    return Library ? Library->fileName() : QString();
}

void VidoraLibrary::Clear()
{
    ForEachFunction([](auto& pointer, const char*) { pointer = nullptr; });
}
