// The demo's virtual mouse: a small window beside Korvane's that stands in for the mouse on the
// desk. Its seven buttons press and release the emulated mouse's buttons (by hardware index, as
// the mouse knows them) for as long as they are held; it unplugs and plugs the mouse; and it
// shows what the mouse holds (button map, wheel option, DPI level and step, LED mode, the
// session, a pending confirmation), the last feature reports it took, and the pointer speed the
// program set. It refreshes itself five times a second.
//
// When Korvane's window goes (its close, or the mouse unplugged) the panel stays, so that what
// the mouse was sent last can still be read; closing the panel ends the demo, and while Korvane
// runs it closes Korvane first, the way its own close does.
#pragma once

#include <array>
#include <cstdint>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "device/emulated_mouse.h"
#include "platform/pointer_speed/pointer_speed.h"
#include "profile/profile.h"
#include "skin/layout.h"

namespace korvanedemo {

// The panel's usual width, and the narrowest it is made: what a 1024-pixel screen leaves beside
// Korvane's 800-pixel window.
inline constexpr int PanelWidth = 300;
inline constexpr int NarrowestPanelWidth = 208;

class VirtualMousePanel : public QWidget {
 public:
  // skin names the functions and options as the window does: a copy of the window's, as the panel
  // outlives the window.
  VirtualMousePanel(const korvane::SkinLayout& skin, korvane::EmulatedMouse& mouse,
                    korvane::PointerSpeedDouble& pointerSpeed, int width = PanelWidth);

  // Korvane's window is gone.
  void ShowProgramEnded();

  // Reads the mouse again (the timer does it too).
  void Refresh();

  // The height that shows every text whole at the panel's width.
  int NeededHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetPlugged(bool plugged);
  void FitHeight();
  // The index the mouse knows button 1..7 by.
  std::uint8_t HardwareIndex(int button) const {
    return mouse_.Model().buttonHardwareIndex[static_cast<std::size_t>(button)];
  }

  const korvane::SkinLayout skin_;
  korvane::EmulatedMouse& mouse_;
  korvane::PointerSpeedDouble& pointerSpeed_;
  bool plugged_ = true;
  bool programEnded_ = false;
  QTimer refresh_;

  QLabel* connection_ = nullptr;
  QLabel* program_ = nullptr;
  std::array<QPushButton*, korvane::ButtonCount + 1> buttons_{};
  QPushButton* unplug_ = nullptr;
  QPushButton* plug_ = nullptr;
  std::array<QLabel*, korvane::ButtonCount + 1> map_{};
  QLabel* wheel_ = nullptr;
  QLabel* dpi_ = nullptr;
  QLabel* led_ = nullptr;
  QLabel* session_ = nullptr;
  QLabel* speed_ = nullptr;
  QLabel* reports_ = nullptr;
};

// The width the panel has beside Korvane's window on the window's screen.
int PanelWidthBeside(const QWidget& window);

// Places Korvane's window and the panel side by side, centred on the window's screen.
void PlaceBeside(QWidget& window, VirtualMousePanel& panel);

}  // namespace korvanedemo
