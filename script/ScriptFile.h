#pragma once

class QString;

// Reads a slideshow script from disk the one way both programs read it: the bytes as UTF-8, up to
// the first NUL byte (a script ends there, whatever follows).
class ScriptFile
{
public:
    // False with the reason in *error (when given) if the file cannot be opened or read.
    static bool Read(const QString& path, QString* text, QString* error = nullptr);
};
