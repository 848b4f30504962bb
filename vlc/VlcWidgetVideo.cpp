#include "VlcWidgetVideo.h"

#include "VlcMediaPlayer.h"

#include <QPalette>
#include <QVBoxLayout>

VlcWidgetVideo::VlcWidgetVideo(QWidget* parent) : VlcWidgetVideo(nullptr, parent) {}

VlcWidgetVideo::VlcWidgetVideo(VlcMediaPlayer* player, QWidget* parent)
    : QFrame(parent), m_surface(MakeSurface())
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);

    if (player)
        setMediaPlayer(player);
}

QWidget* VlcWidgetVideo::MakeSurface()
{
    // Only the surface gets a window of its own; the program's other
    // widgets stay alien.
    auto* surface = new QWidget(this);
    QPalette black = surface->palette();
    black.setColor(QPalette::Window, Qt::black);
    surface->setObjectName(QStringLiteral("vlcSurface"));
    surface->setAttribute(Qt::WA_NativeWindow);
    surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    surface->setPalette(black);
    surface->setAutoFillBackground(true);
    return surface;
}

void VlcWidgetVideo::renewSurface()
{
    const bool bound = m_player && m_player->videoWidget() == this;
    // libVLC must stop drawing before the window it draws into is gone.
    if (bound)
        m_player->stop();
    QWidget* old = m_surface;
    m_surface = MakeSurface();
    layout()->replaceWidget(old, m_surface);
    delete old;
    m_surface->setVisible(true);
    if (bound)
        m_player->setVideoWidget(this);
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
