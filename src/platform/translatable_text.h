// The texts the program shows are written in Chinese, the language it is made in; an English
// desktop sees them through Qt's translation system. Where such a text is defined outside the
// window side, KORVANE_TEXT marks it for lupdate, which collects every mark into the English
// catalogue (translations/korvane_en.ts); the window translates the text where it shows it, with
// QCoreApplication::translate(TextContext, text). The mark itself leaves the text as it is, so
// everything below the window keeps working on the Chinese text.
#pragma once

#define KORVANE_TEXT(context, text) text

namespace korvane {

inline constexpr char TextContext[] = "korvane";

}  // namespace korvane
