// Macro files: Macro.dat beside the program, skins/defMacro.dat and exported *.dat files share one
// format, an INI file read and written through the private-profile functions:
//
//   [Macros]
//   macroNum=N          MacroCount, "%d"
//   0=<3192 digits>     macro 0, then 1..N-1, keys named "%d"
//
// A macro line is the whole 1064-byte record as 1064 groups of three decimal digits ("007", "042",
// "255"), with no separators. The groups are not in memory order; group g holds:
//
//   groups     byte
//   0..39      name bytes 0..39 (each code unit low byte, then high byte)
//   40         repeatMode
//   41, 42     repeatCount low, high
//   43         eventCount
//   44 + 4k    key code of event k (k = 0..254; all 255 slots are written, used or not)
//   45 + 4k    action of event k
//   46 + 4k    delay k low
//   47 + 4k    delay k high
//
// So a macro "A" played once with A down (120 ms) and A up (30 ms) reads
// "065000" + 38 x "000" + "000001000002" + "065001120000" + "065002030000" + 253 x "000000000000".
//
// Reading is lenient, as files from other versions may be damaged: a short line gives zeros for
// the missing groups, a group reads as its leading digits (0 when none), and values above 255
// keep their low 8 bits. Nothing read is validated, except that at most 12 macros are taken.
// Saving writes "macroNum" and then the lines in index order; lines of macros beyond the new count
// stay in the file and are ignored, as a reader takes only "macroNum" lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace korvane {

constexpr int MacroLineLength = 3192;

// Replaces MacroCount (0..12) and slots 0..MacroCount-1 from the file; CurrentMacro becomes the
// last macro. A missing file shows "找不到配置文件" and reads as empty (MacroCount 0, the slots
// keep their bytes).
void LoadMacroFile(const std::filesystem::path& path);

// Writes "macroNum" and the MacroCount macro lines. Returns false when some write failed, after
// one log line naming the file and the error of the first failed write.
bool SaveMacroFile(const std::filesystem::path& path);

// Writes Macro.dat after every change the user makes to the macro table (a macro created,
// deleted, recorded, edited, its repeat setting), so that closing the program never loses one.
// Returns false when the file could not be written (logged by SaveMacroFile).
bool MacroTableChanged();

// Appends the three-digit group of one byte.
void AppendThreeDigits(std::string& text, std::uint8_t value);

// The macro step of restore defaults: load skins/defMacro.dat, show it when the macro page is
// open, and save it as Macro.dat.
void RestoreDefaultMacros();

}  // namespace korvane
