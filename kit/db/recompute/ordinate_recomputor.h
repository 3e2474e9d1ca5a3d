// The recomputor of ordinate dimensions: the X or Y distance of a feature point from the
// origin, shown by a leader from the feature point through a jog to the text.
#pragma once

#include "kit/db/recompute/dim_recomputor.h"

class QvOrdinateDimRecomputor : public QvDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  int dimType() const override { return 6; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;

  QvGePoint3d featurePoint;  // world
  QvGePoint3d leaderTip;     // world
  bool measuresX = false;
};

// The points where the segment from start to end crosses the sides of the axis-aligned box
// (min, max): the vertical sides first, then the horizontal ones not already found.
std::vector<QvGePoint3d> qvClipSegmentByBox(QvGePoint3d start, QvGePoint3d end, const QvGePoint3d& min,
                                            const QvGePoint3d& max);
