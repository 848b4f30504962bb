/*
 * Reads the size of a player's first picture output from libVLC, or an invalid size without one.
 */
#include "VlcVideo.h"

#include "VlcMediaPlayer.h"

#include <vlc/vlc.h>

VlcVideo::VlcVideo(VlcMediaPlayer* player) : QObject(player), m_player(player) {}

QSize VlcVideo::size() const
{
    unsigned width = 0;
    unsigned height = 0;
    if (!m_player->core() || libvlc_video_get_size(m_player->core(), 0, &width, &height) != 0)
        return QSize();
    return QSize(static_cast<int>(width), static_cast<int>(height));
}
