#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVPacket;

// The presentation stamps of a video stream's frames in order, for streams
// whose stamps do not follow their average rate (variable rate, gaps). They
// are read from the packets, without decoding, only as far as they are
// asked for, on a demuxer of its own so that the decoder keeps its place.
class VidoraFrameTable
{
public:
    // For `stream` of the file at `url` (size and modification time tell a
    // file changed since); frames stamped before `origin` do not count.
    VidoraFrameTable(const std::string& url, int stream, int64_t size, int64_t modified, int64_t origin);
    ~VidoraFrameTable();
    VidoraFrameTable(const VidoraFrameTable&) = delete;
    VidoraFrameTable& operator=(const VidoraFrameTable&) = delete;

    bool IsFor(const std::string& url, int stream, int64_t size, int64_t modified, int64_t origin) const;
    // False once a packet without a presentation stamp was met: the table
    // cannot number such a stream.
    bool Usable() const { return m_usable; }

    // The stamp of frame `frame`, or AV_NOPTS_VALUE beyond the last frame.
    int64_t StampOf(int64_t frame);
    // The number of the frame stamped `stamp` (the nearest where none is);
    // the frame count for stamps after the last frame; -1 when not usable.
    int64_t NumberAt(int64_t stamp);
    // Frames read so far; all of them once StampOf met the end.
    int64_t Count() const { return static_cast<int64_t>(m_stamps.size()); }

private:
    struct FormatCloser
    {
        void operator()(AVFormatContext* context) const;
    };
    struct PacketFree
    {
        void operator()(AVPacket* packet) const;
    };

    // Reads one more packet of the stream; false at its end or on failure.
    bool ReadMore();
    void Finish();

    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    std::string m_url;
    int m_stream;
    int64_t m_size;
    int64_t m_modified;
    int64_t m_origin;
    bool m_usable = true;
    bool m_complete = false;
    // Sorted stamps; those below m_settled can no longer change place,
    // since no later packet is stamped before its decoding stamp.
    std::vector<int64_t> m_stamps;
    int64_t m_settled;
    // Presentation stamps of the latest packets, for streams whose packets
    // carry no decoding stamp.
    std::vector<int64_t> m_recent;
};
