/*
 * Checks how the macro table is written to and read from a text file, where a "macroNum" count is
 * followed by one numbered line per macro, three decimal digits for each byte of the record. Tests
 * fill the global MacroTable and MacroCount or write a file by hand, run the save or load, and
 * compare bytes, names and messages. As that state is global, round trips call ResetMacroState in
 * between, so that what is compared comes from the file. The later tests follow the start-up path,
 * which judges Macro.dat for damage and falls back on the default macros.
 */
#include "macro/macro_file.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_controls.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

using MacroFileTest = MacroPageFixture;

// Macro "A", played once: A down, 120 ms, A up, 30 ms.
void PutExampleMacro(MacroRecord& m) {
  m.SetName(u"A");
  m.SetRepeatMode(0);
  m.SetRepeatCount(1);
  m.SetEventCount(2);
  m.SetEvent(0, 65, KeyDownAction, 120);
  m.SetEvent(1, 65, KeyUpAction, 30);
}

// Numbers the lines from 0 but takes the count as free text, so a test can let the two disagree,
// as in "3" over six lines, or give a count that is no number.
std::string MacroFile(const std::string& count, const std::vector<std::string>& lines) {
  std::string text = "[Macros]\r\nmacroNum=" + count + "\r\n";
  for (std::size_t i = 0; i < lines.size(); ++i) text += std::to_string(i) + "=" + lines[i] + "\r\n";
  return text;
}

TEST_F(MacroFileTest, TheExampleMacroSavesAsTheGoldenFile) {
  PutExampleMacro(MacroTable[0]);
  MacroCount = 1;
  ASSERT_TRUE(SaveMacroFile(dir_ / "Macro.dat"));
  std::string golden = ReadFile(std::filesystem::path(FIXTURE_DIR) / "example_macro.dat");
  EXPECT_EQ(ReadFile(dir_ / "Macro.dat"), golden);
  // The line itself: exactly the 3192 characters of the format.
  std::size_t begin = golden.find("0=") + 2;
  // At three digits a byte, 3192 characters are 1064 bytes: 44 for name and header, then 255
  // events of four bytes each, as 44 + 255 * 4 = 1064.
  EXPECT_EQ(golden.find("\r\n", begin) - begin, 3192u);
}

TEST_F(MacroFileTest, TheGoldenFileLoadsAsTheExampleMacro) {
  // A stale index that the load must replace with the index of the last macro read, here 1 - 1 =
  // 0.
  page_.CurrentMacro = 5;
  LoadMacroFile(page_, std::filesystem::path(FIXTURE_DIR) / "example_macro.dat");
  ASSERT_EQ(MacroCount, 1);
  EXPECT_EQ(page_.CurrentMacro, 0);
  const MacroRecord& m = MacroTable[0];
  EXPECT_EQ(m.Name(), u"A");
  EXPECT_EQ(m.RepeatMode(), 0);
  EXPECT_EQ(m.RepeatCount(), 1);
  ASSERT_EQ(m.EventCount(), 2);
  EXPECT_EQ(m.EventCode(0), 65);
  EXPECT_EQ(m.EventAction(0), KeyDownAction);
  EXPECT_EQ(m.Delay(0), 120);
  EXPECT_EQ(m.EventCode(1), 65);
  EXPECT_EQ(m.EventAction(1), KeyUpAction);
  EXPECT_EQ(m.Delay(1), 30);
  EXPECT_TRUE(messages_.empty());
}

