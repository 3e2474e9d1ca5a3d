// Curves the linetype walker measures along instead of the curves they stand for.
//
// QvGeCachingCurve3d stands for a curve (an elliptic arc, a NURBS curve) by the polyline of its
// samples, keeping the samples' parameters: lengths are measured along the samples, cheaply and
// the same way every time, while parameters stay those of the real curve, so that the pieces
// a walk reports can be cut from it. Points and derivatives are those of the polyline.
//
// QvGeLengthScaledCurve3d measures every length along a curve a factor longer (the middle of a
// wide arc's outer half against its centre line); it answers nothing but its interval and its
// lengths.
//
// Neither owns the curve it stands for.
#pragma once

#include "kit/ge/curve3d.h"

class QvGeCachingCurve3d : public QvGeCurve3d {
 public:
  // The samples (in parameter order) with their parameters of base, which must outlive this.
  QvGeCachingCurve3d(const QvGeCurve3d& base, const QvGePoint3dArray& points, const QvGeDoubleArray& params);
  // The samples base gives over its whole interval within approxTolerance, their first and
  // last parameters the interval's ends.
  QvGeCachingCurve3d(const QvGeCurve3d& base, double approxTolerance);

  QvGeEntityKind kind() const override { return kExternalCurve3d; }
  bool isOfKind(QvGeEntityKind k) const override { return k == kExternalCurve3d || QvGeCurve3d::isOfKind(k); }
  void getInterval(QvGeInterval& interval) const override { base_->getInterval(interval); }
  // Along the samples; a parameter more than 1e-10 outside them (or no samples) is code 147.
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override;
  // Never past the samples: a length beyond the last (first) gives its parameter.
  double paramAtLength(double datum, double length, bool forward = true,
                       double approxTolerance = 0.0) const override;
  // False without samples; else the first (last) sample.
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  // The point on the sample segment holding the parameter, linear in it; its first
  // derivative the segment's chord over its parameter span, any further ones zero.
  QvGePoint3d evaluateDerivatives(double parameter, int count, QvArray<QvGeVector3d>& derivatives) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  // Not implemented (code 3).
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

  const QvGeCurve3d& baseCurve() const { return *base_; }
  int sampleCount() const { return int(points_.length()); }

 private:
  // The segment i with params[i] <= t <= params[i + 1] for t clamped into the samples.
  int segmentOf(double& t) const;
  double span(int i) const { return params_[i + 1] - params_[i]; }

  const QvGeCurve3d* base_;
  QvGePoint3dArray points_;
  QvGeDoubleArray params_;
  QvGeDoubleArray lengths_;  // from sample i to sample i + 1
};

class QvGeLengthScaledCurve3d : public QvGeCurve3d {
 public:
  QvGeLengthScaledCurve3d(const QvGeCurve3d& base, double factor) : base_(&base), factor_(factor) {}

  void getInterval(QvGeInterval& interval) const override { base_->getInterval(interval); }
  double lengthBetween(double from, double to, double approxTolerance = 0.0) const override {
    return base_->lengthBetween(from, to, approxTolerance) * factor_;
  }
  double paramAtLength(double datum, double length, bool forward = true,
                       double approxTolerance = 0.0) const override {
    return base_->paramAtLength(datum, length / factor_, forward, approxTolerance);
  }
  // Not implemented (code 3): a scaled curve has no points of its own.
  bool hasStartPoint(QvGePoint3d& start) const override;
  bool hasEndPoint(QvGePoint3d& end) const override;
  QvGePoint3d evaluateDerivatives(double parameter, int count, QvArray<QvGeVector3d>& derivatives) const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  void addSamplePoints(double from, double to, double approxTolerance, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override;

 private:
  const QvGeCurve3d* base_;
  double factor_;
};
