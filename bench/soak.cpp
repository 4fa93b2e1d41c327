// Soak: the program the demo's way (the emulated mouse, a scratch folder) for a set time while
// everything runs at once: the mouse sends presses and releases of two host-function buttons at
// 1000 Hz (a one-shot copy and a macro that plays), and the window, in turn, switches pages,
// opens and closes a function pop-up, downloads the profile and records a macro from the keys.
// At the end it tells
//   - the presses lost: reports the mouse sent that the input monitor never read;
//   - the resident memory at the start and at the end (and every ten seconds);
//   - every file of the folder (the skin included) that changed, other than config.ini and
//     Macro.dat, which the downloads and the recording write.
// It fails when a press was lost or another file changed. Built with the sanitizers (test.sh's
// ASan build runs it for a minute), a sanitizer's report ends it too.
//   soak_bench [SECONDS]   (60 by default; offscreen unless QT_QPA_PLATFORM says)
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/life/emulated_platform.h"
#include "app/window/main_window.h"
#include "app/life/start_up.h"
#include "bench_setup.h"
#include "device/driver.h"
#include "device/profile_switch.h"
#include "device/worker_threads.h"
#include "macro/macro_state.h"
#include "platform/log.h"
#include "profile/function_catalogue.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "support/pointer_events.h"
#include "ui/ui_state.h"

using namespace korvane;
using Clock = std::chrono::steady_clock;

namespace {

// The emulated mouse with every report that a read handle delivered counted.
class CountingHandle final : public HidHandle {
 public:
  CountingHandle(std::shared_ptr<HidHandle> inner, std::atomic<long>& reads) : inner_(std::move(inner)), reads_(reads) {}
  bool SetFeature(std::span<const std::uint8_t> report) override { return inner_->SetFeature(report); }
  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    std::optional<std::size_t> got = inner_->Read(buffer);
    if (got && *got > 0) ++reads_;
    return got;
  }
  void Wake() override { inner_->Wake(); }

 private:
  std::shared_ptr<HidHandle> inner_;
  std::atomic<long>& reads_;
};

class CountingBus final : public HidBus {
 public:
  explicit CountingBus(HidBus& inner) : inner_(inner) {}
  std::vector<std::optional<HidInterface>> Interfaces() override { return inner_.Interfaces(); }
  std::shared_ptr<HidHandle> Open(const std::string& path, HidAccess access) override {
    std::shared_ptr<HidHandle> handle = inner_.Open(path, access);
    if (!handle || access != HidAccess::Read) return handle;
    return std::make_shared<CountingHandle>(std::move(handle), reads);
  }
  void RegisterForChanges() override { inner_.RegisterForChanges(); }
  int ChangeDescriptor() override { return inner_.ChangeDescriptor(); }
  std::vector<HidChange> TakeChanges() override { return inner_.TakeChanges(); }

  std::atomic<long> reads{0};

 private:
  HidBus& inner_;
};

// Counts what the program injects instead of keeping it: a recording would grow for the whole run.
// It never waits, as uinput does not, so the one-shot functions go out from the monitor thread
// while the executor plays macros: both injecting at once is part of the soak.
class CountingInjector final : public InputInjector {
 public:
  void KeyEvent(std::uint8_t, std::uint8_t, std::uint32_t) override { ++events; }
  void MouseEvent(std::uint32_t) override { ++events; }
  bool InjectsWithoutWaiting() const override { return true; }
  std::atomic<long> events{0};
};

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every file under folder with its contents.
std::map<std::string, std::string> FolderState(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    files[std::filesystem::relative(entry.path(), folder).string()] = contents.str();
  }
  return files;
}

// Log and Qt lines, each distinct one counted and printed once: the same warning every round
// would bury the figures.
std::mutex LinesMutex;
std::map<std::string, long> Lines;

void Line(std::string_view text) {
  std::lock_guard lock(LinesMutex);
  if (Lines[std::string(text)]++ == 0) std::printf("soak: logged: %.*s\n", static_cast<int>(text.size()), text.data());
}

