#include "skin/layout.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/window_hooks.h"
#include "profile/app_paths.h"
#include "skin/skin_files.h"
#include "skin/skin_messages.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// A small skin directory in a temporary folder; every file can be left out.
class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    BindWindowHooks({.showMessageBox = [this](std::string_view text) { events_.push_back("message " + std::string(text)); },
                     .shutdown = [this] { events_.push_back("shutdown"); }});
    SetAppDirectory(FreshTestFolder());
    std::filesystem::create_directories(SkinDirectory);
  }
  void TearDown() override { BindWindowHooks({}); }

  void Write(const char* name, const std::string& text) {
    std::ofstream(SkinDirectory / name, std::ios::binary) << text;
  }
  // Writes a few entries per table, among them high numbers such as 79 and 54, whose texts show
  // later that a table was read that far. The keys left out must come back as empty items.
  void WriteAll() {
    Write(SkinMainIni,
          "[BUTTONPOS]\r\n0=0,10,20,30,40,保存,0\r\n1=1,120,40,80,24,Apply,\r\n3=3,5,6,24px,x,"
          " Apply,0\r\n79=79,1,2,3,4,last,0\r\n[FUN_STRING]\r\n1=左键\r\n31=复制,Ctrl+C\r\n54=end\r\n");
    Write(SkinColorIni, "[BUTTONPOS]\r\n11=11,7,8,9,10,swatch,0\r\n");
    Write(SkinAdvanceIni,
          "[BUTTONPOS]\r\n19=19,1,1,1,1,tip,0\r\n[EDIT]\r\n3=3,10,11,12,13,,0\r\n4=4,20,21,22,23,,0\r\n"
          "[MACRODISPLAY]\r\n1=1,30,31,32,33,,0\r\n2=2,40,41,42,43,,0\r\n");
    Write(WarningIni, "[BUTTONPOS]\r\n0=0,1,2,3,4,确定,0\r\n2=2,5,6,7,8,message,0\r\n");
  }

  std::vector<std::string> events_;
  SkinLayout skin_;
};

TEST_F(LayoutTest, LoadsEveryTable) {
  WriteAll();
  ASSERT_TRUE(LoadSkinLayout(skin_));
  EXPECT_EQ(skin_.MainLayout[0].text, "保存");
  EXPECT_EQ(skin_.MainLayout[1].x, 120);
  EXPECT_EQ(skin_.MainLayout[1].y, 40);
  EXPECT_EQ(skin_.MainLayout[1].width, 80);
  EXPECT_EQ(skin_.MainLayout[1].height, 24);
  EXPECT_EQ(skin_.MainLayout[1].text, "Apply");
  EXPECT_EQ(skin_.MainLayout[3].width, 24);  // "24px"
  EXPECT_EQ(skin_.MainLayout[3].height, 0);  // no digits
  EXPECT_EQ(skin_.MainLayout[3].text, " Apply");
  EXPECT_EQ(skin_.MainLayout[79].text, "last");
  EXPECT_EQ(skin_.MainLayout[2].width, 0);  // missing key: an empty item
  EXPECT_EQ(skin_.FunctionTexts[0], "");
  EXPECT_EQ(skin_.FunctionTexts[1], "左键");
  EXPECT_EQ(skin_.FunctionTexts[31], "复制");  // a name ends at its first comma
  EXPECT_EQ(skin_.FunctionTexts[54], "end");
  EXPECT_EQ(skin_.ColorLayout[11].height, 10);
  EXPECT_EQ(skin_.AdvanceLayout[19].text, "tip");
  // [EDIT] 3, [EDIT] 4, [MACRODISPLAY] 1, [MACRODISPLAY] 2.
  EXPECT_EQ(skin_.ControlLayouts[RepeatCountEditIndex].x, 10);
  EXPECT_EQ(skin_.ControlLayouts[MacroNameEditIndex].x, 20);
  EXPECT_EQ(skin_.ControlLayouts[MacroListIndex].x, 30);
  EXPECT_EQ(skin_.ControlLayouts[EventListIndex].x, 40);
  EXPECT_EQ(skin_.WarningLayout[0].text, "");  // read only after the settings
  EXPECT_TRUE(events_.empty());

  ASSERT_TRUE(CompleteSkinLayout(skin_));
  EXPECT_EQ(skin_.ControlRects[EventListIndex].left, 40);
  EXPECT_EQ(skin_.ControlRects[EventListIndex].top, 41);
  EXPECT_EQ(skin_.ControlRects[EventListIndex].right, 82);
  EXPECT_EQ(skin_.ControlRects[EventListIndex].bottom, 84);
  EXPECT_EQ(skin_.WarningLayout[0].text, "确定");
  EXPECT_EQ(skin_.WarningLayout[2].width, 7);
}

