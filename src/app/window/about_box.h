// The About box: caption "About Korvane", the text "Korvane Version <the program's version>" and an
// OK button that closes it; modal over the main window, 235 × 55 dialog units of its font.
//
// Dialog units follow the font, as a dialog template's do: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height. Places in units:
//   text "Korvane Version 0.1.0"     10, 10 .. 170, 18
//   OK (the default button)        178, 7, 50 × 14
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/translatable_text.h"

namespace korvane {

// The window's menu item that opens the box, and its command number.
inline constexpr char AboutItemText[] = KORVANE_TEXT("korvane", "关于 Korvane(&A)...");
inline constexpr int AboutCommand = 16;

inline constexpr char AboutCaption[] = KORVANE_TEXT("korvane", "关于 Korvane");
// "Korvane Version %1", with the version the program was built as.
inline constexpr char AboutText[] = KORVANE_TEXT("korvane", "Korvane 版本 %1");
inline constexpr char ProgramVersion[] = KORVANE_VERSION;

// The box's two texts in the program's language.
QString AboutCaptionText();
QString AboutVersionText();
inline constexpr QSize AboutBoxUnits(235, 55);

// A rectangle in dialog units of font, in pixels.
QRect DialogUnitsToPixels(const QRect& units, const QFont& font);

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* owner);
};

// Shows the box modally over owner; returns when it is closed.
void ShowAboutBox(QWidget* owner);

}  // namespace korvane
