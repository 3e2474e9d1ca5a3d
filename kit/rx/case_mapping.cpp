#include "kit/rx/case_mapping.h"

namespace {

// A block of lower-case letters [lowFirst, lowFirst + count) whose upper-case letters start at
// upFirst, with one unit of the block left out (or 0).
struct CaseBlock {
  char16_t lowFirst;
  char16_t upFirst;
  char16_t count;
  char16_t exception;
};

constexpr CaseBlock blocks[] = {
    {u'a', u'A', 26, 0},       {0xE0, 0xC0, 31, 0xF7},  // Latin-1 letters (not the division sign)
    {0x3B1, 0x391, 25, 0x3C2},  // Greek (final sigma has no upper form of its own)
    {0x430, 0x410, 32, 0},      // Cyrillic
    {0x450, 0x400, 16, 0},
};

bool inBlock(char16_t unit, char16_t first, const CaseBlock& block) {
  return unit >= first && unit < first + block.count &&
         unit - first != block.exception - block.lowFirst;
}

}  // namespace

char16_t qvUpperCaseUnit(char16_t unit) {
  for (const CaseBlock& block : blocks)
    if (inBlock(unit, block.lowFirst, block))
      return char16_t(unit - block.lowFirst + block.upFirst);
  return unit == 0xFF ? char16_t(0x178) : unit;
}

char16_t qvLowerCaseUnit(char16_t unit) {
  for (const CaseBlock& block : blocks)
    if (inBlock(unit, block.upFirst, block)) return char16_t(unit - block.upFirst + block.lowFirst);
  return unit == 0x178 ? char16_t(0xFF) : unit;
}

int qvCompareIgnoringCase(const char16_t* a, int aLength, const char16_t* b, int bLength) {
  int common = aLength < bLength ? aLength : bLength;
  for (int i = 0; i < common; ++i) {
    char16_t upperA = qvUpperCaseUnit(a[i]);
    char16_t upperB = qvUpperCaseUnit(b[i]);
    if (upperA != upperB) return upperA < upperB ? -1 : 1;
  }
  return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}
