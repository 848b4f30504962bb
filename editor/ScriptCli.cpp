#include "ScriptCli.h"

#include "Lexer.h"
#include "Variables.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace
{
const int DefaultMaxRuns = 100000;

enum ExitStatus
{
    ExitOk = 0,
    ExitScriptFailed = 1,
    ExitUsage = 2,
    ExitUnreadable = 2,
    ExitLimit = 3
};

// One record per output line: line feeds inside a text are written as the
// two characters backslash and n.
QString OneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

QTextStream& Out()
{
    static QTextStream out(stdout);
    static bool init = []
    {
        out.setCodec("UTF-8");
        return true;
    }();
    Q_UNUSED(init);
    return out;
}

QTextStream& Err()
{
    static QTextStream err(stderr);
    static bool init = []
    {
        err.setCodec("UTF-8");
        return true;
    }();
    Q_UNUSED(init);
    return err;
}
} // namespace

bool ScriptCli::Handles(int argc, char* argv[])
{
    return argc >= 2 && (std::strcmp(argv[1], "--check") == 0 || std::strcmp(argv[1], "--run") == 0);
}

int ScriptCli::PrintUsage()
{
    Err() << "Usage: orkaslide --check FILE\n"
             "       orkaslide --run FILE [--runs N]\n"
             "\n"
             "  --check FILE  load a slideshow script and print its load errors\n"
             "                (exit 0: no errors, 1: errors, 2: file not readable)\n"
             "  --run FILE    run the script without a display and print its commands,\n"
             "                waits, errors, the way it ended and its variables\n"
             "                (exit 0: END, 1: FAILED or LOAD FAILED, 2: file not readable,\n"
             "                3: LIMIT)\n"
             "  --runs N      give up after N runs without an end (default 100000)\n";
    Err().flush();
    return ExitUsage;
}

int ScriptCli::Main(const QStringList& Arguments)
{
    if (Arguments.size() == 3 && Arguments.at(1) == QLatin1String("--check"))
        return Check(Arguments.at(2));

    if (Arguments.size() >= 3 && Arguments.at(1) == QLatin1String("--run"))
    {
        int maxRuns = DefaultMaxRuns;
        if (Arguments.size() == 5 && Arguments.at(3) == QLatin1String("--runs"))
        {
            bool ok = false;
            maxRuns = Arguments.at(4).toInt(&ok);
            if (!ok || maxRuns < 1)
            {
                Err() << "orkaslide: --runs needs a whole number of at least 1\n";
                return PrintUsage();
            }
        }
        else if (Arguments.size() != 3)
            return PrintUsage();
        return RunScript(Arguments.at(2), maxRuns);
    }
    return PrintUsage();
}

bool ScriptCli::ReadScript(const QString& File, QString* Text)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
    {
        Err() << "orkaslide: cannot read " << File << ": " << file.errorString() << '\n';
        Err().flush();
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        Err() << "orkaslide: cannot read " << File << ": " << file.errorString() << '\n';
        Err().flush();
        return false;
    }
    // The script ends at the first NUL byte.
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    *Text = QString::fromUtf8(data);
    return true;
}

int ScriptCli::Check(const QString& File)
{
    QString script;
    if (!ReadScript(File, &script))
        return ExitUnreadable;

    Lexer lexer;
    QObject::connect(&lexer, &Lexer::ErrorOccured, [](const QString& Err) { Out() << OneLine(Err) << '\n'; });
    const bool ok = lexer.Load(script);
    Out().flush();
    return ok ? ExitOk : ExitScriptFailed;
}

int ScriptCli::RunScript(const QString& File, int MaxRuns)
{
    QString script;
    if (!ReadScript(File, &script))
        return ExitUnreadable;

    Lexer lexer;
    QTextStream& out = Out();
    QObject::connect(&lexer, &Lexer::ErrorOccured,
                     [&out](const QString& Err) { out << OneLine(Err) << '\n'; });
    QObject::connect(&lexer, &Lexer::CommandParsed,
                     [&out](const QString& Cmd, const QString& Arg)
                     { out << Cmd << ' ' << OneLine(Arg) << '\n'; });

    int status;
    if (!lexer.Load(script))
    {
        out << "LOAD FAILED\n";
        status = ExitScriptFailed;
    }
    else
    {
        status = ExitLimit;
        for (int runs = 0; runs < MaxRuns; ++runs)
        {
            const int result = lexer.Run();
            if (result > 0)
            {
                out << "WAIT " << result << '\n';
                continue;
            }
            if (result == 0)
            {
                out << "END\n";
                status = ExitOk;
            }
            else
            {
                out << "FAILED " << lexer.CurrentLine + 1 << '\n';
                status = ExitScriptFailed;
            }
            break;
        }
        if (status == ExitLimit)
            out << "LIMIT\n";
    }

    const QMap<QString, int>& variables = Variables::Store();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        out << OneLine(it.key()) << '=' << Lexer::FormatValue(it.value()) << '\n';
    out.flush();
    return status;
}
