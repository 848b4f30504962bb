#pragma once

#include <vector>

class QString;

// Writes mono samples (-1 to 1, clipped) as a 16-bit PCM wave file. Returns false and
// leaves no file behind when writing fails.
bool WriteWav(const QString& path, const std::vector<float>& samples, int sampleRate);
