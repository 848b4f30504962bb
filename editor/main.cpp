#include "MainWindow.h"
#include "ScriptCli.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("orkaslide"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORKA_VERSION));

    // Checking and running scripts, help and version need no display.
    if (ScriptCli::Handles(argc, argv))
    {
        QCoreApplication app(argc, argv);
        return ScriptCli::Main(QCoreApplication::arguments());
    }

    QApplication app(argc, argv);
    // Qt has taken its own options out by now.
    const ScriptCli::Request request = ScriptCli::Parse(QCoreApplication::arguments());
    if (request.Action != ScriptCli::Mode::Edit)
        return ScriptCli::Execute(request);

    MainWindow window;
    window.show();
    if (!request.File.isEmpty())
        window.OpenFile(QFileInfo(request.File).absoluteFilePath());
    return app.exec();
}
