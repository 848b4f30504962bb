#pragma once

/*
 * libRevar: camera access, laser-spot detection and the camera-to-screen mapping of the training
 * station, as a plain C interface so that it can be bound by name at run time.
 *
 * Brightness: the brightest colour channel of a pixel, so that a saturated red or green laser spot
 * reaches 255. The brightness threshold, maxLumi and the detection view use it.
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

/* Results of CamInit besides > 0 (open). */
#define REVAR_INIT_FAILED -1
#define REVAR_INIT_REFUSED -2 /* no permission to the device, or another program uses it */

/* Results of CamReadFrame besides >= 0 (one frame taken, its number of shots). */
#define REVAR_READ_NO_FRAME -1
#define REVAR_READ_NOT_OPEN -2
#define REVAR_READ_BAD_ARGUMENT -3

/* CamFrameSlot.valid of a slot that holds a shot. */
#define REVAR_SLOT_SHOT 1

/* Kinds of CamGetSpecialGreyBuf. */
#define REVAR_SPECIAL_DETECTION 6 /* pixels at or above the brightness threshold black, others grey */

/* Thresholds of CamSetThreshold and CamGetThresholds. */
#define REVAR_THRESHOLD_BRIGHTNESS 1   /* brightness at or above which a pixel is lit, 0-255 */
#define REVAR_THRESHOLD_MIN_PIXELS 2   /* smallest spot */
#define REVAR_THRESHOLD_MAX_PIXELS 3   /* largest spot; larger lit areas are no laser */
#define REVAR_THRESHOLD_MIN_DISTANCE 4 /* spots closer than this many pixels merge into one */

/* Setting numbers of the filter and camera setting calls. */
#define REVAR_FILTER_BRIGHTNESS 0
#define REVAR_CAMERA_EXPOSURE 4
/* Flags of the setting calls. */
#define REVAR_SETTING_PLAIN 0     /* a plain change */
#define REVAR_SETTING_AUTOMATIC 1 /* the driver sets the value itself */
#define REVAR_SETTING_MANUAL 2    /* the value holds as set */

/* Results of CamShowSettings. */
#define REVAR_SETTINGS_SHOWN 0
#define REVAR_SETTINGS_NOT_OPEN -1   /* no camera is open */
#define REVAR_SETTINGS_NO_PROGRAM -2 /* no settings program (qv4l2, v4l2ucp) could be started */
#define REVAR_SETTINGS_NONE -3       /* the camera has no driver settings (the simulated camera) */

/* Corners of the projected screen, in the order of CamSetCorner. */
#define REVAR_CORNER_TOP_LEFT 0
#define REVAR_CORNER_TOP_RIGHT 1
#define REVAR_CORNER_BOTTOM_LEFT 2
#define REVAR_CORNER_BOTTOM_RIGHT 3
#define REVAR_CORNER_UNSET -1 /* both coordinates: the corner is not known */

/* Pictures of CamSaveGrayImage, in the order they are taken. */
#define REVAR_PICTURE_BLACK 0
#define REVAR_PICTURE_WHITE 1
#define REVAR_PICTURE_BLACK_AGAIN 2

/* Steps of CamAutoCalibrateStep. The edge of line n is found by step REVAR_STEP_TOP_EDGE + n. */
#define REVAR_STEP_FIND_AREA 1
#define REVAR_STEP_TOP_EDGE 2
#define REVAR_STEP_RIGHT_EDGE 3
#define REVAR_STEP_BOTTOM_EDGE 4
#define REVAR_STEP_LEFT_EDGE 5
#define REVAR_STEP_SET_CORNERS 6

/* Detected edge lines of CamGetDetectedLinePointX/Y. */
#define REVAR_LINE_TOP 0
#define REVAR_LINE_RIGHT 1
#define REVAR_LINE_BOTTOM 2
#define REVAR_LINE_LEFT 3

