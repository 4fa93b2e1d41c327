// Painting against the shipped skin: the skin read as start-up reads it into a fresh window state, a typical profile,
// and a way to tell which picture an item of the composed picture was copied from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "device/driver.h"
#include "executor/process_state.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/skin_files.h"
#include "skin/window_shape.h"
#include "ui/function_menu.h"
#include "ui/picture_cache.h"
#include "ui/window_painting.h"
#include "ui/window_state.h"

namespace korvane {

inline QRect Rect(const LayoutItem& item) { return QRect(item.x, item.y, item.width, item.height); }

inline QImage SkinPicture(const char* name) {
  return QImage(QString::fromStdString((SkinDirectory / name).string())).convertToFormat(QImage::Format_RGB32);
}

// A named candidate look of an item.
using Look = std::pair<std::string, QImage>;

// Which candidate the composed picture shows inside the item: the one matching the most of the
// pixels where the candidates differ from each other (texts drawn over the item touch a few of
// them), "mixed" when none matches four fifths of them.
inline std::string LookOf(const QImage& composed, const LayoutItem& item, const std::vector<Look>& candidates) {
  const QRect r = Rect(item).intersected(composed.rect());
  std::vector<int> matches(candidates.size(), 0);
  int telling = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      bool differ = true;
      for (std::size_t a = 0; a < candidates.size() && differ; ++a)
        for (std::size_t b = a + 1; b < candidates.size() && differ; ++b)
          differ = candidates[a].second.pixel(x, y) != candidates[b].second.pixel(x, y);
      if (!differ) continue;
      ++telling;
      for (std::size_t c = 0; c < candidates.size(); ++c)
        if (composed.pixel(x, y) == candidates[c].second.pixel(x, y)) ++matches[c];
    }
  if (telling < 10) return "indistinct";
  const auto best = std::max_element(matches.begin(), matches.end()) - matches.begin();
  return matches[static_cast<std::size_t>(best)] * 5 >= telling * 4 ? candidates[static_cast<std::size_t>(best)].first
                                                                     : "mixed";
}

class PaintingTest : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
    ASSERT_TRUE(LoadSkinLayout(state_.skin));
    ASSERT_TRUE(CompleteSkinLayout(state_.skin));
    state_.shape = ShapeMainWindow(state_.skin, QSize(800, 520));
    TypicalProfile();
  }

  void TearDown() override { ResetProcessState(); }

  // The factory profile 1, shown as profile 1 with the driver running.
  void TypicalProfile() {
    Profile& p = CurrentProfile;
    for (int b = 1; b <= ButtonCount; ++b) p.ButtonFunction[b] = DefaultButtonFunction[b];
    p.DpiLevel = 0;
    for (int k = 0; k < DpiLevelCount; ++k) {
      p.DpiStep[k] = DefaultDpiStep[k];
      p.DpiStepItem[k] = DpiStepItemFor(k, DefaultDpiStep[k]);
      p.DpiEnabled[k] = 1;
      driver_.DownloadedDpiStep[k] = DefaultDpiStep[k];
    }
    p.WheelMode = 0;
    p.LedMode = 0;
    p.PointerSpeed = 10;
    CurrentProfileNumber = 1;
  }

  QImage Compose() { return ComposePicture(driver_, state_, pictures_, CurrentPaintTexts(driver_, state_)); }

  // The normal, over and down pictures of the page shown.
  std::vector<Look> PageLooks() const {
    const PagePictures& files = PagePictureFiles[static_cast<std::size_t>(state_.ui.CurrentPage.get())];
    return {{"normal", SkinPicture(files.normal)}, {"over", SkinPicture(files.over)}, {"down", SkinPicture(files.down)}};
  }

  std::string LookOfItem(const LayoutItem& item) { return LookOf(Compose(), item, PageLooks()); }

  // A fresh window's state for every test.
  WindowState state_;
  PictureCache pictures_;
};

}  // namespace korvane
