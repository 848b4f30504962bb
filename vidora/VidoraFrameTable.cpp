/*
 * Builds, on demand, a sorted list of one video stream's presentation stamps by reading packets
 * without decoding, and maps frame numbers to stamps and back. The constructor opens a demuxer of
 * its own and discards every other stream; ReadMore takes one packet at a time, inserts its stamp
 * in order and raises m_settled, the bound below which no stamp can still be displaced. StampOf
 * and NumberAt read only until their answer lies below that bound or the input ends, when Finish
 * closes the demuxer. A packet of the stream without a presentation stamp leaves the table
 * unusable for good.
 */
#include "VidoraFrameTable.h"

#include <algorithm>
#include <limits>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace
{
// Frames a decoder may hold back for reordering, at most (H.264's limit).
constexpr size_t MaxReorder = 16;
} // namespace

void VidoraFrameTable::FormatCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void VidoraFrameTable::PacketFree::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

VidoraFrameTable::VidoraFrameTable(const std::string& url, int stream, int64_t size, int64_t modified,
                                   int64_t origin)
    : m_packet(av_packet_alloc()), m_url(url), m_stream(stream), m_size(size), m_modified(modified),
      m_origin(origin), m_settled(std::numeric_limits<int64_t>::min())
{
    AVDictionary* options = nullptr;
    // Only the file protocol may be opened, so a url that needs any other protocol fails here.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int result = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // On failure every later query gives AV_NOPTS_VALUE or -1, because ReadMore returns false at
    // once.
    if (result < 0 || !m_packet)
    {
        m_usable = false;
        return;
    }
    m_format.reset(format);
    // Demuxers that find their streams while reading number them the same
    // way each time; a stream that is not there, or no video, is no match.
    if (stream < 0 || static_cast<unsigned>(stream) >= format->nb_streams)
        avformat_find_stream_info(format, nullptr);
    // Checked again after probing, since probing can add streams.
    if (stream < 0 || static_cast<unsigned>(stream) >= format->nb_streams ||
        format->streams[stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
    {
        m_usable = false;
        m_format.reset();
        return;
    }
    // Discarded streams are skipped by the demuxer, so ReadMore mostly sees packets of the chosen
    // stream.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

VidoraFrameTable::~VidoraFrameTable() = default;

bool VidoraFrameTable::IsFor(const std::string& url, int stream, int64_t size, int64_t modified,
                             int64_t origin) const
{
    return url == m_url && stream == m_stream && size == m_size && modified == m_modified &&
           origin == m_origin;
}

void VidoraFrameTable::Finish()
{
    m_complete = true;
    // The maximum counts every stamp as settled, which ends the reading loops in StampOf and
    // NumberAt.
    m_settled = std::numeric_limits<int64_t>::max();
    m_recent.clear();
    m_format.reset();
}

bool VidoraFrameTable::ReadMore()
{
    if (!m_usable || m_complete)
        return false;
    AVPacket* packet = m_packet.get();
    if (av_read_frame(m_format.get(), packet) < 0)
    {
        Finish();
        return false;
    }
    // The stamps are copied before the packet is unreferenced; nothing else of it is kept.
    const bool ours = packet->stream_index == m_stream && !(packet->flags & AV_PKT_FLAG_DISCARD);
    const int64_t pts = packet->pts;
    const int64_t dts = packet->dts;
    av_packet_unref(packet);
    if (!ours)
        return true;
    if (pts == AV_NOPTS_VALUE)
    {
        m_usable = false;
        m_format.reset();
        return false;
    }
    // upper_bound places an equal stamp after those already there: inserting 40 into {0, 40, 80}
    // gives {0, 40, 40, 80}.
    if (pts >= m_origin)
        m_stamps.insert(std::upper_bound(m_stamps.begin(), m_stamps.end(), pts), pts);
    if (dts != AV_NOPTS_VALUE)
    {
        // Decoding stamps never decrease, so the largest one seen bounds every stamp still to
        // come.
        m_settled = std::max(m_settled, dts);
        return true;
    }
    // Without decoding stamps: a frame is shown at most that many packets
    // before one that comes later.
    m_recent.push_back(pts);
    // The window holds the last 17 stamps; once full, its smallest becomes settled.
    if (m_recent.size() > MaxReorder + 1)
        m_recent.erase(m_recent.begin());
    if (m_recent.size() == MaxReorder + 1)
        m_settled = std::max(m_settled, *std::min_element(m_recent.begin(), m_recent.end()));
    return true;
}

int64_t VidoraFrameTable::StampOf(int64_t frame)
{
    if (frame < 0)
        return AV_NOPTS_VALUE;
    // Keeps reading while the frame is missing or its stamp could still move: with stamps {0, 40,
    // 80, 120} and m_settled 100, frame 3 (stamp 120) needs more packets.
    while (!(frame < Count() && m_stamps[static_cast<size_t>(frame)] < m_settled) && ReadMore())
    {
    }
    // m_usable turns false when a stampless packet is read; frame beyond Count means the stream
    // ended first.
    if (!m_usable || frame >= Count())
        return AV_NOPTS_VALUE;
    return m_stamps[static_cast<size_t>(frame)];
}

int64_t VidoraFrameTable::NumberAt(int64_t stamp)
{
    // Reads until every stamp up to and including `stamp` is settled, so no later packet can
    // change the answer.
    while (m_settled <= stamp && ReadMore())
    {
    }
    if (!m_usable)
        return -1;
    const auto after = std::lower_bound(m_stamps.begin(), m_stamps.end(), stamp);
    const int64_t number = after - m_stamps.begin();
    if (after == m_stamps.end())
        return number;
    // A stamp before the first frame gives 0.
    if (*after == stamp || after == m_stamps.begin())
        return number;
    // Picks the closer neighbour, the later one on a tie: with stamps {0, 40, 80}, stamp 50 gives
    // 1 (10 < 30), stamp 60 gives 2 (20 is not below 20), stamp 100 gives the count 3.
    return stamp - *(after - 1) < *after - stamp ? number - 1 : number;
}
