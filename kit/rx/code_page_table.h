// What the kit knows about each code page id: its Windows code page, the fallback table of
// bytes 0x80-0xFF (generated at build time from glibc iconv), its lead bytes, and the small
// mappings the font code uses (big-font files and font character sets to ids).
#pragma once

#include <cstdint>

#include "kit/rx/code_page.h"

inline constexpr QvCodePageId kQvCodePageCount = 45;

// The id conversions really use: 22, 24, 25, 26 and 31 become 38, 41, 40, 42 and 39; ids above
// 44 become 0.
QvCodePageId qvResolveCodePageId(QvCodePageId id);
// The Windows code page of the id: the thread's ANSI code page for ids 0, 1, 43 and above 44.
std::uint32_t qvWindowsCodePage(QvCodePageId id);
// The running thread's ANSI code page, from the locale named by LC_ALL, LC_CTYPE or LANG:
// zh_CN 936, zh_TW 950, ja 932, ko 949, ru 1251, else 1252.
std::uint32_t qvThreadAnsiCodePage();
// The id's name ("undefined", "ansi_1252"…); "cnt" for 45, empty above (code_page_names.h
// throws instead).
const char* qvCodePageTableName(QvCodePageId id);
// True when iconv converts the id's Windows code page, for id 1, or when the id has a complete
// fallback table.
bool qvIsCodePageAvailable(QvCodePageId id);
// True when byte starts a two-byte character of the id's code page.
bool qvIsLeadByte(std::uint8_t byte, QvCodePageId id);
// The id's fallback units of bytes 0x80-0xFF (0: no character), or null when it has none.
const char16_t* qvKitCodeTable(QvCodePageId id);
// The glibc iconv name of a Windows code page; null for one iconv does not know.
const char* qvIconvName(std::uint32_t windowsCodePage);

// The digit of a "\M+dXXXX" escape for an East-Asian id (1: 932, 2: 950, 3: 949, 4: 1361,
// 5: 936, aliases included); 0 for any other id.
int qvCodePageEscapeDigit(QvCodePageId id);
// The id an escape digit names; 0 for another digit.
QvCodePageId qvCodePageOfEscapeDigit(int digit);

// The id of a big-font file (name or path, '\' or '/' separated; ".shx" added when the last
// part has no '.'; compared without case); 0 for any other file.
QvCodePageId qvFontFileCodePage(const char16_t* name);
// The id of a Windows font character set; 0 for an unknown one.
QvCodePageId qvCharsetCodePage(int charset);

// The records are constant tables: starting and stopping the run time has nothing to build or
// free. Kept so the start and stop sequence reads as designed.
void qvCodePageTableStart();
void qvCodePageTableStop();
