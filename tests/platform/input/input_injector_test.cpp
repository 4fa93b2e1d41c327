#include "platform/input/input_injector.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "macro/key_names.h"
#include "platform/log.h"

namespace korvane {
namespace {

TEST(ScanCodes, GiveTheSetOneCodesOfTheUsKeyboard) {
  const std::pair<int, int> rows[] = {
      {'A', 0x1E}, {'Z', 0x2C}, {'C', 0x2E}, {'V', 0x2F}, {'1', 0x02}, {'0', 0x0B},
      {0x70, 0x3B}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58}, {0x7C, 0x64}, {0x87, 0x76},
      {0x0D, 0x1C}, {0x1B, 0x01}, {0x20, 0x39}, {0x08, 0x0E}, {0x09, 0x0F},
      {0x10, 0x2A}, {0xA0, 0x2A}, {0xA1, 0x36}, {0x11, 0x1D}, {0xA3, 0x1D}, {0x12, 0x38}, {0xA5, 0x38},
      // Extended keys share the code of their numeric-pad twin.
      {0x25, 0x4B}, {0x64, 0x4B}, {0x2D, 0x52}, {0x60, 0x52}, {0x6F, 0x35}, {0xBF, 0x35},
      {0x5B, 0x5B}, {0x5C, 0x5C}, {0x90, 0x45}, {0x2C, 0x54},
      {0xBA, 0x27}, {0xC0, 0x29}, {0xDC, 0x2B}, {0xDE, 0x28},
      // Keys without a scan code.
      {0x00, 0}, {0xAD, 0}, {0xF0, 0}, {0xFF, 0},
  };
  for (auto [vk, scan] : rows)
    EXPECT_EQ(VirtualKeyToScanCode(static_cast<std::uint8_t>(vk)), scan) << "vk " << vk;
}

// Every key a macro can show by name, and every key the executor sends, has a keysym.
TEST(Keysyms, CoverEveryNamedKeyModifiersExtendedKeysAndMute) {
  std::vector<int> codes;
  for (int c = 48; c <= 57; ++c) codes.push_back(c);
  for (int c = 65; c <= 90; ++c) codes.push_back(c);
  for (int c = 96; c <= 105; ++c) codes.push_back(c);
  for (int c = 112; c <= 135; ++c) codes.push_back(c);
  for (int c = 0; c < 256; ++c)
    // ACCEPT has no X counterpart; 240..242 are mouse buttons.
    if (KeyNameOf(static_cast<std::uint8_t>(c)) != UnrecordableKeyName && c != 30 && c < 240) codes.push_back(c);
  codes.push_back(VkVolumeMute);
  for (int c : codes) EXPECT_NE(VirtualKeyToKeysym(static_cast<std::uint8_t>(c)), 0u) << "vk " << c;
  EXPECT_EQ(VirtualKeyToKeysym(30), 0u);
  EXPECT_EQ(VirtualKeyToKeysym(150), 0u);
}

TEST(Keysyms, NameTheKeyOfTheCode) {
  const std::pair<int, unsigned long> rows[] = {
      {'A', XK_a},           {'Q', XK_q},           {'7', XK_7},        {0x67, XK_KP_7},
      {0x70, XK_F1},         {0x87, XK_F24},        {0x10, XK_Shift_L}, {0xA1, XK_Shift_R},
      {0xA2, XK_Control_L},  {0xA3, XK_Control_R},  {0xA4, XK_Alt_L},   {0xA5, XK_Alt_R},
      {0x5B, XK_Super_L},    {0x5C, XK_Super_R},    {0x2C, XK_Print},   {0x21, XK_Prior},
      {0xAD, XF86XK_AudioMute}, {0xBB, XK_equal},   {0xDC, XK_backslash}, {0x6F, XK_KP_Divide},
  };
  for (auto [vk, keysym] : rows) EXPECT_EQ(VirtualKeyToKeysym(static_cast<std::uint8_t>(vk)), keysym) << vk;
}

TEST(RecordingInjector, KeepsEveryCallInOrderWithMonotonicTimes) {
  RecordingInjector injector;
  injector.KeyEvent(0x41, 0x1E, 0);
  injector.MouseEvent(MouseMiddleDown);
  injector.KeyEvent(0x41, 0x1E, KeyEventKeyUp);
  std::vector<RecordingInjector::Call> calls = injector.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], KeyCall(0x41, 0x1E, 0));
  EXPECT_EQ(calls[1], MouseCall(MouseMiddleDown));
  EXPECT_EQ(calls[2], KeyCall(0x41, 0x1E, KeyEventKeyUp));
  EXPECT_LE(calls[0].time, calls[1].time);
  EXPECT_LE(calls[1].time, calls[2].time);
}

