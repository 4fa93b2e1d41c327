// korvanectl macros FILE | macros resave IN OUT
#include <iostream>
#include <system_error>

#include "commands.h"
#include "macro/key_names.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"

namespace korvanectl {
namespace {

// Each macro as a header line, then one line per event: its event-list text and its delay.
void ListMacros() {
  for (int i = 0; i < korvane::MacroCount; ++i) {
    const korvane::MacroRecord& m = korvane::MacroTable[i];
    int events = m.EventCount();
    std::cout << "macro " << i << " \"" << korvane::Utf8FromUtf16(m.Name()) << "\" repeat "
              << int(m.RepeatMode()) << " count " << m.RepeatCount() << " events " << events << "\n";
    for (int k = 0; k < events; ++k)
      std::cout << "  " << korvane::EventLineText(m.EventCode(k), m.EventAction(k)) << " " << m.Delay(k)
                << "\n";
  }
}

// A file without macros (no "macroNum", or 0) is most likely not a macro file at all.
int NoMacros(std::string_view command, const std::filesystem::path& file) {
  std::cerr << "korvanectl: " << command << ": " << file.string() << " holds no macros\n";
  return 1;
}

}  // namespace

int MacroCommand(Args args) {
  if (args.size() == 1) {
    std::filesystem::path file(args[0]);
    if (!ReadSettingsFile("macros", file)) return 1;
    korvane::MacroPageState page;  // no window shows the page: only the table is used
    korvane::LoadMacroFile(page, file);
    if (korvane::MacroCount == 0) return NoMacros("macros", file);
    ListMacros();
    return 0;
  }
  if (args.size() == 3 && args[0] == "resave") {
    std::filesystem::path in(args[1]), out(args[2]);
    if (!ReadSettingsFile("macros resave", in)) return 1;
    korvane::MacroPageState page;  // no window shows the page: only the table is used
    korvane::LoadMacroFile(page, in);
    // Nothing is written: an empty OUT could replace someone's macros.
    if (korvane::MacroCount == 0) return NoMacros("macros resave", in);
    // A failed write has said so on stderr, with the file and the error.
    return korvane::SaveMacroFile(out) ? 0 : 1;
  }
  return UsageError("usage: korvanectl macros FILE | macros resave IN OUT");
}

}  // namespace korvanectl
