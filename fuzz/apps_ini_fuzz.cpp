// apps.ini as a user may leave it: the rules read from it, saved over it and read again are the
// same rules, whatever else the file held.
//
// Input: the file's bytes.
#include <cstdint>

#include "check.h"
#include "fuzz_folder.h"
#include "platform/log.h"
#include "profile/app_rules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvane::SetLogSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = PutFile(korvane::AppRulesFileName, data, size);
  const korvane::AppRules read = korvane::LoadAppRules(file);
  FUZZ_CHECK(korvane::SaveAppRules(file, read));
  FUZZ_CHECK(korvane::LoadAppRules(file) == read);
  return 0;
}
