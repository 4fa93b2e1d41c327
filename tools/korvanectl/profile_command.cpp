// korvanectl profile show|reset
#include <iostream>
#include <system_error>

#include "commands.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvanectl {

int ProfileCommand(Args args) {
  if (args.size() == 3 && args[0] == "show") {
    int n = 0;
    if (!ParseInt(args[2], n)) return UsageError("profile show: N must be a whole number");
    std::filesystem::path config(args[1]);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config, ec))
      return UsageError("profile show: cannot read " + config.string());
    korvane::LoadProfile(config, n, false);
    std::cout << korvane::FormatProfile();
    return 0;
  }
  if (args.size() == 2 && args[0] == "reset") {
    // As the restore-defaults action does it: the current profile is loaded as at start-up, then
    // every user profile is reset in the file.
    korvane::ConfigFilePath = std::filesystem::path(args[1]);
    korvane::CurrentProfileNumber = korvane::LoadCurrentProfileNumber(korvane::ConfigFilePath);
    korvane::LoadProfile(korvane::ConfigFilePath, korvane::CurrentProfileNumber, false);
    korvane::ResetProfiles();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(korvane::ConfigFilePath, ec)) {
      std::cerr << "korvanectl: profile reset: cannot write " << korvane::ConfigFilePath.string() << "\n";
      return 1;
    }
    return 0;
  }
  return UsageError("usage: korvanectl profile show CONFIG N | profile reset CONFIG");
}

}  // namespace korvanectl
