// korvanectl udev-rule | autostart, and the program's data folders as korvane finds them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "commands.h"
#include "device/device_discovery.h"
#include "device/mouse_model.h"
#include "device/udev_rule.h"
#include "profile/app_paths.h"

namespace korvanectl {
namespace {

// The autostart entry's name: the desktop entry's, as desktops expect.
constexpr char AutostartEntryName[] = KORVANE_APP_ID ".desktop";

// The link /proc/self/exe names the running executable, so the result does not depend on the
// working directory or on how the program was started. Only when the link cannot be read does the
// current directory stand in.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

// A desktop entry's Exec argument: quoted, with the characters that quoting reserves escaped.
std::string ExecArgument(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // The backslash goes in before the reserved character: /opt/a$b/korvane becomes
    // "/opt/a\$b/korvane", and the outer quotes keep a path with spaces one argument.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// A value of the desktop entry's string type: its escapes for a backslash and the control
// characters a path can hold.
std::string DesktopString(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::filesystem::path AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME counts as unset and falls through to .config under HOME;
  // /home/u/cfg gives /home/u/cfg/autostart.
  if (config && std::filesystem::path(config).is_absolute()) return std::filesystem::path(config) / "autostart";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "") / ".config" / "autostart";
}

int AutostartOn(const std::filesystem::path& entry) {
  std::error_code ec;
  std::filesystem::create_directories(entry.parent_path(), ec);
  // Written whole under another name and renamed: a session starting meanwhile sees the old
  // entry or the new one.
  std::filesystem::path partial = entry;
  partial += ".new";
  {
    // An entry left behind when the program is gone (the package removed) starts nothing.
    const std::string program = (ProgramFolder() / "korvane").string();
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane\n"
           "Comment=Starts Korvane in the notification area at login\n"
           "TryExec=" << DesktopString(program) << "\n"
           "Exec=" << ExecArgument(program) << " --hidden\n"
           "Icon=" KORVANE_APP_ID "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
    out.close();
    if (!out) {
      std::filesystem::remove(partial, ec);
      std::cerr << "korvanectl: autostart: cannot write " << partial.string() << "\n";
      return 1;
    }
  }
  std::filesystem::rename(partial, entry, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    std::cerr << "korvanectl: autostart: cannot create " << entry.string() << "\n";
    return 1;
  }
  std::cout << "autostart on: " << entry.string() << "\n";
  return 0;
}

int AutostartOff(const std::filesystem::path& entry) {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so "off" succeeds when autostart is already
  // off.
  std::filesystem::remove(entry, ec);
  if (ec) {
    std::cerr << "korvanectl: autostart: cannot remove " << entry.string() << ": " << ec.message() << "\n";
    return 1;
  }
  std::cout << "autostart off\n";
  return 0;
}

}  // namespace

void UseProgramDataFolders(bool create) {
  if (create)
    korvane::UseDataFolders(ProgramFolder());
  else
    korvane::SetDataFolders(
        korvane::ChooseDataFolders(ProgramFolder(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

void UseMouseIdentity(korvane::Driver& driver) {
  driver.SetMouseIdentity(korvane::ReadIdentityOverride(korvane::DeviceFilePath));
}

std::string PermissionFix(const korvane::Driver& driver) {
  // An installation's rule sits at the same place relative to its bin folder, wherever it was
  // installed; it covers the built-in pairs only.
  const std::filesystem::path rule = (ProgramFolder() / KORVANE_UDEV_RULE_FROM_BINDIR).lexically_normal();
  std::error_code ec;
  const bool installed =
      std::filesystem::is_regular_file(rule, ec) && driver.SearchedPairs() == korvane::PairsOf(korvane::MouseModels);
  return (installed ? "the udev rule " + rule.string() + " is installed"
                    : std::string("install the udev rule (korvanectl udev-rule > /etc/udev/rules.d/" KORVANE_UDEV_RULE_NAME
                                  ", as root)")) +
         ", run udevadm control --reload as root and replug the mouse";
}

int UdevRuleCommand(Args args) {
  bool builtIn = false;
  korvane::UinputLine uinput = korvane::UinputLine::With;
  for (const std::string_view arg : args) {
    if (arg == "--built-in" && !builtIn) builtIn = true;
    else if (arg == "--without-uinput" && uinput == korvane::UinputLine::With) uinput = korvane::UinputLine::Without;
    else return UsageError("usage: korvanectl udev-rule [--built-in] [--without-uinput]");
  }
  if (builtIn) {
    std::cout << korvane::UdevRule(korvane::PairsOf(korvane::MouseModels), uinput);
    return 0;
  }
  UseProgramDataFolders(false);
  korvane::Driver driver;
  UseMouseIdentity(driver);
  std::cout << korvane::UdevRule(driver.SearchedPairs(), uinput);
  return 0;
}

int AutostartCommand(Args args) {
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return UsageError("usage: korvanectl autostart on|off");
  const std::filesystem::path entry = AutostartFolder() / AutostartEntryName;
  return args[0] == "on" ? AutostartOn(entry) : AutostartOff(entry);
}

}  // namespace korvanectl
