/*
 * Makes a libVLC media from a local path or a location on a started instance, asks for software
 * decoding, and releases the media when destroyed. Without a started instance or a made media,
 * core() is null and addOption does nothing.
 */
#include "VlcMedia.h"

#include "VlcInstance.h"

#include <QDebug>
#include <QDir>

#include <vlc/vlc.h>

VlcMedia::VlcMedia(const QString& location, bool localFile, VlcInstance* instance)
    : QObject(instance), m_location(location)
{
    if (!instance || !instance->status())
        return;
    // Local paths get the platform's separators; locations are passed unchanged.
    const QByteArray name = (localFile ? QDir::toNativeSeparators(location) : location).toUtf8();
    m_media = localFile ? libvlc_media_new_path(instance->core(), name.constData())
                        : libvlc_media_new_location(instance->core(), name.constData());
    if (!m_media)
    {
        qWarning() << "libVLC cannot make a media of" << location;
        return;
    }
    // Hardware decoders fail on many desktops and under virtual displays;
    // software decoding always gives a picture.
    libvlc_media_add_option(m_media, ":avcodec-hw=none");
}

VlcMedia::~VlcMedia()
{
    if (m_media)
        libvlc_media_release(m_media);
}

void VlcMedia::addOption(const QString& option)
{
    if (m_media)
        libvlc_media_add_option(m_media, option.toUtf8().constData());
}

libvlc_media_t* VlcMedia::core() const
{
    return m_media;
}

QString VlcMedia::currentLocation() const
{
    return m_location;
}
