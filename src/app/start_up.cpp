#include "app/start_up.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include "app/device_watch.h"
#include "app/message_pre_filter.h"
#include "app/resume_watch.h"
#include "app/settings_template.h"
#include "device/blink_thread.h"
#include "device/device_state.h"
#include "device/device_discovery.h"
#include "device/input_monitor.h"
#include "device/profile_download.h"
#include "device/window_hooks.h"
#include "executor/function_executor.h"
#include "macro/event_list.h"
#include "macro/macro_file.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "macro/recorder.h"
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

// The window that repaint requests reach; window thread only.
QPointer<CQOV_GMouseDlg> RepaintTarget;

void BindServices(const PlatformServices& services) {
  HidSystem = services.hid;
  SystemPointerSpeed = services.pointerSpeed;
  Injector = services.injector;
  Shell = services.shell;
}

// Everything that reaches the window goes through a QPointer: once the window is gone a late
// request does nothing.
void BindHooks(CQOV_GMouseDlg& window, const PlatformServices& services) {
  const QPointer<CQOV_GMouseDlg> target(&window);
  auto message = [target, show = services.messageBox](std::string_view text) {
    if (!show) return;
    // A window not yet on screen makes a poor owner: the box would be placed over nothing.
    QWidget* owner = target && target->isVisible() ? target.data() : nullptr;
    // Messages are written in Chinese; the installed catalogue (if any) gives them in the user's language.
    show(owner, QCoreApplication::translate(TextContext, std::string(text).c_str()));
  };

  WindowHooks hooks;
  // Worker threads ask for repaints: the request is posted to the window thread, which paints.
  // The posted call carries nothing: the window it paints is looked up on the window thread.
  // A request from the window thread itself invalidates the window at once.
  RepaintTarget = target;
  hooks.requestRepaint = [] {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      if (RepaintTarget) RepaintTarget->update();
      return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {
          if (RepaintTarget) RepaintTarget->update();
        },
        Qt::QueuedConnection);
  };
  hooks.showMessageBox = message;
  // The macro file's messages name files: translated before the names go in.
  MacroTextTranslation = [](const char* text) { return QCoreApplication::translate(TextContext, text).toStdString(); };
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
      return choose(target.data(), kind);
    };
  };
  hooks.chooseImportFile = chooser(MacroImportChooser);
  hooks.chooseExportFile = chooser(MacroExportChooser);
  BindWindowHooks(std::move(hooks));
}

void UnbindHooks() {
  BindWindowHooks({});
  MacroTextTranslation = {};
  RepaintTarget = nullptr;
}

}  // namespace

void InitMainWindow(CQOV_GMouseDlg& window, const PlatformServices& services) {
  BindServices(services);
  BindHooks(window, services);

  ClearHandOver();

  StartInputMonitor();
  StartFunctionExecutor();
  StartBlinkThread();

  window.setWindowIcon(AppIcon());
  window.setWindowTitle(QString::fromUtf8(ProgramName));

  if (!LoadSkinLayout()) return;

  const SettingsFileSetup settings = PrepareSettingsFile(ConfigFilePath, SettingsTemplatePath());
  if (!settings.keptAside.empty()) {
    const QString aside = QString::fromStdString(settings.keptAside.string());
    ShowMessageBox(QCoreApplication::translate(TextContext, DamagedSettingsMessage).arg(aside).toStdString());
  }
  CurrentProfileNumber = LoadCurrentProfileNumber(ConfigFilePath);
  LoadProfile(ConfigFilePath, CurrentProfileNumber, false);
  window.NoteProfileStored();
  ShowSettingsNotices();

  if (!CompleteSkinLayout()) return;

  ShapeMainWindow(DialogSize);
  window.setFixedSize(MaskWidth, MaskHeight);
  window.setMask(WindowRegion);

  LoadUserMacroFile();

  PopUp.FunctionMenuOpen = false;

  const int events = MacroTable[CurrentMacro].EventCount();
  EventListLine = events > 0 ? 2 * events - 2 : 0;
  InstallMessagePreFilter(window);
  window.Tray().LoadTrayMenu();

  DeviceLink.DevicePresent = FindMouse();
  WatchDeviceChanges(window);

  // A mouse that cannot be opened would never confirm a download: told, and ended as if absent.
  if (DeviceLink.DevicePresent == 0 || !MouseOpened()) {
    ShowMessageBox(DeviceLink.DevicePresent == 0 ? InsertMouseMessage : UnopenableMouseMessage);
    Shutdown();
    return;
  }

  std::this_thread::sleep_for(PauseBeforeDownload);
  DownloadProfile();
  WatchResume(window);
}

void Shutdown() {
  // The Alt releases below go to the desktop, not to a recording's grab.
  RemoveKeyboardHook();
  if (InputInjector* injector = Injector.load())
    for (int i = 0; i < AltReleaseCount; ++i) injector->KeyEvent(VkMenu, 0, KeyEventKeyUp);
  RemoveTrayIcon();
  CloseDeviceSession();
  DestroyMainWindow();
}

void RunMainWindow(const PlatformServices& services, const std::function<void(CQOV_GMouseDlg&)>& shown) {
  CQOV_GMouseDlg window;
  QEventLoop run;
  QObject::connect(&window, &CQOV_GMouseDlg::WindowDestroyed, &run, &QEventLoop::quit);
  InitMainWindow(window, services);
  if (!window.IsDestroyed()) {
    window.show();
    if (shown) shown(window);
    if (!window.IsDestroyed()) run.exec();
  }
  UnbindHooks();
}

}  // namespace korvane
