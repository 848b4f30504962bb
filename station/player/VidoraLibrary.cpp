/*
 * Binds the frame decoder library by base name. Load hands this object, the name, the folder and
 * the error text to LibraryBinding. ForEachFunction and ForEachOptionalFunction pair each pointer
 * with its exported name for that code.
 */
#include "VidoraLibrary.h"

#include "LibraryBinding.h"

namespace
{
const char* const BaseName = "Vidora";
} // namespace

VidoraLibrary::VidoraLibrary() = default;

// Left loaded until the process ends, like the camera library.
VidoraLibrary::~VidoraLibrary() = default;

// The seven required functions, each by the exact symbol name the library exports.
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

// Only the 32-bit fill is optional.
template <class Visit> void VidoraLibrary::ForEachOptionalFunction(Visit&& visit)
{
    visit(MediaFillRGB32Scaled, "MediaFillRGB32Scaled");
}

bool VidoraLibrary::Load(const QString& dir)
{
    Library = LibraryBinding::Load(*this, BaseName, dir, &Error);
    return Library != nullptr;
}

bool VidoraLibrary::IsComplete() const
{
    // AllSet takes a non-const object, as the visitor templates are non-const.
    return LibraryBinding::AllSet(const_cast<VidoraLibrary&>(*this));
}

QString VidoraLibrary::FileName() const
{
    // Empty before Load and after a failed Load, since Library is then null.
    return Library ? Library->fileName() : QString();
}