// Every byte, including name bytes after the NUL and event slots beyond eventCount, survives.
TEST_F(MacroFileTest, SaveThenLoadRestoresEveryByteOfEveryMacroInUse) {
  std::mt19937 random(7);
  std::vector<std::vector<std::uint8_t>> saved(MacroSlotCount);
  for (int i = 0; i < MacroSlotCount; ++i)
    for (std::size_t b = 0; b < MacroRecordSize; ++b) {
      // The cast keeps the low eight bits, so records hold arbitrary values from 0 to 255; saving
      // and loading must not interpret or tidy them.
      saved[i].push_back(static_cast<std::uint8_t>(random()));
      MacroTable[i].SetByte(b, saved[i].back());
    }
  MacroCount = 12;
  ASSERT_TRUE(SaveMacroFile(dir_ / "all.dat"));

  // Without this the old table would still be in memory, and a load that did nothing would pass.
  ResetMacroState();
  LoadMacroFile(page_, dir_ / "all.dat");
  ASSERT_EQ(MacroCount, 12);
  EXPECT_EQ(page_.CurrentMacro, 11);
  for (int i = 0; i < MacroSlotCount; ++i)
    for (std::size_t b = 0; b < MacroRecordSize; ++b)
      ASSERT_EQ(MacroTable[i].Byte(b), saved[i][b]) << "macro " << i << " byte " << b;
  for (std::size_t b = 0; b < MacroRecordSize; ++b) ASSERT_EQ(BlankMacroRecord.Byte(b), 0);
}

TEST_F(MacroFileTest, SaveWritesTheCountFirstAndOneLinePerMacroInUse) {
  PutExampleMacro(MacroTable[0]);
  PutExampleMacro(MacroTable[1]);
  PutExampleMacro(MacroTable[2]);
  // Slot 2 is filled but lies beyond the count, so no line "2=" may appear.
  MacroCount = 2;
  SaveMacroFile(dir_ / "two.dat");
  std::string text = ReadFile(dir_ / "two.dat");
  EXPECT_EQ(text.find("[Macros]\r\nmacroNum=2\r\n0="), 0u);
  EXPECT_NE(text.find("\r\n1="), std::string::npos);
  EXPECT_EQ(text.find("\r\n2="), std::string::npos);
}

// One bad line and the record it must load as. Offsets not listed are expected to be 0, so an
// entry with value 0 adds no check but shows which group reads as zero.
struct DamagedLine {
  // Becomes the test's name, so it has to stay unique once spaces and punctuation turn into
  // underscores.
  const char* what;
  std::string line;
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // record offset, value
};

class DamagedLineTest : public MacroPageFixture, public testing::WithParamInterface<DamagedLine> {};

TEST_P(DamagedLineTest, ReadsAsDocumented) {
  // Old bytes must not show through the zeros of a short line.
  for (std::size_t b = 0; b < MacroRecordSize; ++b) MacroTable[0].SetByte(b, 0xAA);
  WriteFile(dir_ / "damaged.dat", MacroFile("1", {GetParam().line}));
  LoadMacroFile(page_, dir_ / "damaged.dat");
  ASSERT_EQ(MacroCount, 1);
  std::vector<std::uint8_t> expected(MacroRecordSize, 0);
  // These are record offsets, not group numbers. Event 1 has groups 48 to 51 but lands at 46, 47,
  // 556 and 557, because the code and action pairs of all 255 events come before the delays: 44 +
  // 255 * 2 = 554 is where event 0's delay starts.
  for (auto [offset, value] : GetParam().bytes) expected[offset] = value;
  for (std::size_t b = 0; b < MacroRecordSize; ++b)
    ASSERT_EQ(MacroTable[0].Byte(b), expected[b]) << "byte " << b;
}

// Fills whole groups: Zeros(40) puts the next digits right after the 40 name bytes, and Zeros(48)
// puts them at event 1, as 44 + 4 * 1 = 48.
std::string Zeros(int groups) { return std::string(3 * static_cast<std::size_t>(groups), '0'); }

