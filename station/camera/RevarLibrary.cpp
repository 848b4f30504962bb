/*
 * Binds the camera library's functions by name at run time. ForEachFunction and
 * ForEachOptionalFunction pair each member pointer with its exported name for the binding code.
 * Load hands the whole object to LibraryBinding and keeps the returned QLibrary, whose presence
 * FileName reports. IsComplete checks the pointers the same way, so it also holds for pointers set
 * by hand.
 */
#include "RevarLibrary.h"

#include "LibraryBinding.h"

namespace
{
const char* const BaseName = "Revar";
} // namespace

RevarLibrary::RevarLibrary() = default;

// The library is never unloaded: its capture thread may run until the process ends.
RevarLibrary::~RevarLibrary() = default;

// Each visit receives the member pointer by reference together with its exported name. A pointer
// missing from this list is never looked up or checked.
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

// Listed apart from the required functions, so a library without CamSetShotCallback still counts
// as loaded and complete.
template <class Visit> void RevarLibrary::ForEachOptionalFunction(Visit&& visit)
{
    visit(CamSetShotCallback, "CamSetShotCallback");
}

bool RevarLibrary::Load(const QString& dir)
{
    // On failure this is null and Error holds the reason, written through the pointer.
    Library = LibraryBinding::Load(*this, BaseName, dir, &Error);
    return Library != nullptr;
}

bool RevarLibrary::IsComplete() const
{
    // The visitor templates hand out pointers by non-const reference, so the const object is cast
    // for the check.
    return LibraryBinding::AllSet(const_cast<RevarLibrary&>(*this));
}

QString RevarLibrary::FileName() const
{
    // Empty when nothing was loaded, including when tests set the pointers by hand.
    return Library ? Library->fileName() : QString();
}
