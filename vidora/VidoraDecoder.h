#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "VidoraScaler.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
class VidoraFrameTable;

// One open video file, decoded frame by frame with exact positioning.
//
// Frames are numbered in presentation order from 0. Reading counts decoded
// frames; positioning maps a frame number to a time stamp, seeks to the key
// frame at or before it and decodes forward. The stamp is reckoned at the
// stream's average rate, or, for streams whose stamps are found not to keep
// that pace, looked up in a table of the frames' own stamps, so that both
// agree either way.
class VidoraDecoder
{
public:
    enum Property
    {
        PosFrames = 1,
        FrameWidth = 3,
        FrameHeight = 4,
        Fps = 5,
        FrameCount = 7,
    };

    // Sizes MediaFillRGBScaled accepts on each axis.
    static constexpr int MaxFillSize = 16384;

    VidoraDecoder();
    ~VidoraDecoder();
    VidoraDecoder(const VidoraDecoder&) = delete;
    VidoraDecoder& operator=(const VidoraDecoder&) = delete;

    // path is in the local 8-bit encoding. Closes the previous file first.
    bool Open(const char* path);
    void Close();
    // Closes the file and forgets all that was learnt about it.
    void Release();
    bool IsOpen() const;

    double Get(int property) const;
    // Positions before frame `frame`; false when the file has no such frame.
    bool SetPosition(int64_t frame);
    bool NextFrame();
    bool HasCurrentFrame() const { return m_hasCurrent; }
    bool FillRgb(unsigned char* pixels, int width, int height);
    // 0xffRRGGBB words, rows of width * 4 bytes.
    bool FillRgb32(unsigned char* pixels, int width, int height);

    // Bytes per row of an RGB buffer, padded to 32 bits.
    static int64_t RowStride(int width);

private:
    bool Fill(unsigned char* pixels, int width, int height, VidoraScaler::Layout layout);

    struct FormatCloser
    {
        void operator()(AVFormatContext* context) const;
    };
    struct CodecCloser
    {
        void operator()(AVCodecContext* context) const;
    };
    struct PacketFree
    {
        void operator()(AVPacket* packet) const;
    };
    struct FrameFree
    {
        void operator()(AVFrame* frame) const;
    };

    // How a walk to a target frame ended.
    enum class Forward
    {
        Reached,    // m_pending holds the target
        End,        // the file ends before the target
        Overshot,   // the walk started after the target
        Unnumbered, // dropped frames hid the count: walk again without dropping
        Unstamped,  // no time stamps to go by
    };

    bool OpenDemuxer(const std::string& url);
    bool OpenDecoder();
    bool Reopen();
    void ReadStreamFacts();
    bool DecodeFrame(AVFrame* out);
    bool Pull(AVFrame* out);
    void ResetDecoder();
    bool SeekToTimestamp(int64_t timestamp);
    bool SeekByCounting(int64_t frame);
    bool SeekByTimestamp(int64_t frame);
    Forward DecodeAfterSeek(int64_t frame);
    Forward DecodeForwardTo(int64_t frame, int64_t last);
    bool CountForwardTo(int64_t frame);
    void StartSkipping(int64_t frame);
    void StopSkipping();
    bool NextFrameInternal();
    // Recent frames: kept as they are yielded, replayed when positioning goes back among them.
    void KeepRecent();
    void ForgetRecent();
    bool ReplayFrom(int64_t frame);
    void EndReplay();
    bool KeyFrameBetween(int64_t from, int64_t to);
    bool HasFrameRate() const;
    int64_t CountFrames() const;
    int64_t TimestampOf(int64_t frame);
    int64_t NumberAt(int64_t timestamp);
    int64_t RateSteps(int64_t frames) const;
    bool IndexShowsIrregularStamps() const;
    void CheckStamp(const AVFrame* frame, int64_t number);
    bool UseTable();
    void NoteKeyFrame(const AVFrame* frame, int64_t number);

    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_codec;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    std::unique_ptr<AVFrame, FrameFree> m_current;
    std::unique_ptr<AVFrame, FrameFree> m_pending;
    std::unique_ptr<AVFrame, FrameFree> m_scratch;
    std::unique_ptr<AVFrame, FrameFree> m_ahead; // the frame after m_pending, decoded to number it
    std::unique_ptr<VidoraScaler> m_scaler;

    std::string m_url;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
    int m_rateNum = 0;
    int m_rateDen = 1;
    int64_t m_frameCount = 0;
    int64_t m_firstPts = 0;
    int64_t m_reorderTs = 0;

    // Where reading stands after the last positioning; every positioning
    // starts it afresh.
    struct SeekState
    {
        bool hasPending = false;  // m_pending holds frame m_next, decoded ahead
        bool atEnd = false;       // no frame follows until the next positioning
        bool flushSent = false;   // the decoder was told the input has ended
        bool hasAhead = false;    // m_ahead holds the frame after m_pending
        bool skipping = false;    // non-reference frames stamped before skipBefore may be dropped
        bool skipApplied = false; // frames may have been dropped since skipping started
        int64_t skipBefore = 0;
        bool dropLeading = false; // frames stamped before the key frame a seek landed on are leading frames
        bool keySeen = false;
        int64_t seekKeyPts = 0;
        int64_t lastKeyNumber = -1; // last key frame met, for learning the key-frame interval
    };
    SeekState m_seek;
    int64_t m_next = 0;        // number of the frame NextFrame yields
    bool m_hasCurrent = false; // m_current holds the frame last yielded
    bool m_skipAllowed = true; // every packet so far carried a presentation stamp
    int64_t m_keyInterval = 0; // learnt key-frame interval, for files without an index

    // The frames yielded last, numbers m_recentFirst on, so that going back a few frames (to the moment
    // of a shot) costs no decoding from the key frame before. They share the decoder's pictures.
    std::deque<std::unique_ptr<AVFrame, FrameFree>> m_recent;
    int64_t m_recentFirst = 0;
    // Yielding from m_recent: m_next is the replay's, m_decoderNext the decoder's own next frame.
    bool m_replaying = false;
    int64_t m_decoderNext = 0;

    // Stamps that do not keep the average pace: frames are found through the
    // table. Kept while the same file is opened again.
    bool m_irregular = false;
    std::unique_ptr<VidoraFrameTable> m_table;
    int64_t m_fileSize = -1;
    int64_t m_fileTime = 0;
};
