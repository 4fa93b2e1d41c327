// The recorder on a real X server (a private Xvfb started for each test), typed at by xdotool as
// a user types: the keys come from the server through the window's keyboard grab.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QProcess>
#include <X11/keysym.h>

#include "ui/ui_state.h"
#include "app/interaction_fixture.h"
#include "macro/event_editing.h"
#include "macro/macro_file.h"
#include "macro/macro_state.h"
#include "platform/virtual_keys.h"
#include "profile/app_paths.h"
#include "support/x_event_window.h"
#include "support/xvfb_server.h"

namespace korvane {
namespace {

// Before the application object is made (registered ahead of the Qt main's environment).
class XvfbEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XvfbServer> server_;
};

[[maybe_unused]] testing::Environment* const Xvfb = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

struct Event {
  std::uint8_t code;
  std::uint8_t action;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) { *os << "(" << int(e.code) << "," << int(e.action) << ")"; }

class RecordingX11Test : public InteractionTest {
 protected:
  void SetUp() override {
    ASSERT_STRNE(std::getenv("DISPLAY"), "");
    InteractionTest::SetUp();
    // The other window of the desktop, which has the keyboard focus.
    other_ = std::make_unique<XEventWindow>(std::getenv("DISPLAY"));
    ASSERT_TRUE(other_->Open());
    GoToPage(AdvancedPage);
    macro_ = window_->MacroList()->currentRow();
    ASSERT_GE(macro_, 0);
  }

  void TearDown() override {
    other_.reset();
    InteractionTest::TearDown();
  }

  // xdotool with these arguments, to its end, while the window handles its events.
  void XdoTool(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted());
    ASSERT_TRUE(Eventually([&] { return xdotool.state() == QProcess::NotRunning; }));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  }

  void ToggleRecordItem() { Click(window_->State().skin.AdvanceLayout[RecordItem]); }

  std::vector<Event> Recorded() const {
    std::vector<Event> events;
    for (int k = 0; k < window_->State().macro.MacroPageRecorder.EventCount(); ++k)
      events.push_back({MacroTable[macro_].EventCode(k), MacroTable[macro_].EventAction(k)});
    return events;
  }

  std::vector<std::string> EventLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < window_->EventList()->count(); ++i)
      lines.push_back(window_->EventList()->item(i)->text().toStdString());
    return lines;
  }

  // Group g of macro i's line in Macro.dat as a number; -1 when there is none.
  static int SavedGroup(int i, int g) {
    std::ifstream in(MacroFilePath);
    const std::string key = std::to_string(i) + "=";
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key, 0) == 0 && line.size() >= key.size() + 3 * static_cast<std::size_t>(g + 1))
        return std::stoi(line.substr(key.size() + 3 * static_cast<std::size_t>(g), 3));
    return -1;
  }

  // Key presses and releases the other window gets within a short wait (none are expected).
  std::vector<XInputEvent> OtherWindowsKeys() { return other_->Events(1, std::chrono::milliseconds(300)); }

  std::unique_ptr<XEventWindow> other_;
  int macro_ = -1;
};

TEST_F(RecordingX11Test, TypingAThenBGivesFourEventsAndSevenLinesWithTheMeasuredDelays) {
  ToggleRecordItem();
  ASSERT_TRUE(window_->State().macro.MacroPageRecorder.Recording());
  ASSERT_TRUE(window_->State().macro.MacroPageRecorder.KeyboardTaken());
  XdoTool({"keydown", "a", "sleep", "0.12", "keyup", "a", "sleep", "0.05", "keydown", "b", "keyup", "b"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 4; }))
      << testing::PrintToString(Recorded());
  ToggleRecordItem();
  ASSERT_FALSE(window_->State().macro.MacroPageRecorder.Recording());
  const MacroRecord& m = MacroTable[macro_];
  EXPECT_EQ(m.EventCount(), 4);
  EXPECT_EQ(Recorded(), (std::vector<Event>{{'A', 1}, {'A', 2}, {'B', 1}, {'B', 2}}));
  EXPECT_EQ(EventLines(), (std::vector<std::string>{"[↓]A", DelayLineText(m.Delay(0)), "[↑]A", DelayLineText(m.Delay(1)),
                                                    "[↓]B", DelayLineText(m.Delay(2)), "[↑]B"}));
  EXPECT_EQ(m.Delay(3), LastRecordedDelay);
  std::printf("measured delays: %d %d %d ms\n", m.Delay(0), m.Delay(1), m.Delay(2));
  // The other window got none of it.
  EXPECT_TRUE(OtherWindowsKeys().empty());
}

TEST_F(RecordingX11Test, AHeldKeyGivesOnePressHoweverLongItRepeats) {
  ToggleRecordItem();
  XdoTool({"keydown", "a", "sleep", "1.2", "keyup", "a"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() >= 2; }))
      << testing::PrintToString(Recorded());
  // Anything after the release would have arrived before this marker press.
  XdoTool({"keydown", "z"});
  EXPECT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() >= 3; }));
  XdoTool({"keyup", "z"});
  EXPECT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() >= 4; }));
  ToggleRecordItem();
  EXPECT_EQ(Recorded(), (std::vector<Event>{{'A', 1}, {'A', 2}, {'Z', 1}, {'Z', 2}}));
}

TEST_F(RecordingX11Test, AltCombinationsRecordAsTheSystemKeyKinds) {
  ToggleRecordItem();
  XdoTool({"keydown", "alt", "keydown", "x", "keyup", "x", "keyup", "alt"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 4; }))
      << testing::PrintToString(Recorded());
  // The release of Alt itself came as the system-key kind.
  EXPECT_EQ(window_->State().macro.MacroPageRecorder.LastKind(), SysKeyUpMessage);
  ToggleRecordItem();
  EXPECT_EQ(Recorded(), (std::vector<Event>{{164, 1}, {'X', 1}, {'X', 2}, {164, 2}}));
  EXPECT_EQ(EventLines().front(), "[↓]LMENU");
}

