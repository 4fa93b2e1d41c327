// korvane: the program on the real mouse (hidraw), with the X11 pointer speed, XTest input and
// shell actions.
#include <memory>

#include <QApplication>

#include "app/cqov_gmouse_app.h"
#include "device/worker_threads.h"

int main(int argc, char** argv) {
  korvane::CQOV_GMouseApp theApp;
  QApplication application(argc, argv);
  std::unique_ptr<korvane::HidBus> hid = korvane::MakeHidrawBus();
  std::unique_ptr<korvane::PointerSpeedControl> pointerSpeed = korvane::MakeX11PointerSpeed();
  std::unique_ptr<korvane::InputInjector> injector = korvane::OpenXTestInjector();
  korvane::SpawnShellActions shell;
  korvane::PlatformServices services;
  services.hid = hid.get();
  services.pointerSpeed = pointerSpeed.get();
  services.injector = injector.get();
  services.shell = &shell;
  theApp.InitInstance(services);
  // The workers use the services above and the process-wide state; they end before either goes.
  korvane::StopWorkers();
  return 0;
}
