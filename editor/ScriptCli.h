#pragma once

class QString;
class QStringList;

// The command-line modes of orkaslide for script authors: checking and
// running a script without a display.
class ScriptCli
{
public:
    ScriptCli() = delete;

    // True when the arguments ask for one of the command-line modes.
    static bool Handles(int argc, char* argv[]);
    // Runs the mode the arguments name; returns the exit status.
    static int Main(const QStringList& Arguments);
    // Prints the usage text to stderr; returns the exit status for bad usage.
    static int PrintUsage();

private:
    static int Check(const QString& File);
    static int RunScript(const QString& File, int MaxRuns);
    static bool ReadScript(const QString& File, QString* Text);
};
