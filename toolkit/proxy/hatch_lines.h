// The pattern line families of a HATCH, loaded from its definition-line blob.
#pragma once

#include <cstdint>

struct HctHatchData;

// One pattern line family: lines at angle (radians) through base point (baseX, baseY) and
// every base + k * (offsetX, offsetY); dashes of dashCount lengths (positive drawn,
// negative a gap, 0 a dot; null when dashCount is 0).
struct HctHatchLine {
  double angle;
  double offsetX, offsetY;
  double baseX, baseY;
  int16_t dashCount;
  double* dashes;
};

// The families of one hatch and its style (0 normal, 1 outer, 2 ignore).
struct HctHatchLines {
  int16_t style;
  int16_t lineCount;
  HctHatchLine* lines;
};

// Fills out from the hatch's definition lines (per line: angle, base x, base y, offset x,
// offset y, a 16-bit dash count and the dashes). Counts are checked against the blob
// before anything is allocated: a line count above 32767 or a blob that ends before its
// counts do gives 0 with error kHctErrBadEntity and nothing kept. Memory shortage: 0 with error 2
// (fatal 2), nothing kept. A hatch without lines gives 1 and no lines. The
// caller frees each dash array and then the lines with hctFreeHatchLines (or all of it
// with hctReleaseHatchLines).
int32_t hctLoadHatchLines(const HctHatchData* hatch, HctHatchLines* out);

// Frees the line array (not the dash arrays); the record is emptied.
void hctFreeHatchLines(HctHatchLines* lines);

// Frees every dash array and then the line array.
void hctReleaseHatchLines(HctHatchLines* lines);
