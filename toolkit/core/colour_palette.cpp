/*
 * Holds the palette that colour indexes are shown in and turns true colours and 32-bit colour
 * words into indexes. Two palettes are at work: the exported one is for display, while the
 * nearest-colour search measures against the separate kIndexPalette. Component order differs as
 * well, since display entries keep red in the low byte and the colours to be matched keep it in
 * bits 16 to 23. Colour words are decoded by their top byte, and hctColourOfWord passes on to
 * hctColourIndexOfWord the methods on which the two agree.
 */
#include "toolkit/core/colour_palette.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "common/colours/colour_index_palette.h"

// Entries 10 to 249: 24 hue groups of ten (hue 15g degrees), even entries the pure hue at
// brightness 255, 166, 128, 76 and 38, odd entries the same at half saturation; 250 to 255 greys.
const std::array<uint32_t, 256> kHctColourPalette = {
    0x00000000, 0x000000FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x00FFFFFF,  // 0-7
    0x00989898, 0x00C0C0C0, 0x000000FF, 0x008080FF, 0x000000A6, 0x005353A6, 0x00000080, 0x00404080,  // 8-15
    0x0000004C, 0x0026264C, 0x00000026, 0x00131326, 0x000040FF, 0x00809FFF, 0x000029A6, 0x005368A6,  // 16-23
    0x00002080, 0x00405080, 0x0000134C, 0x0026304C, 0x00000A26, 0x00131826, 0x000080FF, 0x0080BFFF,  // 24-31
    0x000053A6, 0x00537CA6, 0x00004080, 0x00406080, 0x0000264C, 0x0026394C, 0x00001326, 0x00131D26,  // 32-39
    0x0000BFFF, 0x0080DFFF, 0x00007CA6, 0x005391A6, 0x00006080, 0x00407080, 0x0000394C, 0x0026434C,  // 40-47
    0x00001D26, 0x00132126, 0x0000FFFF, 0x0080FFFF, 0x0000A6A6, 0x0053A6A6, 0x00008080, 0x00408080,  // 48-55
    0x00004C4C, 0x00264C4C, 0x00002626, 0x00132626, 0x0000FFBF, 0x0080FFDF, 0x0000A67C, 0x0053A691,  // 56-63
    0x00008060, 0x00408070, 0x00004C39, 0x00264C43, 0x0000261D, 0x00132621, 0x0000FF80, 0x0080FFBF,  // 64-71
    0x0000A653, 0x0053A67C, 0x00008040, 0x00408060, 0x00004C26, 0x00264C39, 0x00002613, 0x0013261D,  // 72-79
    0x0000FF40, 0x0080FF9F, 0x0000A629, 0x0053A668, 0x00008020, 0x00408050, 0x00004C13, 0x00264C30,  // 80-87
    0x0000260A, 0x00132618, 0x0000FF00, 0x0080FF80, 0x0000A600, 0x0053A653, 0x00008000, 0x00408040,  // 88-95
    0x00004C00, 0x00264C26, 0x00002600, 0x00132613, 0x0040FF00, 0x009FFF80, 0x0029A600, 0x0068A653,  // 96-103
    0x00208000, 0x00508040, 0x00134C00, 0x00304C26, 0x000A2600, 0x00182613, 0x0080FF00, 0x00BFFF80,  // 104-111
    0x0053A600, 0x007CA653, 0x00408000, 0x00608040, 0x00264C00, 0x00394C26, 0x00132600, 0x001D2613,  // 112-119
    0x00BFFF00, 0x00DFFF80, 0x007CA600, 0x0091A653, 0x00608000, 0x00708040, 0x00394C00, 0x00434C26,  // 120-127
    0x001D2600, 0x00212613, 0x00FFFF00, 0x00FFFF80, 0x00A6A600, 0x00A6A653, 0x00808000, 0x00808040,  // 128-135
    0x004C4C00, 0x004C4C26, 0x00262600, 0x00262613, 0x00FFBF00, 0x00FFDF80, 0x00A67C00, 0x00A69153,  // 136-143
    0x00806000, 0x00807040, 0x004C3900, 0x004C4326, 0x00261D00, 0x00262113, 0x00FF8000, 0x00FFBF80,  // 144-151
    0x00A65300, 0x00A67C53, 0x00804000, 0x00806040, 0x004C2600, 0x004C3926, 0x00261300, 0x00261D13,  // 152-159
    0x00FF4000, 0x00FF9F80, 0x00A62900, 0x00A66853, 0x00802000, 0x00805040, 0x004C1300, 0x004C3026,  // 160-167
    0x00260A00, 0x00261813, 0x00FF0000, 0x00FF8080, 0x00A60000, 0x00A65353, 0x00800000, 0x00804040,  // 168-175
    0x004C0000, 0x004C2626, 0x00260000, 0x00261313, 0x00FF0040, 0x00FF809F, 0x00A60029, 0x00A65368,  // 176-183
    0x00800020, 0x00804050, 0x004C0013, 0x004C2630, 0x0026000A, 0x00261318, 0x00FF0080, 0x00FF80BF,  // 184-191
    0x00A60053, 0x00A6537C, 0x00800040, 0x00804060, 0x004C0026, 0x004C2639, 0x00260013, 0x0026131D,  // 192-199
    0x00FF00BF, 0x00FF80DF, 0x00A6007C, 0x00A65391, 0x00800060, 0x00804070, 0x004C0039, 0x004C2643,  // 200-207
    0x0026001D, 0x00261321, 0x00FF00FF, 0x00FF80FF, 0x00A600A6, 0x00A653A6, 0x00800080, 0x00804080,  // 208-215
    0x004C004C, 0x004C264C, 0x00260026, 0x00261326, 0x00BF00FF, 0x00DF80FF, 0x007C00A6, 0x009153A6,  // 216-223
    0x00600080, 0x00704080, 0x0039004C, 0x0043264C, 0x001D0026, 0x00211326, 0x008000FF, 0x00BF80FF,  // 224-231
    0x005300A6, 0x007C53A6, 0x00400080, 0x00604080, 0x0026004C, 0x0039264C, 0x00130026, 0x001D1326,  // 232-239
    0x004000FF, 0x009F80FF, 0x002900A6, 0x006853A6, 0x00200080, 0x00504080, 0x0013004C, 0x0030264C,  // 240-247
    0x000A0026, 0x00181326, 0x00545454, 0x00767676, 0x00989898, 0x00BBBBBB, 0x00DDDDDD, 0x00FFFFFF,  // 248-255
};

