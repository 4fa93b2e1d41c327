// Korvane installed for an ordinary user, against a real kernel HID stack: the identity pair that
// device.ini names, korvanectl list run by a user the mouse's nodes are not open to, and list
// --all finding a mouse that reports another pair. The tools are in $KORVANE_TOOLS.
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/mouse_firmware.h"
#include "device/mouse_model.h"
#include "support/eventually.h"
#include "uhid_mouse.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr HidAttributes OtherPair{0x1D57, 0xFA60};
// The user that the VM's device nodes (root's, 0600, no udev rule) are not open to.
constexpr uid_t Nobody = 65534;

int VendorCollections(HidBus& bus, HidAttributes pair) {
  int count = 0;
  for (const auto& hid : bus.Interfaces())
    if (hid && hid->attributes == pair && hid->caps.UsagePage >= 0xFF00) ++count;
  return count;
}

std::unique_ptr<UhidMouse> PlugMouse(HidAttributes pair) {
  auto mouse = std::make_unique<UhidMouse>(UhidMouseOptions{UhidShape::TwoInterfaces, pair.VendorID, pair.ProductID});
  EXPECT_TRUE(mouse->Plug());
  auto bus = MakeHidrawBus();
  EXPECT_TRUE(WaitUntil([&] { return VendorCollections(*bus, pair) == 2; }));
  return mouse;
}

std::string Text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool EndsWith(const std::string& line, const std::string& end) { return line.ends_with(end); }

struct Finished {
  int status = -1;
  std::string out, err;
};

// korvanectl with these arguments to its end, as root or (asUser) as Nobody.
Finished Korvanectl(std::vector<std::string> args, bool asUser) {
  const std::filesystem::path tools = std::getenv("KORVANE_TOOLS") ? std::getenv("KORVANE_TOOLS") : "";
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "korvanectl-run";
  std::filesystem::create_directories(folder);
  const std::string out = (folder / "out").string(), err = (folder / "err").string();
  args.insert(args.begin(), (tools / "korvanectl").string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The output files are opened while still root; the user gets only what it is given.
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    if (asUser && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Finished finished;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) finished.status = WEXITSTATUS(status);
  finished.out = Text(out);
  finished.err = Text(err);
  return finished;
}

class InstalledMouse : public testing::Test {
 protected:
  Driver driver_;
};

TEST_F(InstalledMouse, FindMouseOpensAMouseWithThePairDeviceIniNames) {
  auto mouse = PlugMouse(OtherPair);
  auto bus = MakeHidrawBus();
  driver_.HidSystem = bus.get();
  ASSERT_EQ(driver_.FindMouse(), 0) << "the built-in pair found a mouse with another pair";

  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "device.ini";
  std::ofstream(file) << "[Device]\nVendorID=1d57\nProductID=fa60\n";
  driver_.SetMouseIdentity(ReadIdentityOverride(file));
  driver_.ResetDeviceLink();

  EXPECT_EQ(driver_.FindMouse(), 1);
  EXPECT_TRUE(driver_.MouseOpened());
  std::vector<std::uint8_t> close(MouseFirmware::FeatureReportLength, 0);
  close[0] = SupportedMouse.featureReportId;
  close[1] = SupportedMouse.commands.close;
  ASSERT_TRUE(driver_.DeviceLink.WriteHandle.load());
  EXPECT_TRUE(driver_.DeviceLink.WriteHandle.load()->SetFeature(close));
  EXPECT_TRUE(mouse->WaitForFeatureReports(1, 2000ms));
}

TEST_F(InstalledMouse, KorvanectlListSaysPermissionDeniedToAUserWithoutTheRule) {
  auto mouse = PlugMouse(SupportedMouse.identity);

  const Finished root = Korvanectl({"list"}, false);
  EXPECT_EQ(root.status, 0) << root.err;
  const std::vector<std::string> rootLines = Lines(root.out);
  EXPECT_EQ(std::ranges::count_if(rootLines, [](const std::string& l) { return EndsWith(l, " read"); }), 1) << root.out;
  EXPECT_EQ(std::ranges::count_if(rootLines, [](const std::string& l) { return EndsWith(l, " write"); }), 1) << root.out;

  const Finished user = Korvanectl({"list"}, true);
  EXPECT_EQ(user.status, 1) << user.err;
  const std::vector<std::string> lines = Lines(user.out);
  EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& l) { return EndsWith(l, " permission denied"); }), 2)
      << user.out;
  EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& l) { return EndsWith(l, " read") || EndsWith(l, " write"); }),
            0)
      << user.out;
  // One line with the fix; the user may also be told, in a line of its own, that input cannot be
  // injected (this user cannot open /dev/uinput either, and the VM has no display).
  std::vector<std::string> err = Lines(user.err);
  std::erase_if(err, [](const std::string& l) { return l.starts_with("korvanectl: list: host functions cannot inject input"); });
  ASSERT_EQ(err.size(), 1u) << user.err;
  EXPECT_EQ(err[0].rfind("korvanectl: list: permission denied on /dev/hidraw", 0), 0u) << err[0];
  EXPECT_NE(err[0].find("udevadm control --reload"), std::string::npos) << err[0];
  EXPECT_NE(err[0].find("replug"), std::string::npos) << err[0];
}

TEST_F(InstalledMouse, KorvanectlListAllShowsAMouseWithAnotherPair) {
  auto mouse = PlugMouse(OtherPair);

  const Finished listed = Korvanectl({"list", "--all"}, false);

  EXPECT_EQ(listed.status, 1) << "no mouse with the built-in pair: " << listed.err;
  const std::vector<std::string> lines = Lines(listed.out);
  // The collections in the order of their nodes, which the kernel numbers as it likes.
  EXPECT_NE(std::ranges::find_if(lines,
                                 [](const std::string& l) {
                                   return l.starts_with("pair 1d57:fa60 pages ff0") &&
                                          l.find(" ff00:0001") != std::string::npos &&
                                          l.find(" ff01:0001") != std::string::npos &&
                                          l.ends_with(" (both vendor collections: to use it, [Device] VendorID=1d57 "
                                                      "ProductID=fa60 in /opt/korvane/device.ini)");
                                 }),
            lines.end())
      << listed.out;
}

}  // namespace
}  // namespace korvane
