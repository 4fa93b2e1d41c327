// The program's icon: the window's icon, the tray's, and what a minimised window shows.
#pragma once

#include <QIcon>

namespace korvane {

// The brand mark, a light-blue double chevron, on a dark rounded square; drawn at the usual icon
// sizes the first time it is asked for. Window thread.
const QIcon& AppIcon();

}  // namespace korvane
