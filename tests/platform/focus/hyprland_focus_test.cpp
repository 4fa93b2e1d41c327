// The Hyprland source against a stand-in for Hyprland's event socket (Hyprland is not in Debian
// 12): a listening socket where Hyprland puts it that writes what Hyprland writes, one
// "EVENT>>DATA" line an event, cut anywhere.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

void Pump() { QCoreApplication::processEvents(); }

// Hyprland's side of .socket2.sock: accepts one client, then the test writes to it.
class HyprlandStandIn {
 public:
  explicit HyprlandStandIn(const std::filesystem::path& path) : path_(path.string()) {
    std::filesystem::create_directories(path.parent_path());
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      ADD_FAILURE() << "cannot listen on " << path_ << ": " << std::strerror(errno);
  }
  ~HyprlandStandIn() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  // Blocks until a client connects and pumps no Qt events meanwhile, so call it once Open has
  // returned a source.
  bool Accept() {
    client_ = accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }
  // ASSERT_EQ returns from Send alone, so after a short write the calling test carries on, already
  // marked failed.
  void Send(const std::string& bytes) { ASSERT_EQ(write(client_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Resetting client_ keeps the destructor from closing the same descriptor number a second time.
  void Hang() {
    close(client_);
    client_ = -1;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int listener_ = -1;
  int client_ = -1;
};

class HyprlandFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
    folder_ = FreshTestFolder("hypr");
  }
  // The sink captures the fixture, so it is replaced before log_ is destroyed.
  void TearDown() override { SetLogSink({}); }
  std::unique_ptr<FocusSource> Open(const std::string& path) {
    return MakeHyprlandFocusSource(path, [this](const ApplicationNames& names) { reported_.push_back(names.front()); });
  }
  std::filesystem::path folder_;
  std::vector<std::string> reported_;
  std::vector<std::string> log_;
};

// What Hyprland writes while the user moves between a browser, a terminal, the desktop (no window)
// and an X program, with other events between.
constexpr char Events[] =
    "workspace>>1\n"
    "activewindow>>firefox,Hyprland, the wiki - Mozilla Firefox\n"
    "activewindowv2>>55d5d6c0a1b0\n"
    "activewindow>>kitty,~\n"
    "activewindow>>,\n"
    "openwindow>>55d5d6c0a1b8,1,steam,Steam\n"
    "activewindow>>steam,Steam\n";

// Three names come from seven lines: a class ends at the first comma though the title may hold
// another, activewindowv2 and openwindow do not count, and the desktop's empty class adds nothing.
// Cut 40 falls in the first title, after "Hyprl"; cut 77 is five bytes into activewindowv2.
TEST_F(HyprlandFocusTest, TheClassOfEachActiveWindowEventIsReportedWholeOrCut) {
  const std::string whole = Events;
  // The same stream fed whole and cut at every place: the same names.
  for (std::size_t cut :
       {std::size_t{0}, std::size_t{5}, std::size_t{20}, std::size_t{40}, std::size_t{77}, whole.size() - 3}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    reported_.clear();
    const std::filesystem::path socket = folder_ / std::to_string(cut) / ".socket2.sock";
    HyprlandStandIn hyprland(socket);
    const auto source = Open(hyprland.Path());
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(hyprland.Accept());
    hyprland.Send(whole.substr(0, cut));
    // Lets the source read the first part on its own before the rest arrives; at cut 0 that part
    // is empty.
    for (int i = 0; i < 5; ++i) Pump();
    hyprland.Send(whole.substr(cut));
    ASSERT_TRUE(Eventually([&] { return reported_.size() >= 3; }, Pump));
    EXPECT_EQ(reported_, (std::vector<std::string>{"firefox", "kitty", "steam"}));
  }
}

// The long line's start and its tail are written apart. Neither the x's nor the leftover ",title"
// may be reported; kitty shows that reading resumes after the newline.
TEST_F(HyprlandFocusTest, AnOverLongLineIsDroppedAndTheNextOnesCount) {
  HyprlandStandIn hyprland(folder_ / ".socket2.sock");
  const auto source = Open(hyprland.Path());
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(hyprland.Accept());
  hyprland.Send("activewindow>>" + std::string(200 * 1024, 'x'));
  for (int i = 0; i < 50; ++i) Pump();
  hyprland.Send(",title\nactivewindow>>kitty,~\n");
  ASSERT_TRUE(Eventually([&] { return !reported_.empty(); }, Pump));
  EXPECT_EQ(reported_, std::vector<std::string>{"kitty"});
}

TEST_F(HyprlandFocusTest, HyprlandClosingItsSocketIsLogged) {
  HyprlandStandIn hyprland(folder_ / ".socket2.sock");
  const auto source = Open(hyprland.Path());
  ASSERT_TRUE(hyprland.Accept());
  hyprland.Hang();
  EXPECT_TRUE(Eventually(
      [&] { return !log_.empty() && log_.back().find("Hyprland closed its event socket") != std::string::npos; },
      Pump));
}

TEST_F(HyprlandFocusTest, NoHyprlandThereIsLoggedWithThePath) {
  const std::string missing = (folder_ / "gone" / ".socket2.sock").string();
  // Nothing is pumped here, so the null result and the log line must both come from Open itself.
  EXPECT_EQ(Open(missing), nullptr);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find(missing), std::string::npos);
}

TEST_F(HyprlandFocusTest, TheEventSocketIsInTheRuntimeFolderOrUnderTmpForOlderHyprland) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the string getenv returned; later, saved is only tested
  // for null.
  const std::string keep = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  // The process id keeps parallel runs apart in the shared /tmp/hypr.
  const std::string signature = "test_" + std::to_string(getpid());
  EXPECT_EQ(HyprlandEventSocket(signature), (folder_ / "hypr" / signature / ".socket2.sock").string())
      << "neither exists: the current place";
  const std::filesystem::path older = std::filesystem::path("/tmp/hypr") / signature;
  std::filesystem::create_directories(older);
  {
    HyprlandStandIn oldHyprland(older / ".socket2.sock");
    EXPECT_EQ(HyprlandEventSocket(signature), (older / ".socket2.sock").string());
  }
  std::filesystem::remove_all(older);
  if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace korvane