void Settle() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void Key(QWidget& window, QEvent::Type type, Qt::Key key, const QString& text) {
  QKeyEvent event(type, key, Qt::NoModifier, text);
  QApplication::sendEvent(&window, &event);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  SetLogSink(Line);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { Line(text.toStdString()); });
  QApplication application(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::filesystem::path folder = ScratchFolder();
  std::error_code error;
  // A copy of the skin, not a link: a build that refreshes its skin folder meanwhile must not
  // count as a change the program made.
  std::filesystem::copy(KORVANE_SKIN_DIR, folder / "skins", std::filesystem::copy_options::recursive, error);
  std::filesystem::copy_file(SHIPPED_CONFIG, folder / "config.ini", error);
  std::filesystem::copy_file(DEFAULT_MACROS, folder / "Macro.dat", error);
  SetAppDirectory(folder);
  const std::map<std::string, std::string> before = FolderState(folder);

  EmulatedPlatform platform;
  Driver driver;
  CountingBus bus(platform.mouse);
  CountingInjector injector;
  PlatformServices services = platform.Services();
  services.hid = &bus;
  services.injector = &injector;
  int messages = 0;
  services.messageBox = [&messages](QWidget*, const QString& text) {
    ++messages;
    std::printf("soak: message: %s\n", text.toUtf8().constData());
  };

  bool ok = true;
  long sent = 0;
  {
    CQOV_GMouseDlg window(driver);
    InitMainWindow(window, services);
    if (window.IsDestroyed()) {
      std::fprintf(stderr, "soak: the window did not start\n");
      return 1;
    }
    window.show();
    Settle();
    // Button 6 copies (the executor holds Ctrl+C), button 7 plays the first macro, button 5 closes
    // the window (Alt+F4, a one-shot function the monitor injects): all the host's, in macro mode 0.
    CurrentProfile.ButtonFunction[5] = CloseWindowFunction;
    CurrentProfile.ButtonFunction[6] = CopyFunction;
    CurrentProfile.ButtonFunction[7] = FirstMacroFunction;
    CurrentProfile.MacroMode = 0;
    Click(window, window.State().skin.MainLayout[ApplyItem]);
    // In the mouse before the first press.
    driver.MouseProfile.WaitIdle();
    Settle();

    // Presses and releases straight from the mouse's collection, each against an absolute
    // deadline: a release also confirms the wait that each download starts.
    std::atomic<bool> pressing{true};
    std::atomic<long> reports{0};
    std::thread presses([&] {
      const std::uint8_t codes[] = {SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[6],
                                    SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[7],
                                    SupportedMouse.pressCodeBase + SupportedMouse.buttonHardwareIndex[5]};
      Clock::time_point next = Clock::now();
      for (long i = 0; pressing; ++i) {
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
        platform.mouse.SendInputReport({SupportedMouse.inputReportId, codes[i % 3]});
        platform.mouse.SendInputReport({SupportedMouse.inputReportId, 0});
        reports += 2;
      }
    });

    const std::function<void()> actions[] = {
        [&] { Click(window, window.State().skin.MainLayout[MainTabItem]); },
        [&] {
          Click(window, window.State().skin.MainLayout[FirstButtonItem + 2]);  // the function pop-up
          Settle();
          Click(window, window.State().skin.MainLayout[34]);  // closed by a click beside it
        },
        [&] { Click(window, window.State().skin.MainLayout[ApplyItem]); },
        [&] { Click(window, window.State().skin.MainLayout[ColorTabItem]); },
        [&] { Click(window, window.State().skin.MainLayout[AdvancedTabItem]); },
        [&] {
          Click(window, window.State().skin.AdvanceLayout[RecordItem]);
          for (const auto& [key, text] : {std::pair{Qt::Key_A, QStringLiteral("a")}, std::pair{Qt::Key_B, QStringLiteral("b")}}) {
            Key(window, QEvent::KeyPress, key, text);
            Key(window, QEvent::KeyRelease, key, text);
          }
          Click(window, window.State().skin.AdvanceLayout[RecordItem]);
        },
    };
    // A first round of every action before the start's figure: each page's pictures, the fonts and
    // the pop-up are then made once.
    for (const std::function<void()>& action : actions) {
      action();
      Settle();
    }
    const long startKb = ResidentKilobytes();
    std::printf("soak for %d s: resident memory at the start %ld kB\n", seconds, startKb);
    const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(seconds);
    Clock::time_point report = Clock::now() + std::chrono::seconds(10);
    long rounds = 0;
    while (Clock::now() < end) {
      for (const std::function<void()>& action : actions) {
        action();
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ++rounds;
      if (Clock::now() >= report) {
        std::printf("  %3ld s: resident %ld kB, %ld window rounds, %ld reports sent, %ld read, %ld events injected\n",
                    static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()),
                    ResidentKilobytes(), rounds, reports.load(), bus.reads.load(), injector.events.load());
        std::fflush(stdout);
        report += std::chrono::seconds(10);
      }
    }
    pressing = false;
    presses.join();
    sent = reports;
    // The monitor reads what is still queued.
    for (int i = 0; i < 2000 && bus.reads < sent; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long endKb = ResidentKilobytes();
    std::printf("resident memory: start %ld kB, end %ld kB (%+ld kB); %ld window rounds; %ld events injected; "
                "%d messages\n",
                startKb, endKb, endKb - startKb, rounds, injector.events.load(), messages);
    std::printf("presses lost: %ld of %ld reports sent (%ld read)\n", sent - bus.reads, sent, bus.reads.load());
    ok = bus.reads == sent;
    Shutdown();
    Settle();
  }
  driver.workers.Stop();

  const std::map<std::string, std::string> after = FolderState(folder);
  int changed = 0;
  for (const auto& [name, contents] : after) {
    if (name == "config.ini" || name == "Macro.dat" || name.ends_with(".lock")) continue;
    const auto was = before.find(name);
    if (was == before.end() || was->second != contents) {
      std::printf("changed: %s\n", name.c_str());
      ++changed;
    }
  }
  for (const auto& [name, contents] : before)
    if (!after.contains(name)) {
      std::printf("gone: %s\n", name.c_str());
      ++changed;
    }
  std::printf("files changed besides config.ini and Macro.dat: %d\n", changed);
  for (const auto& [text, count] : Lines) std::printf("logged %ld times: %s\n", count, text.c_str());
  std::filesystem::remove_all(folder, error);
  return ok && changed == 0 ? 0 : 1;
}
