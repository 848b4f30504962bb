/*
 * Keeps the volume a player should have and passes it to libVLC through ApplyVolume, which
 * setVolume and selectFirstTrack call and which the player calls once playback or a picture output
 * starts. While no volume has been set (m_volume -1), volume() reports libVLC's own or 100.
 */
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
    // Clamped to 0..200: 250 becomes 200, -5 becomes 0.
    m_volume = qBound(0, volume, MaxVolume);
    ApplyVolume();
}

int VlcAudio::track() const
{
    return m_player->core() ? libvlc_audio_get_track(m_player->core()) : -1;
}

bool VlcAudio::selectFirstTrack()
{
    libvlc_media_player_t* core = m_player->core();
    if (!core)
        return false;
    if (libvlc_audio_get_track(core) >= 0)
        return true;
    // The list begins with the "Disable" entry (id -1).
    libvlc_track_description_t* tracks = libvlc_audio_get_track_description(core);
    int first = -1;
    // Stops at the first entry with an id of 0 or more, skipping the -1 entry.
    for (libvlc_track_description_t* t = tracks; t && first < 0; t = t->p_next)
    {
        if (t->i_id >= 0)
            first = t->i_id;
    }
    if (tracks)
        libvlc_track_description_list_release(tracks);
    // Fails when there is no real track or libVLC refuses the choice.
    if (first < 0 || libvlc_audio_set_track(core, first) != 0)
        return false;
    ApplyVolume();
    return true;
}

void VlcAudio::ApplyVolume()
{
    if (m_volume >= 0 && m_player->core())
        libvlc_audio_set_volume(m_player->core(), m_volume);
}
