// The program's two languages: Chinese, the language its skin and texts are written in, and
// English. The desktop's locale chooses; KORVANE_LANGUAGE overrides it. The choice decides which
// skin folder the window reads and which catalogue translates the program's own texts; config.ini
// and Macro.dat are the same files in both languages.
#pragma once

#include <optional>
#include <string_view>

namespace korvane {

enum class Language { Chinese, English };

// The variable that overrides the locale: "zh", "chinese" or a zh_* locale name for Chinese; "en",
// "english" or any other locale name for English. Unset or empty, the locale chooses.
inline constexpr char LanguageVariable[] = "KORVANE_LANGUAGE";

// A locale name as the C library takes it ("zh_CN.UTF-8", "en_GB", "C"): Chinese for every zh
// locale, English for any other, nothing for an empty name.
std::optional<Language> LanguageOfLocale(std::string_view locale);

// The value of KORVANE_LANGUAGE ("chinese" and "english" in any case, else a locale name).
std::optional<Language> LanguageOfSetting(std::string_view value);

// The language of this process: KORVANE_LANGUAGE when it names one, else the locale the messages
// are shown in (LC_ALL, then LC_MESSAGES, then LANG, the first one set), else English.
// `environment` reads a variable (std::getenv; tests pass their own), nullptr for an unset one.
using Environment = const char* (*)(const char* name);
Language ChooseLanguage(Environment environment);

// "zh" or "en": the short name log lines and file names use.
const char* LanguageCode(Language language);

}  // namespace korvane
