// korvane: the program on the real mouse (hidraw), with the X11 pointer speed, XTest input and
// shell actions.
#include <memory>

#include <QApplication>

#include "app/cqov_gmouse_app.h"
#include "app/program_language.h"
#include "app/qt_messages.h"
#include "device/worker_threads.h"
#include "platform/log.h"

int main(int argc, char** argv) {
  korvane::CQOV_GMouseApp theApp;
  korvane::RouteQtMessages();
  QApplication application(argc, argv);
  korvane::DisplayOpened();
  korvane::SetUpLanguage();
  std::unique_ptr<korvane::HidBus> hid = korvane::MakeHidrawBus();
  std::unique_ptr<korvane::PointerSpeedControl> pointerSpeed = korvane::MakeX11PointerSpeed();
  std::unique_ptr<korvane::InputInjector> injector = korvane::OpenXTestInjector();
  korvane::SpawnShellActions shell;
  korvane::PlatformServices services;
  services.hid = hid.get();
  services.pointerSpeed = pointerSpeed.get();
  services.injector = injector.get();
  services.shell = &shell;
  korvane::LogInfo(korvane::BackendsLine("hidraw", injector.get(), "x11"));
  theApp.InitInstance(services);
  // The workers use the services above and the process-wide state; they end before either goes.
  korvane::StopWorkers();
  return 0;
}
