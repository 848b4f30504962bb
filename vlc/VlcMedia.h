#pragma once

#include <QObject>
#include <QString>

class VlcInstance;
struct libvlc_media_t;

// One media item: a local file or a location (URL) for libVLC.
class VlcMedia : public QObject
{
    Q_OBJECT

public:
    VlcMedia(const QString& location, bool localFile, VlcInstance* instance);
    ~VlcMedia() override;

    libvlc_media_t* core() const;
    QString currentLocation() const;
    // An option for this media's playback, as on libVLC's command line with a leading colon
    // (":no-audio"); set before the media is opened.
    void addOption(const QString& option);

private:
    libvlc_media_t* m_media = nullptr;
    QString m_location;
};
