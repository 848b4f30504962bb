/*
 * Starts one libVLC instance from Qt string options and releases it when destroyed; status() tells
 * whether the start succeeded.
 */
#include "VlcInstance.h"

#include <QByteArray>
#include <QDebug>
#include <QVector>

#include <vlc/vlc.h>

VlcInstance::VlcInstance(const QStringList& args, QObject* parent) : QObject(parent)
{
    // The argv pointers point into these UTF-8 arrays, which must live until libvlc_new returns.
    QVector<QByteArray> storage;
    storage.reserve(args.size());
    QVector<const char*> argv;
    argv.reserve(args.size());
    for (const QString& arg : args)
    {
        storage.append(arg.toUtf8());
        argv.append(storage.constLast().constData());
    }
    m_instance = libvlc_new(argv.size(), argv.constData());
    // A failed start is only logged; core() then stays null.
    if (!m_instance)
    {
        const char* message = libvlc_errmsg();
        qWarning() << "libVLC could not be started:" << (message ? message : "unknown error") << args;
    }
}

VlcInstance::~VlcInstance()
{
    if (m_instance)
        libvlc_release(m_instance);
}

bool VlcInstance::status() const
{
    return m_instance != nullptr;
}

libvlc_instance_t* VlcInstance::core() const
{
    return m_instance;
}

QString VlcInstance::version()
{
    return QString::fromUtf8(libvlc_get_version());
}
