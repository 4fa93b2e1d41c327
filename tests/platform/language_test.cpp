// Which language the process takes from its environment: the override first, then the locale
// variables in the C library's order, English when nothing says otherwise.
#include "platform/language.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/fake_environment.h"

namespace korvane {
namespace {

// One environment and the language it must lead to. `what` serves twice: in the failure message
// and, through CaseName, as the name of the test instance.
struct ChoiceCase {
  const char* what;
  std::map<std::string, std::string> environment;
  Language expected;
};

// FakeEnvironment is shared by all the cases, so it is emptied after each one and no variable
// leaks into a later test.
class LanguageChoiceTest : public testing::TestWithParam<ChoiceCase> {
 protected:
  void TearDown() override { FakeEnvironment.clear(); }
};

TEST_P(LanguageChoiceTest, ChoosesTheLanguage) {
  // Assigning replaces the whole map, so a case sees only the variables it lists. ChooseLanguage
  // gets its lookup as an argument, which keeps the real environment of the test process out of
  // the result.
  FakeEnvironment = GetParam().environment;
  EXPECT_EQ(ChooseLanguage(LookUpFakeEnvironment), GetParam().expected) << GetParam().what;
}

// The first variable with a value decides, even when it does not say Chinese: LC_ALL en_GB.UTF-8
// over LANG zh_CN.UTF-8 gives English, and the search does not go on to LANG. An empty value
// counts as unset and passes the decision on. The "zu_ZA" row guards against matching on the first
// letter alone. The override takes a short code, a word in different letter cases, or a locale
// name.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageChoiceTest,
    testing::Values(
        ChoiceCase{"nothing set", {}, Language::English},
        ChoiceCase{"Chinese desktop", {{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        ChoiceCase{"Taiwanese desktop", {{"LANG", "zh_TW.UTF-8"}}, Language::Chinese},
        ChoiceCase{"bare zh", {{"LANG", "zh"}}, Language::Chinese},
        ChoiceCase{"English desktop", {{"LANG", "en_US.UTF-8"}}, Language::English},
        ChoiceCase{"German desktop", {{"LANG", "de_DE.UTF-8"}}, Language::English},
        ChoiceCase{"Zulu is not Chinese", {{"LANG", "zu_ZA.UTF-8"}}, Language::English},
        ChoiceCase{"C locale", {{"LANG", "C"}}, Language::English},
        ChoiceCase{"LC_ALL before LANG", {{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
        ChoiceCase{"LC_ALL English on a Chinese LANG", {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}},
                   Language::English},
        ChoiceCase{"LC_MESSAGES before LANG", {{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}},
                   Language::Chinese},
        ChoiceCase{"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
        ChoiceCase{"override en on a Chinese desktop", {{"KORVANE_LANGUAGE", "en"}, {"LC_ALL", "zh_CN.UTF-8"}},
                   Language::English},
        ChoiceCase{"override zh on an English desktop", {{"KORVANE_LANGUAGE", "zh"}, {"LANG", "en_US.UTF-8"}},
                   Language::Chinese},
        ChoiceCase{"override by word", {{"KORVANE_LANGUAGE", "Chinese"}, {"LANG", "C"}}, Language::Chinese},
        ChoiceCase{"override English by word", {{"KORVANE_LANGUAGE", "ENGLISH"}, {"LANG", "zh_CN"}}, Language::English},
        ChoiceCase{"override by locale name", {{"KORVANE_LANGUAGE", "zh_CN.UTF-8"}}, Language::Chinese},
        ChoiceCase{"empty override leaves the locale", {{"KORVANE_LANGUAGE", ""}, {"LANG", "zh_CN.UTF-8"}},
                   Language::Chinese}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return CaseName(info.param.what); });

}  // namespace
}  // namespace korvane
