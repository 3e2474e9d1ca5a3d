// The recomputors of linear dimensions: aligned (the dimension line parallel to the measured
// segment) and rotated (the line at a fixed angle), sharing one block builder.
#pragma once

#include "kit/db/recompute/dim_recomputor.h"

class QvAlignedRecomputorEngine;

class QvAlignedDimRecomputor : public QvDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void preprocessPoints(const QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  // The base text with its "\X" kept: the builder splits the text there.
  std::u16string composeMeasurementText(const QvDimVars& vars) override;
  int dimType() const override { return 1; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;

  QvGePoint3d firstExtensionOrigin, secondExtensionOrigin;  // world
  double extensionObliqueAngle = 0.0;
  bool hasJag = false;
  QvGePoint3d jagPosition;
  double jagHeight = 5.0;

 protected:
  virtual bool isRotated() const { return false; }
  virtual double lineRotation() const { return 0.0; }

 private:
  void placeText(QvAlignedRecomputorEngine& engine, QvDbMText* text, QvDbMText* second, const QvDimVars& vars);
  void addDimensionLine(QvAlignedRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars,
                        bool skipDimLine);
  void addArrowheads(QvAlignedRecomputorEngine& engine, QvDimEntityList& entities, QvDimVars& vars,
                     bool skipDimLine, double tick);
};

class QvRotatedDimRecomputor : public QvAlignedDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void preprocessPoints(const QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  int dimType() const override { return 0; }

  double rotation = 0.0;

 protected:
  bool isRotated() const override { return true; }
  double lineRotation() const override { return rotation; }
};
