#include "VlcWidgetVideo.h"

#include "VlcMediaPlayer.h"

#include <QPalette>
#include <QVBoxLayout>

VlcWidgetVideo::VlcWidgetVideo(QWidget* parent) : VlcWidgetVideo(nullptr, parent) {}

VlcWidgetVideo::VlcWidgetVideo(VlcMediaPlayer* player, QWidget* parent)
    : QFrame(parent), m_surface(new QWidget(this))
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // Only the surface gets a window of its own; the program's other
    // widgets stay alien.
    m_surface->setObjectName(QStringLiteral("vlcSurface"));
    m_surface->setAttribute(Qt::WA_NativeWindow);
    m_surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_surface->setPalette(black);
    m_surface->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);

    if (player)
        setMediaPlayer(player);
}

VlcWidgetVideo::~VlcWidgetVideo()
{
    // libVLC must stop drawing before the window it draws into is gone.
    if (m_player && m_player->videoWidget() == this)
    {
        m_player->stop();
        m_player->setVideoWidget(nullptr);
    }
}

void VlcWidgetVideo::setMediaPlayer(VlcMediaPlayer* player)
{
    m_player = player;
    if (player && player->videoWidget() != this)
        player->setVideoWidget(this);
}

VlcMediaPlayer* VlcWidgetVideo::mediaPlayer() const
{
    return m_player;
}

WId VlcWidgetVideo::request()
{
    return m_surface->winId();
}
