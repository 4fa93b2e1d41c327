// The English skin beside the Chinese one: the same pictures and items, only the words differ,
// every word is English and fits its field in the window's font.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QFontMetrics>

#include "profile/function_catalogue.h"
#include "skin/layout_items.h"
#include "skin_text_fixture.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

struct SkinTables {
  std::array<LayoutItem, MainItemCount> main;
  std::array<LayoutItem, ColorItemCount> color;
  std::array<LayoutItem, AdvanceItemCount> advance;
  std::array<LayoutItem, WarningItemCount> warning;
  std::array<LayoutItem, ControlCount> controls;
  std::array<std::string, FunctionTextCount> functions;
};

SkinTables Read(const std::string& folder) {
  SkinLayout skin;
  ReadShippedSkin(skin, folder);
  return {skin.MainLayout,    skin.ColorLayout,    skin.AdvanceLayout,
          skin.WarningLayout, skin.ControlLayouts, skin.FunctionTexts};
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Titles are text only and as wide as their text; every other item keeps its rectangle.
bool IsTitle(const std::string& table, int item) {
  if (table == "main") return item >= 24 && item <= 26;
  if (table == "colour") return item == 5 || item == 6;
  if (table == "macro") return item == 12 || item == 13 || item == 17 || item == 18;
  return false;
}

template <std::size_t N>
void ExpectSameItems(const std::array<LayoutItem, N>& zh, const std::array<LayoutItem, N>& en, const std::string& table) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::string what = table + " item " + std::to_string(i);
    EXPECT_EQ(en[i].x, zh[i].x) << what;
    EXPECT_EQ(en[i].y, zh[i].y) << what;
    EXPECT_EQ(en[i].height, zh[i].height) << what;
    if (!IsTitle(table, static_cast<int>(i))) {
      EXPECT_EQ(en[i].width, zh[i].width) << what;
    }
    EXPECT_EQ(en[i].text.empty(), zh[i].text.empty()) << what;
  }
}

// Printable ASCII, or one of the two arrows of the line counters.
bool IsEnglish(const std::string& text) {
  const QString t = QString::fromStdString(text);
  for (QChar c : t)
    if ((c.unicode() < 0x20 || c.unicode() > 0x7e) && c != QChar(0x2191) && c != QChar(0x2193)) return false;
  return true;
}

class EnglishSkinTest : public testing::Test {
 protected:
  void SetUp() override {
    zh_ = Read("");
    BindWindowHooks({.showMessageBox = [this](std::string_view text) { messages_.emplace_back(text); }});
    en_ = Read(EnglishSkinFolder);  // the English skin's pictures stay chosen for the tests
  }
  void TearDown() override { BindWindowHooks({}); }

  std::vector<std::string> messages_;

  SkinTables zh_, en_;
  QFontMetrics metrics_{WindowFont()};
};

TEST_F(EnglishSkinTest, SameItemsAndPicturesAsTheChineseSkin) {
  ExpectSameItems(zh_.main, en_.main, "main");
  ExpectSameItems(zh_.color, en_.color, "colour");
  ExpectSameItems(zh_.advance, en_.advance, "macro");
  ExpectSameItems(zh_.warning, en_.warning, "warning");
  ExpectSameItems(zh_.controls, en_.controls, "control");
  for (const PagePictures& page : PagePictureFiles)
    for (const char* name : {page.normal, page.over, page.down})
      EXPECT_EQ(FileBytes(ShippedSkin(EnglishSkinFolder) / name), FileBytes(ShippedSkin("") / name)) << name;
  for (const char* name : {LedBluePicture, LedDarkPicture, DpiKnobPicture, MainMaskPicture, MenuMaskPicture,
                           SubMenuMaskPicture, WarningNormalPicture, WarningOverPicture, WarningMaskPicture,
                           "config.ini"})
    EXPECT_EQ(FileBytes(ShippedSkin(EnglishSkinFolder) / name), FileBytes(ShippedSkin("") / name)) << name;
}

