// What a dimension shows at one annotation scale, as the block recompute reads and writes it.
// The per-scale data objects live above the dimensions (kit/db/annotation); that area gives the
// dimension classes the extension QvDbDimensionScaleDataPE, through which the recompute reads a
// scale's values into a QvDimScaleData and stores what the rebuild gives back.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDimension;

struct QvDimScaleData {
  bool defaultEntry = false;  // the scale whose values the dimension itself carries too
  double scaleFactor = 1.0;   // the annotation scale's factor; the block is built at 1 / factor
  // The fit variables the scale keeps for itself: bit 1 DIMTOFL, 2 DIMSOXD, 4 DIMATFIT,
  // 8 DIMTIX, 16 DIMTMOVE; a clear bit leaves the dimension's effective value.
  std::uint8_t overrides = 0;
  bool dimtofl = false, dimsoxd = false, dimtix = false;
  std::int16_t dimatfit = 0, dimtmove = 0;
  bool defaultTextPosition = true;
  QvGePoint2d textPosition;  // in the dimension's plane
  double textRotation = 0.0;
  bool flipArrow1 = false, flipArrow2 = false;
  // The kind's points the scale keeps (world coordinates), in the order the per-scale record
  // files them: aligned and rotated the dimension line point; angular and arc length the arc
  // point; radial the point on the curve; diametric the near then the far point; ordinate the
  // feature point then the leader end; jogged radial the point on the curve, the displaced
  // centre and the jog.
  QvGePoint3d points[3];
  // The scale's block: the id of a resident one, or the block object the data holds for a
  // dimension outside a database.
  QvDbObjectId blockId;
  QvDbObjectPtr heldBlock;
};

class QvDbDimensionScaleDataPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDimensionScaleDataPE)

  // The values of contextData; false (data untouched) when it is no dimension's per-scale data.
  // A scale whose factor is missing, zero or not finite throws 5.
  virtual bool read(const QvDbObject* contextData, QvDimScaleData& data) const = 0;
  // Stores the text position and its default flag, the points and the block of data into
  // contextData (open for write).
  virtual void write(QvDbObject* contextData, const QvDimScaleData& data) const = 0;
};

// The extension the dimension classes hold (found on the dimension's class or a parent), null
// when the annotation area has attached none.
QvSmartPtr<QvDbDimensionScaleDataPE> qvDimensionScaleDataPE(const QvDbDimension* dimension);

// The dimension's per-scale data objects of the annotation scales (the in-memory copies its
// context data manager holds, which its close writes back); empty for a dimension keeping none.
std::vector<QvDbObjectPtr> qvDimensionScaleData(const QvDbDimension& dimension);
