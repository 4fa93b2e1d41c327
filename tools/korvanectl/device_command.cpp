// korvanectl list | reports | apply
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <system_error>
#include <tuple>

#include "commands.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/mouse_model.h"
#include "device/profile_switch.h"
#include "device/worker_threads.h"
#include "platform/hid/hid.h"
#include "platform/input/input_injector.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"
#include "services/real_services.h"

namespace korvanectl {
namespace {

// Passes enumeration through and records which collections the search would open, opening
// nothing: a refused open counts for the search as an open, so it stops where it would.
class ListingBus : public korvane::HidBus {
 public:
  explicit ListingBus(korvane::HidBus& bus) : bus_(bus) {}

  std::vector<std::optional<korvane::HidInterface>> Interfaces() override { return bus_.Interfaces(); }
  std::shared_ptr<korvane::HidHandle> Open(const std::string& path, korvane::HidAccess access) override {
    (access == korvane::HidAccess::Read ? readPath : writePath) = path;
    return nullptr;
  }
  void RegisterForChanges() override {}
  int ChangeDescriptor() override { return -1; }
  std::vector<korvane::HidChange> TakeChanges() override { return {}; }

  std::optional<std::string> readPath, writePath;

 private:
  korvane::HidBus& bus_;
};

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

std::string Hex2(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Why an interface cannot be opened as the program would open it: 0 when it can.
using OpenCheck = std::function<int(const std::string& path, korvane::HidAccess access)>;

int OpenErrorOfNode(const std::string& path, korvane::HidAccess access) {
  const int fd = ::open(path.c_str(), (access == korvane::HidAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The mark of an interface the program would open: its access, or why it cannot be opened.
std::string Mark(const std::string& access, int error) {
  if (error == 0) return " " + access;
  if (error == EACCES || error == EPERM) return " permission denied";
  return " cannot open (" + std::string(std::strerror(error)) + ")";
}

// "pair VVVV:PPPP pages ..." for each pair present, in the order first seen; a pair the search
// matches and every other pair with today's mouse's both vendor collections (a mouse with a pair
// of its own, which the override drives with that layout) say so.
void ListPairs(const korvane::Driver& driver, const std::vector<std::optional<korvane::HidInterface>>& interfaces) {
  const korvane::MouseModel& mouse = korvane::SupportedMouse;
  const std::vector<korvane::HidAttributes> searched = driver.SearchedPairs();
  std::vector<korvane::HidAttributes> pairs;
  for (const auto& hid : interfaces)
    if (hid && std::ranges::find(pairs, hid->attributes) == pairs.end()) pairs.push_back(hid->attributes);
  for (const korvane::HidAttributes& pair : pairs) {
    std::vector<korvane::HidCaps> collections;
    for (const auto& hid : interfaces)
      if (hid && hid->attributes == pair) collections.push_back(hid->caps);
    auto has = [&](std::uint16_t page) {
      return std::ranges::any_of(collections, [&](const korvane::HidCaps& c) { return c.UsagePage == page && c.Usage == mouse.vendorUsage; });
    };
    std::cout << "pair " << Hex4(pair.VendorID) << ":" << Hex4(pair.ProductID) << " pages";
    for (const korvane::HidCaps& c : collections) std::cout << " " << Hex4(c.UsagePage) << ":" << Hex4(c.Usage);
    if (std::ranges::find(searched, pair) != searched.end())
      std::cout << " (in use)";
    else if (has(mouse.readUsagePage) && has(mouse.writeUsagePage))
      std::cout << " (both vendor collections: to use it, [Device] VendorID=" << Hex4(pair.VendorID)
                << " ProductID=" << Hex4(pair.ProductID) << " in " << korvane::DeviceFilePath.string() << ")";
    std::cout << "\n";
  }
}

int List(korvane::Driver& driver, korvane::HidBus& bus, const OpenCheck& check, bool all) {
  ListingBus listing(bus);
  driver.HidSystem = &listing;
  driver.FindMouse();
  driver.HidSystem = nullptr;
  const korvane::HidCaps readCaps = driver.DeviceLink.ReadCaps, writeCaps = driver.DeviceLink.WriteCaps;

  const auto interfaces = listing.Interfaces();
  // The first interface the program would fail to open, and why.
  std::string unopened;
  int openError = 0;
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    if (!interfaces[i]) {
      std::cout << "#" << i << " (cannot be described)\n";
      continue;
    }
    const korvane::HidInterface& hid = *interfaces[i];
    std::cout << "#" << i << " " << hid.path << " " << Hex4(hid.attributes.VendorID) << ":"
              << Hex4(hid.attributes.ProductID) << " " << Hex4(hid.caps.UsagePage) << ":" << Hex4(hid.caps.Usage)
              << " in " << hid.caps.InputReportByteLength << " feature " << hid.caps.FeatureReportByteLength;
    for (const auto& [path, caps, access, name] :
         {std::tuple{listing.readPath, readCaps, korvane::HidAccess::Read, "read"},
          std::tuple{listing.writePath, writeCaps, korvane::HidAccess::Write, "write"}}) {
      if (path != hid.path || hid.caps != caps) continue;
      const int error = check(hid.path, access);
      if (error != 0 && unopened.empty()) {
        unopened = hid.path;
        openError = error;
      }
      std::cout << Mark(name, error);
    }
    std::cout << "\n";
  }
  if (all) ListPairs(driver, interfaces);
  // The listing is there for finding the mouse: without it (or half of it) nothing would work.
  if (!listing.readPath && !listing.writePath) {
    std::cerr << "korvanectl: list: no mouse";
    const char* separator = " ";
    for (const korvane::HidAttributes& pair : driver.SearchedPairs()) {
      std::cerr << separator << Hex4(pair.VendorID) << ":" << Hex4(pair.ProductID);
      separator = ", ";
    }
    std::cerr << " among " << interfaces.size() << " HID interfaces\n";
    return 1;
  }
  if (!listing.readPath || !listing.writePath) {
    std::cerr << "korvanectl: list: the mouse has no " << (listing.readPath ? "feature (write)" : "input (read)")
              << " interface\n";
    return 1;
  }
  if (openError == EACCES || openError == EPERM) {
    std::cerr << "korvanectl: list: permission denied on " << unopened << ": " << PermissionFix(driver) << "\n";
    return 1;
  }
  if (openError != 0) {
    std::cerr << "korvanectl: list: cannot open " << unopened << ": " << std::strerror(openError) << "\n";
    return 1;
  }
  return 0;
}

// False when config.ini could not be written (the write logged why).
bool Download(korvane::Driver& driver, int n) {
  bool saved = false;
  driver.MouseProfile.SwitchProfile(
      {n, std::nullopt, korvane::Confirmation::Ask,
       [&saved](korvane::SwitchOutcome outcome) { saved = outcome == korvane::SwitchOutcome::Saved; }});
  driver.MouseProfile.WaitIdle();
  // A download that enters the wait starts the blink; it has nothing to show here.
  driver.workers.Stop();
  return saved;
}

int Reports(Args args) {
  const std::filesystem::path config(args[0]);
  int n = 0;
  if (args.size() > 1 && !ParseInt(args[1], 1, 5, n)) return UsageError("reports: N must be a profile 1..5");
  if (!ReadSettingsFile("reports", config)) return 1;
  if (args.size() == 1) n = korvane::LoadCurrentProfileNumber(config);
  std::error_code ec;

  std::string pattern = (std::filesystem::temp_directory_path() / "korvanectl-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "korvanectl: reports: cannot make a temporary folder\n";
    return 1;
  }
  const std::filesystem::path folder(pattern);
  korvane::SetAppDirectory(folder);
  std::filesystem::copy_file(config, korvane::ConfigFilePath, ec);

  korvane::EmulatedMouse mouse;
  korvane::PointerSpeedDouble speed(korvane::NeutralPointerSpeed);
  korvane::Driver driver({.hid = &mouse, .pointerSpeed = &speed});
  driver.FindMouse();
  Download(driver, n);
  std::filesystem::remove_all(folder, ec);

  for (const auto& report : mouse.FeatureReports())
    std::cout << Hex2(report[0]) << " " << Hex2(report[1]) << " " << Hex2(report[2]) << " " << Hex2(report[3]) << "\n";
  const std::vector<int> sets = speed.Sets();
  std::cout << "speed " << (sets.empty() ? std::string("-") : std::to_string(sets.back())) << "\n";
  return 0;
}

int Apply(Args args) {
  int n = 0;
  if (!args.empty() && !ParseInt(args[0], 1, 5, n)) return UsageError("apply: N must be a profile 1..5");
  UseProgramDataFolders(true);
  if (args.empty()) n = korvane::LoadCurrentProfileNumber(korvane::ConfigFilePath);

  // The mouse in use (device.ini's pair) and the pointer speed of this session, as the program
  // takes them. No keep file: the running program may hold it, and apply gives nothing back.
  korvane::Driver driver;
  UseMouseIdentity(driver);
  korvane::ServiceNeeds needs;
  needs.hid = needs.pointerSpeed = true;
  needs.mice = driver.SearchedPairs();
  korvane::RealServices services = korvane::OpenRealServices(korvane::SessionFromEnvironment(), needs);
  driver.BindServices({.hid = services.hid.get(), .pointerSpeed = services.pointerSpeed.get()});
  const bool found = driver.FindMouse() == 1 && driver.DeviceLink.WriteHandle.load();
  const bool saved = found && Download(driver, n);
  driver.ResetDeviceLink();
  if (!found) {
    std::cerr << "korvanectl: apply: no mouse to write to (see korvanectl list)\n";
    return 1;
  }
  std::cout << "profile " << n << " of " << korvane::ConfigFilePath.string() << " sent to the mouse\n";
  if (driver.DriverRunning == 0)
    std::cout << "the mouse now waits for a press of button " << driver.PromptButtonNumber
              << "; its host-side functions need the running program\n";
  if (!saved) {
    std::cerr << "korvanectl: apply: " << korvane::ConfigFilePath.string() << " could not be updated\n";
    return 1;
  }
  return 0;
}

}  // namespace

int ListCommand(Args args) {
  bool emulated = false, all = false;
  for (std::string_view word : args) {
    if (word == "--emulated" && !emulated) emulated = true;
    else if (word == "--all" && !all) all = true;
    else return UsageError("usage: korvanectl list [--emulated] [--all]");
  }
  if (emulated) {
    korvane::EmulatedMouse mouse;
    korvane::Driver driver;
    return List(
        driver, mouse, [](const std::string&, korvane::HidAccess) { return 0; }, all);
  }
  UseProgramDataFolders(false);
  korvane::Driver driver;
  UseMouseIdentity(driver);
  // The program on this machine could find the mouse and still not play a macro: say so.
  const korvane::InputBackendChoice input = korvane::ChooseInputBackend();
  if (input.backend == korvane::InputBackend::NoBackend) std::cerr << "korvanectl: list: " << input.whyNone << "\n";
  korvane::ServiceNeeds needs;
  needs.hid = true;
  korvane::RealServices services = korvane::OpenRealServices(korvane::SessionFromEnvironment(), needs);
  return List(driver, *services.hid, OpenErrorOfNode, all);
}

int ReportsCommand(Args args) {
  if (args.size() == 1 || args.size() == 2) return Reports(args);
  return UsageError("usage: korvanectl reports CONFIG [N]");
}

int ApplyCommand(Args args) {
  if (args.size() <= 1) return Apply(args);
  return UsageError("usage: korvanectl apply [N]");
}

}  // namespace korvanectl
