// The full-window pictures of the three pages, the LED swatch variants and the DPI knob.
#pragma once

#include <QImage>

#include "theme.h"

namespace skingen {

enum class Page { Main, Advanced, Color };

// The page with every item in state `s`. On the colour page the LED swatch shows `led`
// (pink, red and purple in the normal, over and down pictures; blue and dark on their own).
QImage PagePicture(Page page, State s);
QImage LedSwatchPicture(const QColor& led);  // the colour page, normal, swatch in `led`
QImage LedDarkPicture();                     // the colour page, normal, LED switched off

// The DPI slider's knob, as large as one stop, over the track it sits on.
QImage DpiKnobPicture();

// Black inside, white outside: the rounded window.
QImage MainMaskPicture();

}  // namespace skingen
