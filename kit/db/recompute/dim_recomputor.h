// The recomputor: one object per rebuild of a dimension's block. It takes a snapshot of the
// dimension (text override and position, normal, line properties, flips, linetypes), reads
// every dimension variable from the effective set it is handed (the style with the
// dimension's overrides), and holds the builders every kind shares: extension lines,
// arrowheads, the measurement text, its frame and the definition points. The kinds
// (linear_recomputor.h, ordinate_recomputor.h) add their points, measure and lay out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/color.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/db/recompute/measurement_text.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbDimension;
class QvDbEntity;
class QvRecomputorEngine;

using QvDimEntityList = std::vector<QvSmartPtr<QvDbEntity>>;
using QvDimVars = QvDimensionInfo;

// The arrowheads of a dimension: the blocks of its two ends (null: the built-in arrow, or a
// tick when DIMTSZ is set), the lengths they take on the line, the length that must fit
// between them and the tick's half size.
struct QvDimArrowSetup {
  QvDbObjectId block1, block2;
  double size1 = 0.0, size2 = 0.0, fitSize = 0.0;
  double tick = 0.0;  // DIMTSZ x DIMSCALE
};

class QvDimRecomputor {
 public:
  virtual ~QvDimRecomputor() = default;

  virtual void readFromDimension(const QvDbDimension& dimension);
  virtual void writeToDimension(QvDbDimension& dimension) const;
  // After readFromDimension, for a build at one annotation scale: the text place, its
  // rotation, the arrow flips and the kind's points that scale keeps replace the dimension's.
  void takeScaleData(const QvDimScaleData& scale);
  // What the build gives back to that scale: the text place, whether the user placed it, the
  // kind's points.
  void giveScaleData(QvDimScaleData& scale) const;
  virtual void buildDimBlock(QvDimEntityList& entities, QvDimVars& vars) = 0;
  virtual void preprocessPoints(const QvDimVars& /*vars*/) {}
  virtual void computeMeasurement(const QvDimVars& vars) = 0;
  // The text the dimension shows; a "\X" becomes "\P" (a paragraph break).
  virtual std::u16string composeMeasurementText(const QvDimVars& vars);
  virtual int dimType() const = 0;
  // The sign the kind puts before its value when DIMPOST holds no "<>" ("R" of a radius).
  virtual std::u16string valuePrefix() const { return {}; }

  // What the text formatting met that it could not honour.
  const QvDimTextFaults& textFaults() const { return faults_; }

  double measurement = -1.0;
  std::u16string textOverride;
  QvDbObjectId linetypeId;
  double linetypeScale = 1.0;
  std::int16_t lineWeight = -1;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  QvGePoint3d definitionPoint;
  bool userTextPosition = false;
  QvGePoint3d textPosition;  // in the dimension's plane
  double horizontalDirection = 0.0;
  double textRotation = 0.0;
  QvDbDatabase* database = nullptr;
  double dimlfac = 1.0;
  int textSpacingStyle = 1;
  double textSpacingFactor = 1.0;
  int textAttachPoint = 5;
  int dimtfill = 0;
  QvCmColor dimtfillclr;
  bool dimfxlon = false;
  double dimfxl = 0.0;
  QvDbObjectId dimLinetypeId, extLine1LinetypeId, extLine2LinetypeId;
  bool flipArrow1 = false, flipArrow2 = false;
  // The inspection decoration of the dimension's "ACAD_DSTYLE_DIMINSPECT" data: on, its flags
  // (bit 0 round frame ends, bit 1 pointed ends, bit 4 the label shown, bit 5 the rate shown),
  // the label and the rate.
  bool inspection = false;
  std::int32_t inspectionFlags = 0;
  std::u16string inspectionLabel, inspectionRate;
  // The build met a measurement of zero or not a number and kept the text and points only.
  bool degenerate = false;

 protected:
  // The kind's points a scale keeps (QvDimScaleData::points), taken and given back.
  virtual void takeScalePoints(const QvGePoint3d* /*points*/) {}
  virtual void giveScalePoints(QvGePoint3d* /*points*/) const {}

  QvGeTransform3d worldToPlane() const { return QvGeTransform3d::worldToPlane(normal); }
  QvGeTransform3d planeToWorld() const { return QvGeTransform3d::planeToWorld(normal); }

