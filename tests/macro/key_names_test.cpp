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

// Every code has exactly one name: the table neither repeats a code nor shadows a range.
TEST(KeyNames, TableCodesAreUniqueAndOutsideTheRanges) {
  std::set<int> seen;
  for (const KeyName& k : KeyNameTable) {
    EXPECT_TRUE(seen.insert(k.code).second) << int(k.code);
    EXPECT_FALSE((k.code >= 48 && k.code <= 57) || (k.code >= 65 && k.code <= 90) ||
                 (k.code >= 96 && k.code <= 105) || (k.code >= 112 && k.code <= 135))
        << int(k.code);
  }
}

TEST(KeyNames, EventLineTextCarriesTheActionPrefix) {
  EXPECT_EQ(EventLineText(65, 1), "[↓]A");
  EXPECT_EQ(EventLineText(240, 2), "[↑]Left_Key");
  EXPECT_EQ(EventLineText(150, 1), "[↓]不可录制");
  EXPECT_EQ(EventLineText(65, 0), "A");
  EXPECT_EQ(EventLineText(65, 3), "A");
}

}  // namespace
}  // namespace korvane
