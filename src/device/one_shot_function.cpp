/*
 * Tells whether a catalogue row can be played without a pause, and plays such a row on the
 * caller's thread.
 */
#include "device/one_shot_function.h"

#include "platform/virtual_keys.h"

namespace korvane {

bool IsOneShotFunction(const FunctionRow& row) {
  return row.action == HostAction::PressKey || (row.action == HostAction::KeyChord && row.keys.pauseMs <= 0);
}

// Every row other than PressKey is played as a chord, so callers check IsOneShotFunction first.
void InjectOneShotFunction(InputInjector& injector, const FunctionRow& row) {
  if (row.action == HostAction::PressKey) {
    injector.KeyEvent(row.keys.key, 0, 0);
    return;
  }
  const std::uint8_t scan = VirtualKeyToScanCode(row.keys.key);
  injector.KeyEvent(row.keys.modifier, 0, 0);
  injector.KeyEvent(row.keys.key, scan, 0);
  injector.KeyEvent(row.keys.key, scan, KeyEventKeyUp);
  injector.KeyEvent(row.keys.modifier, 0, KeyEventKeyUp);
}

}  // namespace korvane