// The default macros are the same macros under English names: each macro line differs only in
// its first 40 groups (the name, 120 digits), and the English names are Latin.
TEST_F(EnglishSkinTest, TheDefaultMacrosAreTheSameMacrosUnderEnglishNames) {
  const std::string zh = FileBytes(ShippedSkin("") / "defMacro.dat");
  const std::string en = FileBytes(ShippedSkin(EnglishSkinFolder) / "defMacro.dat");
  ASSERT_EQ(en.size(), zh.size());
  constexpr std::size_t NameDigits = 120;
  int macros = 0;
  for (std::size_t start; (start = zh.find("\n" + std::to_string(macros) + "=")) != std::string::npos; ++macros) {
    start = zh.find('=', start) + 1;
    const std::size_t length = zh.find('\r', start) - start;
    ASSERT_EQ(length, 3192u) << "macro " << macros;
    EXPECT_NE(en.substr(start, NameDigits), zh.substr(start, NameDigits)) << "macro " << macros;
    EXPECT_EQ(en.substr(start + NameDigits, length - NameDigits), zh.substr(start + NameDigits, length - NameDigits))
        << "macro " << macros;
    // Each name's code units below 256: the high byte of every unit is 000.
    for (std::size_t g = 1; g < 40; g += 2) EXPECT_EQ(en.substr(start + 3 * g, 3), "000") << "macro " << macros;
  }
  EXPECT_EQ(macros, 5);
}

// A comma in a text would split its INI value: "加载ini错误！" and a text cut at the comma.
TEST_F(EnglishSkinTest, ReadsWithoutMessages) { EXPECT_TRUE(messages_.empty()) << messages_.front(); }

TEST_F(EnglishSkinTest, EveryTextIsEnglish) {
  auto english = [](const auto& layout, const std::string& table) {
    for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_TRUE(IsEnglish(layout[i].text)) << table << " " << i << ": " << layout[i].text;
  };
  english(en_.main, "main");
  english(en_.color, "colour");
  english(en_.advance, "macro");
  english(en_.warning, "warning");
  for (int k = 1; k < FunctionTextCount; ++k) {
    EXPECT_TRUE(IsEnglish(en_.functions[k])) << "function " << k << ": " << en_.functions[k];
    EXPECT_NE(en_.functions[k], zh_.functions[k]) << "function " << k;
  }
  EXPECT_EQ(en_.functions[LeftClickFunction], "Left click");
  EXPECT_EQ(en_.functions[6], "DPI cycle");
  EXPECT_EQ(en_.functions[40], "Next profile");
  EXPECT_EQ(en_.functions[21], "Media: Play/Pause");
}

TEST_F(EnglishSkinTest, EveryTextFitsItsField) {
  auto fits = [&](const auto& layout, int last, const std::string& table) {
    for (int i = 0; i <= last; ++i) {
      const LayoutItem& item = layout[static_cast<std::size_t>(i)];
      if (item.text.empty()) continue;
      EXPECT_LE(metrics_.horizontalAdvance(QString::fromStdString(item.text)), item.width) << table << " " << i << ": " << item.text;
      EXPECT_LE(metrics_.height(), item.height) << table << " " << i;
    }
  };
  fits(en_.main, 36, "main");
  fits(en_.color, 10, "colour");
  fits(en_.advance, AdvanceItemCount - 1, "macro");
  fits(en_.warning, WarningItemCount - 1, "warning");

  // Function names sit 5 pixels into the field and end before its drop-down arrow (30 pixels);
  // in the pop-ups they are centred in rows as wide as the lists' masks.
  const QImage menuMask = SkinPicture(MenuMaskPicture), subMask = SkinPicture(SubMenuMaskPicture);
  ASSERT_FALSE(menuMask.isNull());
  ASSERT_FALSE(subMask.isNull());
  for (int k = 1; k < FunctionTextCount; ++k) {
    const int width = metrics_.horizontalAdvance(QString::fromStdString(en_.functions[k]));
    for (int b = FirstButtonItem; b <= LastButtonItem; ++b)
      EXPECT_LE(width + 5, en_.main[b].width - 30) << en_.functions[k];
    EXPECT_LE(width, k <= MenuRowCount ? menuMask.width() : subMask.width()) << en_.functions[k];
  }
}

}  // namespace
}  // namespace korvane
