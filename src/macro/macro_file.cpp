#include "macro/macro_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "device/window_hooks.h"
#include "macro/event_list.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "platform/ini/decimal_text.h"
#include "platform/ini/ini_file.h"
#include "platform/kept_aside.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "platform/translatable_text.h"

namespace korvane {
namespace {

constexpr std::string_view Section = "Macros";
constexpr std::string_view CountKey = "macroNum";
constexpr int GroupCount = static_cast<int>(MacroRecordSize);

// The record byte that group g of a macro line holds.
std::size_t GroupOffset(int g) {
  if (g < static_cast<int>(EventsOffset)) return static_cast<std::size_t>(g);
  int k = (g - static_cast<int>(EventsOffset)) / 4;
  switch ((g - static_cast<int>(EventsOffset)) % 4) {
    case 0: return EventsOffset + 2 * k;
    case 1: return EventsOffset + 2 * k + 1;
    case 2: return DelaysOffset + 2 * k;
    default: return DelaysOffset + 2 * k + 1;
  }
}

// The value as the wide-character profile functions see it: one entry per UTF-16 code unit,
// so that groups start where a file written on Windows has them even when it holds stray
// non-digits. Only ASCII can be a digit or a blank; everything else becomes a plain non-digit.
std::string CodeUnits(std::string_view value) {
  std::string units;
  for (char16_t u : Utf16FromUtf8(value)) units += u < 0x80 ? static_cast<char>(u) : '?';
  return units;
}

std::uint8_t ReadGroup(std::string_view units, int g) {
  std::size_t at = 3 * static_cast<std::size_t>(g);
  if (at >= units.size()) return 0;
  return static_cast<std::uint8_t>(WToI(units.substr(at, 3)) & 0xFF);
}

std::string MacroKey(int i) { return std::to_string(i); }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TellUser(MacroPageState& page, const char* text, const std::filesystem::path& file) {
  TellMacroUser(page, text, file.string());
}

}  // namespace

void TellMacroUser(MacroPageState& page, const char* text, std::string_view argument) {
  const MacroTextTranslator translate = page.MacroTextTranslation;
  std::string message = translate ? translate(text) : std::string(text);
  if (const std::size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, argument);
  // %2: why the last write failed.
  if (const std::size_t at = message.find("%2"); at != std::string::npos) {
    const int error = LastIniWriteError();
    // strerror speaks the C library's language, as the program's other reasons do.
    const std::string reason =
        error != 0 ? std::string(std::strerror(error))
                   : (translate ? translate(WriteReasonInLogText) : std::string(WriteReasonInLogText));
    message.replace(at, 2, reason);
  }
  ShowMessageBox(message);
}

void AppendThreeDigits(std::string& text, std::uint8_t value) {
  if (value < 10) text += "00";
  else if (value < 100) text += "0";
  text += std::to_string(value);
}

void LoadMacroFile(MacroPageState& page, const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) ShowMessageBox(KORVANE_TEXT("korvane", "找不到配置文件"));

  std::string text;
  GetPrivateProfileString(Section, CountKey, "", text, 3, path);
  // A file may claim more macros than there are slots (or a negative count); only the slots
  // that exist are taken.
  int count = std::clamp(WToI(text), 0, MacroSlotCount);
  MacroCount = static_cast<std::int16_t>(count);
  page.CurrentMacro = count > 0 ? count - 1 : 0;

  for (int i = 0; i < count; ++i) {
    GetPrivateProfileString(Section, MacroKey(i), "", text, MacroLineLength + 1, path);
    std::string units = CodeUnits(text);
    for (int g = 0; g < GroupCount; ++g) MacroTable[i].SetByte(GroupOffset(g), ReadGroup(units, g));
  }
}

bool SaveMacroFile(const std::filesystem::path& path) {
  // The count and every macro line in one replacement of the file: a reader never sees a count
  // without its macros, and a failure is logged once, by the write.
  std::vector<std::pair<std::string, std::string>> keys;
  const int count = MacroCount;
  keys.emplace_back(CountKey, std::to_string(count));
  for (int i = 0; i < count && i < MacroSlotCount; ++i) {
    std::string line;
    line.reserve(MacroLineLength);
    for (int g = 0; g < GroupCount; ++g) AppendThreeDigits(line, MacroTable[i].Byte(GroupOffset(g)));
    keys.emplace_back(MacroKey(i), std::move(line));
  }
  return WritePrivateProfileStrings(Section, keys, path);
}

