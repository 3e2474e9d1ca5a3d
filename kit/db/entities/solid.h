// The trace and the 2D solid: four corners in the plane of the normal, drawn filled, with a
// thickness along the normal. Both keep one record, one DWG record and one DXF subclass
// ("AcDbTrace"); the corners are kept in world coordinates and filed in the object coordinate
// system of the normal. For callers the solid is no kind of trace: both are plain entities.
#pragma once

#include <array>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"

class QvDbTraceImpl : public QvDbEntityImpl, public QvDb2dEntityImpl {
 public:
  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The normal and thickness by the 2D part's rule, and the four corners.
  QvResultCode transformGeometry(const QvGeTransform3d& matrix) override;
  // Corner index (28, thrown, above 3) in the object coordinate system.
  QvGePoint3d cornerInPlane(unsigned index) const;
  // Carries the four corners from the object coordinate system into world coordinates.
  void cornersToWorld();

  std::array<QvGePoint3d, 4> corners{};
};

class QvDbSolidImpl : public QvDbTraceImpl {};

// The rows of the trace and the 2D solid.
const QvFieldRows<QvDbTraceImpl>& qvTraceFields();

class QvDbTrace : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbTrace)

  explicit QvDbTrace(QvDbTraceImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbTraceImpl* traceImpl() const { return static_cast<QvDbTraceImpl*>(impl()); }

  // Corners 0 to 3 in world coordinates (28, thrown, for another index; 5 for a point that is
  // not finite).
  QvGePoint3d pointAt(unsigned index) const;
  void assignPointAt(unsigned index, const QvGePoint3d& point);
  QvGeVector3d normal() const;
  // 5 for a vector too short to normalise.
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);

  // DWG: thickness, the elevation (corner 0's z in the plane), the corners' x and y in the
  // plane, the normal. DXF: "AcDbTrace" with 10-13 in the plane, 39, 210; corners 1-3 take
  // corner 0's z. R12: 39, then 10-13 in the plane and 210, or up to AC1004 38 and the stored
  // x and y.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The corners, and their copies along the thickness.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // One shell, filled in the plane of the normal while FILLMODE is on, in the continuous
  // linetype; measuring takes the box of the corners (and of their copies along the
  // thickness) without drawing.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};

class QvDbSolid : public QvDbTrace {
  QV_RX_DECLARE_MEMBERS(QvDbSolid)

  explicit QvDbSolid(QvDbSolidImpl* impl) : QvDbTrace(impl) {}
  static QvRxObject* constructInstance();

  bool liesInPlane() const override { return false; }
};

using QvDbTracePtr = QvSmartPtr<QvDbTrace>;
using QvDbSolidPtr = QvSmartPtr<QvDbSolid>;
