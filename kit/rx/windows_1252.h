// Windows code page 1252 converted by the kit's own table, character for character as glibc
// iconv converts it. Opening iconv's converter maps its module cache and two modules into the
// process, a cost every text conversion of the common code page is spared this way.
#pragma once

#include <cstdint>

// The unit of byte, false for the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D).
bool qvWindows1252ToWide(std::uint8_t byte, char16_t& unit);
// The byte of unit, false for a unit the code page lacks.
bool qvWideToWindows1252(char16_t unit, std::uint8_t& byte);
