#pragma once

// Waits until ms milliseconds have passed while the event loop keeps running (timers, shots and key
// presses are handled meanwhile, at most 10 ms at a time between checks of the clock).
void BusyWait(int ms);
