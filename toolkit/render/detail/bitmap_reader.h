// Windows bitmap files handed in by a host as image pictures: the header and palette, the
// expansion of run-length and 16-colour pictures to one byte per pixel, and single pixels.
// Every count, offset and size is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// HctBitmapInfo::result.
inline constexpr int32_t kHctBitmapOk = 0;
inline constexpr int32_t kHctBitmapNotBitmap = 1;    // no "BM", damaged or of a kind not read
inline constexpr int32_t kHctBitmapRefusedKind = 2;  // an OS/2 array, icon or pointer file

// Largest picture read, in pixels (width times height).
inline constexpr int64_t kHctBitmapMaxPixels = int64_t{1} << 26;

// A bitmap's header as read.
struct HctBitmapInfo {
  int32_t result;        // kHctBitmap*
  int32_t paletteCount;  // 0..256
  int32_t width;
  int32_t height;        // rows (positive)
  uint8_t topDown;       // rows stored from the top (negative height in the file)
  int16_t bitCount;      // 1, 4, 8, 24 or 32
  int32_t compression;   // 0 none, 1 RLE8, 2 RLE4
  int64_t dataOffset;    // where the pixel rows start
  int64_t rowSize;       // bytes per stored row, padded to 4 bytes
  uint32_t palette[256]; // 0x00RRGGBB
};

// Reads the file header, the bitmap header (12 bytes, or 40 up to 64 bytes) and the palette
// (entries beyond 256 are ignored). Refuses sizes that do not fit the bytes given, unknown
// bit counts and compressions, and pictures above kHctBitmapMaxPixels. Returns info->result.
int32_t hctReadBitmapHeader(const uint8_t* bytes, size_t size, HctBitmapInfo* info);

// The pixel rows of a read bitmap in a form hctBitmapPixel takes. Run-length (RLE8, RLE4)
// and 16-colour pictures are expanded to one byte per pixel (rows bottom-up, unset pixels
// 0; runs and position offsets never write past a row or the picture) and info is changed
// to describe the expansion; other pictures are used in place. False when the picture data
// end early or the memory cannot be had.
bool hctBitmapRows(const uint8_t* bytes, size_t size, HctBitmapInfo* info,
                   std::vector<uint8_t>* expanded, const uint8_t** rows, size_t* rowBytes);

// The pixel at column x of row y (counted from the top) of rows: for a two-colour picture
// its bit (0 or 1); else its colour as 0x00RRGGBB (through the palette when there is one).
// 0 outside the picture.
uint32_t hctBitmapPixel(const HctBitmapInfo& info, const uint8_t* rows, size_t rowBytes,
                        int32_t x, int32_t y);
