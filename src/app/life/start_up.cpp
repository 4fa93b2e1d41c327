#include "app/life/start_up.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include "app/life/device_watch.h"
#include "app/desktop/focus_following.h"
#include "app/window/message_pre_filter.h"
#include "app/window/platform_services.h"
#include "app/life/resume_watch.h"
#include "app/life/session_watch.h"
#include "app/window/settings_template.h"
#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/input_monitor.h"
#include "device/profile_download.h"
#include "device/profile_switch.h"
#include "device/window_hooks.h"
#include "executor/function_executor.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_state.h"
#include "macro/macro_table.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "platform/translatable_text.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "profile/settings_file.h"
#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/app_icon.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds PauseBeforeDownload{5};

// The run of the main window, window thread only; set by InitMainWindow and reached from the
// hooks the device calls, the device-change and session watches and Shutdown:
//
//   member            what                                                   reset
//   repaintTarget     the window that repaint requests and the notes of a   InitMainWindow; null
//                     changed profile in the mouse reach                     when the window goes
//   endedEarly        start-up could not go on (exit status 1)               InitMainWindow
//   waitingForMouse   started from the autostart without the mouse: its     InitMainWindow
//                     arrival goes on with start-up
//   gate              the injector a switch to another session closes       InitMainWindow
struct MainWindowRun {
  QPointer<QWidget> repaintTarget;
  bool endedEarly = false;
  bool waitingForMouse = false;
  GatedInjector* gate = nullptr;
};
MainWindowRun Run;

void BindServices(Driver& driver, const PlatformServices& services) {
  driver.BindServices({services.hid, services.pointerSpeed, services.injector, services.shell});
}

// Everything that reaches the window goes through a QPointer: once the window is gone a late
// request does nothing.
void BindHooks(CQOV_GMouseDlg& window, const PlatformServices& services) {
  const QPointer<CQOV_GMouseDlg> target(&window);
  // Messages and repaints may come while the window is being destroyed (a recording that ends as
  // the window goes): they see it as the plain widget it then is.
  const QPointer<QWidget> widget(&window);
  auto message = [widget, show = services.messageBox](std::string_view text) {
    if (!show) return;
    // A window not yet on screen makes a poor owner: the box would be placed over nothing.
    QWidget* owner = widget && widget->isVisible() ? widget.data() : nullptr;
    // Messages are written in Chinese; the installed catalogue (if any) gives them in the user's language.
    show(owner, QCoreApplication::translate(TextContext, std::string(text).c_str()));
  };

  WindowHooks hooks;
  // Worker threads ask for repaints: the request is posted to the window thread, which paints.
  // The posted call carries nothing: the window it paints is looked up on the window thread.
  // A request from the window thread itself invalidates the window at once.
  Run.repaintTarget = widget;
  hooks.requestRepaint = [] {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      if (Run.repaintTarget) Run.repaintTarget->update();
      return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {
          if (Run.repaintTarget) Run.repaintTarget->update();
        },
        Qt::QueuedConnection);
  };
  // Always posted, also from the window thread: the caller finishes (its own notes of the
  // switch) before the window looks at what the mouse now holds. Like a repaint request, the
  // posted call carries nothing (it comes from the switch's and the executor's threads): the
  // window is looked up on the window thread.
  hooks.profileDownloaded = [] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {
          if (auto* window = qobject_cast<CQOV_GMouseDlg*>(Run.repaintTarget.data())) emit window->ProfileDownloaded();
        },
        Qt::QueuedConnection);
  };
  hooks.showMessageBox = message;
  // The macro file's messages name files: translated before the names go in.
  window.State().macro.MacroTextTranslation = [](const char* text) {
    return QCoreApplication::translate(TextContext, text).toStdString();
  };
  // The text is translated first, then the argument (a file name) goes in.
  hooks.showMessageBoxWith = [widget, show = services.messageBox](std::string_view text, std::string_view argument) {
    if (!show) return;
    QWidget* owner = widget && widget->isVisible() ? widget.data() : nullptr;
    show(owner, QCoreApplication::translate(TextContext, std::string(text).c_str())
                    .arg(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()))));
  };
  // Unless the services say otherwise, the window's own icon.
  hooks.removeTrayIcon = services.removeTrayIcon ? services.removeTrayIcon : [target] {
    if (target) target->Tray().Remove();
  };
  hooks.destroyWindow = [target] {
    if (target) target->DestroyWindow();
  };
  hooks.shutdown = Shutdown;

  window.ChooseFile = services.chooseFile;
  window.AskUser = services.askQuestion;
  window.AddTrayIcon =
      services.addTrayIcon ? services.addTrayIcon : [target] { return target && target->Tray().Add(); };
  auto chooser = [target, choose = services.chooseFile](const FileChooser& kind) {
    return [target, choose, &kind]() -> std::optional<std::filesystem::path> {
      if (!choose || !target) return std::nullopt;
      return choose(target.data(), kind, target->State().ui.LastChooserFolder);
    };
  };
  hooks.chooseImportFile = chooser(MacroImportChooser);
  hooks.chooseExportFile = chooser(MacroExportChooser);
  BindWindowHooks(std::move(hooks));
}

