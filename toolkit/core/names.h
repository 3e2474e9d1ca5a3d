// Names and short texts: comparison without regard to ASCII case, characters of texts with
// double-byte characters and Unicode escapes, hexadecimal digits and arrowhead block names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The byte with "A" to "Z" mapped to lower case; every other byte (code-page bytes too)
// as it is.
unsigned char hctLowerAscii(char c);

// Compares two bytes after mapping "A" to "Z" to lower case: -1, 0 or 1. Bytes are
// ordered as unsigned values.
int hctCharCmpNoCase(char a, char b);

// Compares two NUL-terminated texts byte by byte with hctCharCmpNoCase up to the first
// difference or their common end: -1, 0 or 1 (a text that ends first is smaller). A null
// text is taken as empty.
int hctStrCmpNoCase(const char* a, const char* b);

// Compares at most count bytes after mapping "A" to "Z" to lower case, stopping after a
// NUL; the difference of the last compared pair (0 when equal). Null is taken as empty.
int hctStrNCmpNoCase(const char* a, const char* b, size_t count);

// One byte more of a name's FNV-1a hash, which starts at kHctNameHashStart (the name tables
// fold the bytes' case first, each its own way).
inline constexpr uint32_t kHctNameHashStart = 2166136261u;
constexpr uint32_t hctNameHashStep(uint32_t hash, uint8_t byte) { return (hash ^ byte) * 16777619u; }

// True when the two names are equal without regard to ASCII case (table record names).
bool hctNameEqualsNoCase(std::string_view a, std::string_view b);

// True for "0"-"9", "a"-"f" and "A"-"F".
bool hctIsHexDigit(int character);

// The arrowhead index of a dimension arrow block name (compared without case): empty or
// null 0 (closed filled), "_CLOSED" 1, "_OPEN" 2, "_DOT" 3, "_ORIGIN" 4, "_OPEN90" 5,
// "_NONE" 6, "_OBLIQUE" 7, any other name (a user block) 8.
void hctArrowNameToIndex(const char* name, int16_t* index);

// Whose rule an arrowhead block's name is read by in hctArrowheadKeepsTip.
enum class HctArrowTipRule : uint8_t {
  leader,       // the name as given: "_NONE", "_OBLIQUE", "_ARCHTICK", "_DOTSMALL", "_INTEGRAL"
  multileader,  // those and "_SMALL", each with or without its leading underscore
};

// Whether an arrowhead block of that name (compared without case; null taken as empty)
// leaves the line it ends running on to its tip, by the rule given.
bool hctArrowheadKeepsTip(const char* name, HctArrowTipRule rule);

// Reads one character at *cursor and advances it: one byte, or two bytes (lead byte in the
// high half) when the first is a lead byte of a double-byte character in the code page
// (code-page index). A lead byte right before the terminating NUL is read alone, so the
// cursor never passes the NUL. At the NUL itself: 0, cursor unchanged.
uint16_t hctNextTextChar(const char** cursor, int32_t codePage);

// Number of characters of a NUL-terminated text: "\M+" (or "\m+") with five hexadecimal
// digits and "\U+" (or "\u+") with four count as one character each; any other
// backslash counts as one; a double-byte character of the code page counts once. 0 for
// null.
int32_t hctTextCharCount(const char* text, int32_t codePage);
