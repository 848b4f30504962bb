#include "VidoraDecoder.h"

#include "VidoraFrameTable.h"
#include "VidoraScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
// Decoding errors tolerated in a row before a read gives up.
constexpr int MaxFailures = 1000;
// Attempts to land at or before a target before falling back to counting from the start.
constexpr int MaxSeekAttempts = 10;
// Frame rates outside this range are taken as unknown.
constexpr double MaxFps = 1000.0;
// Recent frames kept for going back: at most this many, within this many bytes of pictures (at least
// one frame).
constexpr size_t MaxRecentFrames = 16;
constexpr int64_t RecentBytes = 48 << 20;

bool ValidRate(AVRational rate)
{
    return rate.num > 0 && rate.den > 0 && av_q2d(rate) <= MaxFps;
}

int DecoderThreads()
{
    return std::clamp(av_cpu_count(), 1, 16);
}

// Whether the container's header gives every video stream's codec, size,
// rate and length, so that no trial decoding is needed.
bool HeaderDescribesVideo(const AVFormatContext* format)
{
    if (format->ctx_flags & AVFMTCTX_NOHEADER)
        return false;
    bool found = false;
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const bool length = stream->nb_frames > 0 ||
                            (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) ||
                            (format->duration != AV_NOPTS_VALUE && format->duration > 0);
        if (codec->codec_id == AV_CODEC_ID_NONE || codec->width <= 0 || codec->height <= 0 ||
            !ValidRate(stream->avg_frame_rate) || !length)
            return false;
        found = true;
    }
    return found;
}

// FFmpeg takes UTF-8 file names everywhere; callers hand over the local 8-bit encoding.
std::string LocalToUtf8(const char* path)
{
#ifdef _WIN32
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideLength <= 0)
        return path;
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), wideLength);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(std::strlen(utf8.c_str()));
    return utf8;
#else
    return path;
#endif
}
} // namespace

void VidoraDecoder::FormatCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void VidoraDecoder::CodecCloser::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

void VidoraDecoder::PacketFree::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void VidoraDecoder::FrameFree::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

VidoraDecoder::VidoraDecoder() : m_scaler(std::make_unique<VidoraScaler>())
{
    // Damaged pictures are expected here (cut files, seeks into a group of
    // pictures) and are handled; FFmpeg's complaints about them would only
    // clutter the program's output.
    av_log_set_level(AV_LOG_FATAL);
}

VidoraDecoder::~VidoraDecoder() = default;

int64_t VidoraDecoder::RowStride(int width)
{
    return (static_cast<int64_t>(width) * 3 + 3) & ~int64_t(3);
}

bool VidoraDecoder::IsOpen() const
{
    return m_format && m_codec;
}

void VidoraDecoder::Close()
{
    ForgetRecent();
    m_codec.reset();
    m_format.reset();
    m_packet.reset();
    m_current.reset();
    m_pending.reset();
    m_scratch.reset();
    m_url.clear();
    m_stream = -1;
    m_width = m_height = 0;
    m_rateNum = 0;
    m_rateDen = 1;
    m_frameCount = 0;
    m_firstPts = 0;
    m_reorderTs = 0;
    m_ahead.reset();
    m_seek = SeekState();
    m_next = 0;
    m_hasCurrent = false;
    m_skipAllowed = true;
    m_keyInterval = 0;
    m_irregular = false;
}

void VidoraDecoder::Release()
{
    Close();
    m_table.reset();
}

