/*
 * Starts the station. Arguments that only ask for help or version are answered under a plain
 * QCoreApplication, so no display is needed. Otherwise a QApplication is created and the same
 * parser reads the arguments. Abandoned grab folders are removed, then the main window is built,
 * optionally started in a folder and opened on a media file, and the event loop runs.
 * ReadArguments returns either an exit status or StartStation.
 */
#include "MainWindow.h"
#include "player/GrabFolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace
{
// ReadArguments otherwise returns only 0 or 2, so -1 cannot be mistaken for an exit status.
const int StartStation = -1;

// Help and version are answered without a display.
bool AsksOnlyForText(int argc, char* argv[])
{
    // Each argument is compared whole. Any other spelling goes on to the full application, whose
    // parser answers it there.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

// Qt's own options are gone from Arguments once the application object exists.
// Returns the exit status, or StartStation with the media to show in Media and the files page's
// folder in Folder.
int ReadArguments(const QStringList& Arguments, QString* Media, QString* Folder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shooting-training station"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("Start the files page in <folder> instead of the last folder chosen there."),
        QStringLiteral("folder"));
    parser.addOption(folder);
    parser.addPositionalArgument(
        QStringLiteral("media"),
        QStringLiteral("A video, picture or slideshow to show paused on the player page."),
        QStringLiteral("[media]"));

    QString error;
    // parse rather than process, so errors are printed here with the help text and exit status 2
    // instead of Qt ending the program.
    if (!parser.parse(Arguments))
        error = parser.errorText();
    else if (parser.positionalArguments().size() > 1)
        error = QStringLiteral("one media at most");
    if (!error.isEmpty())
    {
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(help))
    {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version))
    {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    *Media = parser.positionalArguments().value(0);
    *Folder = parser.value(folder);
    return StartStation;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("ORKAVideo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORKA_VERSION));
    QString media;
    QString folder;
    if (AsksOnlyForText(argc, argv))
    {
        // An application object is still needed so that arguments() and the parser's application
        // name and version work.
        QCoreApplication app(argc, argv);
        return ReadArguments(QCoreApplication::arguments(), &media, &folder);
    }

    QApplication app(argc, argv);
    const int status = ReadArguments(QCoreApplication::arguments(), &media, &folder);
    if (status != StartStation)
        return status;

    // Runs before the window exists.
    GrabFolder::RemoveAbandoned();
    MainWindow window;
    // An unknown folder is only reported; the station still starts.
    if (!folder.isEmpty() && !window.StartInFolder(folder))
        std::fprintf(stderr, "%s: --folder: no such folder: %s\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(folder));
    window.show();
    // Opened after show, on the visible window.
    if (!media.isEmpty())
        window.OpenMediaFile(media);
    return app.exec();
}
