// orka_style_preview [--tab <n>] [--grab <file.png>]
//
// Opens a window dressed in the station's style sheet. With --grab the window is
// saved as a picture once it is laid out, and the program ends.

#include "PreviewWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption grab("grab", "Save the window as <file> and quit.", "file");
    const QCommandLineOption tab("tab", "Show tab <n> first.", "n", "0");
    parser.addOption(grab);
    parser.addOption(tab);
    parser.process(app);

    QFile qss(":/Gui/Stylesheet.qss");
    if (!qss.open(QIODevice::ReadOnly))
    {
        QTextStream(stderr) << "orka_style_preview: no style sheet in the resources\n";
        return 1;
    }
    app.setStyleSheet(QString::fromLatin1(qss.readAll()));

    PreviewWindow window;
    if (auto* tabs = window.findChild<QTabWidget*>())
        tabs->setCurrentIndex(parser.value(tab).toInt());
    window.show();

    if (parser.isSet(grab))
    {
        QTimer::singleShot(300, &window,
                           [&]
                           {
                               const bool ok = window.grab().save(parser.value(grab));
                               if (!ok)
                                   QTextStream(stderr)
                                       << "orka_style_preview: cannot write " << parser.value(grab) << '\n';
                               app.exit(ok ? 0 : 1);
                           });
    }
    return app.exec();
}
