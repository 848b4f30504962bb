#include "RevarLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace
{
const char* const BaseName = "Revar";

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

RevarLibrary::RevarLibrary() = default;

// The library is never unloaded: its capture thread may run until the process ends.
RevarLibrary::~RevarLibrary() = default;

template <class Visit> void RevarLibrary::ForEachFunction(Visit&& visit)
{
    visit(CamGetDLLVersion, "CamGetDLLVersion");
    visit(CamSetVerbose, "CamSetVerbose");
    visit(CamEnableThreading, "CamEnableThreading");
    visit(CamListDevices, "CamListDevices");
    visit(CamGetNameOfDevice, "CamGetNameOfDevice");
    visit(CamGetName, "CamGetName");
    visit(CamInit, "CamInit");
    visit(CamFree, "CamFree");
    visit(CamReadFrame, "CamReadFrame");
    visit(CamGetColourBuf, "CamGetColourBuf");
    visit(CamGetGreyBuf, "CamGetGreyBuf");
    visit(CamGetSpecialGreyBuf, "CamGetSpecialGreyBuf");
    visit(CamGetXMax, "CamGetXMax");
    visit(CamGetYMax, "CamGetYMax");
    visit(CamSetThreshold, "CamSetThreshold");
    visit(CamGetThresholds, "CamGetThresholds");
    visit(CamGetFilterSetting, "CamGetFilterSetting");
    visit(CamGetCameraSetting, "CamGetCameraSetting");
    visit(CamSetFilterSetting, "CamSetFilterSetting");
    visit(CamSetCameraSetting, "CamSetCameraSetting");
    visit(CamShowSettings, "CamShowSettings");
    visit(CamSetCorner, "CamSetCorner");
    visit(CamGetCornerX, "CamGetCornerX");
    visit(CamGetCornerY, "CamGetCornerY");
    visit(CamSetScreenResolution, "CamSetScreenResolution");
    visit(CamPreCalculate, "CamPreCalculate");
    visit(CamSaveGrayImage, "CamSaveGrayImage");
    visit(CamAutoCalibrateStep, "CamAutoCalibrateStep");
    visit(CamGetDetectedLinePointX, "CamGetDetectedLinePointX");
    visit(CamGetDetectedLinePointY, "CamGetDetectedLinePointY");
}

bool RevarLibrary::Load(const QString& dir)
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

bool RevarLibrary::IsComplete() const
{
    bool complete = true;
    const_cast<RevarLibrary*>(this)->ForEachFunction(
        [&](auto& pointer, const char*)
        {
            if (!pointer)
                complete = false;
        });
    return complete;
}

QString RevarLibrary::FileName() const
{
    return Library ? Library->fileName() : QString();
}

void RevarLibrary::Clear()
{
    ForEachFunction([](auto& pointer, const char*) { pointer = nullptr; });
}
