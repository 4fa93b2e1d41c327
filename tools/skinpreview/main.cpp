// skinpreview SKIN_DIRECTORY OUTPUT_DIRECTORY: composes every page of the skin in a few typical
// states, and the pop-ups over the main page, into PNG files for a look at the skin.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include "composer.h"
#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/layout_items.h"

using skinpreview::PreviewState;

namespace {

bool Save(const QDir& dir, const char* name, const QImage& image) {
  if (image.save(dir.filePath(name))) return true;
  std::fprintf(stderr, "skinpreview: cannot write %s\n", name);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: skinpreview SKIN_DIRECTORY OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path skin = argv[1];
  korvane::SetAppDirectory(skin.parent_path());
  korvane::SkinDirectory = skin;
  korvane::SkinLayout layout;
  if (!korvane::LoadSkinLayout(layout) || !korvane::CompleteSkinLayout(layout)) {
    std::fprintf(stderr, "skinpreview: %s is not a complete skin\n", argv[1]);
    return 1;
  }
  QDir out(QString::fromLocal8Bit(argv[2]));
  out.mkpath(".");
  bool ok = true;

  // Main page: profile 2, DPI level 2 current, level 4 off, wheel option 2, a function field hot,
  // and the prompt to press button 7 in its visible phase.
  PreviewState main;
  main.profileNumber = 2;
  main.dpiLevel = 1;
  main.dpiEnabled = {1, 1, 1, 0};
  main.wheelMode = 1;
  main.mainHot = korvane::ItemOfButton(3);
  main.driverRunning = false;
  main.promptButton = 7;
  main.buttonFunction[6] = 31;
  const QImage mainPage = skinpreview::ComposePage(layout, skin, main);
  ok = Save(out, "main.png", mainPage) && ok;
  // Three times larger, to check the edges where states are pasted together.
  ok = Save(out, "main_zoom.png", mainPage.copy(250, 180, 270, 110).scaled(810, 330)) && ok;

  // The same with apply pressed, a slider stop hovered and the prompt in its hidden phase.
  PreviewState pressed = main;
  pressed.mainHot = korvane::ApplyItem;
  pressed.held = true;
  pressed.blinkVisible = false;
  ok = Save(out, "main_pressed.png", skinpreview::ComposePage(layout, skin, pressed)) && ok;
  PreviewState stop = main;
  stop.mainHot = korvane::DpiStopItem(2, 0);  // level 3, 3200 DPI
  stop.driverRunning = true;
  ok = Save(out, "main_stop_hover.png", skinpreview::ComposePage(layout, skin, stop)) && ok;

  PreviewState macros;
  macros.page = 1;
  macros.pageHot = korvane::RecordItem;
  macros.pointerSpeed = 9;
  macros.repeatMode = true;
  macros.downLines = 3;
  macros.upLines = 3;
  ok = Save(out, "advanced.png", skinpreview::ComposePage(layout, skin, macros)) && ok;
  macros.recording = true;
  macros.pageHot = 255;
  macros.mainHot = korvane::MainTabItem;
  macros.macroMode = 1;
  ok = Save(out, "advanced_recording.png", skinpreview::ComposePage(layout, skin, macros)) && ok;

  PreviewState led;
  led.page = 2;
  led.ledMode = 2;
  led.pageHot = 1;
  led.previewIndex = 0;
  ok = Save(out, "color.png", skinpreview::ComposePage(layout, skin, led)) && ok;
  for (int index = 1; index <= 3; ++index) {
    led.previewIndex = index;
    led.pageHot = 255;
    ok =
        Save(out, qPrintable(QString("color_led%1.png").arg(index)), skinpreview::ComposePage(layout, skin, led)) && ok;
  }
  led.previewDark = true;
  led.pageHot = 4;
  ok = Save(out, "color_dark.png", skinpreview::ComposePage(layout, skin, led)) && ok;

  // The pop-up under button 3's field, row 8 hot with its second list beside it.
  QImage withMenu = skinpreview::ComposePage(layout, skin, main);
  {
    const korvane::LayoutItem& field = layout.MainLayout[19];
    const QImage menu = skinpreview::ComposeMenu(layout, skin, 8, false);
    const QImage sub = skinpreview::ComposeSubMenu(layout, skin, 8, 2);
    const int rowHeight = (menu.height() - 1) / 10;
    QPainter p(&withMenu);
    const QPoint at(field.x, field.y + field.height);
    p.drawImage(at, menu);
    p.drawImage(at + QPoint(menu.width(), 2 * rowHeight), sub);
  }
  ok = Save(out, "main_menu.png", withMenu) && ok;
  ok = Save(out, "menu_pressed.png", skinpreview::ComposeMenu(layout, skin, 2, true)) && ok;
  ok = Save(out, "warning.png", skinpreview::ComposeWarning(layout, skin, 1)) && ok;
  return ok ? 0 : 1;
}
