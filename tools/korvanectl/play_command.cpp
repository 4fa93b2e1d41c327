// korvanectl play FILE INDEX
#include <iostream>
#include <system_error>

#include "commands.h"
#include "executor/function_executor.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"

namespace korvanectl {

// Plays the macro as a press of its button would, into the X display of DISPLAY. The hold mode
// is off here, so the macro's own repeat setting counts.
int PlayCommand(Args args) {
  if (args.size() != 2) return UsageError("usage: korvanectl play FILE INDEX");
  std::filesystem::path file(args[0]);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return UsageError("play: cannot read " + file.string());
  int index = 0;
  if (!ParseInt(args[1], index)) return UsageError("play: INDEX must be a whole number");
  korvane::LoadMacroFile(file);
  if (index < 0 || index >= korvane::MacroCount)
    return UsageError("play: " + file.string() + " has no macro " + std::to_string(index));

  std::unique_ptr<korvane::InputInjector> injector = korvane::OpenXTestInjector();
  if (!injector) {
    std::cerr << "korvanectl: play: cannot open the X display (with the XTEST extension)\n";
    return 1;
  }
  korvane::Injector = injector.get();
  korvane::PlayMacro(index);
  korvane::Injector = nullptr;
  return 0;
}

}  // namespace korvanectl
