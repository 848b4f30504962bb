#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Set-up shared by the programs that run as build steps: call before the
// application object is made. A build step never has a screen to talk to,
// and build machines often lack a session runtime folder: Qt's notice about
// it would only clutter the build log.
inline void PrepareBuildStep()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler qtHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message)
        {
            if (!message.startsWith("QStandardPaths: XDG_RUNTIME_DIR"))
                qtHandler(type, context, message);
        });
}
