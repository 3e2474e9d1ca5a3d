// The geometry of wide lightweight polylines in their own plane: the four corners of a wide
// straight segment, the mitres that join it to its neighbours, and the band of a wide arc.
// Corners run 0 (start, right-hand side), 1 (start, left), 2 (end, left), 3 (end, right).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

class QvGeCircArc2d;
class QvGeLineSeg2d;
class QvGiPolyline;

struct QvGiWideQuad {
  QvGePoint2d corner[4];
};

// A segment's start and end widths: the uniform width when it is set, else the vertex widths.
// A width that is negative or not finite counts as 0.
void qvSegmentWidths(const QvGiPolyline& polyline, std::uint32_t segment, double& startWidth,
                     double& endWidth);

// The corners of a straight segment widened about its centre line.
QvGiWideQuad qvWideSegmentQuad(const QvGeLineSeg2d& segment, double startWidth, double endWidth);

// The mitre of straight segment a against straight segment b: a's corners, with its end
// corners moved onto the crossings of the two segments' sides when the mitre is accepted.
bool qvJoinLineToLine(const QvGiPolyline& polyline, std::uint32_t a, std::uint32_t b,
                      QvGiWideQuad& corners);
// Straight segment a against the arc segment b that follows it: a's end corners on the arc's
// radius through their shared vertex.
bool qvJoinLineToArc(const QvGiPolyline& polyline, std::uint32_t a, std::uint32_t b,
                     QvGiWideQuad& corners);
// The arc segment a (arc, its 2D arc) against the straight segment b that follows it: the
// start corners b takes (right-hand, then left-hand side).
bool qvJoinArcToLine(const QvGiPolyline& polyline, const QvGeCircArc2d& arc, std::uint32_t a,
                     std::uint32_t b, QvGePoint2d& startRight, QvGePoint2d& startLeft);

// How far the band of a wide curve reaches out from its sample i.
class QvGiWidthEvaluator {
 public:
  virtual ~QvGiWidthEvaluator() = default;
  virtual QvGeVector3d offsetAt(std::size_t sample) const = 0;
};

// The half-width of an arc growing evenly from its start width to its end width over the
// samples, along each sample's radius.
class QvGiArcWidthEvaluator : public QvGiWidthEvaluator {
 public:
  QvGiArcWidthEvaluator(const std::vector<QvGePoint3d>& samples, const QvGePoint3d& center,
                        double radius, double startWidth, double endWidth);
  QvGeVector3d offsetAt(std::size_t sample) const override;

 private:
  const std::vector<QvGePoint3d>& samples_;
  QvGePoint3d center_;
  double startFactor_ = 0, stepFactor_ = 0;
};

// Doubles the samples into the closed outline of their band: entry i becomes the outer point
// of sample i and entry 2n - 1 - i its inner point.
void qvOffsetBand(std::vector<QvGePoint3d>& samples, const QvGiWidthEvaluator& widths);
