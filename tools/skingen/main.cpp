// skingen OUTPUT_DIRECTORY: writes the shipped skin (INI files and pictures) into the folder, and
// the English skin (the same pictures, English texts) into its "en" folder.
// Runs at build time on Qt's offscreen platform.
#include <cstdio>
#include <string>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "app_icon_picture.h"
#include "ini_output.h"
#include "pages.h"
#include "popups.h"
#include "skin/skin_files.h"
#include "theme.h"

namespace {

// JPEG at high quality keeps the edges of item rectangles clean where states are pasted together.
constexpr int JpegQuality = 96;

QDir english;

// The pictures carry no words: both skins get the same file.
bool Save(const QDir& dir, const char* name, const QImage& image) {
  bool ok = true;
  for (const QDir& folder : {dir, english}) {
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (image.save(path, nullptr, JpegQuality)) continue;
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: skingen OUTPUT_DIRECTORY\n");
    return 2;
  }
  using skingen::Page;
  using skingen::State;
  using namespace korvane;
  QDir dir(QString::fromLocal8Bit(argv[1]));
  english = QDir(dir.filePath(EnglishSkinFolder));
  if (!dir.mkpath(".") || !english.mkpath(".")) {
    std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(english.path()));
    return 1;
  }

  bool ok = skingen::WriteSkinInis(dir.path(), Language::Chinese);
  ok = skingen::WriteSkinInis(english.path(), Language::English) && ok;
  const State states[3] = {State::Normal, State::Over, State::Down};
  const Page pages[3] = {Page::Main, Page::Advanced, Page::Color};
  for (int page = 0; page < 3; ++page) {
    const PagePictures& files = PagePictureFiles[page];
    const char* names[3] = {files.normal, files.over, files.down};
    for (int s = 0; s < 3; ++s) ok = Save(dir, names[s], skingen::PagePicture(pages[page], states[s])) && ok;
  }
  ok = Save(dir, LedBluePicture, skingen::LedSwatchPicture(skingen::colour::Led[0])) && ok;
  ok = Save(dir, LedDarkPicture, skingen::LedDarkPicture()) && ok;
  ok = Save(dir, DpiKnobPicture, skingen::DpiKnobPicture()) && ok;
  ok = Save(dir, MainMaskPicture, skingen::MainMaskPicture()) && ok;

  const char* menu[3] = {MenuPictureFiles.normal, MenuPictureFiles.over, MenuPictureFiles.down};
  const char* subMenu[3] = {SubMenuPictureFiles.normal, SubMenuPictureFiles.over, SubMenuPictureFiles.down};
  for (int s = 0; s < 3; ++s) {
    ok = Save(dir, menu[s], skingen::MenuPicture(states[s])) && ok;
    ok = Save(dir, subMenu[s], skingen::SubMenuPicture(states[s])) && ok;
  }
  ok = Save(dir, MenuMaskPicture, skingen::MenuMaskPicture()) && ok;
  ok = Save(dir, SubMenuMaskPicture, skingen::SubMenuMaskPicture()) && ok;

  ok = Save(dir, WarningNormalPicture, skingen::WarningPicture(State::Normal)) && ok;
  ok = Save(dir, WarningOverPicture, skingen::WarningPicture(State::Over)) && ok;
  ok = Save(dir, WarningMaskPicture, skingen::WarningMaskPicture()) && ok;
  for (int size : AppIconSizes) {
    const std::string name = AppIconPicturePrefix + std::to_string(size) + ".png";
    ok = Save(dir, name.c_str(), skingen::AppIconPicture(size)) && ok;
  }
  if (!ok) std::fprintf(stderr, "skingen: the skin in %s is incomplete\n", argv[1]);
  return ok ? 0 : 1;
}
