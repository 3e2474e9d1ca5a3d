// Comparisons without regard to ASCII case, for the names the system matches that way
// (INI sections and keys, registry key names, file extensions). Bytes above 127 (UTF-8
// sequences) are compared as they are.
#pragma once

#include <string>
#include <string_view>

// Returns text with the ASCII letters A-Z lowered.
std::string ToLowerAscii(std::string_view text);

// True when a and b are equal once ASCII letters are folded.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Strict weak order on the folded bytes; names equal without case are ordered by their raw
// bytes, so sorting with it is deterministic.
bool LessNoCase(std::string_view a, std::string_view b);

// True when text ends with suffix, compared without case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
