#pragma once

/*
 * libRevar: camera access, laser-spot detection and the camera-to-screen mapping of the training
 * station, as a plain C interface so that it can be bound by name at run time.
 *
 * Coordinates: camera points are in pixels of the upright camera picture, pixel (i, j) centred on
 * (i, j). The frame buffers handed out (colour, grey, special grey) are stored bottom-up, the first
 * row being the bottom of the picture, as device-independent bitmaps are; a caller shows them the
 * right way up by mirroring them top to bottom.
 *
 * All functions are meant to be called from one thread; in threaded mode the library runs its own
 * capture thread behind them.
 */

#ifdef _WIN32
#ifdef REVAR_BUILDING
#define REVAR_API __declspec(dllexport)
#else
#define REVAR_API __declspec(dllimport)
#endif
#else
#define REVAR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C"
{
#endif

#define REVAR_MAX_SHOTS 8
#define REVAR_NAME_SIZE 64

#pragma pack(push, 4)
    typedef struct CamFrameSlot
    {
        int ignored; /* the spot's pixel count, for diagnostics */
        int valid;   /* 1 = a shot appeared in this frame */
        double camX;
        double camY;
        double screenX;
        double screenY;
    } CamFrameSlot;

    /* Exactly 324 bytes are written; a caller may pass a larger structure. */
    typedef struct CamFrameInfo
    {
        CamFrameSlot slot[REVAR_MAX_SHOTS]; /* brightest first; "slots" would clash with Qt */
        int maxLumi;                        /* brightest grey value of the frame, 0-255 */
    } CamFrameInfo;
#pragma pack(pop)

    REVAR_API double CamGetDLLVersion(void);
    /* 0 quiet (errors only), > 0 diagnostics on stderr. */
    REVAR_API void CamSetVerbose(int level);
    /* From now on a capture thread takes and analyses frames between reads. */
    REVAR_API void CamEnableThreading(void);

    REVAR_API int CamListDevices(void);
    /* name must hold REVAR_NAME_SIZE bytes; an unknown index gives an empty name. */
    REVAR_API void CamGetNameOfDevice(char* name, int index);
    REVAR_API void CamGetName(char* name);

    /* > 0 open, -2 the system refuses the device (permission, busy), -1 any other failure. */
    REVAR_API int CamInit(int camera, int width, int height);
    REVAR_API void CamFree(void);

    /* -2 not open, -1 no frame ready, -3 bad argument, >= 0 one frame taken (the number of shots). */
    REVAR_API int CamReadFrame(CamFrameInfo* info);
    /* Buffers of the last frame taken, valid until the next CamReadFrame; null while closed. */
    REVAR_API unsigned char* CamGetColourBuf(void);
    REVAR_API unsigned char* CamGetGreyBuf(void);
    /* Kind 6: the detection view, pixels at or above the brightness threshold black (0), others grey. */
    REVAR_API unsigned char* CamGetSpecialGreyBuf(int kind);
    REVAR_API int CamGetXMax(void);
    REVAR_API int CamGetYMax(void);

    /* which: 1 brightness threshold, 2 min spot pixels, 3 max spot pixels, 4 min distance (pixels). */
    REVAR_API void CamSetThreshold(int which, int value);
    REVAR_API int CamGetThresholds(int which);

    /* Filter setting 0 is the brightness, camera setting 4 the exposure; others report an empty range.
       flags: 0 a plain change, 1 automatic, 2 manual. */
    REVAR_API void CamGetFilterSetting(int setting, int* min, int* max, int* step, int* value,
                                       int* defaultValue, int* flags);
    REVAR_API void CamGetCameraSetting(int setting, int* min, int* max, int* step, int* value,
                                       int* defaultValue, int* flags);
    REVAR_API void CamSetFilterSetting(int setting, int value, int flags);
    REVAR_API void CamSetCameraSetting(int setting, int value, int flags);
    REVAR_API void CamShowSettings(void);

    /* Corners of the projected screen in camera pixels: 0 top-left, 1 top-right, 2 bottom-left,
       3 bottom-right. (-1, -1) unsets a corner; the getters return a negative value for an unset one. */
    REVAR_API void CamSetCorner(int corner, double x, double y);
    REVAR_API double CamGetCornerX(int corner);
    REVAR_API double CamGetCornerY(int corner);
    REVAR_API void CamSetScreenResolution(int width, int height);
    REVAR_API void CamPreCalculate(void);

    /* Automatic corner search: pictures 0, 1, 2 are taken with the projection black, white, black;
       step 1 finds the projected area, steps 2-5 its top, right, bottom and left edge, step 6 sets the
       corners from them. */
    REVAR_API void CamSaveGrayImage(int picture);
    REVAR_API void CamAutoCalibrateStep(int step);
    /* line 0 top, 1 right, 2 bottom, 3 left; end 0 or 1. Negative when not found. */
    REVAR_API double CamGetDetectedLinePointX(int line, int end);
    REVAR_API double CamGetDetectedLinePointY(int line, int end);

    /* The simulated camera (environment variable REVAR_SIMULATOR): its true screen corners in camera
       pixels, negative when the simulator is not in use. */
    REVAR_API double CamSimGetTrueCornerX(int corner);
    REVAR_API double CamSimGetTrueCornerY(int corner);

#ifdef __cplusplus
}
#endif
