// The colour page's LED swatch, animated as the mouse's LED behaves in the LED mode last
// downloaded (DownloadedLedMode), starting from the current DPI level's colour.
//
// Modes 0 (1200 ms a phase) and 1 (800 ms) alternate dark and lit; the colour index advances as
// the swatch goes dark and shows when it lights again. At level 1:
//
//   phase                     0        1        2        3        4        5
//   swatch lit at the start   dark(2)  colour2  dark(3)  colour3  dark(0)  colour0  ...
//   swatch dark at the start  colour1  dark(2)  colour2  dark(3)  colour3  dark(0)  ...
//
// Mode 2: the current level's colour, steadily; mode 3: dark. A change of DpiLevel in mode 0 or 1
// shows the new level's colour at once and holds it 2000 ms plus one phase. A mode above 3
// behaves as mode 0. The thread ends within one phase of the page being left.
#pragma once

namespace korvane {

// The thread procedure.
void LedPreviewThread();

// Sets LedPreviewThreadRunning, then starts LedPreviewThread. Callers start it only while
// LedPreviewThreadRunning is 0.
void StartLedPreviewThread();

}  // namespace korvane
