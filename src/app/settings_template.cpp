#include "app/settings_template.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

constexpr std::int32_t UserProfileCount = 5;

bool HoldsAnyProfile(const std::filesystem::path& config) {
  for (std::int32_t n = 1; n <= UserProfileCount; ++n)
    if (HoldsProfile(config, n)) return true;
  return false;
}

// config.ini.damaged-YYYYMMDD-HHMMSS beside it, with -2, -3, ... when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& config) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = config.filename().string() + ".damaged-" + stamp;
  std::filesystem::path aside = config.parent_path() / base;
  std::error_code ec;
  for (int k = 2; std::filesystem::exists(aside, ec); ++k)
    aside = config.parent_path() / (base + "-" + std::to_string(k));
  return aside;
}

}  // namespace

std::filesystem::path SettingsTemplatePath() { return SkinDirectory / "config.ini"; }

SettingsFileSetup PrepareSettingsFile(const std::filesystem::path& config, const std::filesystem::path& factory) {
  SettingsFileSetup setup;
  std::error_code ec;
  const bool present = std::filesystem::exists(config, ec);
  // Only a plain file is judged: whatever else stands at that name is the user's business.
  if (present && (!std::filesystem::is_regular_file(config, ec) || HoldsAnyProfile(config))) return setup;
  if (!std::filesystem::is_regular_file(factory, ec)) {
    LogFailure(Fault::Ours, "cannot find the factory settings", factory.string(), ENOENT);
    return setup;
  }
  // The copy is made under a temporary name first and renamed over config.ini: never a
  // half-written settings file, and a damaged one is moved aside only once its replacement exists.
  std::filesystem::path partial = config;
  partial += ".new";
  std::filesystem::copy_file(factory, partial, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    LogFailure(Fault::System, "cannot copy the factory settings to", partial.string(), ec.value());
    std::filesystem::remove(partial, ec);
    return setup;
  }
  std::filesystem::path aside;
  if (present) {
    aside = AsideName(config);
    std::filesystem::rename(config, aside, ec);
    if (ec) {
      LogFailure(Fault::System, "cannot keep the damaged settings file aside as", aside.string(), ec.value());
      std::filesystem::remove(partial, ec);
      return setup;
    }
  }
  std::filesystem::rename(partial, config, ec);
  if (ec) {
    LogFailure(Fault::System, "cannot create", config.string(), ec.value());
    std::filesystem::remove(partial, ec);
    if (!aside.empty()) std::filesystem::rename(aside, config, ec);
    return setup;
  }
  setup.created = true;
  setup.keptAside = aside;
  if (!aside.empty()) LogInfo("settings file without a profile kept aside as " + aside.string());
  LogInfo("settings file " + config.string() + " made from " + factory.string());
  return setup;
}

}  // namespace korvane
