#pragma once

// The four detection thresholds of the interface, numbered 1 to 4 there.
struct DetectionSettings
{
    int brightness = 200; // grey value at or above which a pixel is lit
    int minPixels = 1;    // smallest spot
    int maxPixels = 5000; // largest spot; larger lit areas are no laser
    int minDistance = 30; // spots closer than this merge, and a spot this close to one of the
                          // previous frame is the same pulse
};
