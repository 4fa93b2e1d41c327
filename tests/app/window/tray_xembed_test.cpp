// The tray icon in an XEmbed tray: Debian's trayer on the private X server, worked with the
// pointer (xdotool) as a user would. Plus what only this host has: a single click.
#include <QCursor>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include "app/window/about_box.h"
#include "app/desktop/app_rules_dialog.h"
#include "profile/app_paths.h"
#include "profile/app_rules.h"
#include "ui/hit_test.h"

#include "tray_host.h"

namespace korvane {
namespace {

// The tray's manager selection of screen 0, owned by the tray once it serves.
bool TrayServes() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool serves = XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != None;
  XCloseDisplay(display);
  return serves;
}

class XEmbedHost : public TrayHost {
 public:
  bool HoldsIcon(const TrayIcon& tray) override {
    const WId icon = IconWindow(tray);
    if (!icon) return false;
    // Embedded: the tray took the icon's window into its own.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_.X(), static_cast<Window>(icon), &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root && x_.Mapped(icon);
  }

  std::string ToolTip(const TrayIcon& tray) override {
    if (!HoldsIcon(tray)) return {};
    const QPoint centre = Centre(tray);
    // The pointer comes to rest on the icon (every move would start the tooltip's delay again).
    if (QCursor::pos() != centre) Xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }

  void Activate(const TrayIcon& tray) override { ClickAt(Centre(tray), 1, 2); }
  void OpenMenu(const TrayIcon& tray) override { ClickAt(Centre(tray), 3); }

  QPoint Centre(const TrayIcon& tray) const {
    const WId icon = IconWindow(tray);
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_.X(), static_cast<Window>(icon), &attributes);
    return x_.Origin(icon) + QPoint(attributes.width / 2, attributes.height / 2);
  }

 private:
  // The icon's own window: the widget Qt makes for an icon in an XEmbed tray.
  static WId IconWindow(const TrayIcon& tray) {
    if (!tray.Icon()) return 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->inherits("QSystemTrayIconSys")) return widget->winId();
    return 0;
  }

  XQuestions x_;
};

using XEmbedTrayTest = TrayHostTest;

TEST_F(XEmbedTrayTest, TheIconSpeaksXEmbed) {
  HideIntoTray();
  EXPECT_EQ(Tray().Protocol(), TrayProtocol::XEmbed);
}

TEST_F(XEmbedTrayTest, ASingleClickDoesNothing) {
  HideIntoTray();
  auto& host = static_cast<XEmbedHost&>(Host());
  ASSERT_TRUE(ClickAt(host.Centre(Tray()), 1, 1));
  // The click is handled before the right click that follows it opens the menu.
  ASSERT_NE(OpenTrayMenu(), nullptr);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(Tray().Present());
  EXPECT_TRUE(host.HoldsIcon(Tray()));
}

// The window's menu and the About box, worked with the pointer. Both run their own loops, so the
// test acts from a timer that runs inside them.
using WindowMenuTest = TrayHostTest;

TEST_F(WindowMenuTest, ARightClickOnTheEmptyHeaderOffersTheModalAboutBox) {
  QString caption, text, button;
  QSize size, expectedSize;
  bool modal = false, boxSeen = false;
  QTimer act;
  QObject::connect(&act, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu->actions().size() == 2 && menu->actions().at(0)->text() == "应用程序规则(&R)..." &&
        menu->actions().at(1)->text() == "关于 Korvane(&A)...") {
      ClickAt(menu->mapToGlobal(menu->actionGeometry(menu->actions().at(1)).center()));
      return;
    }
    auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || boxSeen) return;
    boxSeen = true;
    caption = box->windowTitle();
    modal = box->isModal();
    size = box->size();
    expectedSize = DialogUnitsToPixels(QRect(0, 0, 235, 55), box->font()).size();
    if (auto* label = box->findChild<QLabel*>()) text = label->text();
    auto* ok = box->findChild<QPushButton*>();
    if (!ok) return box->reject();
    button = ok->text();
    if (const char* shots = std::getenv("KORVANE_TRAY_SHOTS"))
      box->grab().save(QString::fromUtf8(shots) + "/about-box.png");
    ClickAt(ok->mapToGlobal(ok->rect().center()));
  });
  act.start(20);
  // The logo's corner of the header: no item lies there.
  ASSERT_EQ(HitTestItems(window_->State().skin.MainLayout, LastHeaderItem, 100, 30), NoItem);
  ASSERT_TRUE(ClickAt(window_->mapToGlobal(QPoint(100, 30)), 3));
  ASSERT_TRUE(Eventually([&] { return boxSeen && QApplication::activeModalWidget() == nullptr; }));
  // The program's own name and the version it was built as.
  EXPECT_EQ(caption, "关于 Korvane");
  EXPECT_EQ(text, "Korvane 版本 " KORVANE_VERSION);
  EXPECT_STRNE(KORVANE_VERSION, "");
  EXPECT_EQ(button, "OK");
  EXPECT_TRUE(modal);
  EXPECT_EQ(size, expectedSize);
  EXPECT_TRUE(Shown());
}

// The menu's first item opens the application rules dialog, modal over the window, on the rules
// file in the user's folder; its OK writes what was added there.
TEST_F(WindowMenuTest, TheHeaderMenuOpensTheApplicationRulesOfTheUsersFolder) {
  ASSERT_TRUE(SaveAppRules(AppRulesFilePath(), AppRules{0, {{"firefox", 2}}}));
  bool modal = false, dialogSeen = false;
  QString caption;
  QTimer act;
  QObject::connect(&act, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && !menu->actions().empty() && menu->actions().at(0)->text() == "应用程序规则(&R)...") {
      ClickAt(menu->mapToGlobal(menu->actionGeometry(menu->actions().at(0)).center()));
      return;
    }
    auto* dialog = qobject_cast<AppRulesDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialogSeen) return;
    dialogSeen = true;
    caption = dialog->windowTitle();
    modal = dialog->isModal();
    auto* name = dialog->findChild<QLineEdit*>("application");
    auto* add = dialog->findChild<QPushButton*>("add");
    auto* ok = dialog->findChild<QPushButton*>("ok");
    if (!name || !add || !ok) return dialog->reject();
    name->setText("gimp");
    add->click();
    ClickAt(ok->mapToGlobal(ok->rect().center()));
  });
  act.start(20);
  ASSERT_TRUE(ClickAt(window_->mapToGlobal(QPoint(100, 30)), 3));
  ASSERT_TRUE(Eventually([&] { return dialogSeen && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(caption, "应用程序规则");
  EXPECT_TRUE(modal);
  EXPECT_EQ(LoadAppRules(AppRulesFilePath()), (AppRules{0, {{"firefox", 2}, {"gimp", 1}}}));
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  return korvane::RunTrayHostTests(
      argc, argv,
      []() -> std::shared_ptr<void> {
        auto trayer = std::make_shared<korvane::HostProcess>(
            std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                     "--height", "24", "--SetDockType", "false"});
        if (!korvane::Eventually([] { return korvane::TrayServes(); })) return nullptr;
        return trayer;
      },
      [] { return std::make_unique<korvane::XEmbedHost>(); });
}
