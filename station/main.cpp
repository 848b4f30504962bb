#include "MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORKAVideo"));
    QApplication::setApplicationVersion(QStringLiteral("1.3"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shooting-training station"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("media"),
        QStringLiteral("A video, picture or slideshow to show paused on the player page."),
        QStringLiteral("[media]"));
    parser.process(app);

    MainWindow window;
    window.show();
    const QStringList media = parser.positionalArguments();
    if (!media.isEmpty())
        window.StartMedia(media.first(), true);
    return app.exec();
}
