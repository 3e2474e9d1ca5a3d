// Hatch test support: boundary blobs and pattern families written as the readers store
// them, loops of straight edges, and the pieces and quadrilaterals a hatch hands out.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/proxy/hatch_lines.h"
#include "toolkit/render/detail/hatch_draw.h"

// Bytes written little-endian one value after another.
struct HatchBytes {
  std::vector<uint8_t> bytes;
  template <typename T>
  HatchBytes& put(T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
    return *this;
  }
};

// A boundary blob: loops of polyline vertices or of edges, each ending with its count of
// boundary objects.
struct HatchBoundary : HatchBytes {
  int32_t loops = 0;
  template <typename T>
  HatchBoundary& put(T value) {
    HatchBytes::put(value);
    return *this;
  }
  // Polyline loop of (x, y, bulge) vertices.
  HatchBoundary& polyline(const std::vector<std::array<double, 3>>& vertices, int32_t flags = 0x03,
                          bool closed = true) {
    bool bulges = false;
    for (const auto& v : vertices) bulges = bulges || v[2] != 0;
    put<int32_t>(flags | kHctHatchPathPolyline).put<int16_t>(bulges).put<int16_t>(closed);
    put<int32_t>(static_cast<int32_t>(vertices.size()));
    for (const auto& v : vertices) {
      put(v[0]).put(v[1]);
      if (bulges) put(v[2]);
    }
    return endLoop();
  }
  // Axis-aligned square as a polyline loop.
  HatchBoundary& square(double x0, double y0, double x1, double y1, int32_t flags = 0x03) {
    return polyline({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, flags);
  }
  HatchBoundary& edges(int32_t count, int32_t flags = 0x01) {
    put<int32_t>(flags).put<int32_t>(count);
    return *this;
  }
  HatchBoundary& line(double x0, double y0, double x1, double y1) {
    put<uint8_t>(kHctHatchEdgeLine).put(x0).put(y0).put(x1).put(y1);
    return *this;
  }
  HatchBoundary& arc(double cx, double cy, double r, double start, double end, bool ccw) {
    put<uint8_t>(kHctHatchEdgeArc).put(cx).put(cy).put(r).put(start).put(end).put<int16_t>(ccw);
    return *this;
  }
  HatchBoundary& ellipse(double cx, double cy, double mx, double my, double ratio, double start, double end,
                         bool ccw) {
    put<uint8_t>(kHctHatchEdgeEllipse).put(cx).put(cy).put(mx).put(my).put(ratio).put(start).put(end);
    put<int16_t>(ccw);
    return *this;
  }
  // A spline edge of its knots and control points, followed by fit points (with zero end
  // tangents) when given.
  HatchBoundary& spline(int32_t degree, const std::vector<double>& knots,
                        const std::vector<std::array<double, 2>>& controls,
                        const std::vector<std::array<double, 2>>& fit = {}) {
    put<uint8_t>(kHctHatchEdgeSpline).put(degree).put<int16_t>(0).put<int16_t>(0);
    put<int32_t>(static_cast<int32_t>(knots.size())).put<int32_t>(static_cast<int32_t>(controls.size()));
    for (double k : knots) put(k);
    for (const auto& c : controls) put(c[0]).put(c[1]);
    put<int32_t>(static_cast<int32_t>(fit.size()));
    for (const auto& p : fit) put(p[0]).put(p[1]);
    if (!fit.empty()) put(0.0).put(0.0).put(0.0).put(0.0);
    return *this;
  }
  // A spline edge given by its fit points alone, with its end tangents and the knots a writer
  // may give with them.
  HatchBoundary& fitSpline(const std::vector<std::array<double, 2>>& fit, std::array<double, 2> startTangent = {},
                           std::array<double, 2> endTangent = {}, const std::vector<double>& knots = {}) {
    put<uint8_t>(kHctHatchEdgeSpline).put<int32_t>(3).put<int16_t>(0).put<int16_t>(0);
    put<int32_t>(static_cast<int32_t>(knots.size())).put<int32_t>(0);
    for (double k : knots) put(k);
    put<int32_t>(static_cast<int32_t>(fit.size()));
    for (const auto& p : fit) put(p[0]).put(p[1]);
    if (!fit.empty()) put(startTangent[0]).put(startTangent[1]).put(endTangent[0]).put(endTangent[1]);
    return *this;
  }
  HatchBoundary& endLoop() {
    put<int32_t>(0);
    ++loops;
    return *this;
  }
};

// A square with a square island inside it.
inline HatchBoundary squareWithIsland() {
  HatchBoundary b;
  b.square(100, 100, 300, 240);
  b.square(150, 130, 220, 170);
  return b;
}

// One loop of four slanted edges: a solid fill of it is swept into triangles, quadrilaterals
// with two corners alike.
inline HatchBoundary slantedQuadrilateral() {
  HatchBoundary b;
  b.polyline({{100, 100, 0}, {260, 130, 0}, {180, 290, 0}, {120, 210, 0}});
  return b;
}

// Pattern families as the definition-line blob holds them.
struct HatchPattern : HatchBytes {
  uint16_t count = 0;
  HatchPattern& family(double angle, double baseX, double baseY, double offsetX, double offsetY,
                       const std::vector<double>& dashes = {}) {
    put(angle).put(baseX).put(baseY).put(offsetX).put(offsetY).put<int16_t>(static_cast<int16_t>(dashes.size()));
    for (double d : dashes) put(d);
    ++count;
    return *this;
  }
};

// Fills hatch with the boundary and pattern (blobs made here: freed by the drawing once the
// entity is appended, else by the caller).
inline void setHatch(HctHatchData* hatch, const HatchBoundary& boundary, const HatchPattern& pattern,
                     int16_t solid = 0, int16_t style = 0) {
  hatch->solidFill = solid;
  hatch->style = style;
  hatch->pathCount = boundary.loops;
  hatch->paths = makeBlob(boundary.bytes);
  hatch->definitionLineCount = pattern.count;
  hatch->definitionLines = pattern.count ? makeBlob(pattern.bytes) : nullptr;
}

inline void freeHatchBlobs(HctHatchData* hatch) {
  hctBlobFree(hatch->paths);
  hctBlobFree(hatch->definitionLines);
  hatch->paths = hatch->definitionLines = nullptr;
}

// A loop of straight edges through the points (closed).
inline HctHatchLoop loopThrough(const std::vector<HctPoint2d>& points, int32_t flags = 0) {
  HctHatchLoop loop;
  loop.flags = flags;
  for (size_t i = 0; i < points.size(); ++i) {
    const HctPoint2d& a = points[i];
    const HctPoint2d& b = points[(i + 1) % points.size()];
    loop.edges.push_back({a.x, a.y, b.x, b.y});
  }
  return loop;
}

inline HctHatchLoop squareLoop(double x0, double y0, double x1, double y1, int32_t flags = 0) {
  return loopThrough({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, flags);
}

// Pieces handed out by the pattern (x0, y0, x1, y1).
using Piece = std::array<double, 4>;

// Families loaded from a pattern blob; released at the end of the scope.
struct LoadedFamilies {
  HctHatchLines lines{};
  std::unique_ptr<HctBlob, int (*)(HctBlob*)> blob{nullptr, hctBlobFree};
  LoadedFamilies(const HatchPattern& pattern, int16_t style = 0) {
    blob.reset(makeBlob(pattern.bytes));
    HctHatchData hatch{};
    hatch.style = style;
    hatch.definitionLineCount = pattern.count;
    hatch.definitionLines = blob.get();
    hctLoadHatchLines(&hatch, &lines);
  }
  ~LoadedFamilies() { hctReleaseHatchLines(&lines); }
};

inline std::vector<Piece> patternPieces(const std::vector<HctHatchLoop>& loops, const HatchPattern& pattern,
                                        int32_t style = 0, HctPatternResult* result = nullptr,
                                        int32_t* skipped = nullptr, double deviceUnit = 0.0) {
  LoadedFamilies families(pattern, static_cast<int16_t>(style));
  std::vector<Piece> pieces;
  const HctPatternResult r = hctDrawPatternFamilies(
      loops, families.lines, style,
      [&](const HctPoint2d& a, const HctPoint2d& b) { pieces.push_back({a.x, a.y, b.x, b.y}); }, skipped,
      deviceUnit);
  if (result) *result = r;
  return pieces;
}

// Quadrilaterals of a solid fill, corners in the SOLID order.
using Quad = std::array<HctPoint2d, 4>;

inline std::vector<Quad> solidQuads(const std::vector<HctHatchLoop>& loops, int32_t style = 0) {
  std::vector<Quad> quads;
  hctSolidFill(loops, style, [&](const HctPoint2d& a, const HctPoint2d& b, const HctPoint2d& c, const HctPoint2d& d) {
    quads.push_back({a, b, c, d});
  });
  return quads;
}

// Area of a quad's ring c1, c2, c4, c3 (shoelace, absolute).
inline double quadArea(const Quad& q) {
  const HctPoint2d ring[4] = {q[0], q[1], q[3], q[2]};
  double twice = 0;
  for (int i = 0; i < 4; ++i) twice += ring[i].x * ring[(i + 1) % 4].y - ring[(i + 1) % 4].x * ring[i].y;
  return std::fabs(twice) / 2;
}

// Whether (x, y) lies inside the quad's ring (crossing parity).
inline bool insideQuad(const Quad& q, double x, double y) {
  const HctPoint2d ring[4] = {q[0], q[1], q[3], q[2]};
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    if ((ring[i].y > y) != (ring[j].y > y) &&
        x < (ring[j].x - ring[i].x) * (y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
      inside = !inside;
  }
  return inside;
}

inline bool filledAt(const std::vector<Quad>& quads, double x, double y) {
  for (const Quad& q : quads) {
    if (insideQuad(q, x, y)) return true;
  }
  return false;
}
