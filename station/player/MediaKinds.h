#pragma once

#include <QString>

// What the player does with a path depends only on its suffix, compared case-sensitively:
// "CLIP.AVI" is of no kind.
enum class MediaKind
{
    None,
    Video,
    Image,
    Slideshow
};

bool IsVideoFile(const QString& path);
bool IsImageFile(const QString& path);
bool IsSlideshowFile(const QString& path);
MediaKind MediaKindOf(const QString& path);
