// QvGeEllipArc3d: a piece of an ellipse in space (or the whole of it), the point at the
// eccentric angle t being center + cos t major + sin t minor. The axes keep their lengths
// (the radii) and need not be perpendicular or ordered; the sweep is 0 or more after every
// setter. Axes too short to normalise report code 5 through the geometry error hook (the
// vector stays as it was when the hook returns).
#pragma once

#include "kit/ge/curve3d.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/plane.h"

class QvGeCircArc3d;
class QvGeLinearEnt3d;

// The chords a sampled arc of the angle span needs so that none strays more than deviation
// from a circle of the radius (the ceiling of |span| over the largest step); 0 for a radius of
// exactly 0.
int qvGeSegmentCountForDeviation(double span, double deviation, double radius);

class QvGeEllipArc3d : public QvGeCurve3d {
 public:
  // The unit circle in the XY plane.
  QvGeEllipArc3d() = default;
  explicit QvGeEllipArc3d(const QvGeCircArc3d& arc) { setFromCircArc(arc); }
  // A whole ellipse.
  QvGeEllipArc3d(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                 const QvGeVector3d& minorAxis, double majorRadius, double minorRadius);
  // Angles ordered (swapped when the end is below the start; a difference below 1e-6 gives a
  // sweep of 0), never wrapped by a turn.
  QvGeEllipArc3d(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                 const QvGeVector3d& minorAxis, double majorRadius, double minorRadius,
                 double startAngle, double endAngle);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kEllipArc3d || QvGeCurve3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kEllipArc3d; }
  QvGeEntity3d* clone() const override { return new QvGeEllipArc3d(*this); }
  // Center and axes mapped; when the major axis comes out shorter the axes change roles
  // (major = old minor, minor = -old major, start angle pi/2 lower), keeping the points.
  QvGeEllipArc3d& applyTransform(const QvGeTransform3d& m) override;
  // An end point within tol, else the point at parameterOf within tol.
  bool containsPoint(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getInterval(QvGeInterval& interval) const override;
  // The major axis negated, the angles pi - end .. pi - start.
  QvGeEllipArc3d& reverseParameter() override;
  bool setInterval(const QvGeInterval& interval) override;
  QvGeBoundBlock3d axisAlignedBlock() const override;
  // The eccentric angle of the point in the arc's frame, moved by whole turns to at most one
  // turn below the start; the center (or a point above it) answers the start angle.
  double parameterOf(const QvGePoint3d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isPlanar(QvGePlane& plane, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isLinear(QvGeLine3d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  QvGePoint3d evaluateDerivatives(double parameter, int count,
                                  QvArray<QvGeVector3d>& derivatives) const override;
  // count + 1 points evenly spaced in the parameter, count from the deviation against the
  // major radius (one point for a zero radius). A span that is not finite or needs more than
  // a million chords reports code 5 and appends nothing.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;
  // The arc cast onto the plane along the direction, a new entity the caller owns: an elliptic
  // arc running as this one does (its axes the images of this one's, the longer first, not
  // made perpendicular), or the segment it covers when it is seen edge-on. A direction parallel
  // to the plane reports code 148 (null); a projected axis that collapses reports code 5.
  QvGeEntity3d* projectOnto(const QvGePlane& plane, const QvGeVector3d& direction,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // Along the plane's normal.
  QvGeEntity3d* orthoProjectOnto(const QvGePlane& plane,
                                 const QvGeTolerance& tol = qvGeDefaultTolerance) const override;

  virtual void getPlane(QvGePlane& plane) const;
  virtual bool isCircular(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // On the arc's plane and no farther from the center than the ellipse in its direction.
  virtual bool isInside(const QvGePoint3d& point,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint3d center() const { return center_; }
  virtual double minorRadius() const { return minor_.length(); }
  virtual double majorRadius() const { return major_.length(); }
  // The axes made unit ((0, 1, 0) and (1, 0, 0) for a zero axis).
  virtual QvGeVector3d minorAxis() const;
  virtual QvGeVector3d majorAxis() const;
  // majorAxis x minorAxis; some perpendicular of the major axis when that is exactly zero.
  virtual QvGeVector3d normal() const;
  virtual double startAngle() const { return start_; }
  virtual double endAngle() const { return start_ + sweep_; }
  virtual QvGePoint3d startPoint() const { return evaluatePoint(start_); }
  virtual QvGePoint3d endPoint() const { return evaluatePoint(start_ + sweep_); }
  virtual QvGeEllipArc3d& setCenter(const QvGePoint3d& center);
  virtual QvGeEllipArc3d& setMinorRadius(double radius);
  virtual QvGeEllipArc3d& setMajorRadius(double radius);
  // Stored as given: their lengths become the radii.
  virtual QvGeEllipArc3d& setAxes(const QvGeVector3d& majorAxis, const QvGeVector3d& minorAxis);
  // The end raised by whole turns until it is not below the start.
  virtual QvGeEllipArc3d& setAngles(double startAngle, double endAngle);
  virtual QvGeEllipArc3d& setFromCircArc(const QvGeCircArc3d& arc);
  virtual QvGeEllipArc3d& set(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                              const QvGeVector3d& minorAxis, double majorRadius,
                              double minorRadius, double startAngle, double endAngle);
  virtual QvGeEllipArc3d& setEllipse(const QvGePoint3d& center, const QvGeVector3d& majorAxis,
                                     const QvGeVector3d& minorAxis, double majorRadius,
                                     double minorRadius);

  // Adds the arc's box to the extents (a degenerate axis: the box of the whole segment).
  void boundingExtents(QvGeExtents3d& extents) const;
  // The principal axes of the same ellipse, keeping the arc's points and orientation: status
  // 0 (done, or already perpendicular) or 13 (degenerate axes, nothing changed).
  void orthogonalizeAxes(const QvGeTolerance& tol, int& status);
  QvGeVector3d unitTangentAtAngle(double angle) const;
  // Appends the parameters (in [0, 2 pi)) where the tangent is parallel to the direction and
  // the arc passes; 147 (nothing appended) when the direction is perpendicular to the plane.
  int tangentParallelParams(const QvGeVector3d& direction, QvGeDoubleArray& params) const;
  // The parameters where the signed distance to the plane is extreme.
  int extremeParamsForPlane(const QvGePlanarEnt& plane, QvGeDoubleArray& params) const;

  // The points the arc shares with the line, ray or segment (count 0 to 2, p1 first); a zero
  // sweep or a zero axis has none. A line across the arc's plane can meet it only there.
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Where the plane cuts the arc (p1 and p2 the origin when not found); a plane parallel to
  // the arc's gives none, a tangent plane the touching point twice.
  bool intersectWithPlane(const QvGePlanarEnt& plane, int& count, QvGePoint3d& p1, QvGePoint3d& p2,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Where the arc and the line seem to cross when seen along the direction: count pairs (0 to
  // 2) of a point of the arc (arcPoint1, arcPoint2) and the point of the line in front of or
  // behind it (linePoint1, linePoint2), all four the origin when not found. An arc seen
  // edge-on, or a line seen end-on, gives none.
  bool projIntersectWithLinear(const QvGeLinearEnt3d& line, const QvGeVector3d& direction, int& count,
                               QvGePoint3d& arcPoint1, QvGePoint3d& arcPoint2, QvGePoint3d& linePoint1,
                               QvGePoint3d& linePoint2, const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The point of the arc nearest the plane, its foot on the plane in onPlane. Where the arc
  // crosses the plane, the first crossing (onPlane the same point); else the ellipse's point
  // nearest the plane when the arc holds it and no end is nearer, else the nearer end. The
  // center for a plane parallel to the arc's (every point is as far); for an ellipse flattened
  // to a segment, the segment's point nearest the plane, whatever the angles.
  QvGePoint3d closestPointToPlane(const QvGePlanarEnt& plane, QvGePoint3d& onPlane,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance) const;

 private:
  // The inverse of the frame (center, major, minor, normal): arc points map to (cos t, sin t).
  QvGeTransform3d toLocal() const;
  // The line where the plane, taken into that frame, cuts the XY plane: its point nearest the
  // origin and its unit direction; false when the plane is parallel to the arc's.
  bool cutInLocalFrame(const QvGePlanarEnt& plane, QvGePoint3d& nearest, QvGeVector3d& along) const;

  QvGePoint3d center_;
  QvGeVector3d major_{1.0, 0.0, 0.0};
  QvGeVector3d minor_{0.0, 1.0, 0.0};
  double start_ = 0.0;
  double sweep_ = 6.283185307179586;
};
