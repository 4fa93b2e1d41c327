/*
 * Builds the text of the skin's four INI files as lists of lines and writes each list out in one
 * go. Every file starts with a table of item rectangles and texts; the main one adds the function
 * names, the advance one the places of the edit boxes and lists. For English the texts are
 * translated and measured on the way, so a field's width can differ between the languages. All
 * lists are complete before the first file is opened.
 */
#include "ini_output.h"

#include <cstdio>

#include <QFile>
#include <QFontMetrics>
#include <QStringList>

#include "english_texts.h"
#include "profile/function_catalogue.h"
#include "skin/layout.h"
#include "skin_layout.h"

namespace skingen {
namespace {

// A [BUTTONPOS] value: "key,x,y,width,height,text,0"; the first and the last field are not read.
QString ItemValue(int key, const QRect& r, const QString& text) {
  // The text goes in last, so a "%1" inside it is not taken for a marker by a later arg(). Key 3
  // at (10, 20), 66 × 30, with "Save" gives "3,10,20,66,30,Save,0".
  return QString("%1,%2,%3,%4,%5,%6,0").arg(key).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(text);
}

void Section(QStringList& lines, const char* name) {
  if (!lines.isEmpty()) lines << "";
  lines << QString("[%1]").arg(name);
}

// The item's rectangle and text in `language`. An English title is as wide as its text; any other
// English text that would not fit its field is reported, so that it gets shortened.
void ItemIn(Language language, const SkinItem& item, QRect& rect, QString& text) {
  rect = item.rect;
  text = item.text;
  if (language == Language::Chinese) return;
  text = EnglishText(item.text);
  const QFontMetrics metrics(WindowTextFont());
  const int width = metrics.horizontalAdvance(text);
  if (text.contains(','))
    std::fprintf(stderr, "skingen: \"%s\" has a comma, which splits its INI value\n", qPrintable(text));
  // The left edge stays and only the width follows the text, with 4 pixels to spare. A text too
  // wide for a fixed field is written all the same; the message on stderr is the only sign.
  if (item.hugsText)
    rect.setWidth(width + 4);
  else if (width > rect.width())
    std::fprintf(stderr, "skingen: \"%s\" is %d pixels wide, its field %d\n", qPrintable(text), width, rect.width());
}

void Items(QStringList& lines, const SkinTable& table, Language language) {
  Section(lines, "BUTTONPOS");
  // Counts through the keys rather than the items, so a key without an item still gets its line,
  // such as "7=7,0,0,0,0,,0". If two items share a number, the later one wins.
  for (int key = 0; key < table.count; ++key) {
    QRect rect;
    QString text;
    for (const SkinItem& item : table.items)
      if (item.number == key) ItemIn(language, item, rect, text);
    if (rect.isNull()) rect = QRect(0, 0, 0, 0);
    lines << QString("%1=%2").arg(key).arg(ItemValue(key, rect, text));
  }
}

bool Write(const QString& path, const QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = (lines.join("\r\n") + "\r\n").toUtf8();
  // A short write or a failed flush counts as failure, so a full disk does not pass for success.
  return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

bool WriteSkinInis(const QString& directory, Language language) {
  // [FUN_STRING] k names function code k, from 1.
  static_assert(korvane::Functions.size() == korvane::FunctionTextCount);
  QStringList main;
  Items(main, MainItems(), language);
  Section(main, "FUN_STRING");
  for (const korvane::FunctionRow& f : korvane::Functions) {
    // Code 0 gets no line, since the section's keys start at 1.
    if (f.code == 0) continue;
    const std::string_view name = language == Language::Chinese ? f.chinese : f.english;
    main << QString("%1=%2").arg(f.code).arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }

  QStringList color;
  Items(color, ColorItems(), language);

  QStringList advance;
  Items(advance, AdvanceItems(), language);
  const ControlBoxes& c = MacroControls();
  Section(advance, "EDIT");
  advance << "3=" + ItemValue(3, c.repeatCountEdit, "") << "4=" + ItemValue(4, c.macroNameEdit, "");
  Section(advance, "MACRODISPLAY");
  advance << "1=" + ItemValue(1, c.macroList, "") << "2=" + ItemValue(2, c.eventList, "");

  QStringList warning;
  Items(warning, WarningItems(), language);

  const QString d = directory + "/";
  // Stops at the first file that fails; those written before it stay on disk. The directory has to
  // exist, as opening a file does not create it.
  return Write(d + MainItems().file, main) && Write(d + ColorItems().file, color) &&
         Write(d + AdvanceItems().file, advance) && Write(d + WarningItems().file, warning);
}

}  // namespace skingen
