// Pointer feedback: how long the window takes from a pointer event to the end of the paint it
// causes, as a user sees it. The program runs the demo's way (the emulated mouse, a scratch
// folder); each event is delivered to the window as the desktop delivers it.
//   hover, main page      a move onto another item: hit testing and one whole-window paint
//   hover, macro page     the same, painting only what lies outside the macro page's controls
//   open the pop-up       a press on a button field up to the pop-up shown and painted
//   open a second list    a move onto a category row up to the second list shown and painted
//   pointer_bench [EVENTS]   (1000 of each by default; offscreen unless QT_QPA_PLATFORM says)
#include <QApplication>
#include <QMouseEvent>

#include "app/emulated_platform.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "bench_setup.h"
#include "device/device_state.h"
#include "device/worker_threads.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "ui/function_menu.h"
#include "ui/ui_state.h"

using namespace korvane;

namespace {

QPoint Centre(const LayoutItem& item) { return QPoint(item.x + item.width / 2, item.y + item.height / 2); }

void Send(QWidget& window, QEvent::Type type, QPoint at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
}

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
  PlatformServices services = platform.Services();
  int status = 1;
  {
    CQOV_GMouseDlg window;
    InitMainWindow(window, services);
    if (!window.IsDestroyed()) {
      window.show();
      QApplication::processEvents();
      std::printf("%d events of each kind, milliseconds from the event to the end of its paints\n", count);
      std::printf("%-22s %8s %8s %8s\n", "event", "p50", "p90", "max");

      const QPoint items[] = {Centre(MainLayout[SaveItem]), Centre(MainLayout[ApplyItem])};
      std::vector<double> t;
      for (int i = 0; i < count; ++i) t.push_back(Timed([&] { Send(window, QEvent::MouseMove, items[i % 2]); }));
      Print("hover, main page", t);

      const QPoint field = Centre(MainLayout[FirstButtonItem + 2]);
      std::vector<double> open, second;
      for (int i = 0; i < count; ++i) {
        open.push_back(Timed([&] {
          Send(window, QEvent::MouseMove, field);
          Send(window, QEvent::MouseButtonPress, field);
        }));
        Send(window, QEvent::MouseButtonRelease, field);
        if (auto* menu = dynamic_cast<CMenuDlg*>(PopUp.FunctionMenu.data())) {
          const QSize row = menu->RowSize();
          const QPoint category(row.width() / 2, (7 + i % 4) * row.height() + row.height() / 2);
          second.push_back(Timed([&] { Send(*menu, QEvent::MouseMove, category); }));
          Send(*menu, QEvent::MouseMove, QPoint(row.width() / 2, row.height() / 2));
        }
        Send(window, QEvent::MouseMove, Centre(MainLayout[34]));
        Send(window, QEvent::MouseButtonPress, Centre(MainLayout[34]));  // closes the pop-up
        Send(window, QEvent::MouseButtonRelease, Centre(MainLayout[34]));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      Print("open the pop-up", open);
      Print("open a second list", second);

      Send(window, QEvent::MouseMove, Centre(MainLayout[AdvancedTabItem]));
      Send(window, QEvent::MouseButtonPress, Centre(MainLayout[AdvancedTabItem]));
      Send(window, QEvent::MouseButtonRelease, Centre(MainLayout[AdvancedTabItem]));
      const QPoint macroItems[] = {Centre(AdvanceLayout[AddMacroItem]), Centre(AdvanceLayout[DeleteMacroItem])};
      t.clear();
      for (int i = 0; i < count; ++i) t.push_back(Timed([&] { Send(window, QEvent::MouseMove, macroItems[i % 2]); }));
      Print("hover, macro page", t);
      status = CurrentPage == AdvancedPage && !second.empty() ? 0 : 1;
      Shutdown();
    }
  }
  StopWorkers();
  std::filesystem::remove_all(folder, error);
  return status;
}
