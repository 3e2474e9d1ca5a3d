// Texts of DXF files that store their strings as UTF-8 (release stamps AC1021 and later),
// turned into the drawing's own form: bytes of the drawing's code page, with "\U+XXXX"
// escapes for characters the code page lacks.
#pragma once

#include <cstddef>
#include <cstdint>

// Rewrites text (NUL-terminated, in a buffer of capacity bytes) from UTF-8 in place: ASCII
// stays; another character becomes its code in the code page of codePageIndex (one byte,
// or lead and trail byte) when the page holds it with a code of 128 or more, else
// "\U+XXXX" (four upper-case hex digits); a character beyond U+FFFF becomes the escapes of
// its two surrogates ("\U+D83D\U+DE00"), each byte that does not start a valid,
// shortest-form sequence "?". Nothing past the NUL is read. The result is cut after the
// last whole character that fits in capacity - 1 bytes.
void hctDxfUtf8ToDrawingText(char* text, size_t capacity, int32_t codePageIndex);
