// QvGeTorus: the surface swept by a tube circle whose center runs along the spine, a circular
// arc holding the center, the axis (its normal), the reference direction, the major radius
// (negative for the lemon shape) and the spine angles, the v range. The tube angle u starts
// on the side away from the axis (towards it for the inner spindle):
// P(u, v) = S(v) + r cos u q(v) + r sin u A, q(v) the unit of S(v) - center.
#pragma once

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/surface.h"

class QvGeTorus : public QvGeSurface {
 public:
  // Spine the unit circle in the XY plane, minor radius 0.5, whole tube and spine.
  QvGeTorus();
  QvGeTorus(double majorRadius, double minorRadius, const QvGePoint3d& center,
            const QvGeVector3d& axis);
  QvGeTorus(double majorRadius, double minorRadius, const QvGePoint3d& center,
            const QvGeVector3d& axis, const QvGeVector3d& referenceAxis, double tubeStart,
            double tubeEnd, double spineStart, double spineEnd);

  bool isOfKind(QvGeEntityKind k) const override { return k == kTorus || QvGeSurface::isOfKind(k); }
  QvGeEntityKind kind() const override { return kTorus; }
  QvGeEntity3d* clone() const override { return new QvGeTorus(*this); }

  // v from the spine, u from the tube circle through the spine's point at v.
  QvGePoint2d parameterOf(const QvGePoint3d& point,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override;
  // The span exceeds a turn less equalVector.
  bool isClosedInU(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  bool isClosedInV(const QvGeTolerance& tol = qvGeDefaultTolerance) const override;
  // The unit normal away from the spine when hasOuterNormal; the array is emptied.
  QvGePoint3d evaluateWithNormal(const QvGePoint2d& parameter, int order,
                                 QvArray<QvGeVector3d>& derivatives,
                                 QvGeVector3d& normal) const override;
  QvGePoint3d evaluatePoint(const QvGePoint2d& parameter) const override;

  double majorRadius() const { return spine_.radius(); }
  // Negated when the normal is reversed.
  double minorRadius() const;
  void tubeAngleRange(double& start, double& end) const;
  void spineAngleRange(double& start, double& end) const;
  QvGePoint3d center() const { return spine_.center(); }
  QvGeVector3d axisOfSymmetry() const { return spine_.normal(); }
  QvGeVector3d referenceAxis() const { return spine_.referenceVector(); }
  bool hasOuterNormal() const { return minorRadius() >= 0.0; }
  QvGeTorus& setMajorRadius(double radius);
  QvGeTorus& setMinorRadius(double radius);
  QvGeTorus& setTubeAngleRange(double start, double end);
  QvGeTorus& setSpineAngleRange(double start, double end);
  QvGeTorus& set(double majorRadius, double minorRadius, const QvGePoint3d& center,
                 const QvGeVector3d& axis, const QvGeVector3d& referenceAxis, double tubeStart,
                 double tubeEnd, double spineStart, double spineEnd);
  QvGeTorus& setRadiiCenterAxis(double majorRadius, double minorRadius, const QvGePoint3d& center,
                                const QvGeVector3d& axis);
  // Where the line meets the torus within its ranges and the entity's own bounds: up to four
  // points in p1 .. p4 in the order of the quartic's roots. More than four report code 145
  // (counted, not stored).
  bool intersectWithLinear(const QvGeLinearEnt3d& line, int& count, QvGePoint3d& p1,
                           QvGePoint3d& p2, QvGePoint3d& p3, QvGePoint3d& p4,
                           const QvGeTolerance& tol = qvGeDefaultTolerance) const;

  // Shapes, "major" and "minor" read through majorRadius and minorRadius.
  bool isSpindleInner() const;
  bool isSpindleOuter() const;
  bool isHornShaped() const;
  bool isRingShaped() const;
  bool isDegenerate() const;
  bool hasCentralHole() const { return isRingShaped(); }

 private:
  // The unit direction from the center to the spine's point, reversed for the inner spindle.
  QvGeVector3d tubeReference(const QvGePoint3d& onSpine) const;

  QvGeCircArc3d spine_;
  double minorRadius_ = 0.5;
  double tubeStart_ = 0.0, tubeEnd_ = 0.0;
};