// A group reads as a number up to its first non-digit, leading blanks skipped: "0a5" gives 0,
// "12x" gives 12, " x7" gives 0. Values above 255 keep their low byte: 300 - 256 = 44, 999 - 768 =
// 231. In the last row "é12" is group 0 and "034" group 1; counted in bytes, group 1 would be
// "203". That literal is split because the hex escape would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLineTest,
    testing::Values(
        DamagedLine{"empty", "", {}},
        DamagedLine{"one group", "066", {{0, 66}}},
        DamagedLine{"cut inside a group", "06607", {{0, 66}, {1, 7}}},
        DamagedLine{"non-digits", "0a512x x7abc", {{0, 0}, {1, 12}, {2, 0}}},
        DamagedLine{"leading blank", " 7 ", {{0, 7}}},
        DamagedLine{"above 255", Zeros(40) + "300999256", {{40, 44}, {41, 231}, {42, 0}}},
        // Group 44 + 4k is event k's code, 46 + 4k and 47 + 4k its delay: not memory order.
        DamagedLine{"event 1 groups", Zeros(48) + "065002030001",
                    {{46, 65}, {47, 2}, {556, 30}, {557, 1}}},
        // Positions count characters, not bytes: "é" is one.
        DamagedLine{"non-ASCII character", "\xC3\xA9" "12034", {{1, 34}}}),
    [](const testing::TestParamInfo<DamagedLine>& info) {
      // GoogleTest wants letters, digits and underscores here, so "one group" becomes one_group.
      // The cast is needed because isalnum is undefined for negative char values.
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(MacroFileTest, AMissingLineGivesAnEmptyNamedMacroWithoutEvents) {
  // Slot 1 starts with a name and two events, so a load that skipped the absent line would leave
  // them visible.
  PutExampleMacro(MacroTable[1]);
  WriteFile(dir_ / "gap.dat", "[Macros]\r\nmacroNum=2\r\n0=065\r\n");
  LoadMacroFile(page_, dir_ / "gap.dat");
  ASSERT_EQ(MacroCount, 2);
  EXPECT_EQ(MacroTable[1].Name(), u"");
  EXPECT_EQ(MacroTable[1].EventCount(), 0);
  EXPECT_EQ(MacroTable[1].RepeatCount(), 0);
}

TEST_F(MacroFileTest, OnlyAsManyMacrosAsMacroNumSaysAreTaken) {
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    std::string line;
    AppendThreeDigits(line, static_cast<std::uint8_t>('a' + i));
    lines.push_back(line);
  }
  MacroTable[3].SetName(u"keep");
  WriteFile(dir_ / "six.dat", MacroFile("3", lines));
  LoadMacroFile(page_, dir_ / "six.dat");
  EXPECT_EQ(MacroCount, 3);
  EXPECT_EQ(page_.CurrentMacro, 2);
  EXPECT_EQ(MacroTable[2].Name(), u"c");
  EXPECT_EQ(MacroTable[3].Name(), u"keep");
}

struct CountRow {
  const char* text;
  int count;
};

class MacroNumTest : public MacroPageFixture, public testing::WithParamInterface<CountRow> {};

// The count is read with room for two digits, and a file never gets more than the 12 slots.
TEST_P(MacroNumTest, GivesTheCountWithinTheTable) {
  // Thirteen lines, one more than the slots, so a count above 12 would find a line to read and
  // nothing but the limit stops it.
  std::vector<std::string> lines(13, "065");
  WriteFile(dir_ / "count.dat", MacroFile(GetParam().text, lines));
  LoadMacroFile(page_, dir_ / "count.dat");
  EXPECT_EQ(MacroCount, GetParam().count);
  // With no macros the index is 0, not -1, so it still names a slot of the table.
  EXPECT_EQ(page_.CurrentMacro, std::max(GetParam().count - 1, 0));
  for (std::size_t b = 0; b < MacroRecordSize; ++b) ASSERT_EQ(BlankMacroRecord.Byte(b), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, MacroNumTest,
                         testing::Values(CountRow{"3", 3}, CountRow{"12", 12}, CountRow{"13", 12},
                                         CountRow{"99", 12}, CountRow{"123", 12}, CountRow{"", 0},
                                         CountRow{"x", 0}, CountRow{"-1", 0}, CountRow{"0", 0}));

TEST_F(MacroFileTest, AMissingFileSaysSoAndLeavesNoMacros) {
  PutExampleMacro(MacroTable[0]);
  MacroCount = 1;
  page_.CurrentMacro = 0;
  LoadMacroFile(page_, dir_ / "absent.dat");
  EXPECT_EQ(messages_, std::vector<std::string>{"找不到配置文件"});
  EXPECT_EQ(MacroCount, 0);
  EXPECT_EQ(MacroTable[0].Name(), u"A");  // unlisted, but still in memory
}

TEST_F(MacroFileTest, LinesOfRemovedMacrosStayInTheFileAndAreIgnored) {
  for (int i = 0; i < 3; ++i) PutExampleMacro(MacroTable[i]);
  MacroCount = 3;
  SaveMacroFile(dir_ / "Macro.dat");
  MacroCount = 1;
  SaveMacroFile(dir_ / "Macro.dat");
  std::string text = ReadFile(dir_ / "Macro.dat");
  EXPECT_NE(text.find("macroNum=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n2=065000"), std::string::npos);

  ResetMacroState();
  LoadMacroFile(page_, dir_ / "Macro.dat");
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(MacroTable[1].Name(), u"");
}

// The whole line of a macro named c with no events: what a saved macro line looks like.
std::string WholeLine(char c) {
  std::string line;
  AppendThreeDigits(line, static_cast<std::uint8_t>(c));
  // The name's first byte takes one group and the other 1063 bytes are zero: 3 + 3 * 1063 = 3192
  // characters.
  return line + Zeros(static_cast<int>(MacroRecordSize) - 1);
}

// The files of a folder, without the writers' lock files.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() != ".lock") names.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorting puts "Macro.dat" before "Macro.dat.damaged-", which
  // the damaged-file test relies on when it takes the second entry.
  std::sort(names.begin(), names.end());
  return names;
}

