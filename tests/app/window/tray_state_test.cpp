// The window's states around the tray where the desktop has none (Qt's offscreen platform): hiding
// only minimises, the tray callback's rules, and the minimise command.
#include "app/window/tray_icon.h"
#include "skin/layout_items.h"
#include "app/start_up_fixture.h"

namespace korvane {
namespace {

class TrayStateTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    // InitMainWindow is handed services_ on the next line, so the hook has to be emptied before
    // that call.
    services_.removeTrayIcon = nullptr;
    InitMainWindow(*window_, services_);
    window_->show();
  }

  // Qt still calls a minimised window visible, so isVisible() alone would pass for one that was
  // never restored.
  bool Shown() const { return window_->isVisible() && !window_->isMinimized(); }
};

TEST_F(TrayStateTest, WithoutATrayHidingOnlyMinimisesSoTheWindowStaysReachable) {
  ASSERT_EQ(CurrentTrayProtocol(), TrayProtocol::NoTray);
  window_->HideToTray();
  EXPECT_FALSE(window_->Tray().Present());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->isMinimized());
}

TEST_F(TrayStateTest, OnlyADoubleClickOnTheProgramsOwnIconRestores) {
  struct Case {
    int id;
    TrayMouse what;
    int result;
    bool restored;
  };
  const Case cases[] = {
      {TrayIconId, TrayMouse::LeftDoubleClick, 0, true},
      {TrayIconId, TrayMouse::LeftClick, 0, false},
      {TrayIconId, TrayMouse::Other, 0, false},
      {TrayIconId + 1, TrayMouse::LeftDoubleClick, 1, false},  // another icon's: refused
  };
  for (const Case& c : cases) {
    // The first row restores the window. Minimising again before each row keeps that from showing
    // up as a wrong restore in the rows after it.
    window_->showMinimized();
    ASSERT_TRUE(window_->isMinimized());
    EXPECT_EQ(window_->Tray().OnTrayCallback(c.id, c.what), c.result) << c.id << " " << static_cast<int>(c.what);
    EXPECT_EQ(Shown(), c.restored) << c.id << " " << static_cast<int>(c.what);
  }
}

TEST_F(TrayStateTest, TheMinimiseCommandIgnoresItsLowFourBitsAndAddsNoIcon) {
  // 0x2 lies within the low four bits, so the value differs from MinimizeCommand and must still be
  // taken as that command.
  window_->OnSystemCommand(MinimizeCommand | 0x2);
  EXPECT_TRUE(window_->isMinimized());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->Tray().Present());
}

}  // namespace
}  // namespace korvane
