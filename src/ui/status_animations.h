// The main page's prompt blink and the colour page's LED swatch, run by the window on timers of its
// own. The device says only what the mouse waits for (DriverRunning 0: a press of button
// PromptButtonNumber) and what its LED does (DownloadedLedMode, the profile's DPI level); the
// window animates it and paints it, on the window thread alone.
//
// The prompt's blink, while DriverRunning is 0 and the main page is shown:
//
//   t(ms)          0      500    1000   1500   2000 ...
//   BlinkVisible   1      0      1      0      1    ...   (a repaint at each flip)
//
// A wait that begins shows the number at once; the blink stops with BlinkVisible 1 when the wait
// ends or the page is left.
//
// The swatch, while the colour page is shown, as the mouse's LED behaves in the LED mode last
// downloaded, starting from the current DPI level's colour. Modes 0 (1200 ms a phase) and 1
// (800 ms) alternate dark and lit; the colour index advances as the swatch goes dark and shows
// when it lights again. At level 1:
//
//   phase                     0        1        2        3        4        5
//   swatch lit at the start   dark(2)  colour2  dark(3)  colour3  dark(0)  colour0  ...
//   swatch dark at the start  colour1  dark(2)  colour2  dark(3)  colour3  dark(0)  ...
//
// Mode 2: the current level's colour, steadily; mode 3: dark. A change of the DPI level in mode 0
// or 1 shows the new level's colour at once and holds it 2000 ms plus one phase. A mode above 3
// behaves as mode 0. The swatch stops when the page is left and begins anew when it is shown again,
// keeping whether it was dark.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

#include "device/driver.h"
#include "ui/ui_state.h"
#include "ui/window_thread_only.h"

namespace korvane {

// What painting shows of the two animations, the window's own (held in ui/window_state.h's
// WindowState), all on the window thread (W):
//
//   name               type   writers                  readers       starts as
//   BlinkVisible       int32  W (the blink's timer)    W (painting)  1
//   PreviewColorIndex  int32  W (the swatch's timer)   W (painting)  0
//   PreviewDark        int32  W (the swatch's timer)   W (painting)  0
struct AnimationFrame {
  WindowThreadOnly<std::int32_t> BlinkVisible{1};       // 1 shows the prompt's number and marker
  WindowThreadOnly<std::int32_t> PreviewColorIndex{0};  // the colour 0..3 the LED swatch shows
  WindowThreadOnly<std::int32_t> PreviewDark{0};        // 1: the swatch is drawn dark
};

inline constexpr std::chrono::milliseconds BlinkFlipPause{500};

// The swatch's timeline as data: Begin when the page is entered, then Step at every phase; Step
// writes the frame's PreviewColorIndex and PreviewDark and returns the pause before the next phase.
class LedSwatchTimeline {
 public:
  void Begin(AnimationFrame& frame, std::int32_t level);
  std::chrono::milliseconds Step(AnimationFrame& frame, std::int32_t level, std::uint8_t ledMode);

 private:
  std::int32_t lastSeenLevel_ = 0;
};

// The two timers and what they look at.
class StatusAnimations : public QObject {
 public:
  struct Inputs {
    std::function<bool()> waitingForPress;  // DriverRunning is 0
    std::function<int()> page;              // the page shown
    std::function<std::int32_t()> dpiLevel;
    std::function<std::uint8_t()> ledMode;  // the LED mode in the mouse
    std::function<void()> repaint;
  };
  // The program's: the driver's DriverRunning, the window's CurrentPage, the profile's DPI level,
  // the driver's DownloadedLedMode.
  static Inputs ProgramInputs(const Driver& driver, const UiState& window, std::function<void()> repaint);

  // frame is the window's, which the timers write and painting reads.
  StatusAnimations(Inputs inputs, AnimationFrame& frame, QObject* parent = nullptr);

  // Starts or stops each animation for what the device and the window now show; the window calls
  // it on every paint and page change. Nothing runs while held.
  void Follow();
  // Screenshots freeze the phases they set by hand.
  void Hold(bool held);

  bool Blinking() const { return blink_.isActive(); }
  bool Previewing() const { return swatch_.isActive(); }

  // One flip or one swatch phase, as the timers run them (tests call them without waiting).
  void FlipPrompt();
  void StepSwatch();

 private:
  bool BlinkWanted() const;
  bool SwatchWanted() const;

  Inputs inputs_;
  AnimationFrame& frame_;
  QTimer blink_;
  QTimer swatch_;
  LedSwatchTimeline timeline_;
  bool held_ = false;
};

}  // namespace korvane
