#include "ui/status_animations.h"

#include "device/driver.h"
#include "ui/ui_state.h"
#include "profile/led_modes.h"
#include "profile/profile_state.h"

namespace korvane {

namespace {

constexpr std::int32_t LastColor = 3;
constexpr std::chrono::milliseconds FastPhase{800};
constexpr std::chrono::milliseconds SlowPhase{1200};
constexpr std::chrono::milliseconds LevelChangeHold{2000};

}  // namespace

void LedSwatchTimeline::Begin(AnimationFrame& frame, std::int32_t level) {
  frame.PreviewColorIndex = level;
  lastSeenLevel_ = level;
}

std::chrono::milliseconds LedSwatchTimeline::Step(AnimationFrame& frame, std::int32_t level, std::uint8_t ledMode) {
  const std::chrono::milliseconds phase = ledMode == LedFastCycleMode ? FastPhase : SlowPhase;
  if (ledMode == LedDarkMode) {
    frame.PreviewDark = 1;
    frame.PreviewColorIndex = level;
  } else if (ledMode == LedSteadyMode) {
    frame.PreviewDark = 0;
    frame.PreviewColorIndex = level;
  } else if (level != lastSeenLevel_) {
    frame.PreviewColorIndex = level;
    frame.PreviewDark = 0;
    lastSeenLevel_ = level;
    return LevelChangeHold + phase;
  } else if (frame.PreviewDark == 1) {
    frame.PreviewDark = 0;
  } else {
    frame.PreviewDark = 1;
    frame.PreviewColorIndex = frame.PreviewColorIndex == LastColor ? 0 : frame.PreviewColorIndex + 1;
  }
  return phase;
}

StatusAnimations::Inputs StatusAnimations::ProgramInputs(const Driver& driver, const UiState& window,
                                                         std::function<void()> repaint) {
  return {
      .waitingForPress = [&driver] { return driver.DriverRunning == 0; },
      .page = [&window] { return window.CurrentPage.get(); },
      .dpiLevel = [] { return CurrentProfile.DpiLevel.load(); },
      .ledMode = [&driver] { return driver.DownloadedLedMode.load(); },
      .repaint = std::move(repaint),
  };
}

StatusAnimations::StatusAnimations(Inputs inputs, AnimationFrame& frame, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), frame_(frame) {
  blink_.setInterval(BlinkFlipPause);
  swatch_.setSingleShot(true);
  connect(&blink_, &QTimer::timeout, this, &StatusAnimations::FlipPrompt);
  connect(&swatch_, &QTimer::timeout, this, &StatusAnimations::StepSwatch);
}

bool StatusAnimations::BlinkWanted() const { return inputs_.page() == MainPage && inputs_.waitingForPress(); }
bool StatusAnimations::SwatchWanted() const { return inputs_.page() == ColorPage; }

void StatusAnimations::Follow() {
  if (held_) return;
  if (BlinkWanted() != blink_.isActive()) {
    frame_.BlinkVisible = 1;
    if (blink_.isActive()) blink_.stop();
    else blink_.start();
  }
  if (SwatchWanted() != swatch_.isActive()) {
    if (swatch_.isActive()) {
      swatch_.stop();
    } else {
      timeline_.Begin(frame_, inputs_.dpiLevel());
      StepSwatch();
    }
  }
}

void StatusAnimations::Hold(bool held) {
  held_ = held;
  if (!held) return Follow();
  blink_.stop();
  swatch_.stop();
}

void StatusAnimations::FlipPrompt() {
  if (held_) return;
  if (!BlinkWanted()) {
    blink_.stop();
    frame_.BlinkVisible = 1;
  } else {
    frame_.BlinkVisible = frame_.BlinkVisible == 0 ? 1 : 0;
  }
  inputs_.repaint();
}

void StatusAnimations::StepSwatch() {
  if (held_) return;
  if (!SwatchWanted()) {
    swatch_.stop();
    return;
  }
  swatch_.start(timeline_.Step(frame_, inputs_.dpiLevel(), inputs_.ledMode()));
  inputs_.repaint();
}

}  // namespace korvane
