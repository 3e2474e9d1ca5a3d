// Code page ids and the text conversions the strings rely on. Ids 0 to 44 name code pages,
// 45 (and any id above) the running thread's ANSI code page (code_page_table.h). Conversions
// go through glibc iconv (1252 through the kit's own table, to the same characters), with the
// kit's generated tables where iconv has no character. A unit the code page lacks is written
// as the escape "\U+XXXX" (seven bytes); reading decodes it, and "\M+dXXXX" (a character of
// the East-Asian code page d names); a double-byte code an East-Asian code page lacks is read
// as such an escape. Bad input never fails: it reads as defined characters, and nothing is
// read past the count given.
#pragma once

#include <cstdint>
#include <string>

#include "kit/rx/result_codes.h"
#include "kit/rx/shared_array.h"

using QvCodePageId = std::uint32_t;

inline constexpr QvCodePageId kQvCodePageUndefined = 0;
inline constexpr QvCodePageId kQvCodePageAnsi1252 = 30;
inline constexpr QvCodePageId kQvCodePageThreadAnsi =
    45;  // "cnt": the running thread's ANSI code page

// One multibyte code (lead byte in the high 8 bits for two bytes) as a UTF-16 unit: result 0
// and the unit, or 297 "Codepage not found".
QvResultCode qvCharToWide(std::uint32_t code, QvCodePageId id, char16_t& unit);
// One UTF-16 unit as a multibyte code: result 0 and the code, or 297 (the code is then the
// unit itself when it is below 128).
QvResultCode qvWideToChar(char16_t unit, QvCodePageId id, std::uint32_t& code);

// The bytes (count, or up to the first 0 byte) as UTF-16 units, escapes decoded. The array
// receives the units and a final 0.
void qvMultiByteToWide(QvCodePageId id, const char* bytes, int count, QvArray<char16_t>& out);
// True when each of the count bytes is below 128 and none is 0, and no backslash among them
// starts an escape: qvMultiByteToWide in any code page, and qvUtf8ToWide, then give each byte
// as the unit of the same value.
bool qvReadsAsAscii(const char* bytes, int count);
// The units (count, or up to the first 0 unit) as bytes, escapes written for units the code
// page lacks. The array receives the bytes and a final 0.
void qvWideToMultiByte(QvCodePageId id, const char16_t* units, int count, QvArray<char>& out);

// UTF-8 bytes (count; 0: up to the first 0 byte) as UTF-16 units and a final 0 in out.
void qvUtf8ToWide(const char* bytes, int count, QvArray<char16_t>& out);
// UTF-16 units (count; 0: up to the first 0 unit) as UTF-8, appended to out, then a 0 byte.
void qvWideToUtf8(const char16_t* units, int count, QvArray<char>& out);

// The same conversions into standard strings (no final 0), for the kit's own code.
std::u16string qvMultiByteToWideText(QvCodePageId id, const char* bytes, int count);
std::string qvWideToMultiByteText(QvCodePageId id, const char16_t* units, int count);