void UnbindHooks() {
  BindWindowHooks({});
  Run.repaintTarget = nullptr;
}

// After a message: an ending signal while it was shown has run Shutdown already.
void EndStartUpEarly(const CQOV_GMouseDlg& window) {
  Run.endedEarly = true;
  if (!window.IsDestroyed()) Shutdown();
}

// Another user's session became the active one at the seat, or ours again.
void OnSessionActive(Driver& driver, bool active) {
  if (!active) {
    LogInfo("the session is no longer the active one: the mouse and the virtual input are let go until it is");
    driver.ReleaseMouse();
    if (Run.gate) Run.gate->Close();
    return;
  }
  LogInfo("the session is active again: the mouse and the virtual input are taken again");
  if (Run.gate && !Run.gate->Reopen()) LogFailure(Fault::System, "cannot take the virtual input again", "the injector");
  driver.DeviceLink.DevicePresent = driver.FindMouse();
  if (driver.DeviceLink.DevicePresent == 0 || !driver.MouseOpened()) {
    LogFailure(Fault::Device, "cannot take the mouse again", driver.DeviceLink.DevicePath);
    return;
  }
  // Whatever ran in the other session may have set the mouse up its own way.
  driver.MouseProfile.Resend();
}

// Step 15, and from then on the session's switches.
void DownloadAndFollowResume(CQOV_GMouseDlg& window) {
  std::this_thread::sleep_for(PauseBeforeDownload);
  // The profile start-up loaded from config.ini, as it was loaded; in the mouse before the
  // window shows.
  window.driver.MouseProfile.SwitchProfile({CurrentProfileNumber, CurrentProfile, Confirmation::Ask, {}});
  window.driver.MouseProfile.WaitIdle();
  WatchResume(window);
  SessionWatch::Start(window, [&driver = window.driver](bool active) { OnSessionActive(driver, active); });
}

// The first arrival of the mouse while start-up waits for it.
void TakeArrivedMouse(CQOV_GMouseDlg& window) {
  if (!Run.waitingForMouse || window.driver.DeviceLink.DevicePresent == 0) return;
  Run.waitingForMouse = false;
  if (!window.driver.MouseOpened()) {
    ShowMessageBox(UnopenableMouseMessage);
    EndStartUpEarly(window);
    return;
  }
  LogInfo("the mouse was plugged in: " + window.driver.DeviceLink.DevicePath);
  DownloadAndFollowResume(window);
}

// The pairs the search matches, "vvvv:pppp" each, separated by ", ".
std::string IdentityText(const std::vector<HidAttributes>& pairs) {
  std::string joined;
  for (const HidAttributes& pair : pairs) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", pair.VendorID, pair.ProductID);
    joined += (joined.empty() ? "" : ", ") + std::string(text);
  }
  return joined;
}

}  // namespace

