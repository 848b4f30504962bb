#pragma once

// The four detection thresholds of the interface, numbered 1 to 4 there.
struct DetectionSettings
{
    int brightness = 200; // grey value at or above which a pixel is lit
    int minPixels = 1;    // smallest spot
    int maxPixels = 5000; // largest spot; larger lit areas are no laser
    int minDistance = 30; // new spots closer than this merge into one shot
};
