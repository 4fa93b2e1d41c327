// screenshot SKIN_DIRECTORY CONFIG_FILE MACRO_FILE OUTPUT_DIRECTORY: starts the program on the
// emulated mouse in a private folder (copies of the two files, the skin linked), renders each page
// of the main window in a few typical states and the demo's virtual-mouse panel, and writes them
// as PNG files, with the function pop-up and the left-click warning opened over it, and the
// application rules dialog (also as GNOME shows it while our Shell extension is not enabled). The window's
// own painting makes the pictures; what its shape cuts away is left transparent. Runs on any Qt platform (offscreen in the build's `screenshots` target).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/desktop/app_rules_dialog.h"
#include "app/life/emulated_platform.h"
#include "app/window/main_window.h"
#include "app/window/platform_services.h"
#include "app/life/program_language.h"
#include "app/life/start_up.h"
#include "device/driver.h"
#include "device/emulated_mouse.h"
#include "device/worker_threads.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "platform/focus/focus_backends.h"
#include "profile/app_paths.h"
#include "profile/app_rules.h"
#include "profile/profile.h"
#include "profile/settings_file.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "skin/window_shape.h"
#include "support/pointer_events.h"
#include "ui/function_menu.h"
#include "ui/status_animations.h"
#include "ui/ui_state.h"
#include "ui/warning_dialog.h"
#include "virtual_mouse_panel.h"

