// The blink of the main page's prompt while the program waits for the user to press the button
// that arms the host-side functions.
//
// Timeline (the page and DriverRunning are looked at only between bursts):
//
//   t(ms)         0      500    1000   1500   2000   2500   3000
//   BlinkVisible  flip   flip   flip   flip   flip   flip   | check: still waiting on the main
//   repaint       yes    yes    yes    yes    yes    yes    | page? next burst; else BlinkVisible
//                                                           | = 1, BlinkThreadRunning = 0, end
//
// Six flips leave BlinkVisible as the burst found it; the thread ends within 3 s of the wait
// ending or the page being left.
#pragma once

namespace korvane {

// The thread procedure.
void BlinkThread();

// Sets BlinkThreadRunning, then starts BlinkThread; never waits for a run still in its bursts
// (see StartWorker). The page switch starts it only while BlinkThreadRunning is 0; a download
// whenever it arms a new wait.
void StartBlinkThread();

}  // namespace korvane
