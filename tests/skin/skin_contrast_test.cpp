// Every text of both skins reads at a contrast of at least 4.5:1 (WCAG 2, level AA) against the
// pictures it is written on, in every state in which the window writes it: the program's white,
// yellow and red over the normal, over and down pictures of its item, and the DPI values that the
// skin draws into its own pictures.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFontMetrics>

#include "profile/function_catalogue.h"
#include "skin/layout_items.h"
#include "skin_text_fixture.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

constexpr double MinimumContrast = 4.5;

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb c) { return 0.2126 * Channel(qRed(c)) + 0.7152 * Channel(qGreen(c)) + 0.0722 * Channel(qBlue(c)); }

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lightest pixel of `box` in `picture`: the background that light text reads worst on.
QRgb LightestPixel(const QImage& picture, const QRect& box) {
  QRgb lightest = qRgb(0, 0, 0);
  const QRect inside = box.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (Luminance(picture.pixel(x, y)) > Luminance(lightest)) lightest = picture.pixel(x, y);
  return lightest;
}

// A text as the window writes it: its box in the picture and its colour, and the pictures that
// can lie under it.
struct Writing {
  std::string what;
  QRect box;
  QColor colour;
  std::vector<const char*> pictures;
};

class SkinContrastTest : public ShippedSkinTest {
 protected:
  QFontMetrics metrics_{WindowFont()};

  QRect Centred(const QRect& field, const QString& text) const {
    const int w = metrics_.horizontalAdvance(text), h = metrics_.height();
    return QRect(field.x() + (field.width() - w) / 2, field.y() + (field.height() - h) / 2, w, h);
  }

  // Item texts centred in their items.
  template <std::size_t N>
  void AddItems(std::vector<Writing>& out, const std::array<LayoutItem, N>& layout, int first, int last,
                const std::string& page, QColor colour, std::vector<const char*> pictures) const {
    for (int i = first; i <= last; ++i) {
      const LayoutItem& item = layout[static_cast<std::size_t>(i)];
      if (item.text.empty()) continue;
      out.push_back({page + " item " + std::to_string(i), Centred(Rect(item), QString::fromStdString(item.text)), colour,
                     pictures});
    }
  }

  std::vector<Writing> Writings() const {
    std::vector<Writing> out;
    const auto& main = PagePictureFiles[0];
    const auto& advanced = PagePictureFiles[1];
    const auto& color = PagePictureFiles[2];
    // The header: white in every state on every page (the status line yellow).
    for (const PagePictures& page : PagePictureFiles) {
      AddItems(out, skin_.MainLayout, 0, 0, page.normal, TextColour, {page.normal, page.over, page.down});
      AddItems(out, skin_.MainLayout, 1, 1, page.normal, StatusLineColour, {page.normal, page.over, page.down});
      AddItems(out, skin_.MainLayout, 2, 16, page.normal, TextColour, {page.normal, page.over, page.down});
    }
    // The main page's texts (white, in every state of their item).
    AddItems(out, skin_.MainLayout, 24, 36, "main", TextColour, {main.normal, main.over, main.down});
    // Function names, 5 pixels from the field's left: white, red while hot. The widest name counts.
    int widest = 0;
    for (int k = 1; k < FirstMacroFunction; ++k)
      widest = std::max(widest, metrics_.horizontalAdvance(QString::fromStdString(skin_.FunctionTexts[k])));
    for (int b = FirstButtonItem; b <= LastButtonItem; ++b) {
      const LayoutItem& item = skin_.MainLayout[b];
      const QRect box(item.x + 5, item.y + (item.height - metrics_.height()) / 2, widest, metrics_.height());
      out.push_back({"function field " + std::to_string(b), box, TextColour, {main.normal}});
      out.push_back({"hot function field " + std::to_string(b), box, HotTextColour, {main.over, main.down}});
    }
    // The macro page: white, red while hot; the colour page: white.
    AddItems(out, skin_.AdvanceLayout, 0, AdvanceItemCount - 1, "macro", TextColour, {advanced.normal, advanced.down});
    AddItems(out, skin_.AdvanceLayout, 0, 11, "hot macro", HotTextColour, {advanced.over, advanced.down});
    AddItems(out, skin_.ColorLayout, 0, 10, "colour", TextColour, {color.normal, color.over, color.down});
    // The warning: red on the dialog and on its lit buttons.
    AddItems(out, skin_.WarningLayout, 0, 2, "warning", HotTextColour, {WarningNormalPicture});
    AddItems(out, skin_.WarningLayout, 0, 1, "lit warning", HotTextColour, {WarningOverPicture});
    return out;
  }

