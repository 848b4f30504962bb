#pragma once

class QString;

// Draws the demo video frame by frame and has the ffmpeg program encode it as H.264
// in an .mp4 file with a quiet ambient sound track. The file appears only when the
// whole video was written. Returns false with a message on stderr on failure.
bool WriteDemoVideo(const QString& path, const QString& ffmpeg);
