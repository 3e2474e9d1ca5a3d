/*
 * Matches a locale name against a short prefix table; the environment lookup's null result can be
 * passed straight in and gives 1252.
 */
#include "common/locales/windows_code_page.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

std::uint16_t windowsCodePageOfLocale(const char* localeName) {
  struct Prefix {
    const char* text;
    std::uint16_t codePage;
  };
  static constexpr Prefix kPrefixes[] = {
      {"zh_CN", 936}, {"zh_TW", 950}, {"ja", 932}, {"ko", 949}, {"ru", 1251},
  };
  if (localeName == nullptr) return 1252;
  for (const Prefix& prefix : kPrefixes) {
    const std::size_t length = std::strlen(prefix.text);
    if (std::strncmp(localeName, prefix.text, length) != 0) continue;
    // The match covered length characters, so this reads at most the terminator; "kok_IN" matches
    // "ko" but has 'k' here and falls through to 1252.
    const char next = localeName[length];
    if (next == '\0' || next == '_' || next == '.' || next == '@') return prefix.codePage;
  }
  return 1252;
}

const char* localeOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // Points into the environment's own storage: copy it before changing that variable.
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}
