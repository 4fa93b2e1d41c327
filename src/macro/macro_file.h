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
#include <string_view>

#include "platform/translatable_text.h"

namespace korvane {

struct MacroPageState;

constexpr int MacroLineLength = 3192;

// Replaces MacroCount (0..12) and slots 0..MacroCount-1 from the file; the page's CurrentMacro
// becomes the last macro. A missing file shows "找不到配置文件" and reads as empty (MacroCount 0,
// the slots keep their bytes).
void LoadMacroFile(MacroPageState& page, const std::filesystem::path& path);

// Writes "macroNum" and the MacroCount macro lines. Returns false when some write failed, after
// one log line naming the file and the error of the first failed write.
bool SaveMacroFile(const std::filesystem::path& path);

// Writes Macro.dat after every change the user makes to the macro table (a macro created,
// deleted, recorded, an event inserted or deleted, a delay edited, its repeat setting), so that
// closing the program never loses one. A file that could not be written is logged (by
// SaveMacroFile) and the user is told (MacroNotSavedMessage); then it returns false.
bool MacroTableChanged(MacroPageState& page);

// Start-up's load of Macro.dat (MacroFilePath), which looks after the user's file first:
//   missing   made from the skin's defMacro.dat, so in the language of the skin in use (SkinDirectory
//             is skins/en/ in English), a new file of the user's alone (0600). On a first start
//             (firstStart: config.ini was just made from its template where there was none) that
//             is all, as config.ini is made without a word; later the user is told
//             (MacroFileMadeMessage). When that fails, the user is told that there are no macros
//             until one is made (NoMacroFileMessage) and the table is empty
//   damaged   (no "macroNum" of digits, or a macro line of it that is not 3192 digits: a file cut
//             short, overwritten or edited by hand) what can be read is loaded, the file is kept
//             aside as Macro.dat.damaged-YYYYMMDD-HHMMSS (-2, -3, ... when taken), Macro.dat is
//             written anew from the table, and the user told (DamagedMacroFileMessage, or
//             DamagedMacroFileNotKeptMessage when it could not be moved aside)
void LoadUserMacroFile(MacroPageState& page, bool firstStart);

// Whether a macro file is damaged in the sense above.
bool IsDamagedMacroFile(const std::filesystem::path& path);

// The import: the chosen file's macros replace the table and are written to Macro.dat at once, as
// every change of the table is. A file that is no macro file (another kind, cut short) replaces
// nothing: the user is told (NotAMacroFileMessage) and false comes back.
bool ImportMacroFile(MacroPageState& page, const std::filesystem::path& path);

// "Could not save the macros to %1: %2." (%2: the system's reason)
inline constexpr char MacroNotSavedMessage[] = KORVANE_TEXT("korvane", "无法保存宏到 %1：%2。");
inline constexpr char NotAMacroFileMessage[] = KORVANE_TEXT("korvane", "%1 不是宏文件，宏未作任何更改。");
inline constexpr char MacroFileMadeMessage[] = KORVANE_TEXT("korvane", "找不到宏文件 %1，已用默认宏新建。");
inline constexpr char NoMacroFileMessage[] =
    KORVANE_TEXT("korvane", "找不到宏文件 %1，也无法用默认宏新建：新建宏之前没有宏。");
inline constexpr char DamagedMacroFileMessage[] =
    KORVANE_TEXT("korvane", "宏文件已损坏，已另存为 %1；能读出的宏已载入。");
inline constexpr char DamagedMacroFileNotKeptMessage[] =
    KORVANE_TEXT("korvane", "宏文件 %1 已损坏，无法另存副本；能读出的宏已载入。");

// A macro message in the user's language (MacroTextTranslation), shown in a message box, its %1
// replaced by argument (a file, a macro's name), which is never translated.
void TellMacroUser(MacroPageState& page, const char* text, std::string_view argument);

// Appends the three-digit group of one byte.
void AppendThreeDigits(std::string& text, std::uint8_t value);

// The macro step of restore defaults: load skins/defMacro.dat, show it when the macro page is
// open, and save it as Macro.dat.
void RestoreDefaultMacros(MacroPageState& page);

}  // namespace korvane
