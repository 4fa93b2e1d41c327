#include "app/life/program_language.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRawFont>
#include <QTranslator>

#include "platform/log.h"
#include "profile/app_paths.h"
#include "skin/skin_files.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

// Characters of the Chinese skin's texts and of the status line: a font that has these has the
// rest of the common characters the skin uses.
constexpr char ChineseProbe[] = "驱动运行中配置完成请点击鼠标第键保存应用按键设置宏灯光导入出恢复默认";

// The English catalogue, compiled from translations/korvane_en.ts into the program's resources.
constexpr char EnglishCatalogue[] = ":/i18n/korvane_en.qm";

// Installs a translator for the rest of the process; `load` fills it, and a catalogue that cannot
// be loaded is logged with `object`, the file it should have come from.
template <typename Load>
void InstallTranslator(Load load, const QString& object) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (load(*translator)) {
    QCoreApplication::installTranslator(translator);
    return;
  }
  LogFailure(Fault::System, "cannot load the translation", object.toStdString());
  delete translator;
}

// Qt's own texts in Chinese: the desktop's Chinese when it has one, else Simplified Chinese.
QLocale ChineseLocale() {
  const QLocale system = QLocale::system();
  return system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
}

}  // namespace

bool FontCoversText(const QFont& font, const QString& text) {
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  for (const char32_t c : text.toStdU32String())
    if (!raw.supportsCharacter(c)) return false;
  return true;
}

Language SetUpLanguage(Environment environment, const QFont& font) {
  Language language = ChooseLanguage(environment);
  if (language == Language::Chinese && !FontCoversText(font, QString::fromUtf8(ChineseProbe))) {
    LogInfo("no installed font has the Chinese skin's characters (install fonts-wqy-microhei): using the English skin");
    language = Language::English;
  }
  if (language == Language::English) {
    SkinDirectory /= EnglishSkinFolder;
    InstallTranslator([](QTranslator& t) { return t.load(EnglishCatalogue); }, EnglishCatalogue);
  } else {
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    InstallTranslator([&](QTranslator& t) { return t.load(ChineseLocale(), "qtbase", "_", directory); },
                      directory + "/qtbase_" + ChineseLocale().name() + ".qm");
  }
  return language;
}

Language SetUpLanguage() {
  return SetUpLanguage([](const char* name) -> const char* { return std::getenv(name); }, WindowFont());
}

}  // namespace korvane
