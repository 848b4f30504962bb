/*
 * Runs the program's command-line modes without a window. Handles looks at the raw argv before any
 * application object exists. Main then parses the arguments into a Request, and Execute sends it
 * to Check, RunScript or the help, version and usage printers. Check and RunScript read the file
 * through ScriptFile and feed it to a fresh Lexer. They print the lexer's signals on stdout, one
 * record per line, while usage and read failures go to stderr. The returned int is the process
 * exit status the help text lists.
 */
#include "ScriptCli.h"

#include "Lexer.h"
#include "ScriptFile.h"
#include "Variables.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace
{
// Exit statuses as the help text lists them; bad usage and an unreadable file both report 2, as
// that text states.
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

// Each stream is made once, on the first call, and the init lambda sets UTF-8 only then. Output is
// buffered, which is why every caller flushes before returning.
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
    // Every option of ours leads away from the editor window; the window's own
    // arguments are only a file and the options of Qt.
    static const char* const Ours[] = {"--check", "--run", "--runs",    "--help", "--help-all",
                                       "-h",      "-?",    "--version", "-v"};
    // Index 0 is the program name. An option counts alone or in its option=value form, so --runs=5
    // matches through its own entry. After -- every argument is positional and nothing more is
    // looked at.
    for (int i = 1; i < argc; ++i)
    {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        for (const char* option : Ours)
            if (argument == option || argument.startsWith(QByteArray(option) + '='))
                return true;
    }
    return false;
}

namespace
{
// Declares the options and the description in one place, so Parse and HelpText describe the same
// ones. help and version come from the parser itself and are kept to test isSet against.
struct Options
{
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Load FILE and print its load errors without a display.")};
    QCommandLineOption run{QStringLiteral("run"),
                           QStringLiteral("Run FILE without a display and print its commands, waits, "
                                          "errors, the way it ended and its variables.")};
    QCommandLineOption runs{QStringLiteral("runs"),
                            QStringLiteral("With --run: give up after N runs without an end (default %1).")
                                .arg(ScriptCli::DefaultMaxRuns),
                            QStringLiteral("N")};
    QCommandLineOption help;
    QCommandLineOption version;

    explicit Options(QCommandLineParser& parser)
        : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "Slideshow script editor. Opens FILE in the editor, or checks or runs it with --check or --run.\n"
            "\n"
            "Exit status of --check: 0 no errors, 1 errors, 2 file not readable.\n"
            "Exit status of --run: 0 END, 1 FAILED or LOAD FAILED, 2 file not readable, 3 LIMIT.\n"
            "Bad usage: 2."));
        parser.addOption(check);
        parser.addOption(run);
        parser.addOption(runs);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A slideshow script (.dia)."),
                                     QStringLiteral("[FILE]"));
    }
};

QString HelpText()
{
    QCommandLineParser parser;
    Options options(parser);
    return parser.helpText();
}
} // namespace

ScriptCli::Request ScriptCli::Parse(const QStringList& Arguments)
{
    QCommandLineParser parser;
    Options options(parser);
    Request request;
    const auto usage = [&request](const QString& Error)
    {
        request.Action = Mode::Usage;
        request.Error = Error;
        return request;
    };

    // A parse error wins over everything else, then help over version, and both over any clash
    // among the other options: --check --run --help prints help.
    if (!parser.parse(Arguments))
        return usage(parser.errorText());
    if (parser.isSet(options.help))
    {
        request.Action = Mode::Help;
        return request;
    }
    if (parser.isSet(options.version))
    {
        request.Action = Mode::Version;
        return request;
    }

    const QStringList files = parser.positionalArguments();
    const bool check = parser.isSet(options.check);
    const bool run = parser.isSet(options.run);
    if (check && run)
        return usage(QStringLiteral("--check and --run exclude each other"));
    // --runs is checked before the FILE count. --runs 0 fails on the range, since toInt gives 0
    // with ok true; --runs abc fails on ok being false.
    if (parser.isSet(options.runs))
    {
        if (!run)
            return usage(QStringLiteral("--runs goes with --run"));
        bool ok = false;
        request.MaxRuns = parser.value(options.runs).toInt(&ok);
        if (!ok || request.MaxRuns < 1)
            return usage(QStringLiteral("--runs needs a whole number of at least 1"));
    }
    if (check || run)
    {
        if (files.size() != 1)
            return usage(QStringLiteral("%1 needs exactly one FILE").arg(check ? "--check" : "--run"));
        request.Action = check ? Mode::Check : Mode::Run;
    }
    else if (files.size() > 1)
        return usage(QStringLiteral("the editor opens one FILE"));
    // Without a mode, zero or one FILE means Edit, and value(0) leaves File empty when none was
    // given.
    request.File = files.value(0);
    return request;
}

int ScriptCli::PrintUsage(const QString& Error)
{
    Err() << "orkaslide: " << Error << "\n\n" << HelpText();
    Err().flush();
    return ExitUsage;
}

int ScriptCli::Execute(const Request& Request)
{
    switch (Request.Action)
    {
    case Mode::Check:
        return Check(Request.File);
    case Mode::Run:
        return RunScript(Request.File, Request.MaxRuns);
    case Mode::Help:
        Out() << HelpText();
        Out().flush();
        return ExitOk;
    case Mode::Version:
        Out() << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        Out().flush();
        return ExitOk;
    case Mode::Usage:
        return PrintUsage(Request.Error);
    // Edit needs the editor window, so here it falls through to the usage message below.
    case Mode::Edit:
        break;
    }
    return PrintUsage(QStringLiteral("nothing to do without the editor"));
}

int ScriptCli::Main(const QStringList& Arguments)
{
    return Execute(Parse(Arguments));
}

bool ScriptCli::ReadScript(const QString& File, QString* Text)
{
    QString reason;
    if (!ScriptFile::Read(File, Text, &reason))
    {
        Err() << "orkaslide: cannot read " << File << ": " << reason << '\n';
        Err().flush();
        return false;
    }
    return true;
}

int ScriptCli::Check(const QString& File)
{
    QString script;
    if (!ReadScript(File, &script))
        return ExitUnreadable;

    // Load errors arrive through ErrorOccured during Load and are each written as one stdout line
    // before the status is decided.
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
        // The status stays ExitLimit only if all MaxRuns calls return a wait. A result above 0 is
        // a wait that is printed and run past, 0 is the end, and below 0 is a failure. Example:
        // MaxRuns 3 with results 5, 5, 5 prints three WAIT 5 lines, then LIMIT, and exits with 3.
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
                // CurrentLine is 0-based; the record prints it 1-based.
                out << "FAILED " << lexer.CurrentLine + 1 << '\n';
                status = ExitScriptFailed;
            }
            break;
        }
        if (status == ExitLimit)
            out << "LIMIT\n";
    }

    // The variables are printed whatever the outcome, LOAD FAILED included, as one name=value
    // record each in the map's key order.
    const QMap<QString, int>& variables = Variables::Store();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        out << OneLine(it.key()) << '=' << Lexer::FormatValue(it.value()) << '\n';
    out.flush();
    return status;
}