bool VidoraDecoder::Open(const char* path)
{
    // The player opens its file again on every return to its page and for
    // every move of its slider: the same file keeps its decoder, flushed,
    // which spares starting one with its threads and picture pools.
    struct
    {
        std::unique_ptr<AVCodecContext, CodecCloser> codec;
        std::string url;
        int stream;
        int64_t size;
        int64_t time;
    } previous{std::move(m_codec), m_url, m_stream, m_fileSize, m_fileTime};
    Close();
    if (!path || !*path)
    {
        Release();
        return false;
    }
    // Only plain files: devices and pipes could block forever, and the prefix
    // below keeps names with a colon from being taken as network protocols.
    const std::filesystem::path file(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        Release();
        return false;
    }
    // What tells a file changed since it was last open.
    m_fileSize = static_cast<int64_t>(std::filesystem::file_size(file, error));
    if (error)
        m_fileSize = -1;
    m_fileTime = std::filesystem::last_write_time(file, error).time_since_epoch().count();

    m_packet.reset(av_packet_alloc());
    m_current.reset(av_frame_alloc());
    m_pending.reset(av_frame_alloc());
    m_scratch.reset(av_frame_alloc());
    m_ahead.reset(av_frame_alloc());
    if (!m_packet || !m_current || !m_pending || !m_scratch || !m_ahead ||
        !OpenDemuxer("file:" + LocalToUtf8(path)))
    {
        Release();
        return false;
    }
    if (previous.codec && previous.url == m_url && previous.stream == m_stream &&
        previous.size == m_fileSize && previous.time == m_fileTime)
    {
        m_codec = std::move(previous.codec);
        avcodec_flush_buffers(m_codec.get());
        m_codec->skip_frame = AVDISCARD_DEFAULT;
    }
    else
    {
        previous.codec.reset();
        if (!OpenDecoder())
        {
            Release();
            return false;
        }
    }
    ReadStreamFacts();

    // A file counts as a video only when it yields a picture; the first one
    // also fixes where frame 0 lies on the time line.
    if (!DecodeFrame(m_pending.get()))
    {
        Release();
        return false;
    }
    const AVStream* stream = m_format->streams[m_stream];
    const int64_t firstTs = m_pending->best_effort_timestamp;
    m_firstPts = firstTs != AV_NOPTS_VALUE              ? firstTs
                 : stream->start_time != AV_NOPTS_VALUE ? stream->start_time
                                                        : 0;
    if (m_width <= 0 || m_height <= 0)
    {
        m_width = m_pending->width;
        m_height = m_pending->height;
    }
    m_frameCount = CountFrames();
    m_seek.hasPending = true;
    m_next = 0;
    NoteKeyFrame(m_pending.get(), 0);
    // A table exists only for a file found irregular before.
    if (m_table && !m_table->IsFor(m_url, m_stream, m_fileSize, m_fileTime, m_firstPts))
        m_table.reset();
    m_irregular = m_table || IndexShowsIrregularStamps();
    return true;
}

