// The 256 colours a colour index is shown in, shared by the PDF output and the solid records'
// colour attributes (0x00BBGGRR values), and the matching of a true colour to its index.
#pragma once

#include <array>
#include <cstdint>

// Entry 0 black, 1 red (0x000000FF), 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white,
// 8 and 9 greys, 10 to 249 the hue and shade ramp, 250 to 255 greys.
extern const std::array<uint32_t, 256> kHctColourPalette;

// The index from 1 to 255 whose entry of the drawing format's colour index palette (not the
// colours above, which differ from entry 8 on) is nearest (in the sum of squared component
// differences; the lowest index on a tie) to a 0x00RRGGBB colour as DXF files write true
// colours. Black, which no
// entry from 1 to 255 holds, is the foreground (7): the page shows it black on white paper,
// and white on a black page, where a black the page were given is shown white too.
int16_t hctNearestPaletteIndex(uint32_t rgb);

// The colour index of a 32-bit colour word by its method (bits 24-31): 0xC0 by layer (256),
// 0xC1 by block (0), 0xC2 the entry nearest the red, green and blue of bits 16-23, 8-15 and
// 0-7, 0xC3 the index of bits 0-15, 0xC4 (by pen) and 0xC5 (the foreground) 7, 0xC6 and 0xC7
// (layer off, layer frozen) 0, 0xC8 (none) 257; 0 for any other method.
int16_t hctColourIndexOfWord(uint32_t word);

// The colour setting a 32-bit colour word stands for, as a colour index holds it: by layer,
// by block, a true colour and the foreground as hctColourIndexOfWord gives them, 0xC3 the
// colour index of bits 0-23; -1 for an index above 256 and for any other method (by pen,
// none), which stand for no colour of the palette.
int16_t hctColourOfWord(uint32_t word);
