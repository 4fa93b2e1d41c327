// The sway source against a stand-in for sway's IPC socket in the test (the real sway runs in
// sway_restart_test and in the VM's desktop check): the i3-ipc framing both ways, the tree's
// focused window at start, focus events of Wayland and Xwayland windows, messages cut anywhere,
// the socket's failures, and a listener that never accepts.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"
#include "platform/log.h"
#include "support/eventually.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

constexpr std::uint32_t Subscribe = 2, GetTree = 4, WindowEvent = 0x80000003;

std::string Frame(std::uint32_t type, const std::string& payload) {
  std::string frame("i3-ipc");
  const auto length = static_cast<std::uint32_t>(payload.size());
  frame.append(reinterpret_cast<const char*>(&length), 4);
  frame.append(reinterpret_cast<const char*>(&type), 4);
  return frame + payload;
}

std::string FocusEvent(const std::string& container, const std::string& change = "focus") {
  return Frame(WindowEvent, R"({"change":")" + change + R"(","container":)" + container + "}");
}

bool ReadExactly(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// sway's side of the socket: answers the subscription and the tree request as told, on a thread
// of its own; then the test writes events to Client().
class SwayStandIn {
 public:
  SwayStandIn(std::string tree, bool subscribed) {
    path_ = (FreshTestFolder("sway") / "ipc").string();
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      ADD_FAILURE() << "cannot listen on " << path_ << ": " << std::strerror(errno);
    server_ = std::thread([this, tree = std::move(tree), subscribed] {
      client_ = accept(listener_, nullptr, nullptr);
      for (int i = 0; i < 2 && client_ >= 0; ++i) {
        char header[14];
        if (!ReadExactly(client_, header, sizeof header)) return;
        std::uint32_t length = 0, type = 0;
        std::memcpy(&length, header + 6, 4);
        std::memcpy(&type, header + 10, 4);
        std::string payload(length, '\0');
        if (!ReadExactly(client_, payload.data(), length)) return;
        requests_.push_back(std::string(header, 6) + ":" + std::to_string(type) + ":" + payload);
        const std::string reply = type == Subscribe ? Frame(Subscribe, subscribed ? R"({"success":true})"
                                                                                   : R"({"success":false})")
                                                    : Frame(GetTree, tree);
        if (write(client_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
      }
    });
  }
  ~SwayStandIn() {
    if (server_.joinable()) server_.join();
    if (client_ >= 0) close(client_);
    if (listener_ >= 0) close(listener_);
  }

  const std::string& Path() const { return path_; }
  // Once both requests are answered.
  void WaitForRequests() { server_.join(); }
  const std::vector<std::string>& Requests() const { return requests_; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())) << std::strerror(errno);
  }
  // After the source stopped reading: it may have closed its end.
  void SendUnread(const std::string& bytes) { (void)send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // As sway ends: the connection closed, the socket removed.
  void End() {
    close(client_);
    client_ = -1;
    close(listener_);
    listener_ = -1;
    unlink(path_.c_str());
  }

 private:
  std::string path_;
  int listener_ = -1;
  int client_ = -1;
  std::thread server_;
  std::vector<std::string> requests_;
};

constexpr char EmptyTree[] = R"({"type":"root","nodes":[{"type":"workspace","focused":true,"nodes":[]}]})";

void Pump() { QCoreApplication::processEvents(); }

class SwayFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::unique_ptr<FocusSource> Open(const std::string& path) {
    return MakeSwayFocusSource(path, [this](const ApplicationNames& names) { reported_.push_back(names.size() == 1 ? names[0] : "not one name"); });
  }
  std::vector<std::string> reported_;
  std::vector<std::string> log_;
};

TEST_F(SwayFocusTest, SubscribesToWindowEventsAndAsksForTheTree) {
  SwayStandIn sway(EmptyTree, true);
  const auto source = Open(sway.Path());
  ASSERT_NE(source, nullptr);
  sway.WaitForRequests();
  EXPECT_EQ(sway.Requests(), (std::vector<std::string>{"i3-ipc:2:[\"window\"]", "i3-ipc:4:"}));
}

TEST_F(SwayFocusTest, TheWindowInFrontAtStartComesFromTheTree) {
  // The focused window sits in a workspace's floating nodes, below an output.
  SwayStandIn sway(
      R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[)"
      R"({"type":"con","focused":false,"app_id":"foot"}],"floating_nodes":[)"
      R"({"type":"floating_con","focused":true,"app_id":null,"window_properties":{"class":"Steam"}}]}]}]})",
      true);
  const auto source = Open(sway.Path());
  ASSERT_TRUE(Eventually([&] { return !reported_.empty(); }, Pump));
  EXPECT_EQ(reported_, std::vector<std::string>{"Steam"});
}

struct EventsCase {
  const char* what;
  std::vector<std::string> events;
  std::vector<std::string> reported;
};

TEST_F(SwayFocusTest, FocusEventsNameTheApplication) {
  const EventsCase cases[] = {
      {"two Wayland windows in turn",
       {FocusEvent(R"({"app_id":"foot"})"), FocusEvent(R"({"app_id":"firefox"})"), FocusEvent(R"({"app_id":"foot"})")},
       {"foot", "firefox", "foot"}},
      {"an Xwayland window by its class",
       {FocusEvent(R"({"app_id":null,"window_properties":{"class":"Steam","instance":"steam"}})")},
       {"Steam"}},
      {"other changes of a window",
       {FocusEvent(R"({"app_id":"gimp"})", "new"), FocusEvent(R"({"app_id":"gimp"})", "title"),
        FocusEvent(R"({"app_id":"foot"})")},
       {"foot"}},
      {"two windows of one application", {FocusEvent(R"({"app_id":"foot"})"), FocusEvent(R"({"app_id":"foot"})")}, {"foot"}},
      {"events in one write, and one cut in the middle",
       {FocusEvent(R"({"app_id":"a"})") + FocusEvent(R"({"app_id":"b"})").substr(0, 20),
        FocusEvent(R"({"app_id":"b"})").substr(20) + FocusEvent(R"({"app_id":"c"})")},
       {"a", "b", "c"}},
  };
  for (const EventsCase& c : cases) {
    reported_.clear();
    SwayStandIn sway(EmptyTree, true);
    const auto source = Open(sway.Path());
    ASSERT_NE(source, nullptr) << c.what;
    sway.WaitForRequests();
    for (const std::string& bytes : c.events) {
      sway.Send(bytes);
      // Each write read on its own, so that a cut message is seen cut.
      for (int i = 0; i < 20; ++i) Pump();
    }
    // The end of the case: one more window that must come last.
    sway.Send(FocusEvent(R"({"app_id":"end"})"));
    ASSERT_TRUE(Eventually([&] { return !reported_.empty() && reported_.back() == "end"; }, Pump)) << c.what;
    reported_.pop_back();
    EXPECT_EQ(reported_, c.reported) << c.what;
    EXPECT_TRUE(log_.empty()) << c.what << ": " << (log_.empty() ? "" : log_[0]);
  }
}

TEST_F(SwayFocusTest, AMessageSentByteByByteIsReportedOnce) {
  SwayStandIn sway(EmptyTree, true);
  const auto source = Open(sway.Path());
  sway.WaitForRequests();
  const std::string event = FocusEvent(R"({"app_id":"org.kde.dolphin"})");
  for (char byte : event) {
    sway.Send(std::string(1, byte));
    Pump();
  }
  ASSERT_TRUE(Eventually([&] { return !reported_.empty(); }, Pump));
  EXPECT_EQ(reported_, std::vector<std::string>{"org.kde.dolphin"});
}

struct FailureCase {
  const char* what;
  bool subscribed;
  std::string sent;  // after the answers; empty: sway hangs up
  const char* logged;
};

TEST_F(SwayFocusTest, AFailureOfTheSocketIsLoggedOnceAndEndsTheReports) {
  const FailureCase cases[] = {
      {"the subscription refused", false, "", "was refused the window events by"},
      {"sway ended", true, "", "lost the connection to"},
      {"no i3-ipc framing", true, std::string("HTTP/1.1 200 OK\r\n\r\n"), "without i3-ipc framing"},
      {"a length no message has", true, Frame(WindowEvent, "").replace(6, 4, "\xff\xff\xff\x7f", 4), "bytes from"},
  };
  for (const FailureCase& c : cases) {
    log_.clear();
    reported_.clear();
    SwayStandIn sway(EmptyTree, c.subscribed);
    const auto source = Open(sway.Path());
    sway.WaitForRequests();
    if (c.subscribed && c.sent.empty()) sway.End();
    if (!c.sent.empty()) sway.Send(c.sent);
    ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump)) << c.what;
    // Nothing more is read: a later event is not reported, and the log stays at one line.
    if (c.subscribed && !c.sent.empty()) sway.SendUnread(FocusEvent(R"({"app_id":"foot"})"));
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(log_.size(), 1u) << c.what;
    EXPECT_NE(log_[0].find(c.logged), std::string::npos) << c.what << ": " << log_[0];
    EXPECT_NE(log_[0].find(sway.Path()), std::string::npos) << log_[0];
    EXPECT_TRUE(reported_.empty()) << c.what << ": " << reported_[0];
  }
}

