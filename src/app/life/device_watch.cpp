/*
 * Ties the HID bus's change descriptor to the window's event loop: when it becomes readable, the
 * pending changes go to the driver before afterChanges runs.
 */
#include "app/life/device_watch.h"

#include <QSocketNotifier>

#include "device/device_discovery.h"

namespace korvane {

void WatchDeviceChanges(CQOV_GMouseDlg& window, std::function<void()> afterChanges) {
  HidBus* bus = window.driver.HidSystem.load();
  if (!bus) return;
  const int descriptor = bus->ChangeDescriptor();
  if (descriptor < 0) return;
  // The window is both the notifier's parent and the connection's context, so watching ends with
  // it.
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &window);
  // The bus and the driver outlive the window: the program's main owns them.
  QObject::connect(notifier, &QSocketNotifier::activated, &window,
                   [bus, &driver = window.driver, afterChanges = std::move(afterChanges)] {
                     for (const HidChange& change : bus->TakeChanges()) driver.OnDeviceChange(change);
                     if (afterChanges) afterChanges();
                   });
}

}  // namespace korvane
