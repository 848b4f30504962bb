/*
 * Classifies a path by its file suffix alone, compared case-sensitively, without opening the file.
 * Each Is* test checks its own fixed suffix list, and MediaKindOf tries video, then image, then
 * slideshow, returning None when none matches.
 */
#include "MediaKinds.h"

#include <QStringList>

namespace
{
// Plain endsWith, so "clip.avi" matches but "clip.AVI" does not.
bool EndsWithOneOf(const QString& path, const QStringList& suffixes)
{
    for (const QString& suffix : suffixes)
        if (path.endsWith(suffix, Qt::CaseSensitive))
            return true;
    return false;
}
} // namespace

bool IsVideoFile(const QString& path)
{
    // Built once on the first call and reused afterwards.
    static const QStringList suffixes = {QStringLiteral(".avi"), QStringLiteral(".wmv"),
                                         QStringLiteral(".mp4"), QStringLiteral(".mpg")};
    return EndsWithOneOf(path, suffixes);
}

bool IsImageFile(const QString& path)
{
    static const QStringList suffixes = {QStringLiteral(".jpg"), QStringLiteral(".png"),
                                         QStringLiteral(".bmp")};
    return EndsWithOneOf(path, suffixes);
}

bool IsSlideshowFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".dia"), Qt::CaseSensitive);
}

MediaKind MediaKindOf(const QString& path)
{
    // No suffix is in two lists, so at most one test can match and the order does not change the
    // result.
    if (IsVideoFile(path))
        return MediaKind::Video;
    if (IsImageFile(path))
        return MediaKind::Image;
    if (IsSlideshowFile(path))
        return MediaKind::Slideshow;
    return MediaKind::None;
}
