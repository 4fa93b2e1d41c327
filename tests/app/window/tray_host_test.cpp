// The tray icon through a real host (each test program starts its own: tray_xembed_test.cpp,
// tray_sni_test.cpp): hiding registers it, its menu and its activation bring the window back,
// its exit command ends the program as a close does, and a second copy or an unplug while hidden.
#include <QApplication>
#include <QDBusConnection>
#include <QScreen>

#include "skin/skin_files.h"
#include "tray_host.h"
#include "ui/app_icon.h"

namespace korvane {
namespace {

TEST_F(TrayHostTest, HidingRegistersTheIconWithItsToolTipAndUnmapsTheWindow) {
  HideIntoTray();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(x_.Mapped(window_->winId())) << "an unmapped window has no taskbar entry";
  // The program's name, then the profile in the mouse (start-up downloaded profile 1).
  const std::string expected = "Korvane\n" + QCoreApplication::translate("korvane", "配置 %1").arg(1).toStdString();
  std::string tip;
  EXPECT_TRUE(Eventually([&] { return (tip = Host().ToolTip(Tray())) == expected; })) << tip;
}

TEST_F(TrayHostTest, TheIconIsTheProgramsOwnAtEveryDesktopSizeAsTheWindowsIs) {
  HideIntoTray();
  QList<QSize> sizes;
  for (int size : AppIconSizes) sizes << QSize(size, size);
  EXPECT_EQ(Tray().Icon()->icon().availableSizes(), sizes);
  EXPECT_EQ(sizes.front(), QSize(16, 16));
  EXPECT_EQ(sizes.back(), QSize(256, 256));
  EXPECT_EQ(window_->windowIcon().cacheKey(), AppIcon().cacheKey());
}

TEST_F(TrayHostTest, TheMenuHoldsItsTwoTextsWithTheirTrailingBlanks) {
  HideIntoTray();
  QMenu* menu = OpenTrayMenu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts, QStringList({"显示界面   ", "退出驱动"}));
  EXPECT_EQ(menu->actionGeometry(menu->actions().at(0)).width(), 8 * 7 + 14) << "7 characters and a check mark's room";
  // A picture of the open menu over the tray, its first item highlighted, for a person to look at.
  if (const char* shots = std::getenv("KORVANE_TRAY_SHOTS")) {
    menu->setActiveAction(menu->actions().at(0));
    QApplication::processEvents();
    QApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shots) + "/tray-menu-" +
                                                      (Tray().Protocol() == TrayProtocol::XEmbed ? "xembed" : "sni") +
                                                      ".png");
  }
}

TEST_F(TrayHostTest, AClickElsewhereClosesTheMenuWithoutACommand) {
  HideIntoTray();
  QMenu* menu = OpenTrayMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(ClickAt(QPoint(5, 470)));
  ASSERT_TRUE(Eventually([&] { return !menu->isVisible(); }));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(Tray().Present());
  EXPECT_TRUE(Host().HoldsIcon(Tray()));
  EXPECT_TRUE(Events().empty());
}

TEST_F(TrayHostTest, ActivationRestoresTheWindowAndRemovesTheIcon) {
  HideIntoTray();
  Host().Activate(Tray());
  ASSERT_TRUE(Eventually([&] { return Shown(); }));
  EXPECT_FALSE(Tray().Present());
  EXPECT_TRUE(Eventually([&] { return !Host().HoldsIcon(Tray()); }));
}

TEST_F(TrayHostTest, ShowCommandRestoresTheWindowAndRemovesTheIcon) {
  HideIntoTray();
  QMenu* menu = OpenTrayMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "显示界面   "));
  ASSERT_TRUE(Eventually([&] { return Shown(); }));
  EXPECT_FALSE(Tray().Present());
  EXPECT_TRUE(Eventually([&] { return !Host().HoldsIcon(Tray()); }));
  EXPECT_TRUE(Events().empty()) << "nothing sent to the mouse";
}

TEST_F(TrayHostTest, ExitCommandWhileHiddenRunsTheFullShutdown) {
  HideIntoTray();
  QMenu* menu = OpenTrayMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "退出驱动"));
  ASSERT_TRUE(Eventually([&] { return window_->IsDestroyed(); }));
  std::vector<std::string> expected = AltReleases();
  expected.insert(expected.end(), {"report 07 20 00 00", "speed 10", "window destroyed"});
  EXPECT_EQ(Events(), expected);
  EXPECT_TRUE(mouse_.Firmware().closed);
  EXPECT_FALSE(Tray().Present());
  EXPECT_TRUE(Eventually([&] { return !Host().HoldsIcon(Tray()); }));
}

TEST_F(TrayHostTest, ASecondStartWhileHiddenShowsTheWindowAndLeavesTheIcon) {
  HideIntoTray();
  ASSERT_NO_FATAL_FAILURE(StartASecondCopy());
  ASSERT_TRUE(Eventually([&] { return Shown(); }));
  EXPECT_TRUE(Tray().Present());
  EXPECT_TRUE(Host().HoldsIcon(Tray()));
  // The icon then works as while hidden: activating it removes it, the window stays.
  Host().Activate(Tray());
  ASSERT_TRUE(Eventually([&] { return !Tray().Present(); }));
  EXPECT_TRUE(Shown());
}

TEST_F(TrayHostTest, UnpluggingWhileHiddenRemovesTheIconAndEndsTheProgram) {
  HideIntoTray();
  mouse_.Unplug();
  ASSERT_TRUE(Eventually([&] { return window_->IsDestroyed(); }));
  EXPECT_FALSE(Tray().Present());
  EXPECT_TRUE(Eventually([&] { return !Host().HoldsIcon(Tray()); }));
  EXPECT_EQ(Events(), std::vector<std::string>{"window destroyed"}) << "no close report, no pointer speed";
}

}  // namespace
}  // namespace korvane
