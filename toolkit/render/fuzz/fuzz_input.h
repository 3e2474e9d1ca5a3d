// The byte source of the renderer's fuzz targets: fixed-size values taken from the input in
// order, zeros once it is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/core/geometry.h"

struct FuzzInput {
  const uint8_t* data;
  size_t size;

  template <class T>
  T take() {
    T value{};
    if (size >= sizeof value) {
      std::memcpy(&value, data, sizeof value);
      data += sizeof value;
      size -= sizeof value;
    }
    return value;
  }
  // Three doubles as they stand.
  HctPoint3d point() {
    const double x = take<double>(), y = take<double>(), z = take<double>();
    return {x, y, z};
  }
};
