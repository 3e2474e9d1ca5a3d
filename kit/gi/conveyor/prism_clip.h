// The clipping engine of an orthogonal prism: a closed boundary polygon in the XY plane,
// extruded along Z and optionally cut by a lower and an upper constant-z plane. It narrows
// segments to the Z planes, finds the crossings of a line with the boundary, tests points and
// cuts polylines into the pieces that lie inside, handing each piece to a reactor. A boundary
// of two points is the axis-aligned rectangle they span; a boundary of no points leaves only the
// Z planes.
#pragma once

#include <array>
#include <limits>
#include <vector>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/conveyor/ring_polygon_clip.h"
#include "kit/rx/shared_array.h"

// Receives the inside pieces of a clipped polyline, point by point.
class QvGiClipReactor {
 public:
  virtual ~QvGiClipReactor() = default;
  // index: the input segment the point lies on.
  virtual void addPoint(const QvGePoint3d& point, int index) = 0;
  virtual void endPiece() = 0;
};

// Sends every piece on as a polyline, its selection marker the base marker plus the index of
// the piece's first segment (the base marker itself when it is negative); with a z given,
// every point is moved to that z.
class QvGiPolylineClipReactor : public QvGiClipReactor {
 public:
  QvGiPolylineClipReactor(QvGiConveyorGeometry& sink, const QvGeVector3d* normal,
                          const QvGeVector3d* extrusion, int baseMarker,
                          const double* z = nullptr);
  void addPoint(const QvGePoint3d& point, int index) override;
  void endPiece() override;

 private:
  QvGiConveyorGeometry& sink_;
  const QvGeVector3d* normal_;
  const QvGeVector3d* extrusion_;
  int baseMarker_, firstIndex_ = -1;
  const double* z_;
  std::vector<QvGePoint3d> points_;
};

class QvGiPrismClip {
 public:
  static constexpr double kNoLower = std::numeric_limits<double>::lowest();
  static constexpr double kNoUpper = std::numeric_limits<double>::max();
  // What clipSegment answers besides a crossing count.
  static constexpr int kRejected = -1, kWhollyInside = -2;
  // What clipPolyline answers.
  enum PolylineResult { kCut = 0, kEndedInside = 1, kNothingInside = 2 };

  // A boundary of one point raises code 5 and keeps the previous prism.
  void setBoundary(const QvArray<QvGePoint2d>& boundary, double lower = kNoLower,
                   double upper = kNoUpper);
  bool isActive() const;
  // Inside the boundary by the parity of crossings.
  bool containsPoint(const QvGePoint2d& point);
  // Narrows [tmin, tmax] of origin + t direction to the Z planes (and a rectangle); -1 when
  // nothing is left, -2 when the narrowed range lies wholly inside, else the number of the
  // line's crossings with the boundary below the upper limit (crossings() holds them sorted).
  int clipSegment(const QvGePoint3d& origin, const QvGeVector3d& direction, double& tmin,
                  double& tmax);
  const std::vector<double>& crossings() const { return crossings_; }
  PolylineResult clipPolyline(int count, const QvGePoint3d* points, QvGiClipReactor& reactor);

  using Polygon = std::vector<QvGePoint3d>;
  // The parts of a polygon inside the prism, appended to pieces (each of three points or
  // more); true when anything was cut away. A polygon wholly inside comes back whole; against a
  // boundary that is not convex a cut polygon comes back as whole parts, except one standing
  // upright, which comes back in pieces of the boundary's triangles.
  bool clipPolygon(int count, const QvGePoint3d* points, std::vector<Polygon>& pieces);
  // The parts of a face with holes inside the prism (loops[0] its outer loop, the others its
  // holes), each with the holes that fall inside it, appended to faces; cut is set when
  // anything was cut away. A face standing upright against a boundary is cut in its own plane.
  // False when the general clipper fails; then nothing is appended.
  bool clipFaceWithHoles(const std::vector<Polygon>& loops, std::vector<QvGiFaceWithHoles>& faces, bool& cut);

 private:
  using Triangle = std::array<QvGePoint2d, 3>;
  // After a new boundary: whether it is convex, and its triangles when it is not.
  void prepareAreaClip();
  // Cuts polygon by the Z planes and by the convex ring given; false when nothing is left.
  bool clipByConvex(Polygon& polygon, const QvGePoint2d* ring, std::size_t count, bool& cut);

  // The crossings of the line origin + t direction (in XY) with the boundary for t in
  // [tmin, tmax), added to crossings_ in order.
  void findCrossings(const QvGePoint2d& origin, const QvGeVector2d& direction, double tmin,
                     double tmax);
  void addCrossing(double t);
  bool pointInside(const QvGePoint3d& p);

  std::vector<QvGePoint2d> ring_;  // clockwise
  bool rectangle_ = false, convex_ = true;
  std::vector<Triangle> triangles_;  // of a boundary that is not convex, clockwise
  Polygon scratch_;
  double lower_ = kNoLower, upper_ = kNoUpper;
  QvGePoint2d min_, max_;
  QvGeVector2d size_{1.0, 1.0};
  std::vector<double> crossings_;
};
