// Page geometry of a conversion: the paper-size table, custom sizes, the margin, the device
// multiplier of the quality setting and the line width.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/settings/settings_values.h"

// Points per millimetre (1 / 0.3528), as the page sizes are computed.
inline constexpr double kPointsPerMillimetre = 2.834467120181406;

// One row of the paper-size table: width and height in millimetres.
struct PaperSize {
  float width;
  float height;
};

// Number of rows of the paper-size table; "PaperSizeID" indexes it.
inline constexpr int32_t kPaperSizeCount = 80;
// The row used for a "PaperSizeID" outside the table: A4 portrait.
inline constexpr int32_t kDefaultPaperSizeId = 8;
// The largest page side in points (200 inches, the largest page PDF readers accept).
inline constexpr float kMaxPageSide = 14400.0f;

// The 80 paper sizes, portrait then landscape: A0-A7, B0-B6, C0-C6, ANSI A-F and E1,
// ARCH A-E, Letter, Half Letter, Legal, Tabloid / Ledger, Note, Flsa.
extern const std::array<PaperSize, kPaperSizeCount> kPaperSizes;

// The row for id; a row outside 0 to 79 gives A4 portrait.
PaperSize PaperSizeForId(int32_t id);

// The geometry every page of one run uses.
struct PdfPageSetup {
  float width = 0;          // page size in points
  float height = 0;
  int32_t margin = 0;       // whole points, so that 2 * margin < each side
  int32_t multiplier = 1;   // device units per point
  int32_t deviceRect[4] = {0, 0, 0, 0};  // 0, 0, drawable width and height in device units
  float scale = 1;          // multiplier as a float; device coordinates are divided by it
  float lineWidth = 0.01f;  // stroke width of every page in points
};

// The page geometry of settings ("PaperSizeBy", "PaperSizeID", "PaperSizeWidth",
// "PaperSizeHeight", "PaperSizeUnits", "PaperSizeMargin", "Quality", "LineWidthOpt",
// "LineWidth"). chinese selects the quality rule of Chinese-language systems. Never fails:
// sides of 0 or less become 210 x 297 mm, sides beyond kMaxPageSide are cut to it, a
// negative margin becomes 0 and a margin of half the shorter side or more is reduced so the
// drawable area keeps at least one point.
PdfPageSetup ComputePageSetup(const SettingsSnapshot& settings, bool chinese);

// The device multiplier of a page of width x height points for quality (before: the
// multiplier the page size gives).
int32_t DeviceMultiplier(float width, float height, int32_t quality, bool chinese);
