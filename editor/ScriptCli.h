#pragma once

#include <QString>

class QStringList;

// The command line of orkaslide: opening a script in the editor, and the modes
// for script authors that check or run a script without a display.
class ScriptCli
{
public:
    ScriptCli() = delete;

    static constexpr int DefaultMaxRuns = 100000;

    enum class Mode
    {
        Edit,    // open the editor, with File when one is given
        Check,   // print the load errors of File
        Run,     // run File and print what it does
        Help,    // print the usage text
        Version, // print the program's version
        Usage    // the arguments make no sense: print Error and the usage text
    };

    struct Request
    {
        Mode Action = Mode::Edit;
        QString File;
        int MaxRuns = DefaultMaxRuns;
        QString Error;
    };

    // True when the arguments ask for something that needs no display. Looked at
    // before the application object exists, which is chosen by the answer.
    static bool Handles(int argc, char* argv[]);
    // Reads the arguments (the program name first), options in any order.
    static Request Parse(const QStringList& Arguments);
    // Carries out a request other than Edit; returns the exit status.
    static int Execute(const Request& Request);
    // Parse, then Execute.
    static int Main(const QStringList& Arguments);

private:
    static int PrintUsage(const QString& Error);
    static int Check(const QString& File);
    static int RunScript(const QString& File, int MaxRuns);
    static bool ReadScript(const QString& File, QString* Text);
};