namespace {

// The foreground entry, which the page shows black on white paper and white on a dark one.
constexpr int16_t kForeground = 7;
// Zero reads the same in either component order.
constexpr uint32_t kBlack = 0x000000;

// Components are signed so that the differences in the search can go below zero, as in 0 - 255 =
// -255.
struct Rgb {
  int32_t red, green, blue;
};

// The drawing format's colour index palette, against which a true colour finds its index
// (the kit's re-save of a newer drawing gives its true colours the same indexes). It differs
// from the palette the page shows indexes in from entry 8 on: 8 is (128, 128, 128), the hue
// ramp is lighter, and 250 to 255 are the greys 51, 91, 132, 173, 214 and 255.
constexpr std::array<Rgb, 256> kIndexPalette = colourIndexPalette<Rgb>();

}  // namespace

int16_t hctNearestPaletteIndex(uint32_t rgb) {
  // Black has to be caught before the search, which would otherwise settle on some dark entry.
  // Only exact black counts: 0x000001 is searched for like any other colour. Bits 24 to 31 are
  // masked off, so a leftover method byte does not hide black.
  if ((rgb & 0xFFFFFFu) == kBlack) return kForeground;
  const auto r = static_cast<int32_t>((rgb >> 16) & 0xFF), g = static_cast<int32_t>((rgb >> 8) & 0xFF),
             b = static_cast<int32_t>(rgb & 0xFF);
  int16_t best = 1;
  int32_t bestDistance = INT32_MAX;
  // Entry 0 is left out because index 0 means by block, not a colour of its own. Entry i of the
  // palette is index i, so the position found is the answer.
  for (size_t i = 1; i < kIndexPalette.size(); ++i) {
    const Rgb& c = kIndexPalette[i];
    const int32_t dr = c.red - r, dg = c.green - g, db = c.blue - b;
    // The largest possible sum is 3 * 255 * 255 = 195075, far inside 32 bits and below the
    // starting INT32_MAX, so entry 1 always replaces the start value.
    const int32_t distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie: 0xFF0000 meets pure red at entry 1
    // with distance 0, and a later entry of the same red cannot replace it.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int16_t>(i);
    }
  }
  return best;
}

int16_t hctColourIndexOfWord(uint32_t word) {
  switch (word >> 24) {
    case 0xC0: return 256;
    case 0xC1: return 0;
    // The low 24 bits are already in the 0x00RRGGBB order the search expects: 0xC2FF0000 gives 1
    // (red), and 0xC2000000 gives 7 through the black case.
    case 0xC2: return hctNearestPaletteIndex(word & 0xFFFFFFu);
    // Bits 16 to 23 are dropped and the index is not checked against the palette: 0xC3000005 gives
    // 5, but 0xC300012C gives 300. Callers that need a bounded index get one from hctColourOfWord.
    case 0xC3: return static_cast<int16_t>(word & 0xFFFFu);
    case 0xC4:
    case 0xC5: return 7;
    case 0xC8: return 257;
    default: return 0;
  }
}

// Stricter than hctColourIndexOfWord, which always answers with some index: by pen (0xC4) gives 7
// there and -1 here, and none (0xC8) gives 257 there and -1 here. Callers must test for -1 before
// using the result as an index.
int16_t hctColourOfWord(uint32_t word) {
  constexpr uint32_t kByLayer = 256;
  switch (word >> 24) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC5: return hctColourIndexOfWord(word);
    // All 24 bits are compared before the value is narrowed, so high bits cannot be cut away to
    // leave a valid-looking index: 0xC3010007 is 65543 and gives -1, where hctColourIndexOfWord
    // gives 7. The limit is inclusive, as 256 itself means by layer.
    case 0xC3: return (word & 0xFFFFFFu) <= kByLayer ? static_cast<int16_t>(word & 0xFFFFFFu) : -1;
    default: return -1;
  }
}