  // The rows of a pop-up list: white, red on the hot row (over, or down while held).
  void ExpectListReadable(const PagePictures& files, const char* mask, int maskRows, const std::vector<QString>& texts) {
    const QImage m = SkinPicture(mask);
    ASSERT_FALSE(m.isNull()) << mask;
    const QSize row(m.width(), m.height() / maskRows);
    for (std::size_t r = 0; r < texts.size(); ++r) {
      const QRect box = Centred(QRect(0, static_cast<int>(r) * row.height(), row.width(), row.height()), texts[r]);
      ExpectReadable({"row " + std::to_string(r + 1) + " of " + files.normal, box, TextColour, {files.normal}});
      ExpectReadable({"hot row " + std::to_string(r + 1) + " of " + files.normal, box, HotTextColour,
                      {files.over, files.down}});
    }
  }

  void ExpectReadable(const Writing& w) {
    for (const char* name : w.pictures) {
      const QRgb background = LightestPixel(SkinPicture(name), w.box);
      EXPECT_GE(Contrast(w.colour.rgb(), background), MinimumContrast)
          << w.what << " on " << name << ": " << w.colour.name().toStdString() << " over "
          << QColor(background).name().toStdString();
    }
  }
};

TEST_P(SkinContrastTest, WindowTextsAreReadableInEveryState) {
  for (const Writing& w : Writings()) ExpectReadable(w);
}

TEST_P(SkinContrastTest, PopUpRowsAreReadable) {
  std::vector<QString> first;
  for (int r = 1; r <= MenuRowCount; ++r) first.push_back(QString::fromStdString(skin_.FunctionTexts[r]));
  ExpectListReadable(MenuPictureFiles, MenuMaskPicture, MenuRowCount, first);
  for (const FunctionCategory& category : FunctionCategories) {
    if (category.rows == MacroRows) continue;  // the macros' own names
    std::vector<QString> second;
    for (int a = 1; a <= category.rows; ++a)
      second.push_back(QString::fromStdString(skin_.FunctionTexts[category.codeBase + a]));
    ExpectListReadable(SubMenuPictureFiles, SubMenuMaskPicture, SubMenuMaskRowCount, second);
  }
}

// The DPI values under the sliders are drawn into the pictures: their ink (the lightest pixel of
// the scale) against the card behind them (its darkest pixel).
TEST_P(SkinContrastTest, DpiScaleIsReadable) {
  for (const char* name : {PagePictureFiles[0].normal, PagePictureFiles[0].over, PagePictureFiles[0].down}) {
    const QImage picture = SkinPicture(name);
    for (int level = 0; level < DpiLevelCount; ++level) {
      const QRect scale = Rect(skin_.MainLayout[37 + level]);
      QRgb darkest = qRgb(255, 255, 255);
      for (int y = scale.top(); y <= scale.bottom(); ++y)
        for (int x = scale.left(); x <= scale.right(); ++x)
          if (Luminance(picture.pixel(x, y)) < Luminance(darkest)) darkest = picture.pixel(x, y);
      EXPECT_GE(Contrast(LightestPixel(picture, scale), darkest), MinimumContrast) << name << " level " << level + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, SkinContrastTest, testing::Values(std::string(), std::string(EnglishSkinFolder)),
                         SkinName);

}  // namespace
}  // namespace korvane
