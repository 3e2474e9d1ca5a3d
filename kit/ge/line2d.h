// The straight 2D curves: QvGeLinearEnt2d holds a base point (parameter 0) and a second point
// (parameter 1); the unbounded QvGeLine2d, the half-line QvGeRay2d from the base point and
// the segment QvGeLineSeg2d between the two points derive from it. Operations left to the
// curve base give its not-implemented report.
#pragma once

#include "kit/ge/curve2d.h"

class QvGeLinearEnt2d : public QvGeCurve2d {
 public:
  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLinearEnt2d || QvGeCurve2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLinearEnt2d; }
  // Both points transformed as points.
  QvGeLinearEnt2d& applyTransform(const QvGeTransform2d& m) override;
  // Within equalPoint of the carrier line, whatever the extent (of the base point when the
  // two points are equal).
  bool containsPoint(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // getInterval with the base point and the second point.
  void getIntervalAndEnds(QvGeInterval& interval, QvGePoint2d& start,
                          QvGePoint2d& end) const override;
  // Swaps the two points.
  QvGeLinearEnt2d& reverseParameter() override;
  // The parameter of the foot on the carrier line (the tolerance is not used).
  double parameterOf(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // True: the line through the two points.
  bool isLinear(QvGeLine2d& line, const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  QvGePoint2d evaluatePoint(double parameter) const override;
  // The points at from and to, whatever the tolerance.
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint2dArray& points,
                       QvGeDoubleArray* params) const override;

  // The crossing point, written unless the two are parallel (the sine of their angle within
  // equalVector); true when it lies on the extent of both.
  virtual bool intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Reports (false).
  virtual bool overlapsWith(const QvGeLinearEnt2d& other, QvGeLinearEnt2d*& overlap,
                            const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The unit directions are equal or opposite within equalVector (a zero direction reports
  // code 5; false when the hook returns).
  virtual bool isParallelWith(const QvGeLinearEnt2d& other,
                              const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The cosine of the angle is within equalVector.
  virtual bool isPerpendicularWith(const QvGeLinearEnt2d& other,
                                   const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // As isParallelWith.
  virtual bool isAlignedWith(const QvGeLinearEnt2d& other,
                             const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The line through point along the direction turned clockwise.
  virtual QvGeLine2d& perpendicularLineThrough(const QvGePoint2d& point, QvGeLine2d& line) const;
  virtual QvGePoint2d basePoint() const { return base_; }
  // Made unit (a zero direction as it is).
  virtual QvGeVector2d unitDirection() const;
  virtual QvGeLine2d& toLine(QvGeLine2d& line) const;
  // The parameter of point lies in the interval, or point is within equalPoint of a start or
  // end point (the distance from the carrier line is not tested).
  virtual bool isOnExtent(const QvGePoint2d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;

  QvGeVector2d direction() const { return second_ - base_; }

 protected:
  QvGeLinearEnt2d() = default;
  QvGeLinearEnt2d(const QvGePoint2d& base, const QvGePoint2d& second)
      : base_(base), second_(second) {}
  // The crossing parameter along this entity and whether the two are not parallel under the
  // sine test.
  bool crossingParameter(const QvGeLinearEnt2d& other, double& t, double& cross) const;

  QvGePoint2d base_, second_;
};

class QvGeLine2d : public QvGeLinearEnt2d {
 public:
  QvGeLine2d() = default;
  explicit QvGeLine2d(const QvGeLinearEnt2d& other)
      : QvGeLinearEnt2d(other.basePoint(), other.basePoint() + other.direction()) {}
  QvGeLine2d(const QvGePoint2d& point, const QvGeVector2d& direction)
      : QvGeLinearEnt2d(point, point + direction) {}
  QvGeLine2d(const QvGePoint2d& point, const QvGePoint2d& second)
      : QvGeLinearEnt2d(point, second) {}

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLine2d || QvGeLinearEnt2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLine2d; }
  QvGeEntity2d* clone() const override { return new QvGeLine2d(*this); }
  // Unbounded at both ends (the interval's tolerance stays).
  void getInterval(QvGeInterval& interval) const override;
  // To the foot on the line.
  double distanceToPoint(const QvGePoint2d& point,
                         const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool hasStartPoint(QvGePoint2d&) const override { return false; }
  bool hasEndPoint(QvGePoint2d&) const override { return false; }
  bool isOnExtent(const QvGePoint2d&, const QvGeTolerance& = qvGeDefaultTolerance) const override {
    return true;
  }

  virtual QvGeLine2d& set(const QvGePoint2d& point, const QvGePoint2d& second);
  virtual QvGeLine2d& set(const QvGePoint2d& point, const QvGeVector2d& direction);

  static const QvGeLine2d& xAxisLine();
  static const QvGeLine2d& yAxisLine();
};

class QvGeRay2d : public QvGeLinearEnt2d {
 public:
  explicit QvGeRay2d(const QvGeLinearEnt2d& other)
      : QvGeLinearEnt2d(other.basePoint(), other.basePoint() + other.direction()) {}
  QvGeRay2d(const QvGePoint2d& point, const QvGeVector2d& direction)
      : QvGeLinearEnt2d(point, point + direction) {}

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kRay2d || QvGeLinearEnt2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kRay2d; }
  QvGeEntity2d* clone() const override { return new QvGeRay2d(*this); }
  // [0, unbounded) (the interval's tolerance stays).
  void getInterval(QvGeInterval& interval) const override;
  bool hasStartPoint(QvGePoint2d& start) const override;
  bool hasEndPoint(QvGePoint2d&) const override { return false; }
  // As the linear entity, but parallel when equalVector |d|^2 >= |cross| (d this direction)
  // and false without writing the point when the crossing lies behind the ray's start.
  bool intersectWith(const QvGeLinearEnt2d& other, QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;

  virtual QvGeRay2d& set(const QvGePoint2d& point, const QvGePoint2d& second);
  virtual QvGeRay2d& set(const QvGePoint2d& point, const QvGeVector2d& direction);
};

class QvGeLineSeg2d : public QvGeLinearEnt2d {
 public:
  QvGeLineSeg2d() = default;
  explicit QvGeLineSeg2d(const QvGeLinearEnt2d& other)
      : QvGeLinearEnt2d(other.basePoint(), other.basePoint() + other.direction()) {}
  QvGeLineSeg2d(const QvGePoint2d& start, const QvGePoint2d& end) : QvGeLinearEnt2d(start, end) {}

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kLineSeg2d || QvGeLinearEnt2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kLineSeg2d; }
  QvGeEntity2d* clone() const override { return new QvGeLineSeg2d(*this); }
  // A segment whose start and end (in that order) lie within equalPoint of these.
  bool equalsWithin(const QvGeEntity2d& other,
                    const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // On the carrier line and at an end or strictly between the ends.
  bool containsPoint(const QvGePoint2d& point,
                     const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // [0, 1] (the interval's tolerance stays).
  void getInterval(QvGeInterval& interval) const override;
  // Within [0, 1] widened by equalPoint.
  bool isParameterOnCurve(double parameter,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  double totalLength(double approxTolerance = 0.0) const override;
  // Never negative.
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override;
  bool hasStartPoint(QvGePoint2d& start) const override;
  bool hasEndPoint(QvGePoint2d& end) const override;

  // Report (the segment; nothing).
  virtual QvGeLineSeg2d& unsupportedFourArgs(const QvGeCurve2d& a, double b, double c, double d);
  virtual QvGeLineSeg2d& unsupportedFiveArgs(const QvGeCurve2d& a, const QvGeCurve2d& b, double c,
                                             double d, double e);
  virtual QvGeLineSeg2d& set(const QvGePoint2d& start, const QvGePoint2d& end);
  // start = point, end = point + vector.
  virtual QvGeLineSeg2d& setPointVector(const QvGePoint2d& point, const QvGeVector2d& vector);
  virtual void unsupportedOneArg(const QvGeLine2d& line) const;
  virtual QvGePoint2d pointAt(double t) const { return evaluatePoint(t); }
  virtual QvGePoint2d startPoint() const { return base_; }
  virtual QvGePoint2d midPoint() const { return evaluatePoint(0.5); }
  virtual QvGePoint2d endPoint() const { return second_; }
};