  // One extension line from from to to (plane points), offsets DIMEXO and DIMEXE (kept
  // perpendicular for an oblique angle), DIMFXL when fixed; fallback for from equal to to.
  void addExtensionLine(const QvGePoint3d& from, const QvGePoint3d& to, QvDimEntityList& entities,
                        const QvDimVars& vars, double extra, const QvGeVector3d& fallback, double angle) const;
  // The arrowhead at tip pointing along direction: a reference to block, or the closed filled
  // solid for a null block. The solid's first corner lies left of the arrow's body, seen from
  // the tip, at the first end and right of it at the second: for both ends the side left of
  // the dimension line's run from the first end to the second.
  void addArrowhead(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                    const QvDimVars& vars, QvDbObjectId block, bool secondEnd = false) const;
  void addArrowhead1(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                     const QvDimVars& vars) const;
  void addArrowhead2(const QvGePoint3d& tip, const QvGeVector3d& direction, QvDimEntityList& entities,
                     const QvDimVars& vars) const;
  // The blocks and sizes of the two arrowheads: DIMBLK1 and DIMBLK2 under DIMSAH, else DIMBLK.
  QvDimArrowSetup arrowSetup(const QvDimVars& vars) const;
  // An oblique tick through tip, turned 45 degrees from direction.
  void addTick(const QvGePoint3d& tip, const QvGeVector3d& direction, double tick, QvDimEntityList& entities,
               const QvDimVars& vars) const;
  // A piece of dimension line: DIMCLRD, DIMLWD and the dimension-line linetype.
  QvSmartPtr<QvDbEntity> dimLine(const QvGePoint3d& from, const QvGePoint3d& to, const QvDimVars& vars) const;
  // Whether the arrowhead block takes no length on the line (none, ticks, dots, integral).
  static bool isZeroLengthArrow(QvDbObjectId block);
  // The measurement text, or null for an override of one blank.
  QvSmartPtr<QvDbMText> createTextEntity(const QvDimVars& vars);
  void setTextProperties(QvDbMText& text, const QvDimVars& vars) const;
  // Frame lines around the text when DIMGAP is negative.
  void addTextFrame(const QvDimVars& vars, QvDbMText& text, QvDimEntityList& entities) const;
  // With inspection on: the engine told of the label, the rate and the frame, and the label
  // and rate texts that are shown made (inspectionLabelText, inspectionRateText).
  void setUpInspection(QvRecomputorEngine& engine, const QvDimVars& vars);
  // The label and rate boxes measured into the engine (with inspection on).
  void measureInspection(QvRecomputorEngine& engine) const;
  // The text's box measured into the engine, then the label's and rate's.
  void measureText(QvRecomputorEngine& engine, QvDbMText* text, bool force) const;
  // The text (when there is one) and its frame; with inspection on the value, label and rate
  // placed side by side at the engine's text location inside their frame.
  void appendText(const QvDimVars& vars, QvRecomputorEngine& engine, QvDbMText* text,
                  QvDimEntityList& entities) const;
  // With inspection on: the value, label and rate placed side by side along the text
  // direction, their frame drawn, then the text, label and rate appended at their places.
  void addInspection(const QvDimVars& vars, QvRecomputorEngine& engine, QvDbMText* text,
                     QvDimEntityList& entities) const;
  // A line with the given colour, lineweight and linetype.
  QvSmartPtr<QvDbEntity> makeLine(const QvGePoint3d& from, const QvGePoint3d& to, const QvCmColor& color,
                                  std::int32_t weight, QvDbObjectId linetype) const;
  // An arc about center from start to end (radians, each above 2 pi taken back once).
  QvSmartPtr<QvDbEntity> makeArc(const QvGePoint3d& center, double radius, double start, double end,
                                 const QvCmColor& color, std::int32_t weight) const;
  void addDefinitionPoint(const QvGePoint3d& at, QvDimEntityList& entities);
  QvDbObjectId defpointsLayerId();
  void horizontalAxes(QvGeVector3d& x, QvGeVector3d& y) const;
  // The block of arrow 0 or 1: DIMBLK1 or DIMBLK2 with DIMSAH when set, else DIMBLK.
  static QvDbObjectId arrowBlockOf(const QvDimVars& vars, int arrow);
  // block when it opens as a block record, else the null id.
  static QvDbObjectId openableBlock(QvDbObjectId block);

  QvDimTextFaults faults_;
  QvSmartPtr<QvDbMText> inspectionLabelText, inspectionRateText;

 private:
  // The frame of the inspection texts about at, in the frame turned by angle about it: from
  // left, width wide and height high, with separators at the given x.
  struct InspectionFrame {
    QvGePoint3d at;
    double angle = 0.0, left = 0.0, width = 0.0, height = 0.0;
    std::vector<double> separators;
  };
  void addInspectionFrame(const QvDimVars& vars, const InspectionFrame& frame, QvDimEntityList& entities) const;

  QvDbObjectId defpoints_;
};

// Scaled lengths: the variable times DIMSCALE.
inline double qvScaled(const QvDimVars& vars, double value) { return value * vars.dimscale; }
