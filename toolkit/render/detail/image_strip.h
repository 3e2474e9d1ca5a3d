// The tagged byte strip the imageStrip procedure receives: a run of records, each a 32-bit
// tag and its data, little-endian as in memory.
//   picture (kHctStripPictureTag): HctStripPicture;
//   span (kHctStripSpanTag): HctStripSpan, then pixelCount pixels: one bit each, first
//     pixel in the high bit, in pixel mode 2; else three bytes each (blue, green, red);
//   row (kHctStripRowTag): nothing; the rows of a picture come from the top.
#pragma once

#include <cstdint>

inline constexpr uint32_t kHctStripPictureTag = 0x01000000;
inline constexpr uint32_t kHctStripSpanTag = 0x02000000;
inline constexpr uint32_t kHctStripRowTag = 0x03000000;

// Pixel mode of a two-colour picture (one bit per pixel).
inline constexpr int32_t kHctStripMonoMode = 2;

// The raster buffer and the size past which it goes to the host.
inline constexpr size_t kHctStripBufferSize = 32768;
inline constexpr size_t kHctStripHandOver = 16000;
// Most pixels one span record carries (a longer visible piece gives several spans), so a
// record always fits the buffer beside a full hand-over.
inline constexpr int32_t kHctStripSpanPixels = 4096;

#pragma pack(push, 1)
// A picture begins: its size in pixels and pixel mode (kHctStripMonoMode or 0).
struct HctStripPicture {
  int32_t width;
  int32_t height;
  int32_t pixelMode;
};

// One visible run of a row. start: device x and y of the first pixel's centre, the first
// and last pixel of the run, the device step from one pixel to the next (x, y); end: device
// x and y of the last pixel's centre, then zeros. pixelWidth and pixelHeight: one pixel's
// size on the device along the row and across it.
struct HctStripSpan {
  double start[6];
  double end[6];
  int32_t pixelCount;
  double pixelWidth;
  double pixelHeight;
};
#pragma pack(pop)

static_assert(sizeof(HctStripPicture) == 12);
static_assert(sizeof(HctStripSpan) == 12 * 8 + 4 + 16);
