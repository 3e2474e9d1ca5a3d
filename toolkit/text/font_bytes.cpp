/*
 * Finds the shape for a character code and leaves the chosen font's read position on it, from
 * where the byte reader goes on. That position is kept in the HctFont itself, as page and offset
 * or as the place of the big font's stream, so selecting a glyph changes the font. A caller that
 * must return to an earlier place takes hctFontTell first and hands the value to hctFontSeek
 * afterwards.
 */
#include "toolkit/text/font_bytes.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/stream.h"
#include "toolkit/text/detail/text_chars.h"

namespace {

constexpr uint16_t kQuestionMark = 63;
constexpr uint16_t kSpace = 32;
// Codes from here on carry a lead byte worth testing against the escape ranges.
constexpr uint16_t kFirstEscapeTestedCode = 222;

bool isBigFont(const HctFont* font) { return (font->fontKind & kHctFontBig) != 0; }

// Splits a linear position into page and offset: 20000 becomes page 2, offset 3616. The stream
// position is zeroed so that hctFontTell gives a zero high word for paged fonts; the decoded glyph
// store turns away starts whose high word is set.
void setPagePosition(HctFont* font, uint32_t position) {
  font->readPage = static_cast<uint16_t>(position >> 13);
  font->readOffset = static_cast<uint16_t>(position & (kHctFontPageSize - 1));
  font->readStreamPosition = 0;
}

// Codes below 222, and all codes under kHctSelectBigNoRangeTest, need only a big font that has
// some escape range; the others need their lead byte inside one, so 0x8140 is tested as 0x81. A
// big font without ranges therefore passes neither way, and only kHctSelectBigAlways gets it
// searched.
bool bigFontRangeTestPasses(const HctFont* bigFont, uint16_t code, int32_t options) {
  if (code >= kFirstEscapeTestedCode && (options & kHctSelectBigNoRangeTest) == 0)
    return hctInBigFontRange(bigFont, code >> 8);
  return bigFont->bigRangeCount > 0;
}

// A unifont code translated from the drawing's code page (unchanged when it cannot be).
uint16_t translateForUnifont(HctDrawing* drawing, uint16_t code) {
  const HctHeader* header = drawing != nullptr ? hctHeaderOf(drawing) : nullptr;
  if (header == nullptr) return code;
  // Starts as code because the result of hctConvertChar is not looked at: if it writes nothing,
  // code goes back as it came.
  uint16_t result = code;
  hctConvertChar(header->dwgcodepage, code, &result);
  return result;
}

}  // namespace

int32_t hctFontByteAt(const HctFont* font, uint32_t position) {
  if (font == nullptr || font->pages == nullptr) return -1;
  const uint32_t page = position >> 13;
  const uint32_t offset = position & (kHctFontPageSize - 1);
  if (page >= font->pageCount) return -1;
  const HctFontPage& entry = font->pages[page];
  // Tested against the bytes this page really holds, so a partly filled page ends at its own
  // count. The signed result keeps -1 apart from a stored byte 0.
  if (entry.buffer == nullptr || offset >= entry.bytesRead) return -1;
  return entry.buffer[offset];
}

uint8_t hctFontNextByteChecked(HctFont* font) {
  if (font == nullptr || (font->fontKind & kHctFontTrueType) != 0) return 0;
  if (isBigFont(font)) {
    uint8_t byte = 0;
    if (font->bigReader == nullptr) return 0;
    return hctStreamGetByte(font->bigReader, &byte) == 1 ? byte : 0;
  }
  const uint32_t position = (uint32_t{font->readPage} << 13) | font->readOffset;
  const int32_t byte = hctFontByteAt(font, position);
  if (byte < 0) return 0;  // the end of the data: stay there
  // Going through the linear position carries over a page's end: after page 0, offset 8191 comes
  // page 1, offset 0. hctFontNextByte leaves a page's last byte to this function for that reason.
  setPagePosition(font, position + 1);
  return static_cast<uint8_t>(byte);
}

uint64_t hctFontTell(HctFont* font) {
  if (font == nullptr) return 0;
  if (isBigFont(font)) font->readStreamPosition = static_cast<uint32_t>(hctStreamTell(font->bigReader));
  // Page 2, offset 3616 packs to 0x0E200002. The offset is in the upper half, so these values are
  // no linear positions and their differences mean nothing.
  const uint32_t low = font->readPage | (uint32_t{font->readOffset} << 16);
  return (uint64_t{font->readStreamPosition} << 32) | low;
}

int32_t hctFontSeek(HctFont* font, uint64_t position) {
  if (font == nullptr) return 0;
  if (isBigFont(font)) {
    const auto streamPosition = static_cast<uint32_t>(position >> 32);
    // The bound is tested before the cast, which could otherwise turn a large position negative.
    // The font's own field is set only once the stream has moved.
    if (font->bigReader == nullptr || streamPosition > INT32_MAX ||
        hctStreamSeek(font->bigReader, static_cast<int32_t>(streamPosition)) != 1)
      return 0;
    font->readStreamPosition = streamPosition;
    return 1;
  }
  // Not checked here: a place outside the pages makes the next read give 0.
  font->readPage = static_cast<uint16_t>(position & 0xFFFF);
  font->readOffset = static_cast<uint16_t>((position >> 16) & 0xFFFF);
  return 1;
}

