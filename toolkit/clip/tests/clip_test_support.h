// Helpers shared by the clipper's tests: owned polygons built from rings, and areas.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/polygon_glue.h"
#include "toolkit/clip/tristrip.h"

using Ring = std::vector<HctVertex>;

// A polygon record that frees its arrays when it goes out of scope.
struct OwnedPolygon {
  HctPolygon p{0, nullptr, nullptr};
  OwnedPolygon() = default;
  explicit OwnedPolygon(const std::vector<Ring>& rings, const std::vector<int32_t>& holes = {}) {
    for (size_t i = 0; i < rings.size(); ++i)
      hctPolygonAppendContour(&p, static_cast<int32_t>(rings[i].size()), rings[i].data(),
                              i < holes.size() ? holes[i] : 0);
  }
  OwnedPolygon(const OwnedPolygon&) = delete;
  OwnedPolygon& operator=(const OwnedPolygon&) = delete;
  ~OwnedPolygon() { hctPolygonFree(&p); }
};

// A strip set that frees its arrays when it goes out of scope.
struct OwnedStrips {
  HctTristrip t{0, nullptr};
  OwnedStrips() = default;
  OwnedStrips(const OwnedStrips&) = delete;
  OwnedStrips& operator=(const OwnedStrips&) = delete;
  ~OwnedStrips() { hctTristripFree(&t); }
};

inline Ring rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Signed shoelace area of a ring (counter-clockwise positive), taken about its first vertex.
inline double signedArea(const HctVertex* v, int32_t count) {
  double twice = 0.0;
  for (int32_t i = 1; i + 1 < count; ++i)
    twice += (v[i].x - v[0].x) * (v[i + 1].y - v[0].y) - (v[i + 1].x - v[0].x) * (v[i].y - v[0].y);
  return twice / 2.0;
}

// Area of a result polygon: external contours count positive, holes negative.
inline double netArea(const HctPolygon& polygon) {
  double area = 0.0;
  for (int32_t c = 0; c < polygon.contourCount; ++c) {
    const double a = std::fabs(signedArea(polygon.contours[c].vertices, polygon.contours[c].count));
    area += polygon.holeFlags[c] ? -a : a;
  }
  return area;
}

// Total area of the triangles of a strip set.
inline double stripArea(const HctTristrip& strips) {
  double area = 0.0;
  for (int32_t s = 0; s < strips.stripCount; ++s) {
    const HctVertexList& strip = strips.strips[s];
    for (int32_t i = 0; i + 2 < strip.count; ++i)
      area += std::fabs(signedArea(strip.vertices + i, 3));
  }
  return area;
}
