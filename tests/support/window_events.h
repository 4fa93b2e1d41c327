// The window thread's pending events, run by a test while it waits for them to have an effect.
#pragma once

#include <QApplication>

namespace korvane {

inline void RunWindowEvents() { QApplication::processEvents(QEventLoop::AllEvents, 10); }

}  // namespace korvane
