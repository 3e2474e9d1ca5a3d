// A run of bits kept in bytes: bit k is bit (7 - k mod 8) of byte k div 8, the first bit of a
// byte its most significant. The low bits of the last byte past the count are zero.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

struct QvDwgBitArray {
  QvArray<std::uint8_t> bytes;
  std::uint32_t bitCount = 0;
};

// The four kinds an object reference carries; kinds 2 and 3 own what they point to.
enum QvDwgReferenceKind : int {
  kQvDwgSoftPointer = 0,
  kQvDwgHardPointer = 1,
  kQvDwgSoftOwner = 2,
  kQvDwgHardOwner = 3,
};

// A drawing file version as a filer answers it: version code and maintenance release.
struct QvDwgVersion {
  int version = 29;
  int maintenance = 6;
};

// Three scale factors, as the scale triple codes them.
struct QvDwgScale3d {
  double x = 1.0, y = 1.0, z = 1.0;
};
