// korvanectl macros FILE | macros resave IN OUT
#include <iostream>
#include <system_error>

#include "commands.h"
#include "macro/key_names.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"

namespace korvanectl {
namespace {

bool Readable(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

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

}  // namespace

int MacroCommand(Args args) {
  if (args.size() == 1) {
    std::filesystem::path file(args[0]);
    if (!Readable(file)) return UsageError("macros: cannot read " + file.string());
    korvane::LoadMacroFile(file);
    ListMacros();
    return 0;
  }
  if (args.size() == 3 && args[0] == "resave") {
    std::filesystem::path in(args[1]), out(args[2]);
    if (!Readable(in)) return UsageError("macros resave: cannot read " + in.string());
    korvane::LoadMacroFile(in);
    if (!korvane::SaveMacroFile(out)) {
      std::cerr << "korvanectl: macros resave: cannot write " << out.string() << "\n";
      return 1;
    }
    return 0;
  }
  return UsageError("usage: korvanectl macros FILE | macros resave IN OUT");
}

}  // namespace korvanectl
