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
// Safe from any thread; a line is written whole. Names in a line come from other programs and
// users (a window's WM_CLASS, a bus caller, a rule, a file name): every line is written through
// EscapedForLog, so that no name can start a forged second line or send the terminal an escape
// sequence.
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

// text with what a terminal or a log reader would act on made visible: a backslash as "\\", line
// ends and tab as "\n", "\r", "\t", the other control characters (ESC, DEL, ...) and bytes
// that are no UTF-8 as "\xNN", the C1 controls U+0080..U+009F as "\u00NN". Other characters,
// Chinese names among them, stay as they are.
std::string EscapedForLog(std::string_view text);

// The text of one line as it is written (without the program's name and the line end), before
// EscapedForLog.
std::string FailureText(Fault whose, std::string_view what, std::string_view object, int error);

// Where the lines go instead of stderr and syslog: for tests. An empty sink puts the default back.
using LogSink = std::function<void(std::string_view line)>;
void SetLogSink(LogSink sink);

}  // namespace korvane