struct DamageRow {
  const char* what;
  std::string text;
  bool damaged;
};

// The check is stricter than the loader, which fills a short line with zeros and reads a non-digit
// as the end of its group. Here either one marks the file as damaged, while a count of 0 with no
// lines is whole.
TEST(IsDamagedMacroFileTest, AFileIsWholeWhenItsCountAndEveryLineOfItAreDigitsOfFullLength) {
  const std::filesystem::path dir = FreshTestFolder("damage");
  const DamageRow rows[] = {
      {"two whole lines", MacroFile("2", {WholeLine('a'), WholeLine('b')}), false},
      {"no macros", MacroFile("0", {}), false},
      {"lines beyond the count are not looked at", MacroFile("1", {WholeLine('a'), "x"}), false},
      {"an empty file", "", true},
      {"no count", "[Macros]\r\n0=" + WholeLine('a') + "\r\n", true},
      {"a count that is not a number", MacroFile("x", {}), true},
      {"a negative count", MacroFile("-1", {}), true},
      {"a missing line", MacroFile("2", {WholeLine('a')}), true},
      {"a line cut short", MacroFile("2", {WholeLine('a'), WholeLine('b').substr(0, 1500)}), true},
      {"a line too long", MacroFile("1", {WholeLine('a') + "0"}), true},
      {"a non-digit in a line", MacroFile("1", {"06x" + WholeLine('a').substr(3)}), true},
  };
  for (const DamageRow& row : rows) {
    WriteFile(dir / "m.dat", row.text);
    EXPECT_EQ(IsDamagedMacroFile(dir / "m.dat"), row.damaged) << row.what;
  }
}

class UserMacroFileTest : public MacroPageFixture {
 protected:
  void SetUp() override {
    MacroPageFixture::SetUp();
    // Two lines of full length, so the defaults are themselves undamaged; the text is kept to
    // compare Macro.dat with it byte for byte.
    defaults_ = MacroFile("2", {WholeLine('d'), WholeLine('e')});
    WriteFile(SkinDirectory / "defMacro.dat", defaults_);
  }
  std::string defaults_;
};

TEST_F(UserMacroFileTest, AMissingMacroDatIsMadeFromTheDefaultMacrosAndTheUserTold) {
  LoadUserMacroFile(page_, false);
  EXPECT_EQ(ReadFile(MacroFilePath), defaults_);
  EXPECT_EQ(MacroCount, 2);
  EXPECT_EQ(MacroTable[1].Name(), u"e");
  EXPECT_EQ(messages_, std::vector<std::string>{"找不到宏文件 " + MacroFilePath.string() + "，已用默认宏新建。"});
}

