// The recomputor of arc length dimensions. It runs the angular block steps
// (angular_recomputor.h) with the arc length engine (angular_engine.h) and adds the arc
// symbol and the leader.
#pragma once

#include "kit/db/recompute/angular_recomputor.h"

// Arc length dimensions: the length of a circular arc, shown on a dimension arc concentric
// with it (or parallel for narrow arcs), with the arc symbol before or above the text and a
// leader to the measured arc when asked for. The value is a length in the linear units.
class QvArcDimRecomputor : public Qv3PointAngularDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  std::u16string composeMeasurementText(const QvDimVars& vars) override;
  int dimType() const override { return 8; }

  // firstArmPoint and secondArmPoint hold the extension origins (the measured arc's ends),
  // angleVertex its centre, definitionPoint the arc location.
  bool hasLeader = false;
  int arcSymbolPlacement = 0;

 protected:
  bool measuresArcLength() const override { return true; }
  void addText(QvAngularRecomputorEngine& engine, QvDbMText* text, QvDimEntityList& entities,
               const QvDimVars& vars) override;

 private:
  void addLeader(QvAngularRecomputorEngine& engine, const QvDbMText* text, QvDimEntityList& entities,
                 const QvDimVars& vars) const;
};