int32_t hctCompareShapeNumbers(const HctShapeIndexEntry* a, const HctShapeIndexEntry* b) {
  return a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
}

const HctShapeIndexEntry* hctFindShapeEntry(const HctFont* font, uint16_t number) {
  if (font == nullptr || font->shapeIndex == nullptr) return nullptr;
  const HctShapeIndexEntry key{number, 0};
  int32_t low = 0;
  // Signed, so that an empty index gives -1 and the loop is not entered.
  int32_t high = static_cast<int32_t>(font->indexCount) - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = hctCompareShapeNumbers(&font->shapeIndex[middle], &key);
    if (order == 0) return &font->shapeIndex[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

int32_t hctLocateBigFontCode(HctFont* bigFont, uint16_t code) {
  if (bigFont == nullptr || bigFont->bigIndex == nullptr || bigFont->bigReader == nullptr ||
      bigFont->bigIndexCount == 0)
    return 0;
  const int32_t count = bigFont->bigIndexCount;
  const int32_t swapped = ((code & 0xFF) << 8) | (code >> 8);
  // For code 0x8140 and 100 entries, the swapped value 0x4081 is 16513, the remainder 13 and the
  // start 12. A start below 0 or within the last two entries becomes 0, which searches the whole
  // index.
  int32_t start = swapped % count - 1;
  if (start < 0 || start >= count - 2) start = 0;
  for (int32_t i = start; i < count; ++i) {
    const HctBigIndexEntry& entry = bigFont->bigIndex[i];
    if (entry.code != code) continue;
    if (hctStreamSeek(bigFont->bigReader, static_cast<int32_t>(entry.position)) != 1) return 0;
    bigFont->readStreamPosition = entry.position;
    return 1;
  }
  return 0;
}

int32_t hctLocateShape(HctFont* font, uint16_t number) {
  if (font == nullptr) return 0;
  if (isBigFont(font)) return hctLocateBigFontCode(font, number);
  const HctShapeIndexEntry* entry = hctFindShapeEntry(font, number);
  if (entry == nullptr) return 0;
  setPagePosition(font, entry->position);
  return 1;
}

namespace {

// The big font when it holds code (its read position then on it), else null.
HctFont* bigFontHolding(HctFont* bigFont, uint16_t code, int32_t options) {
  if (bigFont == nullptr || (options & kHctSelectIgnoreBig) != 0) return nullptr;
  // Decided before the search, since hctLocateBigFontCode moves the stream when it finds the code.
  const bool search = bigFontRangeTestPasses(bigFont, code, options) || (options & kHctSelectBigAlways) != 0;
  return search && hctLocateBigFontCode(bigFont, code) == 1 ? bigFont : nullptr;
}

// The shape number of code in font: a unifont code translated when the options ask.
uint16_t shapeNumber(HctDrawing* drawing, const HctFont* font, uint16_t code, int32_t options) {
  if ((font->fontKind & kHctFontUnifont) != 0 && (options & kHctSelectTranslateUnifont) != 0)
    return translateForUnifont(drawing, code);
  return code;
}

}  // namespace

HctFont* hctSelectGlyph(HctDrawing* drawing, HctFont* font, HctFont* bigFont, uint32_t code, int32_t options) {
  if (HctFont* held = hctFontHoldingGlyph(drawing, font, bigFont, code, options)) return held;
  return hctStandInGlyph(font);
}

HctFont* hctStandInGlyph(HctFont* font) {
  if (font == nullptr) return nullptr;
  // The order matters: a space draws nothing visible, so it is taken only where the font has no
  // question mark.
  for (const uint16_t candidate : {kQuestionMark, kSpace})
    if (hctLocateShape(font, candidate) == 1) return font;
  return nullptr;
}

HctFont* hctFontHoldingGlyph(HctDrawing* drawing, HctFont* font, HctFont* bigFont, uint32_t code, int32_t options) {
  // Comes before the 16-bit limit, as a TrueType font may be asked for codes beyond it.
  if (font != nullptr && (font->fontKind & kHctFontTrueType) != 0) return font;
  if (code > 0xFFFF) return nullptr;  // shape and big fonts hold 16-bit codes only
  const auto shapeCode = static_cast<uint16_t>(code);
  // The big font gets the untranslated code and wins where both fonts hold it; translation applies
  // to the main font's lookup alone.
  if (HctFont* big = bigFontHolding(bigFont, shapeCode, options)) return big;
  return font != nullptr && hctLocateShape(font, shapeNumber(drawing, font, shapeCode, options)) == 1 ? font : nullptr;
}
