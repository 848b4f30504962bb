// Slideshow scripts are written by trainers and passed around: any text must load and run (for a
// bounded number of steps, waits skipped) without a crash, and a loaded script must stay in bounds.
#include "Lexer.h"
#include "Variables.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace
{
// Enough for loops and jumps to go round many times; an endless script is the author's choice.
constexpr int MaxSteps = 2000;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine explains failed lines on the debug channel; thousands of them a second would
    // bury the fuzzer's own report.
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Variables::Clear();
    Lexer lexer;
    lexer.Load(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    for (int step = 0; step < MaxSteps && lexer.CurrentLine >= 0; ++step)
    {
        if (lexer.CurrentLine > lexer.LineCount)
            std::abort();
        // A failed line is not left: running it again would fail again.
        if (lexer.Step() < 0)
            break;
    }
    return 0;
}
