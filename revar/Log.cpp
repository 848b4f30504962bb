/*
 * Formats diagnostic lines with a "Revar: " prefix and sends each to the sink set by SetSink, or
 * to stderr when there is none. Errors are always written; Info only at a verbose level above 0.
 * The level and the sink are shared atomics, while capture is per thread: between BeginCapture and
 * EndCapture, this thread's lines collect in a string that WriteCaptured later splits back into
 * lines.
 */
#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
std::atomic<int> verboseLevel{0};
std::atomic<RevarLog::Sink> sink{nullptr};
thread_local bool capturing = false;
thread_local std::string captured;

void Emit(const char* line)
{
    // The sink is read once, so a SetSink on another thread cannot change it between the test and
    // the call.
    if (const RevarLog::Sink target = sink)
        target(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

void Write(const char* format, va_list args)
{
    // One line at a time, so lines of the capture thread and the caller do not interleave.
    char text[512];
    // Longer messages are cut to 511 characters; the line buffer adds room for the prefix.
    std::vsnprintf(text, sizeof text, format, args);
    char line[520];
    std::snprintf(line, sizeof line, "Revar: %s", text);
    if (capturing)
        captured.append(line).append("\n");
    else
        Emit(line);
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

void SetSink(Sink target)
{
    sink = target;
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

void BeginCapture()
{
    capturing = true;
    captured.clear();
}

std::string EndCapture()
{
    capturing = false;
    std::string lines;
    lines.swap(captured);
    return lines;
}

void WriteCaptured(const std::string& lines)
{
    size_t start = 0;
    while (start < lines.size())
    {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        Emit(lines.substr(start, end - start).c_str());
        // A trailing newline ends the loop without writing an empty line.
        start = end + 1;
    }
}
} // namespace RevarLog
