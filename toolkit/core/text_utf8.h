// Texts of a drawing in UTF-8 for what leaves the toolkit (page bookmarks, file names).
#pragma once

#include <cstdint>
#include <string>

// A text in the drawing's own form (bytes of the code page codePageIndex, lead and trail
// byte for a double-byte character, "\U+XXXX" escapes) as UTF-8. ASCII stays; a code the
// page does not map, a lead byte at the end and an escape of a surrogate become "?". Null
// gives "".
std::string hctDrawingTextToUtf8(const char* text, int32_t codePageIndex);
