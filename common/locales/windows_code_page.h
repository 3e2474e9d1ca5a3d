// The Windows ANSI code page that a POSIX locale stands for: the rule both drawing readers
// take their texts' default code page by.
#pragma once

#include <cstdint>

// The code page the locale name's language and territory stand for: 936 for zh_CN, 950 for
// zh_TW, 932 for ja, 949 for ko, 1251 for ru, each only as a whole part of the name (followed
// by its end, "_", "." or "@"); 1252 for any other name and for null.
std::uint16_t windowsCodePageOfLocale(const char* localeName);

// The locale the environment names for texts: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty; null when none is.
const char* localeOfEnvironment();
