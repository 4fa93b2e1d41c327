// SIGTERM (the session ending, systemctl, kill), SIGINT (Ctrl+C in the terminal that started the
// program) and SIGHUP (that terminal closed) end the program as closing its window does: Shutdown
// on the window thread (the close report, the desktop's pointer speed given back), after which
// main stops the workers and closes the injector, which lets go of every key our own injection
// still holds.
#pragma once

#include <array>
#include <csignal>

namespace korvane {

// The signals that end the program through Shutdown.
constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGINT, SIGHUP};

// From now on each of EndingSignals runs Shutdown on the window thread (as soon as its event loop
// runs). Call once, after the QApplication is made.
void EndOnTerminateSignal();

}  // namespace korvane
