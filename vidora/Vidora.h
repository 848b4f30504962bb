#pragma once

/*
 * libVidora: frame-exact video decoding behind a plain C interface.
 *
 * The library holds one open file at a time. Frame numbers count the frames of
 * the video stream in presentation order, starting at 0 with the first frame,
 * whatever the container's time stamps start at.
 *
 * All functions are meant to be called from one thread; calls from several
 * threads are serialised.
 */

#if defined(_WIN32)
#if defined(VIDORA_BUILDING)
#define VIDORA_EXPORT __declspec(dllexport)
#else
#define VIDORA_EXPORT __declspec(dllimport)
#endif
#else
#define VIDORA_EXPORT __attribute__((visibility("default")))
#endif

/* Property ids of MediaCaptureGet and MediaCaptureSet. */
#define VIDORA_PROP_POS_FRAMES 1   /* index of the next frame MediaGetNextFrame yields */
#define VIDORA_PROP_FRAME_WIDTH 3  /* frame width in pixels */
#define VIDORA_PROP_FRAME_HEIGHT 4 /* frame height in pixels */
#define VIDORA_PROP_FPS 5          /* average frames per second, 0 when unknown */
#define VIDORA_PROP_FRAME_COUNT 7  /* number of frames in the file */

#ifdef __cplusplus
extern "C"
{
#endif

    /* Opens a video file (path in the local 8-bit encoding), closing the one open
     * before. Nonzero: open and positioned before frame 0. Zero: the file is
     * missing, unreadable or holds no decodable video; no file is open then. */
    VIDORA_EXPORT int MediaOpenFile(const char* path);

    /* The current value of a property; 0 for unknown ids or when no file is open. */
    VIDORA_EXPORT double MediaCaptureGet(int propId);

    /* Only VIDORA_PROP_POS_FRAMES can be set: the next MediaGetNextFrame yields
     * exactly that frame, or 0 when the file has no such frame. Other ids, values
     * that are not numbers, and calls without an open file are ignored. */
    VIDORA_EXPORT void MediaCaptureSet(int propId, double value);

    /* Decodes the next frame, which becomes the current frame. Nonzero on
     * success; zero at the end of the file, on an error, or with no file open. */
    VIDORA_EXPORT int MediaGetNextFrame(void);

    /* Writes the current frame, scaled to width x height, as R, G, B bytes into
     * pixels, each row padded to a multiple of 4 bytes (the layout of a QImage in
     * RGB888). Nothing is written without a current frame or for sizes outside
     * 1..16384. */
    VIDORA_EXPORT void MediaFillRGBScaled(unsigned char* pixels, int width, int height);

    /* As MediaFillRGBScaled, but each pixel is one 32-bit word 0xffRRGGBB in the
     * machine's byte order and rows are width * 4 bytes (the layout of a QImage in
     * RGB32, which a screen takes without converting). Faster to fill than 24-bit
     * RGB; callers that do not know it keep MediaFillRGBScaled. */
    VIDORA_EXPORT void MediaFillRGB32Scaled(unsigned char* pixels, int width, int height);

    /* The library's version number. */
    VIDORA_EXPORT double MediaGetDLLVersion(void);

    /* Closes the open file, if any, and frees its decoder. */
    VIDORA_EXPORT void MediaRelease(void);

#ifdef __cplusplus
}
#endif
