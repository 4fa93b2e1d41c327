// The program's icon: the window's icon, the tray's, and what a minimised window shows.
#pragma once

#include <QIcon>

namespace korvane {

// The brand mark, a light-blue double chevron, on a dark rounded square, as the skin generator
// draws it at every size of AppIconSizes; read from SkinDirectory the first time it is asked for
// (a missing size is logged). Window thread.
const QIcon& AppIcon();

}  // namespace korvane
