// A lightweight polyline for tests, given segment by segment, with the segments the stages
// take apart: two lines, a half circle bulging to x 6, a dot and a line back.
#pragma once

#include <cmath>
#include <vector>

#include "kit/gi/polyline.h"

// An open polyline in the XY plane given segment by segment.
class SegmentPline : public QvStaticRxObject<QvGiPolyline> {
 public:
  struct Segment {
    SegmentKind kind;
    QvGePoint3d start, end;     // a line's ends; a dot's place is start
    QvGeCircArc3d arc;
  };
  std::vector<Segment> segments;
  double thickness = 0;

  std::uint32_t vertexCount() const override { return std::uint32_t(segments.size() + 1); }
  bool closed() const override { return false; }
  QvGeVector3d planeNormal() const override { return {0, 0, 1}; }
  double thicknessValue() const override { return thickness; }
  double uniformWidth() const override { return 0; }
  bool hasVertexWidths() const override { return false; }
  bool continuousLinetype() const override { return false; }
  double elevationValue() const override { return 0; }
  SegmentKind segmentKindAt(std::uint32_t i) const override {
    return i < segments.size() ? segments[i].kind : kPastTheEnd;
  }
  void lineSegment3dAt(std::uint32_t i, QvGeLineSeg3d& s) const override {
    s = QvGeLineSeg3d(segments.at(i).start, segments.at(i).end);
  }
  void lineSegment2dAt(std::uint32_t, QvGeLineSeg2d&) const override {}
  void arcSegment3dAt(std::uint32_t i, QvGeCircArc3d& arc) const override { arc = segments.at(i).arc; }
  void arcSegment2dAt(std::uint32_t, QvGeCircArc2d&) const override {}
  void vertexPoint2dAt(std::uint32_t i, QvGePoint2d& p) const override {
    p = {segments.at(i).start.x, segments.at(i).start.y};
  }
  double bulgeAt(std::uint32_t) const override { return 0; }
  void widthsAt(std::uint32_t, double& a, double& b) const override { a = b = 0; }
  const QvRxObject* sourceEntity() const override { return nullptr; }
};

// (1, 1) to (4, 1) to (4, 4), a half circle round (4, 6) to (4, 8), a dot there, back to (1, 8).
inline SegmentPline qvTestPline(double thickness) {
  SegmentPline pline;
  using S = SegmentPline::Segment;
  const QvGeCircArc3d half({4, 6, 0}, {0, 0, 1}, {1, 0, 0}, 2, -M_PI / 2, M_PI / 2);
  pline.segments = {S{QvGiPolyline::kLine, {1, 1, 0}, {4, 1, 0}, {}},
                    S{QvGiPolyline::kLine, {4, 1, 0}, {4, 4, 0}, {}},
                    S{QvGiPolyline::kArc, {}, {}, half},
                    S{QvGiPolyline::kCoincidentVertices, {4, 8, 0}, {4, 8, 0}, {}},
                    S{QvGiPolyline::kLine, {4, 8, 0}, {1, 8, 0}, {}}};
  pline.thickness = thickness;
  return pline;
}
