// The recomputors of angular dimensions. The 3-point kind measures the angle at a vertex
// between two arm points; the 2-line kind the angle between two lines, in the quadrant that
// holds its arc location. Both draw the dimension arc (in one or two pieces around the
// text), extension lines, arrowheads, tail arcs, a hook or leader to text placed outside,
// an extension arc towards moved text and their definition points; the angular engine
// (angular_engine.h) decides where everything goes. The angle is written in DIMAUNIT.
#pragma once

#include "kit/db/recompute/dim_recomputor.h"

class QvAngularRecomputorEngine;

class Qv3PointAngularDimRecomputor : public QvDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  std::u16string composeMeasurementText(const QvDimVars& vars) override;
  int dimType() const override { return 5; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;

  QvGePoint3d firstArmPoint, secondArmPoint, angleVertex;  // world; definitionPoint: the arc location
  bool hasAngularExtension = false;

 protected:
  // Text placement to the end: steps shared by both angular kinds once the arc is known.
  // drawExtLine1 and drawExtLine2 say which extension lines are drawn; swapped draws the
  // engine's first line with the settings of the second and the reverse.
  void buildFromArc(QvAngularRecomputorEngine& engine, QvDbMText* text, QvDimEntityList& entities, QvDimVars& vars,
                    bool drawExtLine1, bool drawExtLine2, bool swapped);
  void setUpText(QvAngularRecomputorEngine& engine, const QvDimVars& vars) const;
  // The vertex, the arc location and the two origins, in the dimension's plane.
  void loadPoints(QvAngularRecomputorEngine& engine) const;
  // Arc length dimensions run the same steps with a few of their own.
  virtual bool measuresArcLength() const { return false; }
  // The text (when there is one) and what follows it.
  virtual void addText(QvAngularRecomputorEngine& engine, QvDbMText* text, QvDimEntityList& entities,
                       const QvDimVars& vars);

 private:
  void placeUserText(QvAngularRecomputorEngine& engine, QvDbMText* text, const QvDimVars& vars) const;
  void placeDefaultText(QvAngularRecomputorEngine& engine, QvDbMText* text, const QvDimVars& vars);
  void addExtensionLines(const QvAngularRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars,
                         bool draw1, bool draw2, bool swapped) const;
  void addArcs(QvAngularRecomputorEngine& engine, QvDimEntityList& entities, QvDimVars& vars);
  void addExtensionArc(QvAngularRecomputorEngine& engine, QvDimEntityList& entities, const QvDimVars& vars) const;
};

class Qv2LineAngularDimRecomputor : public Qv3PointAngularDimRecomputor {
 public:
  void readFromDimension(const QvDbDimension& dimension) override;
  void writeToDimension(QvDbDimension& dimension) const override;
  void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) override;
  void computeMeasurement(const QvDimVars& vars) override;
  int dimType() const override { return 2; }
  void takeScalePoints(const QvGePoint3d* points) override;
  void giveScalePoints(QvGePoint3d* points) const override;

  // The vertex (where the two lines' carriers meet), the two directions of the quadrant that
  // holds the arc location (not normalised), the arc's radius and how often the directions
  // were exchanged, all in the dimension's plane.
  void computeAngleGeometry(QvGePoint3d& vertex, QvGeVector3d& direction1, QvGeVector3d& direction2, double& radius,
                            int& turns) const;

  // firstArmPoint, secondArmPoint and angleVertex hold the first line's start and end and the
  // second line's start; definitionPoint the second line's end.
  QvGePoint3d arcLocation;  // world
};
