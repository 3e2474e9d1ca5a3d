// Single-byte code pages converted by a table instead of the system's converter (iconv).
// Opening that converter maps its module cache and two modules into the process, a cost a
// text drawing of the common code page is spared this way. Other code pages go through it.
#pragma once

#include <array>
#include <cstdint>

// The Unicode values of the bytes 0x80-0xFF of a code page; 0 where the code page leaves
// the byte undefined.
using UpperHalf = std::array<char16_t, 128>;

// The upper half of a built-in code page; nullptr when the program holds no table of that code
// page.
const UpperHalf* BuiltInCodePage(uint16_t codePage);
