// sway's IPC stream read from bytes alone (the socket's side is sway_focus_test): a stream cut at
// any byte reports what it reports whole, and nothing is reported after a failure, whether the
// rest came in the same read or a later one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/focus/sway_ipc_reader.h"

namespace korvane {
namespace {

// Feeds hand-built i3-ipc frames to SwayIpcReader and checks the two things Feed returns: the
// focused names completed by that call, and a failure if one was met. A reader keeps its state
// between calls, so each cut and each failure case starts with a new one.
std::string FocusEvent(const std::string& container) {
  return SwayIpcFrame(SwayIpcWindowEvent, R"({"change":"focus","container":)" + container + "}");
}

// The focused window has a null app_id, so its name must come from the class: Steam. The unfocused
// foot must not appear.
const std::string Tree =
    R"({"nodes":[{"nodes":[{"app_id":"foot"},{"app_id":null,"window_properties":{"class":"Steam"},"focused":true}]}]})";

TEST(SwayIpcReaderTest, AStreamCutAtAnyByteReportsWhatItReportsWhole) {
  const std::string stream = SwayIpcFrame(SwayIpcSubscribe, R"({"success":true})") +
                             SwayIpcFrame(SwayIpcGetTree, Tree) + FocusEvent(R"({"app_id":"org.kde.dolphin"})") +
                             SwayIpcFrame(SwayIpcWindowEvent, R"({"change":"title","container":{"app_id":"x"}})") +
                             FocusEvent(R"({"app_id":null,"window_properties":{"class":"firefox"}})");
  const std::vector<std::string> expected{"Steam", "org.kde.dolphin", "firefox"};
  SwayIpcReader whole;
  EXPECT_EQ(whole.Feed(stream).focused, expected);
  // Both ends are included: at 0 and at stream.size() one of the two Feed calls gets no bytes.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SwayIpcReader reader;
    std::vector<std::string> focused = reader.Feed(std::string_view(stream).substr(0, cut)).focused;
    const SwayIpcRead rest = reader.Feed(std::string_view(stream).substr(cut));
    focused.insert(focused.end(), rest.focused.begin(), rest.focused.end());
    ASSERT_EQ(focused, expected) << "cut at " << cut;
    ASSERT_FALSE(rest.failure) << "cut at " << cut;
  }
}

TEST(SwayIpcReaderTest, NothingIsReportedAfterAFailure) {
  struct Case {
    const char* what;
    std::string failing;
    const char* failure;
  };
  // The last case overwrites bytes 6 to 9, the length after the six-byte "i3-ipc" magic. Read as
  // little-endian, ff ff ff 7f is 0x7fffffff, the 2147483647 in the expected text.
  const Case cases[] = {
      {"the subscription refused", SwayIpcFrame(SwayIpcSubscribe, R"({"success":false})"),
       "was refused the window events by"},
      {"no i3-ipc framing", "HTTP/1.1 200 OK\r\n\r\n", "got a message without i3-ipc framing from"},
      {"a length no message has", SwayIpcFrame(SwayIpcWindowEvent, "").replace(6, 4, "\xff\xff\xff\x7f", 4),
       "got a message of 2147483647 bytes from"},
  };
  const std::string later = FocusEvent(R"({"app_id":"foot"})");
  for (const Case& c : cases) {
    SwayIpcReader together;
    // One read holds a good event, the failure and another event: kitty is kept, while foot after
    // the failure is dropped.
    const SwayIpcRead read = together.Feed(FocusEvent(R"({"app_id":"kitty"})") + c.failing + later);
    EXPECT_EQ(read.focused, std::vector<std::string>{"kitty"}) << c.what;
    EXPECT_EQ(read.failure, c.failure) << c.what;
    // A later read gives neither names nor the failure again, so a caller sees it once.
    const SwayIpcRead after = together.Feed(later);
    EXPECT_TRUE(after.focused.empty() && !after.failure) << c.what;
  }
}

}  // namespace
}  // namespace korvane