// Which tables are filled when a file is missing shows the reading order.
struct MissingCase {
  // The file to delete, and which of the three tables must be filled all the same because they are
  // read before it.
  const char* missing;
  bool mainRead, colorRead, advanceRead;
};

// The message as the window's hook gets it, with the file put in.
std::string MissingMessage(const std::filesystem::path& file) {
  // Builds the text with the same path the loader is given, so the comparison also proves which
  // file was reported.
  std::string text = MissingSkinFileMessage;
  return "message " + text.replace(text.find("%1"), 2, file.string());
}

class MissingFileTest : public LayoutTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, StopsAtTheMissingFileAfterMessageAndShutdown) {
  WriteAll();
  std::filesystem::remove(SkinDirectory / GetParam().missing);
  EXPECT_FALSE(LoadSkinLayout(skin_));
  EXPECT_EQ(events_, (std::vector<std::string>{MissingMessage(SkinDirectory / GetParam().missing), "shutdown"}));
  EXPECT_EQ(skin_.MainLayout[79].text, GetParam().mainRead ? "last" : "");
  EXPECT_EQ(skin_.FunctionTexts[54], GetParam().mainRead ? "end" : "");
  EXPECT_EQ(skin_.ColorLayout[11].text, GetParam().colorRead ? "swatch" : "");
  EXPECT_EQ(skin_.AdvanceLayout[19].text, GetParam().advanceRead ? "tip" : "");
  EXPECT_EQ(skin_.ControlLayouts[EventListIndex].x, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, MissingFileTest,
                         testing::Values(MissingCase{SkinMainIni, false, false, false},
                                         MissingCase{SkinColorIni, true, false, false},
                                         MissingCase{SkinAdvanceIni, true, true, false}));

TEST_F(LayoutTest, AMissingWarningFileStopsTheSecondStep) {
  WriteAll();
  ASSERT_TRUE(LoadSkinLayout(skin_));
  std::filesystem::remove(SkinDirectory / WarningIni);
  EXPECT_FALSE(CompleteSkinLayout(skin_));
  EXPECT_EQ(skin_.ControlRects[MacroListIndex].right, 62);  // made before the warning file is read
  EXPECT_EQ(events_, (std::vector<std::string>{MissingMessage(SkinDirectory / WarningIni), "shutdown"}));
}

TEST_F(LayoutTest, ControlRectsOfExtremeValuesStayInRange) {
  skin_.ControlLayouts[MacroNameEditIndex] = {2147483600, -2147483600, 1000, -1000, ""};
  WriteAll();
  ASSERT_TRUE(CompleteSkinLayout(skin_));
  EXPECT_EQ(skin_.ControlRects[MacroNameEditIndex].right, 2147483647);
  EXPECT_EQ(skin_.ControlRects[MacroNameEditIndex].bottom, -2147483648);
}

struct HitCase {
  int px, py;
  bool hit;
};

class ContainsTest : public testing::TestWithParam<HitCase> {};

TEST_P(ContainsTest, LeftAndTopEdgesAreInsideRightAndBottomOutside) {
  // The item covers x from 120 to 199 and y from 40 to 63, so items placed edge to edge never
  // share a point.
  const LayoutItem item{120, 40, 80, 24, "Apply"};
  EXPECT_EQ(item.Contains(GetParam().px, GetParam().py), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Points, ContainsTest,
                         testing::Values(HitCase{120, 40, true}, HitCase{199, 63, true},
                                         HitCase{200, 50, false}, HitCase{150, 64, false},
                                         HitCase{119, 50, false}, HitCase{150, 39, false}));

TEST(LayoutItemTest, AnEmptyItemIsNeverHitAndHugeValuesDoNotOverflow) {
  EXPECT_FALSE(LayoutItem{}.Contains(0, 0));
  // Here x + width lies beyond the range of int, and so does the distance from the smallest int to
  // x. The test must therefore be worked out in a wider type or without such sums.
  const LayoutItem far{2147483647, 0, 10, 10, ""};
  EXPECT_TRUE(far.Contains(2147483647, 5));
  EXPECT_FALSE(far.Contains(-2147483647 - 1, 5));
}

}  // namespace
}  // namespace korvane
