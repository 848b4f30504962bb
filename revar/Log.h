#pragma once

#include <string>

#if defined(__GNUC__)
#define REVAR_PRINTF_LIKE __attribute__((format(printf, 1, 2)))
#else
#define REVAR_PRINTF_LIKE
#endif

// Diagnostics of the library go to stderr: errors always, the rest only when verbose.
namespace RevarLog
{
void SetVerbose(int level);
bool Verbose();
void Error(const char* format, ...) REVAR_PRINTF_LIKE;
void Info(const char* format, ...) REVAR_PRINTF_LIKE;

// Where the lines go instead of stderr (null: stderr again), for tests.
using Sink = void (*)(const char* line);
void SetSink(Sink sink);

// Between these two calls the lines this thread logs are kept instead of written, so that a caller
// retrying the same failure again and again can write them only when they change.
void BeginCapture();
std::string EndCapture();
// Writes lines kept by a capture.
void WriteCaptured(const std::string& lines);
} // namespace RevarLog
