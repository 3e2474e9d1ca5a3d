// QvGeCircArc2d: a circle or circular arc in the plane: centre, reference vector (towards
// the point of angle 0; its length is the radius), start angle from it and a signed sweep
// (positive counter-clockwise). The parameter x runs over [0, |sweep|]; the point at x lies at
// angle start + x (start - x for a clockwise arc). Angles given to and read from a clockwise
// arc are measured clockwise; its stored start is their negative.
#pragma once

#include <cmath>
#include <numbers>

#include "kit/ge/line2d.h"

// The largest angle one chord of a sampled arc may span for a deviation of d times the
// radius: pi/16 for d <= 0 or not a number, 2 pi/1000 below 5e-6, pi/2 from 2, else
// min(2 acos(1 - d), pi/4).
double qvArcStepAngle(double d);

class QvGeCircArc2d : public QvGeCurve2d {
 public:
  // The unit circle.
  QvGeCircArc2d() = default;
  QvGeCircArc2d(const QvGePoint2d& center, double radius);
  QvGeCircArc2d(const QvGePoint2d& center, double radius, double startAngle, double endAngle,
                const QvGeVector2d& reference = qvGeXAxis2d, bool clockwise = false);
  QvGeCircArc2d(const QvGePoint2d& start, const QvGePoint2d& onArc, const QvGePoint2d& end);
  QvGeCircArc2d(const QvGePoint2d& start, const QvGePoint2d& end, double bulge,
                bool bulgeIsHeight = false);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kCircArc2d || QvGeCurve2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kCircArc2d; }
  QvGeEntity2d* clone() const override { return new QvGeCircArc2d(*this); }
  // Centre as a point, reference vector by the linear part; a mirroring negates start and
  // sweep. A non-uniform scaling keeps a circle of the transformed reference's length.
  QvGeCircArc2d& applyTransform(const QvGeTransform2d& m) override;
  // At the radius within equalPoint and inside the angles widened by equalPoint / radius.
  bool containsPoint(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // [0, |sweep|].
  void getInterval(QvGeInterval& interval) const override;
  // Starts at the former end and runs the other way.
  QvGeCircArc2d& reverseParameter() override;
  // The arc parameter of the point's angle, in [0, 2 pi] (the tolerance is not used).
  double parameterOf(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // radius ||sweep| - 2 pi| within equalPoint.
  bool isClosed(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The circular segment cut off by the chord between the two parameters (equal parameters:
  // the whole sweep).
  bool areaBetween(double from, double to, double& area,
                   const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint2d& start) const override;
  bool hasEndPoint(QvGePoint2d& end) const override;
  QvGePoint2d evaluatePoint(double parameter) const override;
  // Chords of at most qvArcStepAngle(tolerance / radius) from `from` to `to` (both 0: the
  // whole arc). A span or radius that is not finite, or one needing more than a million
  // chords, reports code 5 and appends nothing.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint2dArray& points,
                       QvGeDoubleArray* params) const override;

  // The points both arcs contain (count 0 to 2; both points (0, 0) first). Coinciding circles
  // give none.
  virtual bool intersectWithArc(const QvGeCircArc2d& other, int& count, QvGePoint2d& first,
                                QvGePoint2d& second,
                                const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The points of the arc on the line, ray (taken as its line) or segment.
  virtual bool intersectWithLinear(const QvGeLinearEnt2d& line, int& count, QvGePoint2d& first,
                                   QvGePoint2d& second,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The tangent at a point on the circle (status 10); 11 inside, 9 outside: false.
  virtual bool tangentAtWithStatus(const QvGePoint2d& point, QvGeLine2d& line,
                                   const QvGeTolerance& tol, int& status) const;
  virtual bool tangentAt(const QvGePoint2d& point, QvGeLine2d& line,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Closer to the centre than radius + equalPoint.
  virtual bool isInside(const QvGePoint2d& point,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual QvGePoint2d center() const { return center_; }
  virtual double radius() const { return reference_.magnitude(); }
  virtual double startAngleNormalized() const;
  virtual double endAngleNormalized() const;
  virtual bool isClockWise() const { return sweep_ < 0.0; }
  // Made unit (a zero vector stays zero).
  virtual QvGeVector2d referenceVector() const;
  virtual QvGePoint2d startPoint() const { return pointAtAngle(start_); }
  virtual QvGePoint2d endPoint() const { return pointAtAngle(start_ + sweep_); }
  virtual QvGeCircArc2d& setCenter(const QvGePoint2d& center);
  // A reference vector too short to normalise reports code 5.
  virtual QvGeCircArc2d& setRadius(double radius);
  // No reduction or wrap.
  virtual QvGeCircArc2d& setAngles(double startAngle, double endAngle);
  virtual QvGeCircArc2d& setToComplement();
  // reference = unit (expected) times the radius.
  virtual QvGeCircArc2d& setReferenceVector(const QvGeVector2d& unit);
  // Not implemented (reports code 3; the arc).
  virtual QvGeCircArc2d& setTangentToCurves(const QvGeCurve2d& a, const QvGeCurve2d& b,
                                            const QvGeCurve2d& c, double& pa, double& pb,
                                            double& pc, bool& success);
  // The counter-clockwise arc of radius |radius| tangent to two curves, each a circular arc or
  // a linear entity; the points at the hint parameters pick among the solutions. On success the
  // parameters become those of the touching points; other kinds, parallel lines or no solution
  // leave everything as it was and success false. Two circles: only circles inside both.
  virtual QvGeCircArc2d& setTangentToTwoCurves(const QvGeCurve2d& first, const QvGeCurve2d& second,
                                               double radius, double& firstParameter,
                                               double& secondParameter, bool& success);
  // The arc from start to end with bulge tan(sweep / 4) (positive counter-clockwise), or with
  // that height over the chord. Equal points or a bulge within 1e-10 of 0 report code 5 and
  // leave the arc as it was.
  virtual QvGeCircArc2d& setFromBulge(const QvGePoint2d& start, const QvGePoint2d& end,
                                      double bulge, bool bulgeIsHeight = false);
  // The arc from start through onArc to end; status 8 (arc unchanged but maybe its centre)
  // when the points are collinear.
  virtual QvGeCircArc2d& setThroughPointsWithStatus(const QvGePoint2d& start,
                                                    const QvGePoint2d& onArc,
                                                    const QvGePoint2d& end, int& status);
  // As above; a status other than 0 reports code 5.
  virtual QvGeCircArc2d& setThroughPoints(const QvGePoint2d& start, const QvGePoint2d& onArc,
                                          const QvGePoint2d& end);
  // Angles measured counter-clockwise (clockwise for a clockwise arc) from reference; a sweep
  // of the wrong sign is wrapped by a full turn. A reference too short to normalise reports 5.
  virtual QvGeCircArc2d& set(const QvGePoint2d& center, double radius, double startAngle,
                             double endAngle, const QvGeVector2d& reference = qvGeXAxis2d,
                             bool clockwise = false);
  virtual QvGeCircArc2d& setCenterAndRadius(const QvGePoint2d& center, double radius);

  // The start and end angles from the x axis in the arc's own direction, the start in
  // [0, 2 pi), the end the start plus |sweep|.
  double startAngleFromXAxis() const;
  double endAngleFromXAxis() const { return startAngleFromXAxis() + std::fabs(sweep_); }
  double sweep() const { return sweep_; }

 private:
  QvGePoint2d pointAtAngle(double angle) const;
  // The signed angle from the reference vector to point - centre (negative unless the turn
  // is counter-clockwise).
  double angleOf(const QvGePoint2d& point) const;
  // The full-turn counter-clockwise arc at center through touching, ending at the angle of
  // ending.
  void setTangentArc(const QvGePoint2d& center, double radius, const QvGePoint2d& touching,
                     const QvGePoint2d& ending);
  bool tangentToTwoCircles(const QvGeCircArc2d& a, const QvGeCircArc2d& b, double radius,
                           double& pa, double& pb);
  bool tangentToCircleAndLine(const QvGeCircArc2d& circle, const QvGeLinearEnt2d& line,
                              double radius, double& pc, double& pl);
  bool tangentToTwoLines(const QvGeLinearEnt2d& a, const QvGeLinearEnt2d& b, double radius,
                         double& pa, double& pb);
  // Accepts a line candidate into count/first/second.
  void acceptCandidate(const QvGePoint2d& q, int& count, QvGePoint2d& first,
                       QvGePoint2d& second) const;

  QvGePoint2d center_;
  QvGeVector2d reference_{1.0, 0.0};
  double start_ = 0.0;
  double sweep_ = 2.0 * std::numbers::pi;
};
