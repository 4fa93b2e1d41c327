// korvanectl profile show|reset|switch
#include <systemd/sd-bus.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "commands.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"

namespace korvanectl {
namespace {

// The running program's interface on the session bus (app/bus_service.h).
constexpr char BusName[] = "org.korvane.Korvane1";
constexpr char BusObjectPath[] = "/org/korvane/Korvane1";
constexpr char BusInterface[] = "org.korvane.Korvane1";

struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

// Asks the running program to put profile n into the mouse. 0 done; 1 when the program does not
// run, there is no session bus, or the program refused (its reason on stderr).
int SwitchThroughBus(int n) {
  sd_bus* raw = nullptr;
  if (const int r = sd_bus_open_user(&raw); r < 0) {
    std::cerr << "korvanectl: profile switch: no session bus: " << std::strerror(-r) << " (errno " << -r << ")\n";
    return 1;
  }
  const std::unique_ptr<sd_bus, BusDeleter> bus(raw);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(bus.get(), BusName, BusObjectPath, BusInterface, "SwitchProfile", &error, &reply, "i",
                                   static_cast<std::int32_t>(n));
  sd_bus_message_unref(reply);
  if (r >= 0) return 0;
  const bool absent = sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                      sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
  if (absent) std::cerr << "korvanectl: profile switch: korvane is not running\n";
  else std::cerr << "korvanectl: profile switch: " << (error.message ? error.message : std::strerror(-r)) << " ("
                 << (error.name ? error.name : "errno " + std::to_string(-r)) << ")\n";
  sd_bus_error_free(&error);
  return 1;
}

}  // namespace

int ProfileCommand(Args args) {
  if (args.size() == 3 && args[0] == "show") {
    int n = 0;
    if (!ParseInt(args[2], 1, 5, n)) return UsageError("profile show: N must be a profile 1..5");
    const std::filesystem::path config(args[1]);
    const std::optional<std::string> text = ReadSettingsFile("profile show", config);
    if (!text) return 1;
    if (!korvane::HoldsProfile(*text, n))
      return NothingToWorkOn("profile show: " + config.string() + " holds no profile " + std::to_string(n));
    if (!korvane::LoadProfile(config, n, false))
      return NothingToWorkOn("profile show: cannot read " + config.string());
    std::cout << korvane::FormatProfile();
    return 0;
  }
  if (args.size() == 2 && args[0] == "reset") {
    // As the restore-defaults action does it: the current profile is loaded as at start-up, then
    // every user profile is reset in the file.
    korvane::ConfigFilePath = std::filesystem::path(args[1]);
    // A missing file is made; one that is there must be one the program can read.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(korvane::ConfigFilePath, ec)) &&
        !ReadSettingsFile("profile reset", korvane::ConfigFilePath))
      return 1;
    korvane::CurrentProfileNumber = korvane::LoadCurrentProfileNumber(korvane::ConfigFilePath);
    korvane::LoadProfile(korvane::ConfigFilePath, korvane::CurrentProfileNumber, false);
    // Each of the writes would log its failure: one line says it, with the reason.
    korvane::SetLogSink([](std::string_view) {});
    const bool reset = korvane::ResetProfiles();
    korvane::SetLogSink({});
    if (!reset) {
      const int error = korvane::LastIniWriteError();
      return NothingToWorkOn("profile reset: cannot write " + korvane::ConfigFilePath.string() +
                             (error != 0 ? ": " + std::string(std::strerror(error)) + " (errno " +
                                               std::to_string(error) + ")"
                                         : std::string()));
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "switch") {
    int n = 0;
    if (!ParseInt(args[1], 1, 5, n)) return UsageError("profile switch: N must be a profile 1..5");
    return SwitchThroughBus(n);
  }
  return UsageError("usage: korvanectl profile show CONFIG N | profile reset CONFIG | profile switch N");
}

}  // namespace korvanectl
