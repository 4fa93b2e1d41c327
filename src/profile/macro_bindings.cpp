#include "profile/macro_bindings.h"

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/ini/decimal_text.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/log.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

using ButtonCodes = std::array<FunctionCode, ButtonCount + 1>;  // [1..7]

constexpr std::size_t KeyBuffer = 5;  // as the profile load reads a K key: 4 characters

// The seven codes after the delete, with the left-click repair.
ButtonCodes Followed(const ButtonCodes& codes, int deleted, int count) {
  ButtonCodes after = codes;
  int firstFreed = 0;
  bool leftClick = false;
  for (int b = 1; b <= ButtonCount; ++b) {
    after[b] = FunctionAfterMacroDelete(codes[b], deleted, count);
    // A button that already held 0 is unchanged and does not count as freed.
    if (after[b] != codes[b] && after[b] == NoFunction && firstFreed == 0) firstFreed = b;
    if (after[b] == LeftClickFunction) leftClick = true;
  }
  // With codes 41, 2, 3 and no 1 on any button, deleting macro 0 frees button 1, which becomes the
  // left click.
  if (!leftClick && firstFreed != 0) after[firstFreed] = LeftClickFunction;
  return after;
}

std::vector<std::int32_t> ProfileSections() {
  std::vector<std::int32_t> numbers;
  for (std::int32_t n = 1; n <= ExchangeProfileNumber; ++n) numbers.push_back(n);
  // One load, so the range test and the number added agree even if another thread switches the
  // profile.
  const std::int32_t current = CurrentProfileNumber;
  if (current < 1 || current > ExchangeProfileNumber) numbers.push_back(current);
  return numbers;
}

}  // namespace

FunctionCode FunctionAfterMacroDelete(FunctionCode f, int deleted, int count) {
  if (deleted < 0 || deleted >= count) return f;
  if (f < FirstMacroFunction || f >= FirstMacroFunction + count) return f;
  // With three macros, codes 41 to 43 get here; deleting macro 1 keeps 41, clears 42 and turns 43
  // into 42.
  const int i = f - FirstMacroFunction;
  if (i == deleted) return NoFunction;
  return i > deleted ? f - 1 : f;
}

void FollowMacroDelete(Profile& profile, int deleted, int count) {
  ButtonCodes codes{};
  for (int b = 1; b <= ButtonCount; ++b) codes[b] = profile.ButtonFunction[b];
  const ButtonCodes after = Followed(codes, deleted, count);
  for (int b = 1; b <= ButtonCount; ++b)
    if (after[b] != codes[b]) profile.ButtonFunction[b] = after[b];
}

bool FollowMacroDelete(int deleted, int count, const std::filesystem::path& file) {
  FollowMacroDelete(CurrentProfile, deleted, count);
  ButtonCodes codes{};
  bool ok = true;
  int error = 0;
  // Read once for the 49 keys; a file that cannot be read (logged by the read) binds nothing.
  std::string fileText, text;
  ReadIniFile(file, fileText, error);
  error = 0;
  for (std::int32_t n : ProfileSections()) {
    const std::string section = "Config" + std::to_string(n);
    for (int b = 1; b <= ButtonCount; ++b) {
      GetProfileString(fileText, section, "K" + std::to_string(b), "", text, KeyBuffer);
      codes[b] = WToI(text);
    }
    const ButtonCodes after = Followed(codes, deleted, count);
    for (int b = 1; b <= ButtonCount; ++b) {
      if (after[b] == codes[b]) continue;
      errno = 0;
      if (WritePrivateProfileString(section, "K" + std::to_string(b), std::to_string(after[b]), file)) continue;
      if (ok) error = errno;
      ok = false;
    }
  }
  if (!ok) LogFailure(Fault::System, "cannot write", file.string(), error);
  return ok;
}

}  // namespace korvane
