/* A stand-in camera library with the exported names of the real one. Built once complete and once
   with LEAVE_OUT_SOME, which drops a few functions so the binding must refuse it. The values it
   returns let the test tell that each name went to the right pointer. */
#define EXPORT __attribute__((visibility("default")))

EXPORT double CamGetDLLVersion(void)
{
    return 4.5;
}
EXPORT void CamSetVerbose(int v)
{
    (void)v;
}
EXPORT void CamEnableThreading(void) {}
EXPORT int CamListDevices(void)
{
    return 3;
}
EXPORT void CamGetNameOfDevice(char* name, int i)
{
    name[0] = (char)('A' + i);
    name[1] = 0;
}
EXPORT void CamGetName(char* name)
{
    name[0] = 'Z';
    name[1] = 0;
}
EXPORT int CamInit(int camera, int w, int h)
{
    return camera + w + h;
}
EXPORT void CamFree(void) {}
EXPORT int CamReadFrame(void* info)
{
    (void)info;
    return -2;
}
EXPORT unsigned char* CamGetColourBuf(void)
{
    return 0;
}
EXPORT unsigned char* CamGetGreyBuf(void)
{
    return 0;
}
EXPORT unsigned char* CamGetSpecialGreyBuf(int kind)
{
    (void)kind;
    return 0;
}
EXPORT int CamGetXMax(void)
{
    return 640;
}
EXPORT int CamGetYMax(void)
{
    return 480;
}
EXPORT void CamSetThreshold(int which, int value)
{
    (void)which;
    (void)value;
}
EXPORT int CamGetThresholds(int which)
{
    return 10 * which;
}
EXPORT void CamGetFilterSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    *min = n;
    *max = 100;
    *a = *b = *c = 0;
    *value = 1;
}
EXPORT void CamGetCameraSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    *min = n;
    *max = 200;
    *a = *b = *c = 0;
    *value = 2;
}
EXPORT void CamSetFilterSetting(int n, int value, int flags)
{
    (void)n;
    (void)value;
    (void)flags;
}
EXPORT void CamSetCameraSetting(int n, int value, int flags)
{
    (void)n;
    (void)value;
    (void)flags;
}
EXPORT int CamShowSettings(void)
{
    return 0;
}
EXPORT void CamSetCorner(int i, double x, double y)
{
    (void)i;
    (void)x;
    (void)y;
}
EXPORT double CamGetCornerX(int i)
{
    return i + 0.25;
}
EXPORT double CamGetCornerY(int i)
{
    return i + 0.75;
}
EXPORT void CamSetScreenResolution(int w, int h)
{
    (void)w;
    (void)h;
}
EXPORT void CamPreCalculate(void) {}
EXPORT void CamSaveGrayImage(int k)
{
    (void)k;
}
#ifndef LEAVE_OUT_SOME
EXPORT void CamAutoCalibrateStep(int step)
{
    (void)step;
}
EXPORT double CamGetDetectedLinePointX(int line, int end)
{
    return 10 * line + end;
}
#endif
EXPORT double CamGetDetectedLinePointY(int line, int end)
{
    return 20 * line + end;
}
