#pragma once

// What the stand-in for the camera library does and what was done to it. The loaded stand-in holds
// the one copy; tests reach it through FakeRevarControl, and so share it with the station or the
// binding that loaded the same file.

#include "revar/Revar.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct FakeRevarSetting
{
    int Min = 0;
    int Max = 0;
    int Value = 0;
};

struct FakeRevarState
{
    // Devices and opening.
    std::vector<std::string> Devices{"Fake Cam"};
    int InitResult = 1; // what CamInit returns; > 0 opens
    bool Open = false;
    int OpenIndex = -1;
    int LastInitIndex = -100;

    // Frames: queued ones first. Once the queue is empty a drain hands out FramesPerRead made-up
    // frames and then one "no frame"; NeverRunsDry makes them come without end.
    std::deque<CamFrameInfo> Queue;
    int FramesPerRead = 1;
    bool NeverRunsDry = false;
    int ReadInDrain = 0;
    // The brightest value of made-up frames, and what it becomes a few frames after the white
    // picture of the corner search.
    int Lumi = 10;
    int LumiAfterWhite = 10;
    int FramesSinceWhite = -1;

    // The pictures of the last frame, bottom-up as the library hands them out.
    int Width = 640;
    int Height = 480;
    int SizeZeroReads = 0; // CamGetXMax answers 0 this many more times
    std::vector<unsigned char> Colour = std::vector<unsigned char>(640 * 480 * 3, 90);
    std::vector<unsigned char> Grey = std::vector<unsigned char>(640 * 480, 90);
    std::vector<unsigned char> Special = std::vector<unsigned char>(640 * 480, 90);

    // Detection and driver settings.
    int ShowSettingsResult = REVAR_SETTINGS_SHOWN;
    std::map<int, int> Thresholds{{REVAR_THRESHOLD_BRIGHTNESS, 40},
                                  {REVAR_THRESHOLD_MIN_PIXELS, 3},
                                  {REVAR_THRESHOLD_MAX_PIXELS, 400},
                                  {REVAR_THRESHOLD_MIN_DISTANCE, 20}};
    std::map<int, FakeRevarSetting> FilterSettings;
    std::map<int, FakeRevarSetting> CameraSettings;

    // Corners, the corner search's results and the screen.
    double CornerX[4] = {-1, -1, -1, -1};
    double CornerY[4] = {-1, -1, -1, -1};
    bool RejectCorner[4] = {false, false, false, false};
    double AutoX[4] = {10, 600, 20, 630};
    double AutoY[4] = {15, 12, 470, 460};
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    // The shot callback the station set, called by tests as the capture thread would.
    CamShotCallback ShotCallback = nullptr;
    void* ShotContext = nullptr;

    // What was called: a count per function, and "Name(arg,arg)" of the calls tests follow in order
    // (setting writes, corners, the corner search).
    std::map<std::string, int> Calls;
    std::vector<std::string> Log;
};
