// The caret form in which ASCII DXF files write control characters in their value texts: a
// byte below 32 as a caret followed by the character 64 above it ("^J" a line feed, "^I" a
// tab, "^@" a zero byte), and a caret itself as a caret followed by a blank.
#pragma once

#include <cstdint>

// Decodes the caret form of text (NUL-terminated) in place: a caret and a blank give a
// caret; a caret and a character from '@' to '_' give the control character 64 below it;
// any other caret, a caret that ends the text and a "^@" (no zero byte is put in a text)
// stay as they are. Double-byte characters of the code page of codePageIndex are passed
// whole, so that their second byte is never read as a caret.
void hctDxfDecodeCarets(char* text, int32_t codePageIndex);
