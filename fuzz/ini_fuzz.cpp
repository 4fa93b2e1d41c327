// The INI text layer: any bytes read without a crash; a write changes one place of the text, the
// written key reads back as written and every other key reads as before, and writing the same key
// again changes nothing.
//
// Input: a section, a key and a value (FuzzedDataProvider strings), two probe names, then the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "platform/ini/ini_text.h"

namespace {

using korvane::FindProfileValue;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// What a read gives for a written value: blanks around it trimmed, one pair of quotes stripped.
std::string_view AsRead(std::string_view value) {
  value = TrimBlanks(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Names to look at before and after the write: the probes, and a rough harvest of the text's
// own "[section]" and "key=" lines (a wrong guess only probes a key that does not exist).
std::vector<std::pair<std::string, std::string>> Probes(std::string_view text, std::vector<std::pair<std::string, std::string>> probes) {
  std::string section;
  std::size_t pos = 0;
  while (pos < text.size() && probes.size() < 12) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.starts_with('[') && line.rfind(']') != std::string_view::npos) {
      section = TrimBlanks(line.substr(1, line.rfind(']') - 1));
    } else if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
      probes.emplace_back(section, TrimBlanks(line.substr(0, eq)));
    }
  }
  return probes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(32);
  std::vector<std::pair<std::string, std::string>> probes;
  for (int i = 0; i < 2; ++i) {
    std::string s = input.ConsumeRandomLengthString(16);
    probes.emplace_back(std::move(s), input.ConsumeRandomLengthString(16));
  }
  const std::string text = input.ConsumeRemainingBytesAsString();

  std::string buffer;
  korvane::GetProfileString(text, section, key, "", buffer, 10);

  std::optional<std::string> written = korvane::WriteProfileString(text, section, key, value);
  FUZZ_CHECK(written.has_value() == korvane::AcceptsProfileString(section, key, value));
  if (!written) return 0;

  // The written key reads back as written.
  FUZZ_CHECK(FindProfileValue(*written, section, key) == AsRead(value));

  // Every other byte is kept: the old text and the new one differ in one place, and what the
  // write took away there lies within one line (the key's old value), line end excluded.
  std::size_t prefix = std::mismatch(text.begin(), text.end(), written->begin(), written->end()).first - text.begin();
  std::size_t suffix = 0;
  while (suffix < text.size() - prefix && suffix < written->size() - prefix &&
         text[text.size() - 1 - suffix] == (*written)[written->size() - 1 - suffix])
    ++suffix;
  FUZZ_CHECK(text.substr(prefix, text.size() - suffix - prefix).find('\n') == std::string::npos);

  // Every other key reads as before.
  for (const auto& [s, k] : Probes(text, std::move(probes))) {
    if (SameIgnoringCase(s, section) && SameIgnoringCase(k, key)) continue;
    FUZZ_CHECK(FindProfileValue(text, s, k) == FindProfileValue(*written, s, k));
  }

  // The same write again finds its key and leaves the text as it is.
  FUZZ_CHECK(korvane::WriteProfileString(*written, section, key, value) == written);
  return 0;
}
