// QvGeEllipArc2d: an ellipse or elliptic arc in the plane: centre, major and minor axis
// vectors (their lengths are the radii; the turn from major to minor gives the direction),
// start angle in the ellipse's own frame and a sweep of at least 0. The point at parameter x
// in [0, sweep] is centre + major cos(start + x) + minor sin(start + x).
#pragma once

#include "kit/ge/circ_arc2d.h"

class QvGeEllipArc2d : public QvGeCurve2d {
 public:
  // Degenerate until set: both axes zero, sweep 2 pi.
  QvGeEllipArc2d() = default;
  explicit QvGeEllipArc2d(const QvGeCircArc2d& arc) { setFromCircArc(arc); }

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kEllipArc2d || QvGeCurve2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kEllipArc2d; }
  QvGeEntity2d* clone() const override { return new QvGeEllipArc2d(*this); }
  // Maps the centre, the axis ends and the arc ends; the longer image axis becomes the major
  // one. (Under a shear the axes are taken as mapped, no longer conjugate diameters.)
  QvGeEllipArc2d& applyTransform(const QvGeTransform2d& m) override;
  // [0, sweep].
  void getInterval(QvGeInterval& interval) const override;
  // Runs the other way over the same points.
  QvGeEllipArc2d& reverseParameter() override;
  // 0 <= parameter <= sweep (the tolerance is not used).
  bool isParameterOnCurve(double parameter,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The parameter of the point's eccentric angle, in [0, 2 pi).
  double parameterOf(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint2d& start) const override;
  bool hasEndPoint(QvGePoint2d& end) const override;
  QvGePoint2d evaluatePoint(double parameter) const override;
  // Steps of a fifth of the circular step for tolerance / minor radius (a tolerance <= 0:
  // 0.002 minor radius). A span that is not finite or needs more than a million steps reports
  // code 5 and appends nothing.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint2dArray& points,
                       QvGeDoubleArray* params) const override;

  // The points of the arc on the line, ray or segment (count 0 to 2).
  virtual bool intersectWithLinear(const QvGeLinearEnt2d& line, int& count, QvGePoint2d& first,
                                   QvGePoint2d& second,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Perpendicular axes of equal length within tol.
  virtual bool isCircular(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Inside the whole ellipse grown by equalPoint.
  virtual bool isInside(const QvGePoint2d& point,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint2d center() const { return center_; }
  virtual double minorRadius() const { return minor_.magnitude(); }
  virtual double majorRadius() const { return major_.magnitude(); }
  // Unit axes (a zero minor axis gives the y axis, a zero major axis the x axis).
  virtual QvGeVector2d minorAxis() const;
  virtual QvGeVector2d majorAxis() const;
  virtual double startAngle() const;
  virtual double endAngle() const { return startAngle() + sweep_; }
  virtual QvGePoint2d startPoint() const { return evaluatePoint(0.0); }
  virtual QvGePoint2d endPoint() const { return evaluatePoint(sweep_); }
  virtual bool isClockWise() const { return major_.cross(minor_) < 0.0; }
  virtual QvGeEllipArc2d& setCenter(const QvGePoint2d& center);
  // An axis too short to normalise reports code 5.
  virtual QvGeEllipArc2d& setMinorRadius(double radius);
  virtual QvGeEllipArc2d& setMajorRadius(double radius);
  virtual QvGeEllipArc2d& setAxes(const QvGeVector2d& major, const QvGeVector2d& minor);
  // The end angle raised by whole turns until it is not below the start.
  virtual QvGeEllipArc2d& setAngles(double startAngle, double endAngle);
  // The same points in the same direction.
  virtual QvGeEllipArc2d& setFromCircArc(const QvGeCircArc2d& arc);
  // Unit axes (a zero one reports code 5) scaled to the radii, then the angles.
  virtual QvGeEllipArc2d& set(const QvGePoint2d& center, const QvGeVector2d& major,
                              const QvGeVector2d& minor, double majorRadius, double minorRadius,
                              double startAngle, double endAngle);
  // The full ellipse (axes too short for the default tolerance report code 5).
  virtual QvGeEllipArc2d& set(const QvGePoint2d& center, const QvGeVector2d& major,
                              const QvGeVector2d& minor, double majorRadius, double minorRadius);

  double sweep() const { return sweep_; }

 private:
  // The eccentric angle of a point at polar angle theta from the major axis.
  double eccentricAngle(double theta) const;
  // The angle from the major axis to v, negative on the side away from the minor axis.
  double angleFromMajor(const QvGeVector2d& v) const;

  QvGePoint2d center_;
  QvGeVector2d major_, minor_;
  double start_ = 0.0;
  double sweep_ = 2.0 * std::numbers::pi;
};
