// The program's log: one line a message, on stderr and in the system log (syslog, which the
// journal collects), so that a failure nobody sees in the window still leaves a trace.
//
// A failure line says what failed, on which object (the hidraw path, the file, the program
// started, the display), the error the system gave, and whose fault it is:
//   korvane: device: cannot send a feature report to /dev/hidraw3: Broken pipe (errno 32)
//   korvane: system: cannot write /home/u/.config/korvane/config.ini: Read-only file system (errno 30)
//   korvane: ours: skin value with too many fields in skin_main.ini
// An information line has no fault:
//   korvane: backends: hid=hidraw, input=xtest, pointer-speed=x11, shell=posix_spawnp
//
// Safe from any thread; a line is written whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// Whose fault a failure is: the mouse (or its absence), the system around the program (files,
// permissions, the display, other programs), or the program itself (a bug, a damaged own file).
enum class Fault { Device, System, Ours };

// Information about what the program does (its backends at start, a file kept aside).
void LogInfo(std::string_view message);

// A failure: "what" is a short phrase ("cannot open", "cannot write"), "object" what it was done
// to, "error" the errno it gave (0: none).
void LogFailure(Fault whose, std::string_view what, std::string_view object, int error = 0);

// The text of one line as it is written (without the program's name and the line end).
std::string FailureText(Fault whose, std::string_view what, std::string_view object, int error);

// Where the lines go instead of stderr and syslog: for tests. An empty sink puts the default back.
using LogSink = std::function<void(std::string_view line)>;
void SetLogSink(LogSink sink);

}  // namespace korvane
