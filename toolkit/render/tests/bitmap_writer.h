// Writes small Windows bitmap files with known pixels for the picture tests: 1, 4, 8 and 24
// bits per pixel, uncompressed (bottom-up or top-down) or run-length coded (RLE8, RLE4).
#pragma once

#include <cstdint>
#include <vector>

struct TestBitmap {
  int32_t width = 0, height = 0;
  int16_t bits = 8;
  int32_t compression = 0;  // 0, 1 (RLE8) or 2 (RLE4)
  bool topDown = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB; empty for 24 bits
  // Row-major from the top: palette indexes, or 0x00RRGGBB colours for 24 bits.
  std::vector<uint32_t> pixels;

  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

namespace bitmap_writer {

inline void put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>* out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One uncompressed row, padded to 4 bytes.
inline void plainRow(const TestBitmap& b, int32_t y, std::vector<uint8_t>* out) {
  std::vector<uint8_t> row;
  if (b.bits == 24) {
    for (int32_t x = 0; x < b.width; ++x) {
      const uint32_t c = b.at(x, y);
      row.insert(row.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  } else {
    row.assign((static_cast<size_t>(b.width) * b.bits + 7) / 8, 0);
    for (int32_t x = 0; x < b.width; ++x) {
      const int32_t bit = x * b.bits;
      row[bit / 8] |= static_cast<uint8_t>(b.at(x, y) << (8 - b.bits - bit % 8));
    }
  }
  while (row.size() % 4) row.push_back(0);
  out->insert(out->end(), row.begin(), row.end());
}

// One run-length row: runs of equal pixels, with stretches of three or more single pixels
// in absolute mode (padded to 16 bits), then end of line.
inline void runLengthRow(const TestBitmap& b, int32_t y, std::vector<uint8_t>* out) {
  const bool nibbles = b.compression == 2;
  int32_t x = 0;
  while (x < b.width) {
    int32_t run = 1;
    while (x + run < b.width && run < 255 && b.at(x + run, y) == b.at(x, y)) ++run;
    int32_t singles = 0;
    while (x + singles + 1 < b.width && singles < 255 &&
           b.at(x + singles, y) != b.at(x + singles + 1, y)) {
      ++singles;
    }
    if (run == 1 && singles >= 3) {
      out->insert(out->end(), {0, uint8_t(singles)});
      std::vector<uint8_t> data;
      for (int32_t k = 0; k < singles; ++k) {
        const uint8_t v = static_cast<uint8_t>(b.at(x + k, y));
        if (!nibbles) data.push_back(v);
        else if (k % 2 == 0) data.push_back(static_cast<uint8_t>(v << 4));
        else data.back() |= v;
      }
      if (data.size() % 2) data.push_back(0);
      out->insert(out->end(), data.begin(), data.end());
      x += singles;
      continue;
    }
    const uint8_t v = static_cast<uint8_t>(b.at(x, y));
    out->insert(out->end(), {uint8_t(run), nibbles ? uint8_t(v << 4 | v) : v});
    x += run;
  }
  out->insert(out->end(), {0, 0});
}

}  // namespace bitmap_writer

// The file's bytes.
inline std::vector<uint8_t> writeBitmap(const TestBitmap& b) {
  using namespace bitmap_writer;
  std::vector<uint8_t> data;
  for (int32_t i = 0; i < b.height; ++i) {
    const int32_t y = b.topDown ? i : b.height - 1 - i;
    if (b.compression) runLengthRow(b, y, &data);
    else plainRow(b, y, &data);
  }
  if (b.compression) data.insert(data.end(), {0, 1});
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(b.palette.size());
  std::vector<uint8_t> out = {'B', 'M'};
  put32(&out, offset + static_cast<uint32_t>(data.size()));
  put32(&out, 0);
  put32(&out, offset);
  put32(&out, 40);
  put32(&out, static_cast<uint32_t>(b.width));
  put32(&out, static_cast<uint32_t>(b.topDown ? -b.height : b.height));
  put16(&out, 1);
  put16(&out, static_cast<uint32_t>(b.bits));
  put32(&out, static_cast<uint32_t>(b.compression));
  put32(&out, static_cast<uint32_t>(data.size()));
  for (int i = 0; i < 4; ++i) put32(&out, 0);
  for (uint32_t c : b.palette) put32(&out, c);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
