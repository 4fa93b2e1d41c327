// SIGTERM (the session ending, systemctl, kill), SIGINT (Ctrl+C in the terminal that started the
// program) and SIGHUP (that terminal closed) end the program as closing its window does: Shutdown
// on the window thread (the close report, the desktop's pointer speed given back), after which
// main stops the workers and closes the injector, which lets go of every key our own injection
// still holds.
//
// The display going away (the X server ended, or the connection to it broke) ends the program as
// a logout would, as far as anything can still be reached: one log line naming the display and
// what broke; the seven Alt releases when the injector does not live on that display; the mouse's
// close report; the desktop's pointer speed given back when it does not live on that display
// either; then exit status 1 at once. Nothing more is drawn, and no worker is joined: one may be
// inside a call on the dead connection.
#pragma once

#include <array>
#include <csignal>
#include <string_view>

namespace korvane {

class Driver;

// The signals that end the program through Shutdown.
constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGINT, SIGHUP};

// From now on each of EndingSignals is caught and kept for EndOnTerminateSignal (a signal before
// it ends the program as soon as the window thread's events run, not at once by the signal's
// default). Call first; no Qt needed.
void CatchEndingSignals();

// From now on each of EndingSignals runs Shutdown on the window thread (as soon as its event loop
// runs, also inside a message box's or a dialog's loop) and ends every event loop of that thread,
// so that start-up stops where it is. Call once, after the QApplication is made.
void EndOnTerminateSignal();

// True once one of EndingSignals ended the program: its exit status is 0 then.
bool EndedBySignal();

// What lives on the X display besides the window.
struct OnTheDisplay {
  bool injector = false;      // XTest
  bool pointerSpeed = false;  // the X11 pointer speed
  // The driver whose injector and pointer speed these are, and whose session the end closes.
  Driver* driver = nullptr;
};

// From now on the display going away ends the program as above: Qt's report of a broken
// connection, or a broken Xlib connection of our own. Call once, after the QApplication is made.
void EndOnDisplayLoss(OnTheDisplay onTheDisplay);

// True once EndOnDisplayLoss was called.
bool DisplayLossHandled();

// The end above; what: what broke. Any thread; a second caller waits for the first one's end.
[[noreturn]] void EndAfterDisplayLoss(std::string_view what);

}  // namespace korvane
