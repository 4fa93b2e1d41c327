// The input monitor (the driver's, device/driver.h): turns the input reports of the mouse's input
// collection (0xFF00 / 1 today) into the hand-over and status flags. The report ID and the press
// codes are those of the model the link holds; today's mouse's are shown.
//
//   offset  width  field      meaning
//   0       1      report ID  6 for the confirmation report; looked at only while waiting
//   1       1      code       0xF1..0xFF: press of the button with hardware index code - 0xF0;
//                             0: the confirmation (with report ID 6) while waiting, otherwise a
//                             stop request in macro mode 1; 0x01..0xF0: ignored
//   2..     rest   unused
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device/mouse_model.h"

namespace korvane {

constexpr std::size_t InputReportSize = 260;

// Driver::HandleInputReport: one report of a mouse of this model, as one pass of the monitor
// handles it after a successful read: exactly the bytes the read delivered. Bytes a short report
// lacks count as 0. A press of a one-shot function while the executor is idle is injected here
// (device/one_shot_function.h); every other press goes to the hand-over.

// Driver::InputMonitor, the thread procedure: one blocking read of InputReportByteLength bytes on
// ReadHandle (at most the buffer: a longer declared length is logged once per handle and its
// reports are cut to the buffer), HandleInputReport with the link's model on a report of the input
// collection (ReadReportIds), until the workers stop. A pass that read a report reads again at
// once, whichever collection it came from; a pass that read nothing (no handle, a failed read) is
// followed by a 2 ms sleep.
//
// Driver::StartInputMonitor starts it on its worker thread.

}  // namespace korvane
