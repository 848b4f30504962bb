#pragma once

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
} // namespace RevarLog
