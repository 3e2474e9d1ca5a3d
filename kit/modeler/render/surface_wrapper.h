// What the isoline drawer needs of a face's surface, by kind: how many lines of constant u and
// of constant v to draw and where they start, which directions close on themselves, where the
// poles are, and how one isoline piece is drawn (a circle, an arc, a straight line, or sampled
// points).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/interval.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/surface.h"
#include "kit/modeler/render/tessellation_settings.h"

class QvGiCommonDraw;

class QvBrFace;
class QvGiGeometry;

// The isoline counts of one draw: lines of constant u, of constant v, and whether the two were
// handed in (else both are the drawing context's isoline count).
struct QvBrepIsolineCounts {
  std::int32_t uCount = 0;
  std::int32_t vCount = 0;
  bool countsGiven = false;
};

// The most lines of either direction a count may ask for per face: the range of the
// drawing's own isoline setting.
inline constexpr std::int32_t kQvBrepMostIsolines = 2047;

// Counts clamped to 0 .. kQvBrepMostIsolines, whatever a damaged record or header held.
QvBrepIsolineCounts qvBrepCappedCounts(std::int32_t uCount, std::int32_t vCount, bool countsGiven);

// The box of a face's boundary in parameter space.
struct QvBrepParamBox {
  QvGePoint2d low{1e300, 1e300};
  QvGePoint2d high{-1e300, -1e300};
  bool isEmpty() const { return low.x > high.x || low.y > high.y; }
  void add(const QvGePoint2d& p);
};

// Where the isolines of a face start and how far apart they lie (a step of 0: none).
struct QvBrepGridSpec {
  double startU = 0, startV = 0, stepU = 0, stepV = 0;
};

class QvBrepSurfaceWrapper {
 public:
  explicit QvBrepSurfaceWrapper(std::unique_ptr<QvGeSurface> surface);
  virtual ~QvBrepSurfaceWrapper() = default;

  const QvGeSurface& surface() const { return *surface_; }
  QvGeEntityKind kind() const { return surface_->kind(); }
  bool closedU() const { return closedU_; }
  bool closedV() const { return closedV_; }
  const QvGeInterval& rangeU() const { return u_; }
  const QvGeInterval& rangeV() const { return v_; }
  double periodU() const { return closedU_ ? u_.length() : 0.0; }
  double periodV() const { return closedV_ ? v_.length() : 0.0; }

  virtual std::int32_t lineCountU(const QvBrepIsolineCounts& counts) const;
  virtual std::int32_t lineCountV(const QvBrepIsolineCounts& counts) const;
  // Whether the face gets no lines of constant u (of constant v) at these counts: by default
  // when the direction's count is 0.
  virtual bool skipLinesU(const QvBrepIsolineCounts& counts) const { return lineCountU(counts) == 0; }
  virtual bool skipLinesV(const QvBrepIsolineCounts& counts) const { return lineCountV(counts) == 0; }
  // Steps longer than these in parameter space cross the seam of a closed direction: three
  // quarters of its period; +infinity where the direction has no seam, and in both
  // directions on a surface that closes in neither.
  double seamGapU() const { return gapU_; }
  double seamGapV() const { return gapV_; }
  // Whether the face runs with its surface (its creator says; true until then).
  void setFaceSense(bool runsWithSurface) { faceSense_ = runsWithSurface; }
  bool faceSense() const { return faceSense_; }
  // The points in parameter space at which a vertex standing alone on a pole is seen (a loop
  // of that vertex alone runs along them); false, the run empty, when the point is no pole.
  // By default a run across the closed direction's whole period at the point's parameter.
  virtual bool addPoleRun(const QvGePoint3d& point, std::vector<QvGePoint2d>& run) const;
  // The values of the grid lines of constant u (u) or constant v that a mesh of the face whose
  // parameter box this is lies on, when the surface places them itself (true); false leaves
  // them to the step limits.
  virtual bool gridValues(bool u, const QvBrepParamBox& box, const QvBrepTessellationSettings& settings,
                          std::vector<double>& values) const {
    (void)u, (void)box, (void)settings, values.clear();
    return false;
  }
  // The grid of the lines; the box is the face boundary's (some kinds ignore it).
  virtual QvBrepGridSpec isolineGrid(const QvBrepParamBox& box, const QvBrepIsolineCounts& counts) const;
  // The face boundary's box grown by the poles the face reaches without an edge (a cone's apex).
  virtual void addPoles(QvBrepParamBox&) const {}
  // Whether a parameter pair stands on a pole (where one of the parameters means nothing).
  virtual bool isPole(const QvGePoint2d&) const { return false; }
  // The largest parameter steps in u and v that keep a mesh of the surface within the
  // settings' distance and angle tolerances; 0 where no tolerance limits a direction.
  virtual void stepLimits(const QvBrepTessellationSettings&, double& du, double& dv) const { du = dv = 0; }
  // One isoline piece: u fixed, v from va to vb (respectively v fixed); the points it drew.
  virtual int drawLineAtU(double u, double va, double vb, QvGiGeometry& geometry) const;
  virtual int drawLineAtV(double v, double ua, double ub, QvGiGeometry& geometry) const;
  // The drawing's deviation in world units, for lines sampled to it (0: the curves' own density).
  void setLineDeviation(double deviation) { lineDeviation_ = deviation; }
  // The draw the lines are for (not owned; null: none): a kind that samples its lines where
  // they lie asks it for the deviation there.
  void setLineContext(const QvGiCommonDraw* draw) { lineContext_ = draw; }

 protected:
  QvGePoint3d at(double u, double v) const { return surface_->evaluatePoint(QvGePoint2d(u, v)); }
  double lineDeviation() const { return lineDeviation_; }
  // The draw's deviation of curves (kind 1) at the point; without a draw, or when it gives
  // none, the line deviation.
  double lineDeviationAt(const QvGePoint3d& point) const;
  // A polyline of count points on the line.
  int drawSampled(bool fixedU, double fixed, double from, double to, int count, QvGiGeometry& geometry) const;
  // Three points on the line drawn as an arc through them (a polyline when they make none).
  int drawArc(bool fixedU, double fixed, double from, double to, QvGiGeometry& geometry) const;
  int drawStraight(bool fixedU, double fixed, double from, double to, QvGiGeometry& geometry) const;
  // A full turn of the line as a circle through three of its points (nothing when they
  // coincide, a polyline when they make no circle).
  int drawCircle(bool fixedU, double fixed, double from, QvGiGeometry& geometry) const;

 private:
  std::unique_ptr<QvGeSurface> surface_;
  QvGeInterval u_, v_;
  bool closedU_ = false, closedV_ = false;
  double gapU_ = 0, gapV_ = 0;
  bool faceSense_ = true;
  double lineDeviation_ = 0;
  const QvGiCommonDraw* lineContext_ = nullptr;
};

// The knots' distinct values (ascending) merged where two lie closer than the gap: the first
// and the last knot always stay, a close neighbour of the first goes, of the last the one
// before it goes, elsewhere the later of the two; the answer is the smallest span left (the
// first span whatever its length; +infinity with fewer than two values).
double wrMergedKnotGap(const QvGeKnotVector& knots, std::vector<double>& merged, double gap);

// Whether the face runs with its surface (true for a face the kit cannot say of).
bool qvBrepFaceRunsWithSurface(const QvBrFace& face);

// The wrapper for the surface's kind; null for no surface.
std::unique_ptr<QvBrepSurfaceWrapper> qvBrepCreateSurfaceWrapper(std::unique_ptr<QvGeSurface> surface);
