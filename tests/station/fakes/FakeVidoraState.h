#pragma once

// What the stand-in for the frame decoder library claims and what was done to it. The loaded
// stand-in holds the one copy; tests reach it through FakeVidoraControl, and so share it with the
// station or the binding that loaded the same file.

#include <climits>

struct FakeVidoraState
{
    // Until a test makes it claim a file, every property answers its number times 100, so a test can
    // tell that each name was bound to its own function.
    bool ClaimsFile = false;
    double Width = 320;
    double Height = 240;
    double Fps = 25;
    double FrameCount = 100;
    // How many frames really decode before the file gives out.
    int Decodable = INT_MAX;

    double Position = 0;
    int Opens = 0;
    int Decodes = 0;
    int Fills = 0;
    long long LargestFill = 0;
};
