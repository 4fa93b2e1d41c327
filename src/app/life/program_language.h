// The language the process shows itself in, set once after the QApplication is made and before
// the main window reads its skin. Chinese: the skin in skins/ and the program's own texts as
// written, with Qt's own dialogs (file choosers, message box buttons) in Chinese from Qt's shipped
// catalogues. English: the skin in skins/en/ and the English catalogue built from
// translations/korvane_en.ts.
#pragma once

#include <QFont>
#include <QString>

#include "platform/language.h"

namespace korvane {

// Whether `font`, as the font system resolves it, has a glyph for every character of `text`.
bool FontCoversText(const QFont& font, const QString& text);

// Chooses the language (ChooseLanguage over `environment`); Chinese falls back to English, with
// one log line, when `font` cannot draw the Chinese skin's texts (no CJK font is installed). Then
// points SkinDirectory at the language's skin and installs the translators. Returns the language.
Language SetUpLanguage(Environment environment, const QFont& font);

// The same for the program: the process environment and the window's font.
Language SetUpLanguage();

}  // namespace korvane
