// The download: the current profile saved, sent to the mouse and the pointer speed applied, and
// the closing of the session.
#pragma once

namespace korvane {

// In this order: DriverRunning = 1; CurConfig and the snapshot Config6 saved; one button-map
// report per button that has a device code (the first button with the host function code while
// DriverRunning is 1 enters the wait: DriverRunning 0, BlinkVisible 1, PromptButtonNumber, and a
// BlinkThread unless one is armed); the wheel report; the DPI/LED report after copying the steps
// and LED mode into the download copies; a repaint; the pointer speed (8 becomes 7) when it can
// be read; the profile saved. Runs to the end whatever the sends return. Window or executor
// thread. True when every save reached config.ini.
bool DownloadProfile();

// The close report when the mouse is open, then the pointer speed back to 10 when it can be read.
void CloseDeviceSession();

}  // namespace korvane
