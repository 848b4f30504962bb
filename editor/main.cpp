#include "ScriptCli.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The command-line modes need no display.
    if (ScriptCli::Handles(argc, argv))
    {
        QCoreApplication app(argc, argv);
        return ScriptCli::Main(QCoreApplication::arguments());
    }
    return ScriptCli::PrintUsage();
}