// A socket whose listener never accepts and whose backlog is full: the connect waits off the window
// thread, which goes on serving its events, and gives up after its timeout, logged once.
TEST_F(SwayFocusTest, AListenerThatNeverAcceptsDoesNotHoldTheWindowThread) {
  const std::string path = (FreshTestFolder("sway") / "full").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ASSERT_EQ(listen(listener, 0), 0) << std::strerror(errno);
  // Connections nobody accepts until the backlog refuses the next.
  std::vector<int> waiting;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
      close(fd);
      break;
    }
    waiting.push_back(fd);
  }
  bool servedWhileWaiting = false;
  SetLogSink([&](std::string_view line) {
    log_.emplace_back(line);
    if (!servedWhileWaiting) log_.back() += " [logged before the window thread served its event]";
  });
  const auto source = MakeSwayFocusSource(
      path, [this](const ApplicationNames& names) { reported_.push_back(names.front()); }, std::chrono::milliseconds(500));
  ASSERT_NE(source, nullptr);
  // Posted now, long before the connect gives up: served first, as the window thread is free.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { servedWhileWaiting = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(Eventually([&] { return !log_.empty(); }, Pump));
  EXPECT_TRUE(servedWhileWaiting);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("gave up after 500 ms connecting to " + path), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("errno 11"), std::string::npos) << log_[0];
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_TRUE(reported_.empty());
  for (int fd : waiting) close(fd);
  close(listener);
}

TEST_F(SwayFocusTest, NoSocketGivesNoSourceAndALogLine) {
  const auto source = Open((FreshTestFolder("sway") / "gone").string());
  EXPECT_EQ(source, nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("cannot connect to"), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("errno 2"), std::string::npos) << log_[0];
}

}  // namespace
}  // namespace korvane
