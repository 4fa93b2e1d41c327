// korvane-demo: the program on the emulated mouse, with the virtual-mouse panel beside its window.
// Input is injected into the X display as the real program does (when the display has XTest);
// the system pointer speed is only shown in the panel, so the demo leaves the desktop's own alone.
//
//   korvane-demo [--help] [--version]
//
// Exit status as korvane's.
#include <memory>

#include <QApplication>

#include "app/desktop/bus_service.h"
#include "app/window/main_window.h"
#include "app/life/program_run.h"
#include "app/life/real_platform.h"
#include "app/life/terminate_signal.h"
#include "device/emulated_mouse.h"
#include "virtual_mouse_panel.h"

int main(int argc, char** argv) {
  korvane::EmulatedMouse mouse;
  korvane::PointerSpeedDouble pointerSpeed;
  std::unique_ptr<korvanedemo::VirtualMousePanel> panel;
  korvane::ProgramParts parts{
      .description = {.name = "korvane-demo",
                      .summary = "Korvane on an emulated Korva mouse, with a panel that presses its buttons.",
                      .takesHidden = false},
      // Its own instance: the demo may run beside the real program (and owns the program's bus
      // name too when that one is not running).
      .instanceName = QStringLiteral("CQOV_GMouseApp-demo"),
      .busName = QString::fromLatin1(korvane::DemoBusName),
      // Input and shell actions as the program opens them, but input through XTest only: the demo
      // makes no uinput device on the machine it is shown on.
      .needs =
          [] {
            korvane::ServiceNeeds needs;
            needs.input = needs.shell = true;
            needs.onlyInput = korvane::InputBackend::XTest;
            return needs;
          },
      // The pointer speed stays in the panel: the demo leaves the desktop's own alone.
      .bind =
          [&](korvane::PlatformServices& services, const korvane::RealServices& real) {
            services.hid = &mouse;
            services.pointerSpeed = &pointerSpeed;
            return korvane::BackendsLine("emulated", korvane::InputBackendName(real.inputBackend), "panel");
          },
      .shown =
          [&](korvane::CQOV_GMouseDlg& window) {
            panel = std::make_unique<korvanedemo::VirtualMousePanel>(window.State().skin, mouse, pointerSpeed,
                                                                     korvanedemo::PanelWidthBeside(window));
            korvanedemo::PlaceBeside(window, *panel);
            panel->show();
          },
      // The panel stays to say that the program ended, until it is closed; not after an ending
      // signal. It goes before the QApplication.
      .ended =
          [&] {
            if (panel && panel->isVisible() && !korvane::EndedBySignal()) {
              panel->ShowProgramEnded();
              QApplication::exec();
            }
            panel.reset();
          },
  };
  return korvane::RunProgram(argc, argv, parts);
}
