#include "VlcAudio.h"

#include "VlcMediaPlayer.h"

#include <QtGlobal>

#include <vlc/vlc.h>

namespace
{
constexpr int DefaultVolume = 100;
constexpr int MaxVolume = 200;
} // namespace

VlcAudio::VlcAudio(VlcMediaPlayer* player) : QObject(player), m_player(player) {}

int VlcAudio::volume() const
{
    if (m_volume >= 0)
        return m_volume;
    const int current = m_player->core() ? libvlc_audio_get_volume(m_player->core()) : -1;
    return current >= 0 ? current : DefaultVolume;
}

void VlcAudio::setVolume(int volume)
{
    m_volume = qBound(0, volume, MaxVolume);
    ApplyVolume();
}

void VlcAudio::ApplyVolume()
{
    if (m_volume >= 0 && m_player->core())
        libvlc_audio_set_volume(m_player->core(), m_volume);
}
