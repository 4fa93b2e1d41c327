// SIGTERM (the session ending, systemctl, kill) ends the program as closing its window does:
// Shutdown on the window thread, after which main stops the workers and closes the injector, which
// lets go of every key our own injection still holds.
#pragma once

namespace korvane {

// From now on a SIGTERM runs Shutdown on the window thread (as soon as its event loop runs). Call
// once, after the QApplication is made.
void EndOnTerminateSignal();

}  // namespace korvane