bool MacroTableChanged(MacroPageState& page) {
  if (SaveMacroFile(MacroFilePath)) return true;
  TellUser(page, MacroNotSavedMessage, MacroFilePath);
  return false;
}

bool IsDamagedMacroFile(const std::filesystem::path& path) {
  std::string text;
  // Room for more than a valid value holds, so that a longer one shows.
  GetPrivateProfileString(Section, CountKey, "", text, 16, path);
  if (!AllDigits(text)) return true;
  const int count = std::min(WToI(text), MacroSlotCount);
  for (int i = 0; i < count; ++i) {
    GetPrivateProfileString(Section, MacroKey(i), "", text, MacroLineLength + 2, path);
    if (text.size() != static_cast<std::size_t>(MacroLineLength) || !AllDigits(text)) return true;
  }
  return false;
}

bool ImportMacroFile(MacroPageState& page, const std::filesystem::path& path) {
  if (IsDamagedMacroFile(path)) {
    TellUser(page, NotAMacroFileMessage, path);
    return false;
  }
  LoadMacroFile(page, path);
  MacroTableChanged(page);
  return true;
}

namespace {

enum class DefaultsCopy { Made, Present, Failed };

// Macro.dat from the skin's default macros (in the language of the skin), unless there is one:
// written as every settings file is (atomically, a new file of the user's alone), under the
// writers' lock, so that a copy racing ours or the user's own file is left alone.
DefaultsCopy CopyDefaultMacros(const std::filesystem::path& defaults) {
  IniFileLock lock(MacroFilePath);
  if (!lock.Held()) return DefaultsCopy::Failed;
  std::error_code ec;
  if (std::filesystem::exists(MacroFilePath, ec)) return DefaultsCopy::Present;
  std::string text;
  int error = 0;
  // A read that fails is logged by the read; a missing file here.
  if (const IniRead read = ReadIniFile(defaults, text, error); read != IniRead::Read) {
    if (read == IniRead::Missing)
      LogFailure(Fault::Ours, "cannot make the macro file " + MacroFilePath.string() + " from", defaults.string(),
                 ENOENT);
    return DefaultsCopy::Failed;
  }
  if (!ReplaceIniFile(MacroFilePath, text)) return DefaultsCopy::Failed;
  LogInfo("macro file " + MacroFilePath.string() + " made from " + defaults.string());
  return DefaultsCopy::Made;
}

}  // namespace

void LoadUserMacroFile(MacroPageState& page, bool firstStart) {
  std::error_code ec;
  if (!std::filesystem::exists(MacroFilePath, ec)) {
    switch (CopyDefaultMacros(SkinDirectory / "defMacro.dat")) {
      case DefaultsCopy::Failed:
        MacroCount = 0;
        page.CurrentMacro = 0;
        TellUser(page, NoMacroFileMessage, MacroFilePath);
        return;
      case DefaultsCopy::Made:
        // A first start makes its files without a word; later, the user's macros are gone.
        if (!firstStart) TellUser(page, MacroFileMadeMessage, MacroFilePath);
        break;
      case DefaultsCopy::Present: break;
    }
  }
  const bool damaged = IsDamagedMacroFile(MacroFilePath);
  LoadMacroFile(page, MacroFilePath);
  if (!damaged) return;

  const std::filesystem::path aside = AsideName(MacroFilePath, "damaged");
  std::filesystem::rename(MacroFilePath, aside, ec);
  if (ec) {
    LogFailure(Fault::System, "cannot keep the damaged macro file aside as", aside.string(), ec.value());
    TellUser(page, DamagedMacroFileNotKeptMessage, MacroFilePath);
    return;
  }
  LogFailure(Fault::Ours, "damaged macro file kept as", aside.string());
  // What was read becomes Macro.dat, so that the next start finds the same macros whole.
  SaveMacroFile(MacroFilePath);
  TellUser(page, DamagedMacroFileMessage, aside);
}

void RestoreDefaultMacros(MacroPageState& page) {
  LoadMacroFile(page, SkinDirectory / "defMacro.dat");
  if (page.MacroPage.Controls) {
    RefreshMacroList(page);
    RequestRepaint();
  }
  MacroTableChanged(page);
}

}  // namespace korvane
