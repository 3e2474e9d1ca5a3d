/*
 * Turns the paper, margin, quality and line width settings into page geometry. ComputePageSetup
 * picks a size in millimetres, converts it to points, and then derives the margin, the multiplier
 * and the device rectangle, in that order, because each needs the values before it. Unusable sides
 * are replaced before the conversion, so the later steps can divide by a side.
 */
#include "frontend/convert/page_setup.h"

#include <algorithm>
#include <cmath>

// The position is the id: a row inserted in the middle would shift the ids after it, and row 8
// must stay 210 x 297 for the default.
const std::array<PaperSize, kPaperSizeCount> kPaperSizes = {{
    {841, 1189}, {1189, 841}, {594, 841}, {841, 594}, {420, 594}, {594, 420},       // A0-A2
    {297, 420}, {420, 297}, {210, 297}, {297, 210}, {148, 210}, {210, 148},         // A3-A5
    {105, 148}, {148, 105}, {74, 105}, {105, 74},                                   // A6-A7
    {1000, 1414}, {1414, 1000}, {707, 1000}, {1000, 707}, {500, 707}, {707, 500},   // B0-B2
    {353, 500}, {500, 353}, {250, 353}, {353, 250}, {176, 250}, {250, 176},         // B3-B5
    {125, 176}, {176, 125},                                                         // B6
    {917, 1297}, {1297, 917}, {648, 917}, {917, 648}, {458, 648}, {648, 458},       // C0-C2
    {324, 458}, {458, 324}, {229, 324}, {324, 229}, {162, 229}, {229, 162},         // C3-C5
    {114, 162}, {162, 114},                                                         // C6
    {215.9f, 279.4f}, {279.4f, 215.9f}, {279.4f, 431.8f}, {431.8f, 279.4f},         // ANSI A-B
    {431.8f, 558.8f}, {558.8f, 431.8f}, {558.8f, 863.6f}, {863.6f, 558.8f},         // ANSI C-D
    {863.6f, 1117.6f}, {1117.6f, 863.6f}, {711.2f, 1016}, {1016, 711.2f},           // ANSI E-E1
    {1117.6f, 1727.2f}, {1727.2f, 1117.6f},                                         // ANSI F
    {228.6f, 304.8f}, {304.8f, 228.6f}, {304.8f, 457.2f}, {457.2f, 304.8f},         // ARCH A-B
    {457.2f, 609.6f}, {609.6f, 457.2f}, {609.6f, 914.4f}, {914.4f, 609.6f},         // ARCH C-D
    {914.4f, 1219.2f}, {1219.2f, 914.4f},                                           // ARCH E
    {215.9f, 279.4f}, {279.4f, 215.9f}, {139.7f, 215.9f}, {215.9f, 139.7f},         // Letter
    {215.9f, 355.6f}, {355.6f, 215.9f}, {279.4f, 431.8f}, {431.8f, 279.4f},         // Legal
    {190.5f, 254}, {254, 190.5f}, {215.9f, 330.2f}, {330.2f, 215.9f},               // Note
}};

PaperSize PaperSizeForId(int32_t id) {
  if (id < 0 || id >= kPaperSizeCount) id = kDefaultPaperSizeId;
  return kPaperSizes[static_cast<size_t>(id)];
}

namespace {

// The paper size in millimetres the settings choose.
PaperSize ChosenPaperMillimetres(const SettingsSnapshot& s) {
  PaperSize size = PaperSizeForId(s.paperSizeId);
  if (s.paperSizeBy == 1) {
    size = {static_cast<float>(s.paperSizeWidth), static_cast<float>(s.paperSizeHeight)};
    // Units of 1 mean inches: a width of 10 becomes 254 mm.
    if (s.paperSizeUnits == 1) {
      size.width *= 25.4f;
      size.height *= 25.4f;
    }
  }
  // Written as a negated test so that NaN is replaced too. Each side is handled alone: 0 x 500
  // becomes 210 x 500.
  if (!(size.width > 0)) size.width = 210;
  if (!(size.height > 0)) size.height = 297;
  return size;
}

// Millimetres to points, cut to the largest page side.
float ToPoints(float millimetres) {
  // 210 mm gives about 595.24 points; 6000 mm would give about 17007 and is cut to 14400.
  return std::min(static_cast<float>(millimetres * kPointsPerMillimetre), kMaxPageSide);
}

// The margin in whole points, kept below half the shorter side.
int32_t ClampedMargin(int32_t marginMillimetres, float width, float height) {
  double margin = std::trunc(std::max(marginMillimetres, 0) * kPointsPerMillimetre);
  const double shorter = std::min(width, height);
  // Rounding up and taking one off keeps twice the margin below the side even when half of it is
  // whole: 100 points allow 49, and 595.24 allow 297.
  const double largest = std::max(std::ceil(shorter / 2) - 1, 0.0);
  return static_cast<int32_t>(std::min(margin, largest));
}

}  // namespace

int32_t DeviceMultiplier(float width, float height, int32_t quality, bool chinese) {
  int32_t b = 1;
  // The shorter side sets the value: A4 portrait gives 6500 / 595.24, cut to 10. Pages with both
  // sides at 5000 or more keep 1.
  if (width < 5000 || height < 5000) b = static_cast<int32_t>(6500 / std::min(width, height));
  if (chinese) {
    if (b > 4) b /= 4;
    // Tests the value already divided above, so 40 becomes 10 and then 5. A4 goes from 10 to 2,
    // and quality 2 makes that 4.
    if (b > 2) b /= 2;
    if (quality == 2) b *= 2;
    if (quality == 3) b *= 3;
  } else {
    static constexpr int32_t kFactors[4] = {1, 6, 12, 30};
    // The range test guards the array index; other qualities leave b alone. A4 at quality 2 gives
    // 10 * 12 = 120.
    if (quality >= 1 && quality <= 3) b *= kFactors[quality];
  }
  return std::max(b, 1);
}

PdfPageSetup ComputePageSetup(const SettingsSnapshot& settings, bool chinese) {
  const PaperSize mm = ChosenPaperMillimetres(settings);
  PdfPageSetup setup;
  setup.width = ToPoints(mm.width);
  setup.height = ToPoints(mm.height);
  setup.margin = ClampedMargin(settings.paperSizeMargin, setup.width, setup.height);
  setup.multiplier = DeviceMultiplier(setup.width, setup.height, settings.quality, chinese);
  const float b = static_cast<float>(setup.multiplier);
  // The margin comes off both sides before scaling, and the fraction is cut: A4 width with margin
  // 28 and multiplier 10 gives 5392.
  setup.deviceRect[2] = static_cast<int32_t>(b * (setup.width - 2.0f * setup.margin));
  setup.deviceRect[3] = static_cast<int32_t>(b * (setup.height - 2.0f * setup.margin));
  setup.scale = b;
  // The setting counts tenths of a point: 5 gives 0.5, and values below 1 give a full point.
  if (settings.lineWidthOpt == 1)
    setup.lineWidth = settings.lineWidth >= 1 ? settings.lineWidth * 0.1f : 1.0f;
  else
    setup.lineWidth = 0.01f;
  return setup;
}
