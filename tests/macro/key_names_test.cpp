/*
 * Checks the names given to one-byte key codes and the event lines built from them. Sample codes
 * come first, then two passes over all 256 codes compare the ranges with their formulas and look
 * for duplicate names outside them, and the last test adds the action prefix.
 */
#include "macro/key_names.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct NameRow {
  int code;
  const char* name;
};

TEST(KeyNames, RangesAndTableRows) {
  // Many rows sit on both sides of a range's end: 57 is "9" but 58 has no name, and 135 is F24 but
  // 136 has none.
  const NameRow rows[] = {
      {65, "A"},        {90, "Z"},          {48, "0"},          {57, "9"},
      {96, "NUMPAD0"},  {105, "NUMPAD9"},   {112, "F1"},        {135, "F24"},
      {8, "BACK"},      {17, "CONTROL"},    {44, "SNAPSHOT"},   {92, "RWIN"},
      {165, "RMENU"},   {186, ";:"},        {187, "+"},         {192, "`~"},
      {220, "\\|"},     {222, " ' "},       {240, "Left_Key"},  {242, "Middle_Key"},
      {0, "不可录制"},  {7, "不可录制"},    {22, "不可录制"},   {58, "不可录制"},
      {94, "不可录制"}, {136, "不可录制"},  {150, "不可录制"},  {166, "不可录制"},
      {223, "不可录制"}, {243, "不可录制"}, {255, "不可录制"},
  };
  for (const NameRow& r : rows) EXPECT_EQ(KeyNameOf(static_cast<std::uint8_t>(r.code)), r.name) << r.code;
}

// Every code of a range has the range's name, and no other code takes a range's name.
TEST(KeyNames, RangesNameTheirCodesAndNoOtherCodeTakesARangeName) {
  std::set<std::string> rangeNames;
  for (int c = 0; c < 256; ++c) {
    std::string expected;
    if (c >= 65 && c <= 90) expected = std::string(1, static_cast<char>(c));
    if (c >= 48 && c <= 57) expected = std::to_string(c - 48);
    if (c >= 96 && c <= 105) expected = "NUMPAD" + std::to_string(c - 96);
    // F keys count from 1, hence 111: 112 gives F1 and 135 gives F24.
    if (c >= 112 && c <= 135) expected = "F" + std::to_string(c - 111);
    if (expected.empty()) continue;
    EXPECT_EQ(KeyNameOf(static_cast<std::uint8_t>(c)), expected) << c;
    rangeNames.insert(expected);
  }
  // 66 named codes outside the ranges, each name once; every other code is unrecordable.
  std::set<std::string> names;
  int named = 0;
  for (int c = 0; c < 256; ++c) {
    std::string name = KeyNameOf(static_cast<std::uint8_t>(c));
    if ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 96 && c <= 105) || (c >= 112 && c <= 135) ||
        name == UnrecordableKeyName)
      continue;
    ++named;
    // A code outside the ranges may not reuse a range's name, or two different keys would look the
    // same in the event list.
    EXPECT_FALSE(rangeNames.count(name)) << c;
    // insert reports false in second when the name is already in the set, which catches two codes
    // sharing one name.
    EXPECT_TRUE(names.insert(name).second) << c;
  }
  EXPECT_EQ(named, 66);
}

TEST(KeyNames, EventLineTextCarriesTheActionPrefix) {
  EXPECT_EQ(EventLineText(65, 1), "[↓]A");
  EXPECT_EQ(EventLineText(240, 2), "[↑]Left_Key");
  EXPECT_EQ(EventLineText(150, 1), "[↓]不可录制");
  // Just actions 1 and 2 have an arrow; their neighbours 0 and 3 give the bare key name.
  EXPECT_EQ(EventLineText(65, 0), "A");
  EXPECT_EQ(EventLineText(65, 3), "A");
}

}  // namespace
}  // namespace korvane
