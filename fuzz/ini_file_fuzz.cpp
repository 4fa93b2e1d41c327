// The INI file functions are the text layer over the file's bytes: a write leaves in the file what
// the text layer makes of its old bytes (and nothing when it refuses), and a read of the file gives
// what the text layer reads. This is also the files' speed against the text layer's (ini_fuzz).
//
// Input: as ini_fuzz: a section, a key and a value, then the file's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <fstream>
#include <iterator>
#include <string>

#include "check.h"
#include "fuzz_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvane::SetLogSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(32);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const std::filesystem::path file =
      PutFile("config.ini", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());

  std::string fromFile, fromText;
  const std::size_t n = korvane::GetPrivateProfileString(section, key, "", fromFile, 10, file);
  FUZZ_CHECK(n == korvane::GetProfileString(text, section, key, "", fromText, 10));
  FUZZ_CHECK(fromFile == fromText);

  const std::optional<std::string> expected = korvane::WriteProfileString(text, section, key, value);
  FUZZ_CHECK(korvane::WritePrivateProfileString(section, key, value, file) == expected.has_value());
  std::ifstream in(file, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  FUZZ_CHECK(after == expected.value_or(text));
  return 0;
}
