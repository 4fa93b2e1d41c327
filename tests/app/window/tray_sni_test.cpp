// The tray icon as a StatusNotifierItem: a watcher with a host (sni_watcher) on a private session
// bus, and the calls a panel makes on the item (Activate on a click, ContextMenu on a right
// click), sent over the bus.
#include "sni_host.h"

namespace korvane {
namespace {

using SniTrayTest = TrayHostTest;

TEST_F(SniTrayTest, TheIconSpeaksStatusNotifierItem) {
  HideIntoTray();
  EXPECT_EQ(Tray().Protocol(), TrayProtocol::StatusNotifierItem);
}

// A host that draws the menu itself (Xfce's panel, GNOME's AppIndicator extension) finds both
// commands over the menu protocol, and its click on "退出驱动" ends the program as the tray's own
// menu does.
TEST_F(SniTrayTest, TheMenuIsExportedAndItsExitEndsTheProgram) {
  HideIntoTray();
  const QString path = SniHost::MenuPath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_NE(path, "/NO_DBUSMENU");
  const std::vector<std::pair<int, QString>> items = SniHost::MenuItems(path);
  QStringList labels;
  for (const auto& item : items) labels << item.second;
  ASSERT_EQ(labels, QStringList({"显示界面", "退出驱动"}));
  SniHost::ClickMenuItem(path, items[1].first);
  ASSERT_TRUE(Eventually([&] { return window_->IsDestroyed(); }));
  std::vector<std::string> expected = AltReleases();
  expected.insert(expected.end(), {"report 07 20 00 00", "speed 10", "window destroyed"});
  EXPECT_EQ(Events(), expected);
  EXPECT_TRUE(Eventually([&] { return !Host().HoldsIcon(Tray()); }));
}

// The menu stays exported after a second start has shown the window again (the icon stays too).
TEST_F(SniTrayTest, TheMenuShowsTheWindowAndStaysAfterASecondStart) {
  HideIntoTray();
  window_->Restore();  // what a second copy's request does
  ASSERT_TRUE(Eventually([&] { return Shown(); }));
  ASSERT_TRUE(Tray().Present());
  const QString path = SniHost::MenuPath();
  const std::vector<std::pair<int, QString>> items = SniHost::MenuItems(path);
  ASSERT_EQ(items.size(), 2u);
  SniHost::ClickMenuItem(path, items[0].first);
  ASSERT_TRUE(Eventually([&] { return !Tray().Present(); }));
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  return korvane::RunTrayHostTests(
      argc, argv,
      []() -> std::shared_ptr<void> {
        auto watcher = std::make_shared<korvane::HostProcess>(std::vector<std::string>{SNI_WATCHER}, true);
        if (watcher->Line() != "ready") return nullptr;
        return watcher;
      },
      [] { return std::make_unique<korvane::SniHost>(); });
}
