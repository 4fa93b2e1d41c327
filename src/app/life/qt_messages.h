// Qt's own messages (its warnings, and the window side's logging categories) go into the program's
// log: a warning or a critical message is a failure of the system around the program, tagged with
// its category ("qt.qpa.xcb: ..."); information and debug text are information lines.
//
// Opening the display is the first thing Qt can fail at, and it fails with a fatal message and an
// abort (exit 134). Until DisplayOpened, the platform's messages are kept as the reason, and a
// fatal message becomes one line, "system: cannot open the display :0 (<reason>)", and exit
// status 1.
#pragma once

namespace korvane {

// Before the QApplication is made.
void RouteQtMessages();

// Right after the QApplication was made: from now on a fatal message is a fault of the program
// and ends it as Qt does.
void DisplayOpened();

// The status a program ends with when it cannot open its display.
constexpr int NoDisplayExitStatus = 1;

}  // namespace korvane
