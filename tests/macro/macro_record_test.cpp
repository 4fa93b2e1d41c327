/*
 * Checks a macro record at both ends: bytes that the setters write are read back raw at their
 * offsets, and bytes put in raw are read through the getters. Names get their own tests, for how
 * they are cut, how a shorter one overwrites a longer one, and how UTF-8 and UTF-16 turn into each
 * other, broken input included.
 */
#include "macro/macro_record.h"

#include <string>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The accessors put every field at the offset that files and the player rely on.
TEST(MacroRecord, FieldsSitAtTheirFixedOffsets) {
  MacroRecord m;
  m.SetName(u"\u8FDEA");
  m.SetRepeatMode(1);
  m.SetRepeatCount(0x1234);
  m.SetEventCount(255);
  m.SetEvent(0, 65, KeyDownAction, 0xABCD);
  m.SetEvent(254, 242, KeyUpAction, 0x0102);

  // Event k keeps its code and action at 44 + 2k and its delay, low byte first, at 554 + 2k: event
  // 254 is at 552 and 1062.
  const std::pair<std::size_t, std::uint8_t> bytes[] = {
      {0, 0xDE}, {1, 0x8F}, {2, 'A'}, {3, 0}, {4, 0}, {5, 0},
      {40, 1}, {41, 0x34}, {42, 0x12}, {43, 255},
      {44, 65}, {45, 1}, {554, 0xCD}, {555, 0xAB},
      {552, 242}, {553, 2}, {1062, 0x02}, {1063, 0x01},
  };
  for (auto [offset, value] : bytes) EXPECT_EQ(m.Byte(offset), value) << offset;
  EXPECT_EQ(m.RepeatCount(), 0x1234);
  EXPECT_EQ(m.Delay(254), 0x0102);
  EXPECT_EQ(m.EventCode(254), 242);
  EXPECT_EQ(m.EventAction(254), 2);
}

TEST(MacroRecord, ANameWithoutItsNulReadsAllTwentyUnits) {
  MacroRecord m;
  for (std::size_t b = 0; b < 40; b += 2) m.SetByte(b, 'x');
  // The byte right after the name is non-zero, so a read past unit 20 would show as a longer name.
  m.SetByte(40, 1);
  EXPECT_EQ(m.Name(), std::u16string(20, u'x'));
}

TEST(MacroRecord, NamesAreCutToNineteenUnitsAtTheirFirstNul) {
  EXPECT_EQ(CutMacroName(std::u16string(25, u'n')), std::u16string(19, u'n'));
  EXPECT_EQ(CutMacroName(std::u16string(19, u'n')), std::u16string(19, u'n'));
  EXPECT_EQ(CutMacroName(std::u16string(u"ab\0cd", 5)), u"ab");
  // 18 units and a surrogate pair: the pair does not fit and goes whole.
  EXPECT_EQ(CutMacroName(std::u16string(18, u'n') + u"\U0001F600"), std::u16string(18, u'n'));
  EXPECT_EQ(CutMacroName(std::u16string(17, u'n') + u"\U0001F600"), std::u16string(17, u'n') + u"\U0001F600");
}

TEST(MacroRecord, SetNameKeepsTheBytesAfterItsNul) {
  MacroRecord m;
  m.SetName(u"long name");
  m.SetName(u"ab");
  EXPECT_EQ(m.Name(), u"ab");
  EXPECT_EQ(m.Byte(6), 'g');  // only the name and its NUL are written
}

TEST(MacroRecord, Utf8AndUtf16ConvertBothWays) {
  const std::pair<const char*, std::u16string> rows[] = {
      {"A", u"A"},
      {"连点左键", u"连点左键"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& [utf8, utf16] : rows) {
    EXPECT_EQ(Utf16FromUtf8(utf8), utf16);
    EXPECT_EQ(Utf8FromUtf16(utf16), utf8);
  }
  // Each byte of the cut-off sequence E8 BF becomes its own U+FFFD.
  EXPECT_EQ(Utf16FromUtf8("a\xFF" "b\xE8\xBF"), u"a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace korvane
