/*
 * Writes each line in pieces: begin puts the name, value adds a space and a number, and end closes
 * the line. Write errors are not checked here, so whoever owns the stream must test it after the
 * draw.
 */
#include "toolkit/tools/hctdraw/text_device.h"

#include <charconv>
#include <cstring>

void TextDevice::begin(const char* name) { std::fputs(name, out_); }

void TextDevice::value(int64_t number) {
  // Holds the space and the longest int64_t, 20 characters with its sign, so to_chars cannot run
  // out of room.
  char text[24];
  text[0] = ' ';
  const auto result = std::to_chars(text + 1, text + sizeof text, number);
  std::fwrite(text, 1, static_cast<size_t>(result.ptr - text), out_);
}

void TextDevice::points(const HctDevicePoint* list, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    value(list[i].x);
    value(list[i].y);
  }
}

void TextDevice::end() { std::fputc('\n', out_); }

void TextDevice::MoveTo(int32_t x, int32_t y) {
  begin("moveTo");
  value(x);
  value(y);
  end();
}

void TextDevice::LineTo(int32_t x, int32_t y) {
  begin("lineTo");
  value(x);
  value(y);
  end();
}

void TextDevice::Polygon(const HctDevicePoint* list, int32_t count) {
  begin("polygon");
  points(list, count);
  end();
}

void TextDevice::PolyPolygon(const HctDevicePoint* list, const int32_t* counts, int32_t rings) {
  begin("polyPolygon");
  value(rings);
  int64_t at = 0;
  for (int32_t r = 0; r < rings; ++r) {
    // The count is printed as given, but only a positive one takes points: counts 3, 0, 4 read
    // three points from 0, none, then four from 3.
    value(counts[r]);
    if (counts[r] > 0) points(list + at, counts[r]);
    at += counts[r] > 0 ? counts[r] : 0;
  }
  end();
}

void TextDevice::TriangleStrip(const HctDevicePoint* list, int32_t count) {
  begin("triangleStrip");
  points(list, count);
  end();
}

void TextDevice::Color(int16_t index) {
  begin("color");
  value(index);
  end();
}

void TextDevice::Lineweight(int32_t width) {
  begin("lineweight");
  value(width);
  end();
}