TEST(RecordingInjector, WaitsForCallsFromAnotherThread) {
  RecordingInjector injector;
  EXPECT_FALSE(injector.WaitForCalls(1, std::chrono::milliseconds(10)));
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    injector.KeyEvent(0x41, 0x1E, 0);
    injector.KeyEvent(0x41, 0x1E, KeyEventKeyUp);
  });
  EXPECT_TRUE(injector.WaitForCalls(2, std::chrono::seconds(5)));
  typist.join();
  injector.Clear();
  EXPECT_TRUE(injector.Calls().empty());
}

struct ChoiceRow {
  const char* what;
  std::optional<InputBackend> only;
  int uinputError;
  const char* xtestProblem;
  InputBackend backend;
  const char* whyNone;
};

TEST(InputBackendChoice, UinputWhenWritableElseXTestElseNoneWithTheReason) {
  const ChoiceRow rows[] = {
      {"both work", std::nullopt, 0, "", InputBackend::Uinput, ""},
      {"uinput without a display", std::nullopt, 0, "no X display (DISPLAY is not set)", InputBackend::Uinput, ""},
      {"uinput not granted", std::nullopt, EACCES, "", InputBackend::XTest, ""},
      {"no uinput module", std::nullopt, ENOENT, "", InputBackend::XTest, ""},
      {"neither", std::nullopt, EACCES, "no X display (DISPLAY is not set)", InputBackend::NoBackend,
       "host functions cannot inject input: /dev/uinput: Permission denied (errno 13); no X display (DISPLAY is "
       "not set)"},
      {"uinput asked for, not granted", InputBackend::Uinput, EACCES, "", InputBackend::NoBackend,
       "host functions cannot inject input: /dev/uinput: Permission denied (errno 13)"},
      {"xtest asked for", InputBackend::XTest, 0, "", InputBackend::XTest, ""},
      {"xtest asked for, display gone", InputBackend::XTest, 0, "cannot open the X display :5", InputBackend::NoBackend,
       "host functions cannot inject input: cannot open the X display :5"},
  };
  for (const ChoiceRow& r : rows) {
    InputBackendProbes probes;
    probes.uinputOpenError = [&] { return r.uinputError; };
    probes.xtestProblem = [&] { return std::string(r.xtestProblem); };
    InputBackendChoice choice = ChooseInputBackend(probes, r.only);
    EXPECT_EQ(choice.backend, r.backend) << r.what;
    EXPECT_EQ(choice.whyNone, r.whyNone) << r.what;
  }
}

// The X display is not opened when uinput is there, nor /dev/uinput when XTest alone is asked for.
TEST(InputBackendChoice, LooksOnlyAsFarAsItNeeds) {
  int uinputLooks = 0, xtestLooks = 0;
  InputBackendProbes probes;
  probes.uinputOpenError = [&] { return ++uinputLooks, 0; };
  probes.xtestProblem = [&] { return ++xtestLooks, std::string(); };
  EXPECT_EQ(ChooseInputBackend(probes).backend, InputBackend::Uinput);
  EXPECT_EQ(xtestLooks, 0);
  EXPECT_EQ(ChooseInputBackend(probes, InputBackend::XTest).backend, InputBackend::XTest);
  EXPECT_EQ(uinputLooks, 1);
}

TEST(InputBackendChoice, NoneIsLoggedOnceAsASystemFailure) {
  std::vector<std::string> lines;
  SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
  InputBackendProbes probes;
  probes.uinputOpenError = [] { return ENOENT; };
  probes.xtestProblem = [] { return std::string("no X display (DISPLAY is not set)"); };
  InputBackendOpened opened = OpenInputBackend(std::nullopt, probes);
  SetLogSink({});
  EXPECT_EQ(opened.injector, nullptr);
  EXPECT_EQ(opened.backend, InputBackend::NoBackend);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "system: host functions cannot inject input: /dev/uinput: No such file or directory (errno 2); no X "
            "display (DISPLAY is not set)");
}

TEST(InputBackendChoice, BackendNamesGoBothWays) {
  EXPECT_EQ(InputBackendNamed("uinput"), InputBackend::Uinput);
  EXPECT_EQ(InputBackendNamed("xtest"), InputBackend::XTest);
  EXPECT_EQ(InputBackendNamed("none"), std::nullopt);
  EXPECT_EQ(InputBackendNamed("XTest"), std::nullopt);
  EXPECT_EQ(InputBackendName(InputBackend::NoBackend), "none");
}

}  // namespace
}  // namespace korvane
