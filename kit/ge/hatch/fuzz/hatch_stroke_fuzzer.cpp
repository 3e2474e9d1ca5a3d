// Strokes, dashes, fills and shades random boundaries with random patterns and gradients. The
// first byte picks the island style and the loop flags' bits, the next bytes a pattern family
// (angle, spacing, shift and up to four dashes) and, read again, a gradient (kind, angle,
// shift, end colours, the length below which nothing is split), the rest the segments as signed
// 8-bit coordinates with their loop. Every call must end, give strokes inside the boundary's
// box, a well-formed mesh, and a shaded mesh of triangles with a colour for every vertex.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/ge/hatch/hatch_dashes.h"
#include "kit/ge/hatch/hatch_gradient.h"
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

// A mesh of triangles whose corners are vertices and with a flag for each edge.
void checkMesh(const QvGeHatchFillMesh& mesh) {
  std::size_t edges = 0;
  for (std::size_t f = 0; f < mesh.faces.size(); f += 4, edges += 3) {
    if (f + 3 >= mesh.faces.size() || mesh.faces[f] != 3) std::abort();
    for (std::size_t k = 1; k <= 3; ++k)
      if (static_cast<std::size_t>(mesh.faces[f + k]) >= mesh.vertices.size()) std::abort();
  }
  if (edges != mesh.edgeVisibility.size()) std::abort();
}

void shade(const std::uint8_t* data, QvGeHatchFillMesh& mesh) {
  QvGeHatchGradient gradient;
  gradient.kind = static_cast<QvGeHatchGradientKind>((data[0] >> 2) % 6);
  gradient.inverted = (data[1] & 0x80) != 0;
  gradient.angle = data[2] * 0.0245436926;
  gradient.shift = signedByte(data[3]) / 64.0;
  for (int end = 0; end < 2; ++end)
    for (int c = 0; c < 3; ++c) gradient.ends[end][c] = data[4 + 3 * end + c];
  gradient.spanMesh(mesh);
  std::vector<std::uint32_t> colors;
  qvGeShadeHatchGradient(gradient, (data[7] >> 4) / 4.0, mesh, colors);
  if (colors.size() != mesh.vertices.size()) std::abort();
  checkMesh(mesh);
}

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
  checkMesh(mesh);
  if (!mesh.faces.empty()) shade(data, mesh);
  return 0;
}
