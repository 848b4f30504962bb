#pragma once

#include "camera/RevarLibrary.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVector>

// A camera library played from a script, for driving Camera without a camera: frames are queued
// with their read results, the driver settings live in a table and every write is recorded.
class ScriptedRevar
{
public:
    struct Setting
    {
        int Min = 0;
        int Max = 0;
        int Value = 0;
    };
    struct Write
    {
        int Setting; // station numbering: filter settings below 10, camera settings + 10
        int Value;
        int Flags;
        bool operator==(const Write& o) const
        {
            return Setting == o.Setting && Value == o.Value && Flags == o.Flags;
        }
    };

    // Clears the script and points every function of lib at the scripted library.
    static void Reset(RevarLibrary& lib);

    // A frame for the next CamReadFrame; valid marks the slots holding a shot.
    static void QueueFrame(int maxLumi, const QList<int>& validSlots = {});
    // Fills the last frame's buffers: colour (B, G, R per pixel), grey and special grey.
    static void SetPictures(int width, int height, const QByteArray& colour, const QByteArray& grey,
                            const QByteArray& special);

    static bool Open;         // CamInit succeeded and no CamFree since
    static int InitResult;    // what CamInit returns
    static bool NeverRunsDry; // CamReadFrame always has one more frame
    static int InitCalls;
    static int FreeCalls;
    static int ReadCalls;
    static QList<CamFrameInfo> Frames;
    static QMap<int, Setting> Settings;
    static QVector<Write> Writes;
    static QMap<int, int> Thresholds;
    static int Width;
    static int Height;
    static QByteArray Colour;
    static QByteArray Grey;
    static QByteArray Special;
};