#pragma pack(push, 4)
    typedef struct CamFrameSlot
    {
        int ignored; /* the spot's pixel count, for diagnostics */
        int valid;   /* REVAR_SLOT_SHOT: a shot appeared in this frame */
        double camX;
        double camY;
        double screenX;
        double screenY;
    } CamFrameSlot;

    /* Exactly 324 bytes are written; a caller may pass a larger structure. */
    typedef struct CamFrameInfo
    {
        CamFrameSlot slot[REVAR_MAX_SHOTS]; /* brightest first; "slots" would clash with Qt */
        int maxLumi; /* greatest brightness of the frame, 0-255; between pictures REVAR_PICTURE_BLACK
                        and REVAR_PICTURE_WHITE of the corner search, the greatest brightening since
                        the black picture instead (see CamSaveGrayImage) */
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

    /* > 0 open, else REVAR_INIT_REFUSED or REVAR_INIT_FAILED. */
    REVAR_API int CamInit(int camera, int width, int height);
    REVAR_API void CamFree(void);

    /* >= 0 one frame taken (the number of shots), else one of REVAR_READ_*. */
    REVAR_API int CamReadFrame(CamFrameInfo* info);
    /* Frames the open camera took and nobody was handed, since it opened: its driver's buffers
       overran while the capture went unserved, or the frame queue was full (which gives up frames
       without shots first). 0 while no camera is open. */
    REVAR_API long long CamGetFramesLost(void);
    /* Optional (later than the rest of this interface: a caller bound to an older library does not find
       it and keeps polling CamReadFrame). In threaded mode the library calls callback(context) on its
       capture thread as soon as a frame holding a shot can be taken by CamReadFrame, so that the
       caller can read it at once rather than at its next poll. The callback must return quickly and
       must not call the library; it may wake the caller's own thread. A null callback stops the
       calls; once CamSetShotCallback has returned, the callback it replaced is neither running nor
       called again. The callback holds across CamFree and CamInit. */
    typedef void (*CamShotCallback)(void* context);
    REVAR_API void CamSetShotCallback(CamShotCallback callback, void* context);
    /* Buffers of the last frame taken, valid until the next CamReadFrame; null while closed. */
    REVAR_API unsigned char* CamGetColourBuf(void);
    REVAR_API unsigned char* CamGetGreyBuf(void);
    /* kind: REVAR_SPECIAL_DETECTION; other kinds give null. */
    REVAR_API unsigned char* CamGetSpecialGreyBuf(int kind);
    REVAR_API int CamGetXMax(void);
    REVAR_API int CamGetYMax(void);

    /* which: one of REVAR_THRESHOLD_*; CamGetThresholds gives -1 for an unknown one. */
    REVAR_API void CamSetThreshold(int which, int value);
    REVAR_API int CamGetThresholds(int which);

    /* Filter setting REVAR_FILTER_BRIGHTNESS and camera setting REVAR_CAMERA_EXPOSURE; others report an
       empty range. flags: one of REVAR_SETTING_*. */
    REVAR_API void CamGetFilterSetting(int setting, int* min, int* max, int* step, int* value,
                                       int* defaultValue, int* flags);
    REVAR_API void CamGetCameraSetting(int setting, int* min, int* max, int* step, int* value,
                                       int* defaultValue, int* flags);
    REVAR_API void CamSetFilterSetting(int setting, int value, int flags);
    REVAR_API void CamSetCameraSetting(int setting, int value, int flags);
    /* Opens the driver's settings window of the open camera: REVAR_SETTINGS_SHOWN, or why not. */
    REVAR_API int CamShowSettings(void);

    /* Corners (REVAR_CORNER_*) of the projected screen in camera pixels. (REVAR_CORNER_UNSET,
       REVAR_CORNER_UNSET) unsets a corner; the getters return a negative value for an unset one. */
    REVAR_API void CamSetCorner(int corner, double x, double y);
    REVAR_API double CamGetCornerX(int corner);
    REVAR_API double CamGetCornerY(int corner);
    REVAR_API void CamSetScreenResolution(int width, int height);
    REVAR_API void CamPreCalculate(void);

    /* Automatic corner search: the pictures (REVAR_PICTURE_*) are taken with the projection black,
       white, black; the steps (REVAR_STEP_*) find the projected area, then its four edges, then set
       the corners from them.
       From the black picture until the white one, maxLumi tells how much the frame brightened
       since the black picture (its greatest rise over any pixel), so that the light jump of the
       projection can be measured beside a steady lamp that keeps the brightest pixel saturated. */
    REVAR_API void CamSaveGrayImage(int picture);
    REVAR_API void CamAutoCalibrateStep(int step);
    /* line: one of REVAR_LINE_*; end 0 or 1. Negative when not found. */
    REVAR_API double CamGetDetectedLinePointX(int line, int end);
    REVAR_API double CamGetDetectedLinePointY(int line, int end);

    /* The simulated camera (environment variable REVAR_SIMULATOR, the path of a scenario of laser
       pulses; with REVAR_SIMULATOR_SCREEN=1 its projection shows the primary X screen): its true
       screen corners in camera pixels, negative when the simulator is not in use. */
    REVAR_API double CamSimGetTrueCornerX(int corner);
    REVAR_API double CamSimGetTrueCornerY(int corner);
    /* Milliseconds on the simulated camera's scenario clock (its pulses' times count from its
       opening), for measuring a reaction from a pulse's start; negative while it is not open. */
    REVAR_API double CamSimGetClockMs(void);

#ifdef __cplusplus
}
#endif
