/*
 * Builds a timestamped name beside the file, steps past names already taken, then copies without
 * overwriting.
 */
#include "app/kept_copy.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace korvane {

std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& file, std::string_view why) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::filesystem::path();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.filename().string() + "." + std::string(why) + "-" + stamp;
  std::filesystem::path aside = file.parent_path() / base;
  // With the base name taken, the tries go on with -2, then -3. An error in exists reads as not
  // taken and ends the loop, which leaves the outcome to copy_file.
  for (int k = 2; std::filesystem::exists(aside, ec); ++k) aside = file.parent_path() / (base + "-" + std::to_string(k));
  // Never over an existing file: two resets in one second get two copies.
  if (!std::filesystem::copy_file(file, aside, std::filesystem::copy_options::none, ec)) {
    LogFailure(Fault::System, "cannot keep a copy of " + file.string() + " as", aside.string(), ec.value());
    // Comes after the log line because it overwrites ec, which still holds the copy's error there.
    std::filesystem::remove(aside, ec);
    return std::nullopt;
  }
  return aside;
}

}  // namespace korvane
