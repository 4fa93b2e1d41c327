// The started program's main window, on screen, driven by synthetic pointer events as the desktop
// delivers them (through the window's QWindow). File choosers are answered by the test; the tray
// icon's addition is noted in the timeline ("tray added").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>

#include "device/profile_switch.h"
#include "ui/ui_state.h"
#include "profile/settings_file.h"
#include "skin/layout_items.h"
#include "app/start_up_fixture.h"
#include "support/pointer_events.h"
#include "ui/file_chooser.h"

namespace korvane {

inline bool OnNoItem(const SkinLayout& skin, int x, int y) {
  for (const auto& layout :
       {std::span<const LayoutItem>(skin.MainLayout), std::span<const LayoutItem>(skin.ColorLayout),
        std::span<const LayoutItem>(skin.AdvanceLayout)})
    for (const LayoutItem& item : layout)
      if (item.Contains(x, y)) return false;
  return true;
}

// A point of the window's shape that lies on no item of any of its layouts.
inline QPoint EmptyPoint(const WindowState& window) {
  for (int y = 0; y < window.shape.MaskHeight; y += 4)
    for (int x = 0; x < window.shape.MaskWidth; x += 4)
      if (window.shape.WindowRegion.contains(QPoint(x, y)) && OnNoItem(window.skin, x, y)) return QPoint(x, y);
  return {};
}

class InteractionTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    services_.chooseFile = [this](QWidget* owner, const FileChooser& chooser, std::filesystem::path&) {
      choosers_.push_back(&chooser);
      chooserOwners_.push_back(owner);
      return chooserAnswer_;
    };
    services_.addTrayIcon = [this] {
      timeline_.Add("tray added");
      return true;
    };
    InitMainWindow(*window_, services_);
    ASSERT_FALSE(window_->IsDestroyed());
    window_->move(200, 100);
    window_->show();
    // openbox drops a map request that comes while it is still starting (the window then never
    // appears; seen now and then on a fresh server): the window is shown again until it is
    // exposed. A hang guard, not a timing requirement: on a loaded machine mapping has taken over
    // Qt's default 5 s.
    bool exposed = QTest::qWaitForWindowExposed(window_.get(), 10'000);
    for (int again = 0; again < 4 && !exposed; ++again) {
      window_->hide();
      window_->show();
      exposed = QTest::qWaitForWindowExposed(window_.get(), 10'000);
    }
    ASSERT_TRUE(exposed);
    // The desktop drops a move to where the pointer already is: start each test from a corner
    // outside the window's shape, so that the first move to an item always arrives.
    QTest::mouseMove(window_.get(), QPoint(1, 1));
    timeline_.Clear();
  }

  void TearDown() override {
    // A button the test left held would reach the next test's first event.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton);
    StartUpTest::TearDown();
  }

  QWindow* Window() const { return window_->windowHandle(); }

  void MoveTo(QPoint p) { QTest::mouseMove(window_.get(), p); }
  void Press(QPoint p) { QTest::mousePress(window_.get(), Qt::LeftButton, {}, p); }
  // A release that applies hands the profile to the switch: served, and its outcome shown,
  // before the test looks.
  void Release(QPoint p) {
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, p);
    driver_.MouseProfile.WaitIdle();
    QCoreApplication::processEvents();
  }
  void Click(QPoint p) {
    MoveTo(p);
    Press(p);
    Release(p);
  }
  void MoveTo(const LayoutItem& item) { MoveTo(Centre(item)); }
  void Press(const LayoutItem& item) { Press(Centre(item)); }
  void Release(const LayoutItem& item) { Release(Centre(item)); }
  void Click(const LayoutItem& item) { Click(Centre(item)); }

  void GoToPage(int page) {
    Click(window_->State().skin.MainLayout[static_cast<std::size_t>(MainTabItem + page)]);
    ASSERT_EQ(window_->State().ui.CurrentPage, page);
  }

  // Confirms the start-up download's wait, as the user's press of the prompted button does.
  void ConfirmDownload() {
    const int button = driver_.PromptButtonNumber;
    mouse_.Press(SupportedMouse.buttonHardwareIndex[button]);
    mouse_.Release(SupportedMouse.buttonHardwareIndex[button]);
    ASSERT_TRUE(Eventually([this] { return driver_.DriverRunning == 1; }));
  }

  // The feature reports of the timeline, as their first four bytes.
  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (const std::string& e : Events())
      if (e.rfind("report ", 0) == 0) reports.push_back(e.substr(7));
    return reports;
  }

  std::optional<std::filesystem::path> chooserAnswer_;
  std::vector<const FileChooser*> choosers_;
  std::vector<QWidget*> chooserOwners_;
};

}  // namespace korvane