void InitMainWindow(CQOV_GMouseDlg& window, const PlatformServices& services) {
  Driver& driver = window.driver;
  Run.endedEarly = false;
  Run.waitingForMouse = false;
  Run.gate = services.gate;
  BindServices(driver, services);
  BindHooks(window, services);
  // What the window asks of the program's life and of the desktop.
  QObject::connect(&window, &CQOV_GMouseDlg::EndAsked, &window, [] { Shutdown(); });
  QObject::connect(&window, &CQOV_GMouseDlg::AppRulesAsked, &window, [&window] { OpenAppRulesFor(window); });

  driver.ClearHandOver();

  driver.StartInputMonitor();
  StartFunctionExecutor(driver);

  window.setWindowIcon(AppIcon());
  window.setWindowTitle(QString::fromUtf8(ProgramName));

  if (!LoadSkinLayout(window.State().skin)) {
    Run.endedEarly = true;
    return;
  }

  const SettingsFileSetup settings = PrepareSettingsFile(ConfigFilePath, SettingsTemplatePath());
  // Every save would fail later, one box each: the user learns it once, now.
  const std::filesystem::path folder = ConfigFilePath.has_parent_path() ? ConfigFilePath.parent_path() : ".";
  if (const int error = FolderWriteError(folder); error != 0) {
    LogFailure(Fault::System, "cannot write in the settings folder", folder.string(), error);
    ShowMessageBox(QCoreApplication::translate(TextContext, UnwritableFolderMessage)
                       .arg(QString::fromStdString(folder.string()), SystemReason(error))
                       .toStdString());
  }
  if (!settings.keptAside.empty()) {
    const QString aside = QString::fromStdString(settings.keptAside.string());
    ShowMessageBox(QCoreApplication::translate(TextContext, DamagedSettingsMessage).arg(aside).toStdString());
  }
  CurrentProfileNumber = LoadCurrentProfileNumber(ConfigFilePath);
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
  window.NoteProfileStored();
  ShowSettingsNotices();
  // An ending signal during a message above has shut the program down: start-up stops there.
  if (window.IsDestroyed()) return;

  if (!CompleteSkinLayout(window.State().skin)) {
    Run.endedEarly = true;
    return;
  }

  const WindowShape& shape = window.State().shape = ShapeMainWindow(window.State().skin, DialogSize);
  window.setFixedSize(shape.MaskWidth, shape.MaskHeight);
  window.setMask(shape.WindowRegion);

  // A first start makes Macro.dat as it made config.ini: from the skin of its language, silently.
  MacroPageState& macroPage = window.State().macro;
  LoadUserMacroFile(macroPage, settings.created && settings.keptAside.empty());
  if (window.IsDestroyed()) return;

  const int events = MacroTable[macroPage.CurrentMacro].EventCount();
  macroPage.EventListLine = events > 0 ? 2 * events - 2 : 0;
  InstallMessagePreFilter(window);
  window.Tray().LoadTrayMenu();

  driver.DeviceLink.DevicePresent = driver.FindMouse();
  if (driver.DeviceLink.DevicePresent == 0 && services.waitForMouse) {
    // The login's autostart: no box greets every login while the mouse is away.
    LogInfo("no mouse (" + IdentityText(driver.SearchedPairs()) +
            ") at start-up: waiting in the tray for it to be plugged in");
    if (HidBus* bus = driver.HidSystem.load()) bus->RegisterForChanges();
    Run.waitingForMouse = true;
    WatchDeviceChanges(window, [&window] { TakeArrivedMouse(window); });
    return;
  }
  WatchDeviceChanges(window);

  // A mouse that cannot be opened would never confirm a download: told, and ended as if absent.
  if (driver.DeviceLink.DevicePresent == 0) {
    LogFailure(Fault::Device, "no mouse at start-up: the program ends", IdentityText(driver.SearchedPairs()));
    ShowMessageBox(InsertMouseMessage);
    EndStartUpEarly(window);
    return;
  }
  if (!driver.MouseOpened()) {
    ShowMessageBox(UnopenableMouseMessage);
    EndStartUpEarly(window);
    return;
  }

  DownloadAndFollowResume(window);
}

void Shutdown() {
  // The window the hooks are bound to, and its driver; none before start-up bound them.
  auto* window = qobject_cast<CQOV_GMouseDlg*>(Run.repaintTarget.data());
  if (window) {
    // The Alt releases below go to the desktop, not to a recording's grab.
    window->State().macro.MacroPageRecorder.RemoveKeyboardHook();
    if (InputInjector* injector = window->driver.Injector.load())
      for (int i = 0; i < AltReleaseCount; ++i) injector->KeyEvent(VkMenu, 0, KeyEventKeyUp);
  }
  RemoveTrayIcon();
  if (window) {
    // Nothing may reach the mouse after its close report.
    window->driver.MouseProfile.Finish();
    window->driver.CloseDeviceSession();
  }
  DestroyMainWindow();
}

int StartUpExitStatus() { return Run.endedEarly ? 1 : 0; }

int RunMainWindow(Driver& driver, const PlatformServices& services, const std::function<void(CQOV_GMouseDlg&)>& shown) {
  CQOV_GMouseDlg window(driver);
  QEventLoop run;
  QObject::connect(&window, &CQOV_GMouseDlg::WindowDestroyed, &run, &QEventLoop::quit);
  InitMainWindow(window, services);
  if (!window.IsDestroyed()) {
    window.show();
    if (shown) shown(window);
    if (!window.IsDestroyed()) run.exec();
  }
  UnbindHooks();
  return StartUpExitStatus();
}

}  // namespace korvane
