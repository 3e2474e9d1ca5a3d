// Code pages: the toolkit's code-page indexes 0 to 41 with their names, slots and Windows
// code pages, the current code page, and character conversions through the init data's
// character tables.
#pragma once

#include <cstdint>

inline constexpr int kHctCodePageCount = 42;

// One code page: its name, the init data slot holding its table, and the Windows code
// page of that slot (0 for none).
struct HctCodePageName {
  const char* name;
  int16_t slot;
  uint16_t windowsCodePage;
};

// The code pages by index ("undefined", "ascii", "iso8859-1", ... "ansi_950").
extern const HctCodePageName hctCodePageNames[kHctCodePageCount];

// Stores the code-page index used for text in the context (nothing without a context).
void hctSetCodePage(int32_t index);
// The stored index; 0 without a context.
uint16_t hctCurrentCodePage();

// The index for a Windows code page: over the slots whose Windows code page equals the
// argument, the last such slot wins and gives the highest index using it (1252 -> 30,
// 932 -> 38, 437 -> 11); 0 when none matches.
int32_t hctCodePageFromWindows(int32_t windowsCodePage);

// 1 and the index of the first name equal to name without regard to ASCII case; 0 and
// index 0 when there is none or name is null. index may be null.
int16_t hctCodePageFromName(const char* name, int16_t* index);

// Converts a code of the code page (lead byte high for double-byte codes) to Unicode.
// 1 when converted (single-byte codes always are); 0 when a double-byte code is not in
// the table (result = the code itself) or the code page has no table (result untouched).
int16_t hctConvertChar(int32_t index, uint16_t code, uint16_t* result);

// The code-page character of a Unicode value: the first single-byte code that maps to
// it, else the first double-byte code. 1 and the code; 0 when none (result untouched).
int16_t hctConvertDbcsChar(uint16_t unicode, int32_t index, uint16_t* result);

// 1 when byte begins a double-byte character in the code page, else 0.
int16_t hctIsLeadByte(uint8_t byte, int32_t index);

// Upper-cases "a".."z" in place; a lead byte of the code page and the byte after it are
// left alone. Null is allowed.
void hctStrUpperMbcs(char* text, int32_t index);

// The Windows ANSI code page that stands for a locale name such as "ja_JP.UTF-8": zh_CN
// 936, zh_TW 950, ja 932, ko 949, ru 1251, anything else (null, "C", "POSIX") 1252.
uint16_t hctWindowsCodePageFromLocale(const char* localeName);

// The code page of the process's locale: the first set of LC_ALL, LC_CTYPE and LANG
// through hctWindowsCodePageFromLocale.
uint16_t hctSystemWindowsCodePage();

// The value of a hexadecimal digit of either case (as in "\U+00B0" escapes); -1 for any
// other byte (hctHexDigitValue in handle_ops.h gives 0 there).
int hctHexDigitOrNone(char c);
