#include "platform/ini/decimal_text.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct WToICase {
  const char* text;
  std::int32_t value;
};

void PrintTo(const WToICase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WToITest : public testing::TestWithParam<WToICase> {};

TEST_P(WToITest, ReadsLeadingDecimal) { EXPECT_EQ(WToI(GetParam().text), GetParam().value); }

struct LeadingCase {
  const char* text;
  std::optional<std::int32_t> value;
};

void PrintTo(const LeadingCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LeadingDecimalTest : public testing::TestWithParam<LeadingCase> {};

// Where _wtoi's 0 means "no number": a settings value without digits is no value at all.
TEST_P(LeadingDecimalTest, IsANumberOnlyWithDigitsAfterBlanksAndSign) {
  EXPECT_EQ(LeadingDecimal(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, LeadingDecimalTest,
                         testing::Values(LeadingCase{"", std::nullopt}, LeadingCase{"abc", std::nullopt},
                                         LeadingCase{"+", std::nullopt}, LeadingCase{"- 5", std::nullopt},
                                         LeadingCase{"x5", std::nullopt}, LeadingCase{"0", 0},
                                         LeadingCase{"+5", 5}, LeadingCase{"5 ; middle", 5},
                                         LeadingCase{" \t-3x", -3}, LeadingCase{"99999999999", 2147483647}));

INSTANTIATE_TEST_SUITE_P(Rows, WToITest,
                         testing::Values(WToICase{"", 0}, WToICase{"abc", 0}, WToICase{"42", 42},
                                         WToICase{"  \t 7x", 7}, WToICase{"-1", -1}, WToICase{"+5", 5},
                                         WToICase{"- 5", 0}, WToICase{"12 34", 12}, WToICase{"007", 7},
                                         WToICase{"99999999999", 2147483647},
                                         WToICase{"-99999999999", -2147483648LL}));

}  // namespace
}  // namespace korvane
