// The recomputor of large radial (jogged) dimensions: the radius of an arc whose centre lies
// off the drawing. The dimension line starts at a displaced centre, runs parallel to the true
// radius, jogs at the jog angle through the jog vertex and reaches the arc at the radius
// point, where the one arrowhead sits; the text stays on or above the last leg. Its small
// layout engine places the jog, the text and the break of the last leg around the text.
#pragma once

#include "kit/db/recompute/dim_recomputor.h"
#include "kit/db/recompute/recomputor_engine.h"

class QvRadialLargeRecomputorEngine : public QvRecomputorEngine {
 public:
  void transformToPlane(const QvGeTransform3d& matrix) override;
  void computeJog();
  void updateTextDirection();
  void offsetTextAboveLine();
  void placeDefaultText();
  void breakLineAroundText();

  QvGePoint3d center, radiusPoint, displacedCenter, jogVertex;
  QvGePoint3d lineEnd, jogEnd, jogStart;
  double jogAngle = 1.5707963267948966;
  bool textBreaksLine = false;
  QvGePoint3d breakStart, breakEnd;
  QvGeVector3d lineDirection{1.0, 0.0, 0.0};
  double extensionArcStart = 0.0, extensionArcEnd = 0.0;
  int breakCount = 0;
};

class QvRadialDimLargeRecomputor : public QvDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  int dimType() const override { return 9; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;
  std::u16string valuePrefix() const override { return u"R"; }

  QvGePoint3d circleCenter, radiusPoint, displacedCenter, jogVertex;  // world
  double jogAngle = 0.0;
  bool hasExtensionArc = false;
  double extensionArcStart = 0.0, extensionArcEnd = 0.0;

 private:
  void placeText(QvRadialLargeRecomputorEngine& engine, QvDbMText* text, const QvDimVars& vars) const;
  void addLines(QvRadialLargeRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
};
