// Set-up the DWG decoder fuzz targets share: the input copied into a window exactly as
// long as it (so that any read past it is caught), and the file facts prefix bytes choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/classes.h"

namespace dwg_fuzz {

// size bytes from data in a buffer of exactly that size; data() is null when it is empty.
class Window {
 public:
  Window(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  const uint8_t* data() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The version index (R13, R14 or R2000) a prefix byte chooses.
inline int16_t versionIndexFrom(uint8_t byte) { return static_cast<int16_t>(5 + byte % 3); }

// Gives the known classes the file class numbers 500, 501, ... in their order.
inline void numberKnownClasses(HctClassNumbers* classes) {
  for (int k = 0; k < kHctKnownClassCount; ++k) classes->numbers[k] = static_cast<uint16_t>(500 + k);
}

}  // namespace dwg_fuzz
