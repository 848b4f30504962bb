#pragma once

#include <QString>

// The caption under a media thumbnail: the file name, a kind line and, for a video with a target
// distance, the distance. Lines are joined by "\r\n".
namespace MediaCaption
{

inline const char* const KindPicture = "BILD";
inline const char* const KindSlideshow = "SHOW";
// A video the decoder cannot open.
inline const char* const KindUnreadable = "----";
inline const char* const LineBreak = "\r\n";

// "[m:ss]" of a video's running time, as the player's time labels write it (65 s: "[1:05]"),
// counted at the real frame rate; empty when the frame rate is below 1.
QString VideoKindText(double frameCount, double fps);

// File name, kind text and, when distance is not 0, a third line "<distance> m".
QString Caption(const QString& fileName, const QString& kindText, int distance);

// The target distance a caption carries: its third line's digits read as a number (other
// characters dropped); 0 without a third line, without digits or when the digits do not fit.
int DistanceOf(const QString& caption);

} // namespace MediaCaption
