// Polylines from wire bodies: a profile kept as an ACIS wire becomes an ordinary curve entity
// again. The body draws its edges into a collector, which chains the curves drawn (line
// segments, elliptic arcs, NURBS curves) end to end and builds from the chain a spline (when a
// NURBS curve was drawn), a 3D polyline or a lightweight polyline.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/ge/curve3d.h"
#include "kit/gi/world_draw_impl.h"
#include "kit/modeler/modeler_geometry.h"

class QvGeEllipArc3d;
class QvGeNurbCurve3d;

class PolylineFromSATBuilder : public QvGiDrawsNothing<QvGiWorldDrawImpl> {
 public:
  // The curves drawn, in drawing order and after orderSegments in chain order.
  class Segments {
   public:
    // Each consecutive pair of points a line segment (nothing below two points).
    void onPolyline(std::int32_t count, const QvGePoint3d* points);
    void onEllipArc(const QvGeEllipArc3d& arc);
    void onNurbs(const QvGeNurbCurve3d& curve);

    // Puts the curves in chain order, each curve reversed where its ends need it; a curve that
    // meets neither end of the chain stays where it is. Code 28 (thrown) for no curve.
    void orderSegments();
    // Whether each curve starts where the one before ends.
    bool isChained() const;

    std::vector<std::unique_ptr<QvGeCurve3d>> curves;
    std::uint32_t nurbsCount = 0;
    std::uint32_t lineCount = 0;
    std::uint32_t arcCount = 0;
  };

  Segments segments;

  // A vertex at the start of every line segment and one at the end of the last curve; closed
  // when the chain ends where it starts.
  void fill3dPolyline(QvDb3dPolyline& polyline) const;
  // In the plane fitted through the chain: a vertex per line segment and per elliptic arc
  // (with the arc's bulge), one at the end of the last curve; closed as above.
  void fillLwPolyline(QvDbPolyline& polyline) const;

  // The body's edges reach the segments in world coordinates.
  std::uint32_t regenerationKind() const override { return kQvGiRegenStandard; }
  bool isDrawAborted() const override { return false; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 1e-6; }
  std::int32_t isolinesCount() const override { return 0; }
  QvGeTransform3d modelToWorldTransform() const override { return stack_.empty() ? QvGeTransform3d() : stack_.back(); }
  QvGeTransform3d worldToModelTransform() const override { return modelToWorldTransform().inverted(); }
  void pushModelTransform(const QvGeTransform3d& matrix) override { stack_.push_back(modelToWorldTransform() * matrix); }
  void popModelTransform() override {
    if (!stack_.empty()) stack_.pop_back();
  }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override;
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override;
  void drawCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c) override;
  void drawArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c, std::int32_t) override;
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* ends, std::int32_t) override;
  void drawNurbs(const QvGeNurbCurve3d& curve) override;

 private:
  std::vector<QvGeTransform3d> stack_;
};

// The entity a wire body stands for: a spline when a NURBS curve is drawn, else for type 16 a
// 3D polyline and for any other type a lightweight polyline; null when the edges do not chain
// (and for a body that cannot be walked). Code 28 (thrown) for a body that draws no curve.
QvDbEntityPtr qvEntityFromWireBody(QvModelerGeometry* body, std::int32_t type);
// The same from curves already drawn (the builder's segments filled by the caller).
QvDbEntityPtr qvEntityFromSegments(PolylineFromSATBuilder& builder, std::int32_t type);
