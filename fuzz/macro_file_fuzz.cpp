// Macro.dat from any bytes: loaded, saved and loaded again gives the same table (count and every
// byte of the macros in use).
//
// Input: the bytes of the file.
#include <array>
#include <cstdint>
#include <vector>

#include "check.h"
#include "fuzz_folder.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "platform/log.h"

namespace {

std::vector<std::uint8_t> TableBytes() {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < korvane::MacroCount; ++i)
    for (std::size_t b = 0; b < korvane::MacroRecordSize; ++b) bytes.push_back(korvane::MacroTable[i].Byte(b));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvane::SetLogSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::filesystem::path loaded = PutFile("Macro.dat", data, size);
  const std::filesystem::path saved = FuzzFolder() / "saved.dat";
  std::filesystem::remove(saved);

  MacroPageState page;  // no window shows it: only the table is compared
  ResetMacroState();
  LoadMacroFile(page, loaded);
  const int count = MacroCount;
  const std::vector<std::uint8_t> first = TableBytes();
  FUZZ_CHECK(SaveMacroFile(saved));

  ResetMacroState();
  LoadMacroFile(page, saved);
  FUZZ_CHECK(MacroCount == count);
  FUZZ_CHECK(TableBytes() == first);
  return 0;
}
