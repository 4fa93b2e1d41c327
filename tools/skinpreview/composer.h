// Pages of the skin in chosen states, composed by the window's own painting (ui/window_painting.h)
// from a loaded skin (layout, read by LoadSkinLayout and CompleteSkinLayout), with what the window's
// shape cuts away shown as a light backdrop; and the pop-ups as their own painting draws them.
#pragma once

#include <array>
#include <filesystem>

#include <QImage>
#include <QString>

#include "skin/layout.h"

namespace skinpreview {

struct PreviewState {
  int page = 0;           // 0 main, 1 macros, 2 LED
  int mainHot = 255;      // MainLayout item under the pointer (0..16 off the main page)
  int pageHot = 255;      // ColorLayout or AdvanceLayout item under the pointer
  bool held = false;      // the hot items are pressed
  int profileNumber = 1;
  int dpiLevel = 0;
  std::array<int, 4> dpiStep{1, 2, 4, 0};
  std::array<int, 4> dpiEnabled{1, 1, 1, 1};
  int wheelMode = 0;
  bool driverRunning = true;
  int promptButton = 1;
  bool blinkVisible = true;
  int ledMode = 0;
  int previewIndex = 1;   // LED swatch colour 0..3
  bool previewDark = false;
  bool recording = false;
  int pointerSpeed = 10;
  int macroMode = 0;
  bool repeatMode = false;
  int downLines = 0, upLines = 0;
  std::array<int, 8> buttonFunction{0, 1, 2, 3, 5, 4, 6, 19};
};

QImage ComposePage(const korvane::SkinLayout& layout, const std::filesystem::path& skin, const PreviewState& state);

// The function pop-up with row `hotRow` (1..10, 255 none) hot, and the second list of a category
// row (7..10).
QImage ComposeMenu(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int hotRow, bool held);
QImage ComposeSubMenu(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int category, int hotRow);
QImage ComposeWarning(const korvane::SkinLayout& layout, const std::filesystem::path& skin, int hotButton);

}  // namespace skinpreview