namespace {

using namespace korvane;

// Runs the event loop until condition holds (or 10 s pass).
template <typename Condition>
bool Settle(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  QApplication::processEvents();
  return true;
}

// The window as it looks on screen: its picture inside WindowRegion, transparent outside.
QImage Shaped(korvane::CQOV_GMouseDlg& window) {
  QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  QPainter p(&shot);
  p.setClipRegion(window.State().shape.WindowRegion);
  p.drawPixmap(0, 0, window.grab());
  return shot;
}

// Both windows on a plain desktop, as the demo shows them.
QImage Desktop(korvane::CQOV_GMouseDlg& window, QWidget& panel) {
  constexpr int Margin = 24, Gap = 16;
  QImage shot(Margin * 2 + window.width() + Gap + panel.width(), Margin * 2 + std::max(window.height(), panel.height()),
              QImage::Format_RGB32);
  shot.fill(QColor(58, 64, 76));
  QPainter p(&shot);
  p.drawImage(Margin, Margin, Shaped(window));
  p.drawPixmap(Margin + window.width() + Gap, Margin, panel.grab());
  return shot;
}

bool Save(const QDir& dir, const char* name, const QImage& image) {
  if (image.save(dir.filePath(QString::fromUtf8(name)))) return true;
  std::fprintf(stderr, "screenshot: cannot write %s\n", name);
  return false;
}

void Show(QWidget& window) {
  window.update();
  QApplication::processEvents();
}

// The main window with pop-ups over it, each where it lies on the screen and only inside its
// shape; the picture is as large as all of them together.
QImage Composite(QWidget& window, std::initializer_list<QWidget*> popUps) {
  auto screenShape = [](QWidget& w) { return w.mask().translated(w.mapToGlobal(QPoint(0, 0))); };
  QRegion all = screenShape(window);
  for (QWidget* popUp : popUps) all |= screenShape(*popUp);
  const QRect bounds = all.boundingRect();
  QImage shot(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  QPainter p(&shot);
  auto draw = [&](QWidget& w) {
    p.setClipRegion(screenShape(w).translated(-bounds.topLeft()));
    p.drawPixmap(w.mapToGlobal(QPoint(0, 0)) - bounds.topLeft(), w.grab());
  };
  draw(window);
  for (QWidget* popUp : popUps) draw(*popUp);
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: screenshot SKIN_DIRECTORY CONFIG_FILE MACRO_FILE OUTPUT_DIRECTORY\n");
    return 2;
  }
  QTemporaryDir folder;
  const std::filesystem::path app = folder.path().toStdString();
  std::error_code error;
  std::filesystem::create_directory_symlink(std::filesystem::absolute(argv[1]), app / "skins", error);
  std::filesystem::copy_file(argv[2], app / "config.ini", error);
  std::filesystem::copy_file(argv[3], app / "Macro.dat", error);
  SetAppDirectory(app);
  SetUpLanguage();  // KORVANE_LANGUAGE or the locale: the skin and texts of that language
  QDir out(QString::fromLocal8Bit(argv[4]));
  out.mkpath(".");

  EmulatedPlatform platform;
  EmulatedMouse& mouse = platform.mouse;
  Driver driver;
  PlatformServices services = platform.Services();
  services.messageBox = [](QWidget*, const QString& text) {
    std::fprintf(stderr, "screenshot: message \"%s\"\n", qPrintable(text));
  };

  CQOV_GMouseDlg window(driver);
  InitMainWindow(window, services);
  if (window.IsDestroyed()) {
    std::fprintf(stderr, "screenshot: the program did not start\n");
    driver.workers.Stop();
    return 1;
  }
  window.show();
  korvanedemo::VirtualMousePanel panel(window.State().skin, mouse, platform.pointerSpeed);
  korvanedemo::PlaceBeside(window, panel);
  panel.show();
  bool ok = true;

  // The start-up download asks for the press of the first host-side button; answer it so that
  // the blink ends and every state below is set by hand.
  const int prompt = driver.PromptButtonNumber;
  mouse.Press(SupportedMouse.buttonHardwareIndex[prompt]);
  mouse.Release(SupportedMouse.buttonHardwareIndex[prompt]);
  Settle([&driver] { return driver.DriverRunning == 1; });
  // Every phase below is set by hand: the window's own blink and swatch stay still.
  window.Animations().Hold(true);

  // Main page: the prompt in its visible phase, a function field under the pointer.
  driver.DriverRunning = 0;
  driver.PromptButtonNumber = prompt;
  window.State().animation.BlinkVisible = 1;
  window.State().ui.MainHotItem = ItemOfButton(3);
  Show(window);
  ok = Save(out, "main_prompt.png", Shaped(window)) && ok;

  // The prompt's hidden phase, apply held down.
  window.State().animation.BlinkVisible = 0;
  window.State().ui.MainHotItem = 3;
  window.State().ui.ButtonHeld = true;
  Show(window);
  ok = Save(out, "main_prompt_hidden.png", Shaped(window)) && ok;

  // Driver running on profile 2, with macro 1 on button 4, DPI level 2 of three enabled, the
  // second wheel option and a slider stop under the pointer.
  driver.DriverRunning = 1;
  window.State().ui.ButtonHeld = false;
  CurrentProfileNumber = 2;
  LoadProfile(ConfigFilePath, 2, false);
  CurrentProfile.ButtonFunction[4] = FirstMacroFunction;
  CurrentProfile.DpiLevel = 1;
  CurrentProfile.DpiEnabled[3] = 0;
  CurrentProfile.WheelMode = 1;
  window.State().ui.MainHotItem = DpiStepItemFor(2, 1);
  Show(window);
  ok = Save(out, "main_running.png", Shaped(window)) && ok;

  // Started into the tray without the mouse and brought up: the status line asks for the mouse.
  driver.DeviceLink.DevicePresent = 0;
  window.State().ui.MainHotItem = NoItem;
  Show(window);
  ok = Save(out, "main_no_mouse.png", Shaped(window)) && ok;
  driver.DeviceLink.DevicePresent = 1;

  // Macro page with its controls, reached by a click on its tab: the first macro repeating, play
  // mode on, speed 9, the record button under the pointer.
  window.State().ui.MainHotItem = NoItem;
  CurrentProfile.PointerSpeed = 9;
  CurrentProfile.MacroMode = 1;
  window.State().macro.CurrentMacro = 0;
  MacroTable[0].SetRepeatMode(1);
  Click(window, window.State().skin.MainLayout[AdvancedTabItem]);
  Hover(window, window.State().skin.AdvanceLayout[RecordItem]);
  Show(window);
  ok = Save(out, "advanced.png", Shaped(window)) && ok;
  // Drawn as while recording: the recorder starts on macro 0 without clearing it or the page.
  window.State().macro.MacroPageRecorder.Start(0);
  Hover(window, window.State().skin.MainLayout[MainTabItem]);
  Show(window);
  ok = Save(out, "advanced_recording.png", Shaped(window)) && ok;
  window.State().macro.MacroPageRecorder.Reset();

  // Colour page: slow cycle selected, the swatch blue, the fast cycle under the pointer; then
  // lights off and the swatch dark.
  Click(window, window.State().skin.MainLayout[ColorTabItem]);
  Hover(window, window.State().skin.ColorLayout[1]);
  CurrentProfile.LedMode = 0;
  window.State().animation.PreviewColorIndex = 0;
  window.State().animation.PreviewDark = 0;
  Show(window);
  ok = Save(out, "color.png", Shaped(window)) && ok;
  Hover(window, window.State().skin.ColorLayout[LedSwatchItem]);
  CurrentProfile.LedMode = 3;
  window.State().animation.PreviewDark = 1;
  Show(window);
  ok = Save(out, "color_dark.png", Shaped(window)) && ok;

  // The demo: the main page beside the panel after a few presses of the host-side button.
  Click(window, window.State().skin.MainLayout[MainTabItem]);
  Hover(window, window.State().skin.MainLayout[StatusLineItem]);
  CurrentProfileNumber = 1;
  LoadProfile(ConfigFilePath, 1, false);
  for (int i = 0; i < 2; ++i) {
    mouse.Press(SupportedMouse.buttonHardwareIndex[prompt]);
    mouse.Release(SupportedMouse.buttonHardwareIndex[prompt]);
    Settle([&] { return mouse.FeatureReportCount() >= 10 + static_cast<std::uint64_t>(i); });
  }
  panel.Refresh();
  Show(window);
  ok = Save(out, "panel.png", panel.grab().toImage()) && ok;
  ok = Save(out, "demo.png", Desktop(window, panel)) && ok;

  // The function pop-up under button 3's field with row 8 hot and its second list open, one row
  // of that list under the pointer.
  Hover(window, window.State().skin.MainLayout[ItemOfButton(3)]);
  Press(window, window.State().skin.MainLayout[ItemOfButton(3)]);
  Release(window, window.State().skin.MainLayout[ItemOfButton(3)]);
  if (auto* menu = dynamic_cast<CMenuDlg*>(window.State().menu.PopUp.FunctionMenu.data())) {
    const QSize row = menu->RowSize();
    SendPointer(*menu, QEvent::MouseMove, QPoint(row.width() / 2, 7 * row.height() + row.height() / 2));
    if (window.State().menu.PopUp.SubMenu) {
      const QSize subRow = window.State().menu.PopUp.SubMenu->RowSize();
      SendPointer(*window.State().menu.PopUp.SubMenu, QEvent::MouseMove,
                  QPoint(subRow.width() / 2, 2 * subRow.height() + subRow.height() / 2));
    }
    QApplication::processEvents();
    const QImage shot = window.State().menu.PopUp.SubMenu
                            ? Composite(window, {menu, window.State().menu.PopUp.SubMenu.data()})
                            : Composite(window, {menu});
    ok = Save(out, "function_menu.png", shot) && ok;
  } else {
    std::fprintf(stderr, "screenshot: the function pop-up did not open\n");
    ok = false;
  }
  Click(window, window.State().skin.MainLayout[StatusLineItem]);  // a press on the main page closes it

  // The left-click warning, where the pop-up of button 1 (the only left click) would open, its
  // confirm button under the pointer.
  {
    const LayoutItem& field = window.State().skin.MainLayout[FirstButtonItem];
    const QPoint corner = window.mapToGlobal(QPoint(0, 0));
    WarningDlg warning(&window, window.State().skin, corner + QPoint(field.x, field.y + field.height));
    warning.show();
    const LayoutItem& confirm = window.State().skin.WarningLayout[WarningConfirmItem];
    SendPointer(warning, QEvent::MouseMove, QPoint(confirm.x + confirm.width / 2, confirm.y + confirm.height / 2));
    QApplication::processEvents();
    ok = Save(out, "warning.png", Composite(window, {&warning})) && ok;
    warning.done(WarningDlg::Cancelled);
  }

  // The question Defaults asks, over the window, answered "cancel" once it is drawn.
  {
    bool asked = false;
    window.AskUser = [&](QWidget* owner, const QString& question, const QString& confirm) {
      QTimer::singleShot(50, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          ok = Save(out, "defaults_question.png", box->grab().toImage()) && ok;
          box->close();
        }
      });
      asked = true;
      return AskProgramQuestion(owner, question, confirm);
    };
    Click(window, window.State().skin.MainLayout[RestoreDefaultsItem]);
    if (!asked) {
      std::fprintf(stderr, "screenshot: Defaults asked nothing\n");
      ok = false;
    }
  }

  // The application rules dialog from the window's menu: three rules, a default, and the
  // application that was in front known. Nothing is saved.
  {
    const AppRules rules{2, {{"firefox", 1}, {"steam", 3}, {"org.kde.dolphin", 4}}};
    AppRulesDialog dialog(&window, AppRulesFilePath(), rules, "gimp", {}, ShowProgramMessage);
    dialog.show();
    QApplication::processEvents();
    ok = Save(out, "app_rules.png", dialog.grab().toImage()) && ok;
    dialog.reject();
  }
  // The same on GNOME on Wayland while our Shell extension is not enabled: what to do, on top.
  {
    const AppRules rules{0, {{"org.gnome.Calculator", 4}, {"firefox", 2}}};
    const QString limitation = QCoreApplication::translate(TextContext, GnomeExtensionLimitation).arg(GnomeExtensionUuid43);
    AppRulesDialog dialog(&window, AppRulesFilePath(), rules, "org.gnome.Calculator", limitation, ShowProgramMessage);
    dialog.show();
    QApplication::processEvents();
    ok = Save(out, "app_rules_gnome.png", dialog.grab().toImage()) && ok;
    dialog.reject();
  }

  Shutdown();
  driver.workers.Stop();
  return ok ? 0 : 1;
}
