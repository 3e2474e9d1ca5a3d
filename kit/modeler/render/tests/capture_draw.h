// A world draw that keeps what a body's renderer sends: each primitive with its kind, the
// selection marker and colour current when it came, the exact values of circles and arcs, and
// its points in world coordinates (curves sampled finely, the pushed transforms applied).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/world_draw_impl.h"

struct CapturedPrimitive {
  std::string kind;  // "polyline", "circle", "circle3", "arc3", "ellipse", "nurbs"
  std::int32_t marker = -1;
  std::uint32_t color = 0;
  std::vector<QvGePoint3d> points;
  double radius = 0;
  bool endPointsGiven = false;
};

// Each draw call adds one entry to primitives through add, which takes the marker and colour
// current at that moment, so later changes leave earlier entries as they were. The stack of
// transforms must hold the right matrix before a primitive arrives, because its points go to world
// coordinates at once.
class CaptureDraw : public QvGiDrawsNothing<QvGiWorldDrawImpl> {
 public:
  explicit CaptureDraw(double sampling = 1e-4, std::int32_t isolines = 4) : sampling_(sampling), isolines_(isolines) {}

  std::vector<CapturedPrimitive> primitives;
  // Counts pushes only; a pop does not lower it, so a test can tell that a transform was pushed
  // after it has gone again.
  int pushes = 0;

  std::uint32_t regenerationKind() const override { return kQvGiRegenStandard; }
  bool isDrawAborted() const override { return false; }
  // Curves are sampled to the same tolerance the capture samples with.
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return sampling_; }
  std::int32_t isolinesCount() const override { return isolines_; }
  void setIsolines(std::int32_t count) { isolines_ = count; }
  QvGeTransform3d modelToWorldTransform() const override { return stack_.empty() ? QvGeTransform3d() : stack_.back(); }
  QvGeTransform3d worldToModelTransform() const override { return modelToWorldTransform().inverted(); }
  void pushModelTransform(const QvGeTransform3d& matrix) override {
    // Each stack entry is the whole product down to the outermost transform, so the top alone is
    // the model to world matrix and a pop restores the previous one without an inverse.
    stack_.push_back(modelToWorldTransform() * matrix);
    ++pushes;
  }
  void popModelTransform() override { stack_.pop_back(); }
  void setSelectionMarker(std::int32_t marker) override { marker_ = marker; }

  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override {
    add("polyline").points.assign(points, points + count);
    world(primitives.back());
  }
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override {
    sample(add("circle"), QvGeCircArc3d(center, normal, radius));
    // The radius is kept as it was passed, while the points are transformed: under a pushed scale
    // of 2, a radius of 5 stays 5 here.
    primitives.back().radius = radius;
  }
  void drawCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c) override {
    QvGeCircArc3d circle(a, b, c);
    // The three-point form gives the arc that drawArc3Points samples, so the full circle is
    // rebuilt from its centre, normal and radius.
    sample(add("circle3"), QvGeCircArc3d(circle.center(), circle.normal(), circle.radius()));
    primitives.back().radius = circle.radius();
  }
  void drawArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, std::int32_t) override {
    sample(add("arc3"), QvGeCircArc3d(a, b, c));
  }
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* ends, std::int32_t) override {
    CapturedPrimitive& p = add("ellipse");
    p.endPointsGiven = ends != nullptr;
    sample(p, arc);
    if (ends != nullptr && p.points.size() >= 2) {
      // The sampled points are already in world coordinates but the given ends are not, so after
      // the swap only the first and last are transformed. Transforming the whole list again would
      // apply the matrix twice to the points between.
      p.points.front() = ends[0];
      p.points.back() = ends[1];
      world(p, true);
    }
  }
  void drawNurbs(const QvGeNurbCurve3d& curve) override { sample(add("nurbs"), curve); }

  std::size_t count(const std::string& kind) const {
    std::size_t n = 0;
    for (const CapturedPrimitive& p : primitives) n += p.kind == kind;
    return n;
  }

 private:
  CapturedPrimitive& add(const char* kind) {
    // The reference returned points into the vector and holds only until the next add, which may
    // move the entries.
    primitives.push_back({kind, marker_, trueColor(), {}, 0, false});
    return primitives.back();
  }
  void sample(CapturedPrimitive& p, const QvGeCurve3d& curve) {
    QvGePoint3dArray points;
    curve.samplePointsOverRange(nullptr, sampling_, points, nullptr);
    p.points.assign(points.begin(), points.end());
    world(p);
  }
  // The points taken to world coordinates (with endsOnly, only the first and last).
  void world(CapturedPrimitive& p, bool endsOnly = false) const {
    const QvGeTransform3d m = modelToWorldTransform();
    for (std::size_t i = 0; i < p.points.size(); ++i)
      if (!endsOnly || i == 0 || i + 1 == p.points.size()) p.points[i].applyTransform(m);
  }

  double sampling_;
  std::int32_t isolines_;
  std::int32_t marker_ = -1;
  std::vector<QvGeTransform3d> stack_;
};
