// Paint time: one full paint of each page (compose the picture, copy it to the window) with the
// pictures kept decoded between paints, and with every picture decoded again for every paint.
// A hover is simulated between paints (the hot item moves), as pointer moves repaint.
//   paint_bench [PAINTS]     (1000 paints of each kind by default)
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench_setup.h"
#include "device/driver.h"
#include "profile/profile.h"
#include "skin/layout.h"
#include "skin/window_shape.h"
#include "ui/window_painting.h"
#include "ui/window_state.h"

using namespace korvane;

namespace {

void TypicalProfile() {
  Profile& p = CurrentProfile;
  for (int b = 1; b <= ButtonCount; ++b) p.ButtonFunction[b] = DefaultButtonFunction[b];
  for (int k = 0; k < DpiLevelCount; ++k) {
    p.DpiStep[k] = DefaultDpiStep[k];
    p.DpiStepItem[k] = DpiStepItemFor(k, DefaultDpiStep[k]);
    p.DpiEnabled[k] = 1;
  }
  p.PointerSpeed = 10;
  CurrentProfileNumber = 1;
}

std::vector<double> Paints(const Driver& driver, const SkinLayout& skin, const WindowShape& shape, int page,
                           PictureCache::Keep keep, int count) {
  PictureCache pictures(keep);
  WindowState state;
  state.skin = skin;
  state.shape = shape;
  state.ui.CurrentPage = page;
  QImage window(shape.MaskWidth, shape.MaskHeight, QImage::Format_RGB32);
  QPainter screen(&window);
  ComposeWindow(driver, state, screen, window.size(), false, pictures);  // the first paint of a page decodes
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    state.ui.MainHotItem = i % 2 ? 17 + i % 7 : NoItem;
    const auto start = std::chrono::steady_clock::now();
    ComposeWindow(driver, state, screen, window.size(), false, pictures);
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
  SkinLayout skin;
  if (!LoadSkinLayout(skin) || !CompleteSkinLayout(skin)) return 1;
  const WindowShape shape = ShapeMainWindow(skin, QSize(800, 520));
  TypicalProfile();
  Driver driver;

  const char* names[] = {"main", "macros", "LED"};
  std::printf("%d paints of %d x %d, milliseconds per paint\n", count, shape.MaskWidth, shape.MaskHeight);
  std::printf("%-8s %-24s %8s %8s %8s\n", "page", "pictures", "p50", "p90", "max");
  for (int page = 0; page < 3; ++page) {
    for (auto [keep, label] : {std::pair{PictureCache::Keep::BetweenPaints, "kept between paints"},
                               std::pair{PictureCache::Keep::ThisPaintOnly, "decoded every paint"}}) {
      const std::vector<double> t = Paints(driver, skin, shape, page, keep, count);
      std::printf("%-8s %-24s %8.3f %8.3f %8.3f\n", names[page], label, Percentile(t, 50), Percentile(t, 90),
                  Percentile(t, 100));
    }
  }
  return 0;
}