bool VidoraDecoder::OpenDemuxer(const std::string& url)
{
    AVDictionary* options = nullptr;
    // Nested opens (playlists, references) stay on local files as well.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int result = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return false;
    m_format.reset(format);
    m_url = url;
    // Analysing the streams decodes several frames; skip it where the
    // header already says all that is needed about the video.
    if (!HeaderDescribesVideo(format) && avformat_find_stream_info(format, nullptr) < 0)
        return false;

    // Cover pictures of audio files are video streams too, but no video.
    int best = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best >= 0 && (format->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        best = -1;
    for (unsigned i = 0; best < 0 && i < format->nb_streams; ++i)
    {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            best = static_cast<int>(i);
    }
    if (best < 0)
        return false;
    m_stream = best;
    // The demuxer need not hand over packets of the other streams.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return true;
}

bool VidoraDecoder::OpenDecoder()
{
    const AVStream* stream = m_format->streams[m_stream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec || avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0)
        return false;
    m_codec->pkt_timebase = stream->time_base;
    // One decoding thread per core. FFmpeg's own choice adds one more, which
    // gains little throughput but delays every seek by one more frame.
    m_codec->thread_count = DecoderThreads();
    m_codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
    {
        m_codec.reset();
        return false;
    }
    return true;
}

void VidoraDecoder::ReadStreamFacts()
{
    const AVStream* stream = m_format->streams[m_stream];
    m_width = stream->codecpar->width;
    m_height = stream->codecpar->height;

    AVRational rate{0, 1};
    if (ValidRate(stream->avg_frame_rate))
        rate = stream->avg_frame_rate;
    else if (ValidRate(stream->r_frame_rate))
        rate = stream->r_frame_rate;
    m_rateNum = rate.num;
    m_rateDen = rate.den;

    // Key frames of streams with reordering carry decode stamps up to that
    // many frames before their presentation stamps; demuxers that seek by
    // decode stamps need the target moved back by as much.
    const int reorder = std::max(stream->codecpar->video_delay, m_codec->has_b_frames);
    const bool seeksByPts = m_format->iformat->flags & AVFMT_SEEK_TO_PTS;
    m_reorderTs = HasFrameRate() && !seeksByPts
                      ? av_rescale_q(reorder, AVRational{m_rateDen, m_rateNum}, stream->time_base)
                      : 0;
}

int64_t VidoraDecoder::CountFrames() const
{
    const AVStream* stream = m_format->streams[m_stream];
    if (stream->nb_frames > 0)
        return stream->nb_frames;
    if (!HasFrameRate())
        return 0;
    double seconds = 0.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    {
        seconds = stream->duration * av_q2d(stream->time_base);
    }
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
    {
        seconds = m_format->duration / static_cast<double>(AV_TIME_BASE);
        // A Matroska segment's duration counts from time 0, not from its first frame.
        if (std::strstr(m_format->iformat->name, "matroska") && m_firstPts > 0)
            seconds -= m_firstPts * av_q2d(stream->time_base);
    }
    return std::max<int64_t>(0, std::llround(seconds * m_rateNum / m_rateDen));
}

bool VidoraDecoder::HasFrameRate() const
{
    return m_rateNum > 0;
}

double VidoraDecoder::Get(int property) const
{
    if (!IsOpen())
        return 0.0;
    switch (property)
    {
    case PosFrames:
        return static_cast<double>(m_next);
    case FrameWidth:
        return m_width;
    case FrameHeight:
        return m_height;
    case Fps:
        return HasFrameRate() ? static_cast<double>(m_rateNum) / m_rateDen : 0.0;
    case FrameCount:
        return static_cast<double>(m_frameCount);
    default:
        return 0.0;
    }
}

int64_t VidoraDecoder::RateSteps(int64_t frames) const
{
    const AVStream* stream = m_format->streams[m_stream];
    return av_rescale_q_rnd(frames, AVRational{m_rateDen, m_rateNum}, stream->time_base,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool VidoraDecoder::UseTable()
{
    if (!m_irregular)
        return false;
    if (!m_table)
        m_table = std::make_unique<VidoraFrameTable>(m_url, m_stream, m_fileSize, m_fileTime, m_firstPts);
    return m_table->Usable();
}

int64_t VidoraDecoder::TimestampOf(int64_t frame)
{
    if (UseTable())
    {
        const int64_t stamp = m_table->StampOf(frame);
        if (stamp != AV_NOPTS_VALUE)
            return stamp;
        // Past the last frame: on at the average rate.
        const int64_t last = m_table->Count() - 1;
        if (m_table->Usable() && last >= 0 && frame > last)
            return m_table->StampOf(last) + RateSteps(frame - last);
    }
    return m_firstPts + RateSteps(frame);
}

int64_t VidoraDecoder::NumberAt(int64_t timestamp)
{
    if (timestamp == AV_NOPTS_VALUE || !HasFrameRate())
        return -1;
    if (UseTable())
        return timestamp < m_firstPts ? -1 : m_table->NumberAt(timestamp);
    const AVStream* stream = m_format->streams[m_stream];
    return av_rescale_q_rnd(timestamp - m_firstPts, stream->time_base, AVRational{m_rateDen, m_rateNum},
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool VidoraDecoder::IndexShowsIrregularStamps() const
{
    // Where the index lists every frame (MP4, MOV), gaps and changes of pace
    // show without reading the file: every entry must lie on the rate's grid.
    AVStream* stream = m_format->streams[m_stream];
    const int entries = avformat_index_get_entries_count(stream);
    if (!HasFrameRate() || entries < 2 || stream->nb_frames != entries)
        return false;
    const double step = av_q2d(av_inv_q(av_mul_q(AVRational{m_rateNum, m_rateDen}, stream->time_base)));
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    for (int i = 1; i < entries; ++i)
    {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (std::fabs(static_cast<double>(entry->timestamp - first->timestamp) - i * step) >
            std::max(1.0, step / 4))
            return true;
    }
    return false;
}

void VidoraDecoder::CheckStamp(const AVFrame* frame, int64_t number)
{
    // A frame read in turn whose stamp says another number: the stamps do not
    // keep the average pace, so positions are looked up from now on.
    if (m_irregular || !HasFrameRate())
        return;
    const int64_t stamped = NumberAt(frame->pts);
    if (stamped >= 0 && stamped != number)
        m_irregular = true;
}

void VidoraDecoder::NoteKeyFrame(const AVFrame* frame, int64_t number)
{
    if (!frame->key_frame)
        return;
    if (m_seek.lastKeyNumber >= 0 && number > m_seek.lastKeyNumber)
        m_keyInterval = std::max(m_keyInterval, number - m_seek.lastKeyNumber);
    m_seek.lastKeyNumber = number;
}

bool VidoraDecoder::DecodeFrame(AVFrame* out)
{
    AVCodecContext* codec = m_codec.get();
    AVPacket* packet = m_packet.get();
    int failures = 0;
    for (;;)
    {
        int result = avcodec_receive_frame(codec, out);
        if (result == 0)
        {
            if (m_seek.dropLeading)
            {
                // Frames shown before the key frame a seek landed on may
                // refer to pictures before it and come out damaged.
                const int64_t ts = out->best_effort_timestamp;
                if (!m_seek.keySeen || (ts != AV_NOPTS_VALUE && ts < m_seek.seekKeyPts))
                {
                    av_frame_unref(out);
                    continue;
                }
                m_seek.dropLeading = false;
            }
            return true;
        }
        if (result == AVERROR_EOF)
            return false;
        if (result != AVERROR(EAGAIN))
        {
            if (++failures > MaxFailures)
                return false;
            continue;
        }
        if (m_seek.flushSent)
            return false;

        result = av_read_frame(m_format.get(), packet);
        if (result < 0)
        {
            // End of file or a read error: let the decoder hand out what it holds.
            avcodec_send_packet(codec, nullptr);
            m_seek.flushSent = true;
            continue;
        }
        if (packet->stream_index != m_stream)
        {
            av_packet_unref(packet);
            continue;
        }
        // Frames of streams with unstamped packets can only be numbered by
        // counting, which dropping frames would upset.
        if (packet->pts == AV_NOPTS_VALUE)
            m_skipAllowed = false;
        if (m_seek.dropLeading && !m_seek.keySeen && (packet->flags & AV_PKT_FLAG_KEY))
        {
            m_seek.seekKeyPts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            m_seek.keySeen = true;
            if (m_seek.seekKeyPts == AV_NOPTS_VALUE)
                m_seek.dropLeading = false;
        }
        if (m_seek.skipping)
        {
            // Pictures before the target that nothing refers to need not be decoded.
            const bool skip = m_skipAllowed && packet->pts < m_seek.skipBefore;
            codec->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            m_seek.skipApplied = m_seek.skipApplied || skip;
        }
        result = avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (result < 0 && result != AVERROR(EAGAIN) && ++failures > MaxFailures)
            return false;
    }
}

bool VidoraDecoder::Pull(AVFrame* out)
{
    if (m_seek.hasAhead)
    {
        av_frame_unref(out);
        av_frame_move_ref(out, m_ahead.get());
        m_seek.hasAhead = false;
        return true;
    }
    return DecodeFrame(out);
}

void VidoraDecoder::ResetDecoder()
{
    StopSkipping();
    if (m_codec)
        avcodec_flush_buffers(m_codec.get());
    if (m_ahead)
        av_frame_unref(m_ahead.get());
    m_seek = SeekState();
}

bool VidoraDecoder::Reopen()
{
    // A fresh demuxer is the one sure way back to the very first packet; the
    // flushed decoder serves on.
    ResetDecoder();
    const std::string url = m_url;
    const int stream = m_stream;
    m_format.reset();
    if (!OpenDemuxer(url))
        return false;
    return m_stream == stream || OpenDecoder();
}

bool VidoraDecoder::SeekToTimestamp(int64_t timestamp)
{
    ResetDecoder();
    if (av_seek_frame(m_format.get(), m_stream, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    m_seek.dropLeading = true;
    return true;
}

void VidoraDecoder::StartSkipping(int64_t frame)
{
    // Stamps at the average rate are met within half a frame; looked-up ones exactly.
    const int64_t target = TimestampOf(frame);
    m_seek.skipBefore = UseTable() ? target : target - RateSteps(1) / 2;
    m_seek.skipping = true;
    m_seek.skipApplied = false;
}

void VidoraDecoder::StopSkipping()
{
    m_seek.skipping = false;
    if (m_codec)
        m_codec->skip_frame = AVDISCARD_DEFAULT;
}

bool VidoraDecoder::KeyFrameBetween(int64_t from, int64_t to)
{
    AVStream* stream = m_format->streams[m_stream];
    const int entries = avformat_index_get_entries_count(stream);
    if (entries > 0)
    {
        // Indexes built while reading cover only what was read so far.
        const AVIndexEntry* last = avformat_index_get_entry(stream, entries - 1);
        const int64_t target = TimestampOf(to) - m_reorderTs;
        if (last && last->timestamp >= target)
        {
            const AVIndexEntry* key =
                avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
            return key && key->timestamp > TimestampOf(from) - m_reorderTs;
        }
    }
    return m_keyInterval <= 0 || to - from >= m_keyInterval;
}

bool VidoraDecoder::SetPosition(int64_t frame)
{
    if (!IsOpen())
        return false;
    frame = std::max<int64_t>(frame, 0);
    if (ReplayFrom(frame))
        return true;
    EndReplay();
    if (m_seek.hasPending && frame == m_next)
        return true;
    ForgetRecent();
    if (!HasFrameRate())
    {
        // Without a rate, frame numbers have no time stamps: count them.
        return frame >= m_next && !m_seek.atEnd ? CountForwardTo(frame) : SeekByCounting(frame);
    }
    if (frame >= m_next && !m_seek.atEnd && !KeyFrameBetween(m_next, frame))
    {
        StartSkipping(frame);
        const Forward result = DecodeForwardTo(frame, m_next - 1);
        if (result == Forward::Reached || result == Forward::End)
            return result == Forward::Reached;
    }
    return SeekByTimestamp(frame);
}

bool VidoraDecoder::CountForwardTo(int64_t frame)
{
    while (m_next < frame || !m_seek.hasPending)
    {
        if (m_seek.hasPending)
        {
            m_seek.hasPending = false;
            ++m_next;
            continue;
        }
        if (m_seek.atEnd || !Pull(m_pending.get()))
        {
            m_seek.atEnd = true;
            m_next = frame;
            return false;
        }
        m_seek.hasPending = true;
    }
    return true;
}

bool VidoraDecoder::SeekByCounting(int64_t frame)
{
    if (!Reopen())
    {
        Close();
        return false;
    }
    for (int64_t number = 0;; ++number)
    {
        if (!Pull(m_pending.get()))
        {
            m_seek.atEnd = true;
            m_next = frame;
            return false;
        }
        if (number == frame)
            break;
    }
    m_seek.hasPending = true;
    m_next = frame;
    return true;
}

bool VidoraDecoder::SeekByTimestamp(int64_t frame)
{
    const AVStream* stream = m_format->streams[m_stream];
    const int64_t target = TimestampOf(frame);
    const int64_t lowest = m_firstPts - m_reorderTs;
    const int64_t second = av_rescale_q(1, AVRational{1, 1}, stream->time_base);
    const int64_t firstStep = std::max(second, TimestampOf(m_keyInterval) - m_firstPts);
    int64_t back = 0;
    for (int attempt = 0; attempt < MaxSeekAttempts; ++attempt)
    {
        int64_t ts = target - m_reorderTs - back;
        const bool atStart = ts <= lowest;
        if (atStart)
            ts = lowest;
        if (!SeekToTimestamp(ts))
            break;
        StartSkipping(frame);
        const Forward result = DecodeAfterSeek(frame);
        if (result == Forward::Reached || result == Forward::End)
            return result == Forward::Reached;
        if (result == Forward::Unstamped)
            break;
        if (result == Forward::Unnumbered)
            continue; // once more, now without dropping frames
        if (atStart)
            break;
        // Landed after the target, or past the last picture: go further back.
        back = back == 0 ? firstStep : back * 2;
    }
    return SeekByCounting(frame);
}

VidoraDecoder::Forward VidoraDecoder::DecodeAfterSeek(int64_t frame)
{
    if (!Pull(m_pending.get()))
        return Forward::Overshot;
    m_seek.hasPending = true;
    int64_t number = NumberAt(m_pending->pts);
    if (number < 0)
    {
        if (m_seek.skipApplied)
            return Forward::Unnumbered;
        // Key frames of some containers carry no stamp of their own; the
        // frame after them does.
        if (DecodeFrame(m_ahead.get()))
        {
            m_seek.hasAhead = true;
            const int64_t following = NumberAt(m_ahead->pts);
            if (following >= 0 && !m_seek.skipApplied)
                number = following - 1;
        }
        if (number < 0)
            number = NumberAt(m_pending->best_effort_timestamp);
        if (number < 0)
            return Forward::Unstamped;
    }
    if (number > frame)
    {
        m_seek.hasPending = false;
        return Forward::Overshot;
    }
    return DecodeForwardTo(frame, number - 1);
}

VidoraDecoder::Forward VidoraDecoder::DecodeForwardTo(int64_t frame, int64_t last)
{
    for (;;)
    {
        if (!m_seek.hasPending)
        {
            if (m_seek.atEnd || !Pull(m_pending.get()))
            {
                StopSkipping();
                m_seek.atEnd = true;
                m_next = frame;
                return Forward::End;
            }
            m_seek.hasPending = true;
        }
        int64_t number = NumberAt(m_pending->pts);
        if (number < 0)
        {
            if (m_seek.skipApplied)
            {
                StopSkipping();
                m_seek.hasPending = false;
                return Forward::Unnumbered;
            }
            number = last + 1;
        }
        NoteKeyFrame(m_pending.get(), number);
        last = number;
        if (number >= frame)
            break;
        m_seek.hasPending = false;
    }
    StopSkipping();
    m_next = frame;
    return Forward::Reached;
}

bool VidoraDecoder::NextFrameInternal()
{
    if (m_seek.hasPending)
    {
        std::swap(m_current, m_pending);
        m_seek.hasPending = false;
    }
    else
    {
        if (m_seek.atEnd)
            return false;
        if (!Pull(m_scratch.get()))
        {
            m_seek.atEnd = true;
            return false;
        }
        std::swap(m_current, m_scratch);
        CheckStamp(m_current.get(), m_next);
        NoteKeyFrame(m_current.get(), m_next);
    }
    m_hasCurrent = true;
    ++m_next;
    return true;
}

bool VidoraDecoder::NextFrame()
{
    if (!IsOpen())
        return false;
    if (m_replaying)
    {
        av_frame_unref(m_current.get());
        if (av_frame_ref(m_current.get(), m_recent[size_t(m_next - m_recentFirst)].get()) < 0)
        {
            // Without the kept picture, the decoder finds the frame again.
            const int64_t frame = m_next;
            ForgetRecent();
            m_hasCurrent = false;
            return SetPosition(frame) && NextFrame();
        }
        m_hasCurrent = true;
        ++m_next;
        m_replaying = m_next < m_decoderNext;
        return true;
    }
    if (!NextFrameInternal())
        return false;
    KeepRecent();
    return true;
}

void VidoraDecoder::KeepRecent()
{
    // Only a run of consecutive frames can be replayed.
    const int64_t number = m_next - 1;
    if (!m_recent.empty() && m_recentFirst + int64_t(m_recent.size()) != number)
        ForgetRecent();
    std::unique_ptr<AVFrame, FrameFree> kept(av_frame_clone(m_current.get()));
    if (!kept)
    {
        ForgetRecent();
        return;
    }
    if (m_recent.empty())
        m_recentFirst = number;
    const int bytes = av_image_get_buffer_size(AVPixelFormat(kept->format), kept->width, kept->height, 1);
    const size_t fits = bytes > 0 ? size_t(std::max<int64_t>(1, RecentBytes / bytes)) : 1;
    m_recent.push_back(std::move(kept));
    while (m_recent.size() > std::min(fits, MaxRecentFrames))
    {
        m_recent.pop_front();
        ++m_recentFirst;
    }
}

void VidoraDecoder::ForgetRecent()
{
    EndReplay();
    m_recent.clear();
}

bool VidoraDecoder::ReplayFrom(int64_t frame)
{
    // Kept frames run up to the last one the decoder yielded.
    const int64_t decoderNext = m_replaying ? m_decoderNext : m_next;
    if (m_recent.empty() || frame < m_recentFirst || frame > decoderNext || (!m_replaying && frame == m_next))
        return false;
    m_decoderNext = decoderNext;
    m_next = frame;
    m_replaying = frame < decoderNext;
    return true;
}

void VidoraDecoder::EndReplay()
{
    if (!m_replaying)
        return;
    m_next = m_decoderNext;
    m_replaying = false;
}

bool VidoraDecoder::FillRgb(unsigned char* pixels, int width, int height)
{
    return Fill(pixels, width, height, VidoraScaler::Rgb24);
}

bool VidoraDecoder::FillRgb32(unsigned char* pixels, int width, int height)
{
    return Fill(pixels, width, height, VidoraScaler::Rgb32);
}

bool VidoraDecoder::Fill(unsigned char* pixels, int width, int height, VidoraScaler::Layout layout)
{
    if (!pixels || !m_hasCurrent || width < 1 || height < 1 || width > MaxFillSize || height > MaxFillSize)
        return false;
    const AVFrame* frame = m_current.get();
    if (frame->width < 1 || frame->height < 1)
        return false;
    const int64_t stride = layout == VidoraScaler::Rgb32 ? int64_t(width) * 4 : RowStride(width);
    return m_scaler->Fill(frame, pixels, width, height, stride, layout);
}
