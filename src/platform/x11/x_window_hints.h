// The state a window starts in when it is mapped from the withdrawn state (ICCCM: WM_HINTS'
// initial_state). Qt leaves IconicState there after a minimise, also once the window has been
// hidden: mapped again, it would come back iconic (xfwm4 and openbox honour the hint).
#pragma once

struct _XDisplay;

namespace korvane {

// The window's next map from the withdrawn state starts it in the normal state; its other hints
// are kept. False (logged) when the hints could not be made.
bool StartNormalOnNextMap(_XDisplay* display, unsigned long window);

}  // namespace korvane
