// Pointer feedback: how long the window takes from a pointer event to the end of the paint it
// causes, as a user sees it. The program runs the demo's way (the emulated mouse, a scratch
// folder); each event is delivered to the window as the desktop delivers it.
//   hover, main page      a move onto another item: hit testing and one whole-window paint
//   hover, macro page     the same, painting only what lies outside the macro page's controls
//   open the pop-up       a press on a button field up to the pop-up shown and painted
//   open a second list    a move onto a category row up to the second list shown and painted
//   pointer_bench [EVENTS]   (1000 of each by default; offscreen unless QT_QPA_PLATFORM says)
#include <QApplication>

#include "app/life/emulated_platform.h"
#include "app/window/main_window.h"
#include "app/life/start_up.h"
#include "bench_setup.h"
#include "device/driver.h"
#include "device/worker_threads.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "support/pointer_events.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

using namespace korvane;

namespace {

// Time of one event and the paints it asked for.
template <typename Event>
double Timed(Event event) {
  const auto start = std::chrono::steady_clock::now();
  event();
  QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QApplication::processEvents();
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

void Print(const char* what, const std::vector<double>& t) {
  std::printf("%-22s %8.3f %8.3f %8.3f\n", what, Percentile(t, 50), Percentile(t, 90), Percentile(t, 100));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::filesystem::path folder = ScratchFolder();
  std::error_code error;
  std::filesystem::create_directory_symlink(KORVANE_SKIN_DIR, folder / "skins", error);
  std::filesystem::copy_file(SHIPPED_CONFIG, folder / "config.ini", error);
  std::filesystem::copy_file(DEFAULT_MACROS, folder / "Macro.dat", error);
  SetAppDirectory(folder);

  EmulatedPlatform platform;
  Driver driver;
  PlatformServices services = platform.Services();
  int status = 1;
  {
    CQOV_GMouseDlg window(driver);
    InitMainWindow(window, services);
    if (!window.IsDestroyed()) {
      window.show();
      QApplication::processEvents();
      std::printf("%d events of each kind, milliseconds from the event to the end of its paints\n", count);
      std::printf("%-22s %8s %8s %8s\n", "event", "p50", "p90", "max");

      const QPoint items[] = {Centre(window.State().skin.MainLayout[SaveItem]),
                              Centre(window.State().skin.MainLayout[ApplyItem])};
      std::vector<double> t;
      for (int i = 0; i < count; ++i) t.push_back(Timed([&] { SendPointer(window, QEvent::MouseMove, items[i % 2]); }));
      Print("hover, main page", t);

      const QPoint field = Centre(window.State().skin.MainLayout[FirstButtonItem + 2]);
      std::vector<double> open, second;
      for (int i = 0; i < count; ++i) {
        open.push_back(Timed([&] {
          SendPointer(window, QEvent::MouseMove, field);
          SendPointer(window, QEvent::MouseButtonPress, field);
        }));
        SendPointer(window, QEvent::MouseButtonRelease, field);
        if (auto* menu = dynamic_cast<CMenuDlg*>(window.State().menu.PopUp.FunctionMenu.data())) {
          const QSize row = menu->RowSize();
          const QPoint category(row.width() / 2, (7 + i % 4) * row.height() + row.height() / 2);
          second.push_back(Timed([&] { SendPointer(*menu, QEvent::MouseMove, category); }));
          SendPointer(*menu, QEvent::MouseMove, QPoint(row.width() / 2, row.height() / 2));
        }
        Click(window, window.State().skin.MainLayout[34]);  // closes the pop-up
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      Print("open the pop-up", open);
      Print("open a second list", second);

      Click(window, window.State().skin.MainLayout[AdvancedTabItem]);
      const QPoint macroItems[] = {Centre(window.State().skin.AdvanceLayout[AddMacroItem]),
                                   Centre(window.State().skin.AdvanceLayout[DeleteMacroItem])};
      t.clear();
      for (int i = 0; i < count; ++i) t.push_back(Timed([&] { SendPointer(window, QEvent::MouseMove, macroItems[i % 2]); }));
      Print("hover, macro page", t);
      status = window.State().ui.CurrentPage == AdvancedPage && !second.empty() ? 0 : 1;
      Shutdown();
    }
  }
  driver.workers.Stop();
  std::filesystem::remove_all(folder, error);
  return status;
}
