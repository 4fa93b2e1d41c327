#include "app/life/device_watch.h"

#include <QSocketNotifier>

#include "device/device_state.h"
#include "device/device_discovery.h"

namespace korvane {

void WatchDeviceChanges(QWidget& window, std::function<void()> afterChanges) {
  HidBus* bus = HidSystem.load();
  if (!bus) return;
  const int descriptor = bus->ChangeDescriptor();
  if (descriptor < 0) return;
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &window);
  // The bus outlives the window: the program's main owns it.
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [bus, afterChanges = std::move(afterChanges)] {
    for (const HidChange& change : bus->TakeChanges()) OnDeviceChange(change);
    if (afterChanges) afterChanges();
  });
}

}  // namespace korvane
