// Strokes, dashes and fills random boundaries with random patterns. The first byte picks the
// island style and the loop flags' bits, the next bytes a pattern family (angle, spacing,
// shift and up to four dashes), the rest the segments as signed 8-bit coordinates with their
// loop. Every call must end, give strokes inside the boundary's box, and a well-formed mesh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/ge/hatch/hatch_dashes.h"
#include "kit/ge/hatch/hatch_strokes.h"

namespace {

constexpr std::size_t kMaxSegments = 96;
constexpr int kLoops = 4;

class BoxCheck : public QvGeHatchDashTaker {
 public:
  BoxCheck(double lo, double hi) : lo_(lo), hi_(hi) {}
  bool takeDash(const QvGePoint2d& a, const QvGePoint2d& b) override {
    for (const QvGePoint2d& p : {a, b})
      if (!(p.x >= lo_ && p.x <= hi_ && p.y >= lo_ && p.y <= hi_)) std::abort();
    return ++taken_ < 200000;
  }

 private:
  double lo_, hi_;
  int taken_ = 0;
};

double signedByte(std::uint8_t b) { return static_cast<double>(static_cast<std::int8_t>(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const auto style = static_cast<QvGeHatchStyle>(data[0] % 4);
  QvGeHatchBoundary boundary;
  static constexpr std::int32_t kFlags[] = {0, 1, 8, 9, 16, 17, 24, 25};
  for (int i = 0; i < kLoops; ++i) boundary.loopFlags.push_back(kFlags[(data[1] + 3 * i) & 7]);
  QvHatchPatternLine family;
  family.angle = data[2] * 0.0245436926;  // up to 2 pi
  family.offset = {signedByte(data[3]) / 16.0, (data[4] % 32) / 8.0};
  family.basePoint = {signedByte(data[5]), signedByte(data[6])};
  for (int i = 0; i < (data[7] & 3); ++i)
    if (8 + i < static_cast<int>(size)) family.dashes.append(signedByte(data[8 + i]) / 8.0);
  for (std::size_t at = 12; at + 5 <= size && boundary.segments.size() < kMaxSegments; at += 5)
    boundary.segments.push_back({{signedByte(data[at]), signedByte(data[at + 1])},
                                 {signedByte(data[at + 2]), signedByte(data[at + 3])},
                                 data[at + 4] % kLoops});

  BoxCheck inside(-128.0 - 1e-6, 127.0 + 1e-6);
  QvGeHatchDashOptions options;
  options.style = style;
  options.densityLimit = 100000;
  const QvHatchPatternLine families[] = {family};
  qvGeStrokeHatchWithDashes(families, boundary, options, inside);

  QvGeHatchFillMesh mesh;
  qvGeFillHatch(boundary, style, qvGeDefaultTolerance, mesh);
  std::size_t edges = 0;
  for (std::size_t f = 0; f < mesh.faces.size(); f += 4, edges += 3) {
    if (mesh.faces[f] != 3) std::abort();
    for (int k = 1; k <= 3; ++k)
      if (static_cast<std::size_t>(mesh.faces[f + k]) >= mesh.vertices.size()) std::abort();
  }
  if (edges != mesh.edgeVisibility.size()) std::abort();
  return 0;
}