// A first start makes its files without a word, as it makes config.ini; the file is the user's
// alone, as it holds recorded keystrokes.
TEST_F(UserMacroFileTest, AFirstStartMakesMacroDatFromTheDefaultMacrosWithoutAWord) {
  using std::filesystem::perms;
  // The source is readable by everyone, so a copy that took over its permissions would fail the
  // last check.
  std::filesystem::permissions(SkinDirectory / "defMacro.dat",
                               perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  LoadUserMacroFile(page_, true);
  EXPECT_EQ(ReadFile(MacroFilePath), defaults_);
  EXPECT_EQ(MacroCount, 2);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(std::filesystem::status(MacroFilePath).permissions(), perms::owner_read | perms::owner_write);
}

TEST_F(UserMacroFileTest, WithoutTheDefaultMacrosTooTheUserIsToldThatThereAreNone) {
  std::filesystem::remove(SkinDirectory / "defMacro.dat");
  MacroCount = 3;
  LoadUserMacroFile(page_, false);
  EXPECT_EQ(MacroCount, 0);
  EXPECT_FALSE(std::filesystem::exists(MacroFilePath));
  EXPECT_EQ(messages_, std::vector<std::string>{"找不到宏文件 " + MacroFilePath.string() +
                                                "，也无法用默认宏新建：新建宏之前没有宏。"});
}

TEST_F(UserMacroFileTest, AWholeMacroDatIsLoadedWithoutAWord) {
  const std::string mine = MacroFile("1", {WholeLine('m')});
  WriteFile(MacroFilePath, mine);
  LoadUserMacroFile(page_, false);
  EXPECT_EQ(MacroCount, 1);
  EXPECT_EQ(MacroTable[0].Name(), u"m");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadFile(MacroFilePath), mine);
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"Macro.dat"}));
}

// Seven macros cut off in the fifth line: the file is kept aside byte for byte, what could be read
// is loaded and becomes a whole Macro.dat, and the user is told where the old file went.
TEST_F(UserMacroFileTest, ADamagedMacroDatIsKeptAsideAndWhatCouldBeReadIsKept) {
  std::vector<std::string> lines;
  for (char c : std::string("abcdefg")) lines.push_back(WholeLine(c));
  const std::string whole = MacroFile("7", lines);
  const std::string cut = whole.substr(0, whole.find("4=") + 2 + 1000);
  WriteFile(MacroFilePath, cut);
  LoadUserMacroFile(page_, false);

  // The count line survived and still says 7, so the two macros without a line are counted too.
  ASSERT_EQ(MacroCount, 7);
  EXPECT_EQ(MacroTable[3].Name(), u"d");
  EXPECT_EQ(MacroTable[4].Name(), u"e");
  const std::vector<std::string> files = FilesIn(dir_);
  ASSERT_EQ(files.size(), 2u);
  const std::filesystem::path aside = dir_ / files[1];
  EXPECT_EQ(files[1].rfind("Macro.dat.damaged-", 0), 0u) << files[1];
  EXPECT_EQ(ReadFile(aside), cut);
  EXPECT_FALSE(IsDamagedMacroFile(MacroFilePath));
  EXPECT_EQ(messages_, std::vector<std::string>{"宏文件已损坏，已另存为 " + aside.string() + "；能读出的宏已载入。"});

  // A second damaged file in the same second gets a name of its own.
  WriteFile(MacroFilePath, cut);
  LoadUserMacroFile(page_, false);
  // Macro.dat and two files set aside: the second must not overwrite the first.
  EXPECT_EQ(FilesIn(dir_).size(), 3u);
}

TEST(AppendThreeDigits, PadsEveryByteToThreeDigits) {
  const std::pair<std::uint8_t, const char*> rows[] = {
      {0, "000"}, {7, "007"}, {9, "009"}, {10, "010"}, {42, "042"}, {99, "099"}, {100, "100"}, {255, "255"}};
  for (auto [value, text] : rows) {
    std::string s = "x";
    AppendThreeDigits(s, value);
    // The value is printed as an int, since a uint8_t would be streamed as a character.
    EXPECT_EQ(s, std::string("x") + text) << int(value);
  }
}

}  // namespace
}  // namespace korvane