TEST_F(RecordingX11Test, AfterTheStopTheOtherWindowGetsTheKeysAgain) {
  ToggleRecordItem();
  XdoTool({"key", "c"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 2; }))
      << testing::PrintToString(Recorded());
  EXPECT_TRUE(OtherWindowsKeys().empty());
  ToggleRecordItem();
  XdoTool({"key", "d"});
  const unsigned int d = other_->Keycode(XK_d);
  EXPECT_EQ(other_->Events(2, std::chrono::seconds(10)),
            (std::vector<XInputEvent>{{KeyPress, d}, {KeyRelease, d}}));
  EXPECT_EQ(Recorded().size(), 2u);
}

TEST_F(RecordingX11Test, AnUnplugDuringARecordingGivesTheKeyboardBack) {
  ToggleRecordItem();
  ASSERT_TRUE(window_->State().macro.MacroPageRecorder.KeyboardTaken());
  mouse_.Unplug();
  ASSERT_TRUE(Eventually([this] { return window_->IsDestroyed(); }));
  EXPECT_FALSE(window_->State().macro.MacroPageRecorder.KeyboardTaken());
  XdoTool({"key", "e"});
  const unsigned int e = other_->Keycode(XK_e);
  EXPECT_EQ(other_->Events(2, std::chrono::seconds(10)),
            (std::vector<XInputEvent>{{KeyPress, e}, {KeyRelease, e}}));
}

// The window goes away during a recording (the desktop ends its grab then): the recording ends
// with what it has, on disk at once, and the other window gets the keys again.
TEST_F(RecordingX11Test, HidingOrMinimisingTheWindowEndsTheRecordingAndKeepsIt) {
  struct Case {
    const char* what;
    std::function<void()> away;
  };
  const Case cases[] = {{"minimised", [this] { window_->showMinimized(); }}, {"hidden", [this] { window_->hide(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToggleRecordItem();
    ASSERT_TRUE(window_->State().macro.MacroPageRecorder.Recording());
    XdoTool({"key", "c"});
    ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 2; }))
        << testing::PrintToString(Recorded());
    c.away();
    EXPECT_FALSE(window_->State().macro.MacroPageRecorder.Recording());
    EXPECT_FALSE(window_->State().macro.MacroPageRecorder.KeyboardTaken());
    EXPECT_EQ(MacroTable[macro_].EventCount(), 2);
    EXPECT_EQ(SavedGroup(macro_, 43), 2);
    EXPECT_EQ(SavedGroup(macro_, 44), 'C');
    XdoTool({"key", "d"});
    const unsigned int d = other_->Keycode(XK_d);
    EXPECT_EQ(other_->Events(2, std::chrono::seconds(10)), (std::vector<XInputEvent>{{KeyPress, d}, {KeyRelease, d}}));
    window_->Restore();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
}

// Recorded and edited through the event menu: each change is in Macro.dat at once, and the listing
// of korvanectl shows the macro as it stands in memory.
TEST_F(RecordingX11Test, MacroDatListsTheRecordedAndEditedMacroAtOnce) {
  ToggleRecordItem();
  XdoTool({"key", "k", "sleep", "0.05", "key", "l"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 4; }))
      << testing::PrintToString(Recorded());
  ToggleRecordItem();
  // A left press after event 1 (line 2), chosen as the menu's command would arrive.
  EventMenuCommand(window_->State().macro, {.macro = macro_, .event = 1}, 32809);
  QProcess korvanectl;
  korvanectl.start(QStringLiteral(KORVANECTL), {"macros", QString::fromStdString(MacroFilePath.string())});
  ASSERT_TRUE(korvanectl.waitForFinished());
  const std::string listing = korvanectl.readAllStandardOutput().toStdString();
  const MacroRecord& m = MacroTable[macro_];
  const std::string expected = "macro " + std::to_string(macro_) + " \"" + Utf8FromUtf16(m.Name()) +
                               "\" repeat 0 count 1 events 5\n"
                               "  [↓]K " + std::to_string(m.Delay(0)) + "\n"
                               "  [↑]K " + std::to_string(m.Delay(1)) + "\n"
                               "  [↓]Left_Key 30\n"
                               "  [↓]L " + std::to_string(m.Delay(3)) + "\n"
                               "  [↑]L 30\n";
  EXPECT_NE(listing.find(expected), std::string::npos) << listing;
}

TEST_F(RecordingX11Test, KorvanectlPlayTypesTheSavedRecordingBackInItsOrder) {
  ToggleRecordItem();
  XdoTool({"keydown", "k", "keydown", "l", "keyup", "k", "keyup", "l"});
  ASSERT_TRUE(Eventually([this] { return window_->State().macro.MacroPageRecorder.EventCount() == 4; }));
  ToggleRecordItem();
  QProcess korvanectl;
  korvanectl.start(QStringLiteral(KORVANECTL),
                   {"play", QString::fromStdString(MacroFilePath.string()), QString::number(macro_)});
  ASSERT_TRUE(korvanectl.waitForFinished());
  ASSERT_EQ(korvanectl.exitCode(), 0) << korvanectl.readAllStandardError().toStdString();
  const unsigned int k = other_->Keycode(XK_k), l = other_->Keycode(XK_l);
  EXPECT_EQ(other_->Events(4, std::chrono::seconds(10)),
            (std::vector<XInputEvent>{{KeyPress, k}, {KeyPress, l}, {KeyRelease, k}, {KeyRelease, l}}));
}

}  // namespace
}  // namespace korvane
