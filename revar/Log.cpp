#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
std::atomic<int> verboseLevel{0};

void Write(const char* format, va_list args)
{
    // One fprintf per line so lines of the capture thread and the caller do not interleave.
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    std::fprintf(stderr, "Revar: %s\n", line);
}
} // namespace

namespace RevarLog
{
void SetVerbose(int level)
{
    verboseLevel = level;
}

bool Verbose()
{
    return verboseLevel > 0;
}

void Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

void Info(const char* format, ...)
{
    if (!Verbose())
        return;
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}
} // namespace RevarLog
