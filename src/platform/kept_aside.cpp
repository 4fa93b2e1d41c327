/*
 * Builds an unused, timestamped name in the file's own directory, then copies the file to it; the
 * original is only read.
 */
#include "platform/kept_aside.h"

#include <ctime>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace korvane {

std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view why) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.filename().string() + "." + std::string(why) + "-" + stamp;
  std::filesystem::path aside = file.parent_path() / base;
  std::error_code ec;
  // The bare name counts as the first, so k starts at 2; base stays unchanged, so a third copy
  // ends in -3, not -2-3.
  for (int k = 2; std::filesystem::exists(aside, ec); ++k) aside = file.parent_path() / (base + "-" + std::to_string(k));
  return aside;
}

std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& file, std::string_view why) {
  std::error_code ec;
  // The optional is engaged here though no copy exists, so a caller must also test the path for
  // empty.
  if (!std::filesystem::exists(file, ec)) return std::filesystem::path();
  const std::filesystem::path aside = AsideName(file, why);
  // Never over an existing file.
  if (!std::filesystem::copy_file(file, aside, std::filesystem::copy_options::none, ec)) {
    LogFailure(Fault::System, "cannot keep a copy of " + file.string() + " as", aside.string(), ec.value());
    std::filesystem::remove(aside, ec);
    return std::nullopt;
  }
  return aside;
}

}  // namespace korvane
