// What the tests of the measuring pass's skips share: the bounds gathered before a drawing,
// what one measuring of it leaves behind, and the comparison of a pass that leaves drawings
// out with one that draws them all.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/view_setup.h"

namespace measured_skip {

// Bounds gathered before a drawing: as fractions of the box its own drawing gathers (0 its
// low side, 1 its high side), or device units where absolute; none where x0 > x1.
struct BoundsCase {
  const char* name;
  double x0, y0, x1, y1;
  bool absolute = false;
};

// What one measuring left behind: the bounds' bits, the primitives counted for the tick
// procedure and the drawings left out.
struct Gathered {
  std::vector<uint64_t> boundsBits;
  uint64_t ticks;
  uint64_t skipped;
};

inline void resetBounds(HctViewState* root) {
  root->boundsMinX = root->boundsMinY = 1e300;
  root->boundsMaxX = root->boundsMaxY = -1e300;
}

// The bounds made again as earlier gives them, from the box (x, y) to (x + w, y + h) the
// drawing's own measuring gathered.
inline void setEarlierBounds(HctViewState* root, const BoundsCase& earlier, double x, double y, double w, double h) {
  resetBounds(root);
  if (earlier.x0 > earlier.x1) return;
  for (const auto& [u, v] : {std::pair{earlier.x0, earlier.y0}, std::pair{earlier.x1, earlier.y1}}) {
    if (earlier.absolute)
      hctWidenBounds(root, u, v);
    else
      hctWidenBounds(root, x + u * w, y + v * h);
  }
}

inline std::vector<uint64_t> boundsBitsOf(const HctViewState* root) {
  return {bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX), bitsOf(root->boundsMaxY)};
}

// measure(earlier, skip) without and with leaving drawings out, for each earlier bounds: the
// same bounds and ticks, and nothing left out by the pass that draws all.
template <class Measure>
void expectSameGathered(const std::string& name, std::span<const BoundsCase> earlier, Measure measure) {
  for (const BoundsCase& b : earlier) {
    SCOPED_TRACE(name + ", earlier bounds " + b.name);
    const Gathered drawn = measure(b, false);
    const Gathered left = measure(b, true);
    EXPECT_EQ(left.boundsBits, drawn.boundsBits);
    EXPECT_EQ(left.ticks, drawn.ticks);
    EXPECT_EQ(drawn.skipped, 0u);
  }
}

}  // namespace measured_skip
