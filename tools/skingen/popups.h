// The pictures of the two function pop-ups and of the left-click warning.
#pragma once

#include <QImage>

#include "theme.h"

namespace skingen {

// Every row in state `s`; the program copies one row's strip for the hot row.
QImage MenuPicture(State s);         // ten rows, 7..10 open a second list
QImage SubMenuPicture(State s);      // twelve rows
QImage MenuMaskPicture();            // only its size counts: row width x 10 rows
QImage SubMenuMaskPicture();         // row width x 12 rows

QImage WarningPicture(State s);      // Normal: the dialog; Over: its two buttons lit
QImage WarningMaskPicture();         // black inside, white outside

}  // namespace skingen
