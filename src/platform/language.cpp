/*
 * Settles the language from environment variables read through the caller's function. The override
 * is tried as a word, then as a locale name; the locale variables follow, and an empty value
 * passes the choice on.
 */
#include "platform/language.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace korvane {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter keeps bytes above 127 non-negative, as tolower requires.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

std::optional<Language> LanguageOfLocale(std::string_view locale) {
  if (locale.empty()) return std::nullopt;
  // "zh", "zh_CN.UTF-8", "zh_TW@...": the language part of the name is all that counts.
  const std::string language = Lower(locale.substr(0, locale.find_first_of("_.@")));
  return language == "zh" ? Language::Chinese : Language::English;
}

std::optional<Language> LanguageOfSetting(std::string_view value) {
  const std::string lower = Lower(value);
  if (lower == "chinese") return Language::Chinese;
  if (lower == "english") return Language::English;
  return LanguageOfLocale(value);
}

Language ChooseLanguage(Environment environment) {
  auto value = [environment](const char* name) -> std::string_view {
    // A null result becomes empty text, so unset and empty variables are treated alike.
    const char* text = environment(name);
    return text ? text : "";
  };
  if (std::optional<Language> chosen = LanguageOfSetting(value(LanguageVariable))) return *chosen;
  // Any non-empty name yields a language, so the first one set decides: LC_ALL=C with LANG=zh_CN
  // gives English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::optional<Language> chosen = LanguageOfLocale(value(name))) return *chosen;
  return Language::English;
}

const char* LanguageCode(Language language) { return language == Language::Chinese ? "zh" : "en"; }

}  // namespace korvane
