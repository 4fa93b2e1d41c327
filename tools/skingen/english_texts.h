// The English skin's words: every label of the Chinese skin in English (the function names are the
// function catalogue's english column). Same items, same pictures; only the texts (and the widths
// of the titles, which hug their text) differ. Each text is short enough for its field in the
// window's 10-point font.
#pragma once

#include <QFont>
#include <QString>

namespace skingen {

// The English text of a Chinese label of the skin; an empty text stays empty, and a text without a
// translation (digits, arrows) stays as it is.
QString EnglishText(const QString& chinese);

// The font the window writes its texts in (10 points at 96 dpi), to measure the English texts.
QFont WindowTextFont();

}  // namespace skingen
