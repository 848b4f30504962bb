#include "MainWindow.h"
#include "ScriptCli.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The command-line modes need no display.
    if (ScriptCli::Handles(argc, argv))
    {
        QCoreApplication app(argc, argv);
        return ScriptCli::Main(QCoreApplication::arguments());
    }

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
