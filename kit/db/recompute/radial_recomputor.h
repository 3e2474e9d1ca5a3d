// The recomputors of radial and diametric dimensions, sharing one block builder: the line
// along the radius or the diameter, one or two arrowheads (or ticks), the text with "R" or the
// diameter sign before the value, a centre mark or centre lines, an extension arc and the two
// definition points. The radial engine (radial_engine.h) decides where everything goes.
#pragma once

#include "kit/db/recompute/dim_recomputor.h"

class QvRadialRecomputorEngine;

// The radial extension arc a dimension keeps in its "ACAD_DSTYLE_DIMRADIAL_EXTENSION" data:
// its switch (387), start angle (388) and end angle (390); false when off, absent or not numbers.
bool qvReadRadialExtensionArc(const QvDbDimension& dimension, double& start, double& end);

class QvRadialDimRecomputor : public QvDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  int dimType() const override { return 4; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;
  std::u16string valuePrefix() const override { return dimType() == 3 ? u"%%c" : u"R"; }

  QvGePoint3d curvePoint;  // world: the radius point, or the far diameter point
  double leaderDistance = 0.0;
  bool hasExtensionArc = false;
  double extensionArcStart = 0.0, extensionArcEnd = 0.0;
  bool leaderDistanceChanged = false;

 private:
  void setUpEngine(QvRadialRecomputorEngine& engine, QvDbMText* text, const QvDimVars& vars);
  void placeText(QvRadialRecomputorEngine& engine, const QvDimVars& vars);
  void addLines(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
  void addArrowheads(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
  void addCenterMark(const QvRadialRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
  void addExtensionArc(QvRadialRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
};

class QvDiametricDimRecomputor : public QvRadialDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  int dimType() const override { return 3; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;
};
