// Plain ASCII: bytes that read as themselves in every code page and in UTF-8.
#pragma once

#include <cstddef>

// Whether the count bytes at bytes hold no 0, no byte from 128 on and no backslash: ASCII that
// reads as itself in every code page and in UTF-8, with no escape to decode.
bool qvPlainAsciiBytes(const char* bytes, std::size_t count);
