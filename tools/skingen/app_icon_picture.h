// The program's icon: the header's chevron mark on a dark rounded square.
#pragma once

#include <QImage>

namespace skingen {

// The icon at size × size pixels, transparent around the square.
QImage AppIconPicture(int size);

}  // namespace skingen
