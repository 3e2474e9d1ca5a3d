// The region: a planar area kept as an ACIS body lying in one plane. Its plane, normal and
// perimeter come from the body; without the modeler module the kept bytes answer nothing
// (code 3, the normal (0, 0, 1)). Combining regions, drawing and transforming the body wait
// for the modeler module.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/modeler/modeler_geometry_record.h"

class QvDbRegionImpl : public QvDbModelerGeometryImpl {
 public:
  // The region's numbered operations by their own names, each passing its words to the body.
  QvResultCode operation38(Word a) { return operation(38, a); }
  QvResultCode operation40(Word a, Word b, Word c, Word d, Word e, Word f, Word g, Word h, Word i, Word j, Word k,
                           Word l, Word m) {
    return operation(40, a, b, c, d, e, f, g, h, i, j, k, l, m);
  }
  QvResultCode operation66(Word a, Word b, Word c, Word d, Word e, Word f) { return operation(66, a, b, c, d, e, f); }
  QvResultCode operation67(Word a, Word b, Word c, Word d, Word e) { return operation(67, a, b, c, d, e); }
  // The sum of the lengths of the body's edges.
  QvResultCode edgeLengthSum(double& length) { return acquireBody()->getEdgeLengthSum(length); }
};

class QvDbRegion : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbRegion)

  explicit QvDbRegion(QvDbRegionImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbRegionImpl* regionImpl() const { return static_cast<QvDbRegionImpl*>(impl()); }

  QvModelerGeometry* body() const;
  QvResultCode setBody(QvModelerGeometry* body);
  // True when the region holds no body (no holder is made to find out).
  bool isNull() const;
  std::int32_t modificationCount() const;

  bool liesInPlane() const override { return true; }
  // The body's plane (planarity 1 in any case); the body's code when it has none.
  QvResultCode planeOf(QvGePlane& plane, int& planarity) const;
  // The plane's unit normal, or (0, 0, 1) and the failure code.
  QvResultCode normal(QvGeVector3d& normal) const;
  // The sum of the lengths of the body's edges.
  QvResultCode perimeter(double& length) const;
  // 5 for a null or empty other region, else the body's combination (3 without the modeler).
  QvResultCode combine(int mode, QvDbRegion* other);

  // Its edges in plain display, else the modeler record's drawing; true.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Its body's parts as new entities with this entity's properties (regions and solids of its
  // faces, curves of its wires; the curves of the edges for a body of one face): 0; 153 when
  // the body cannot be taken apart.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  QV_ROW_FILING_OVERRIDES;
  // Moves the body (and the extended data) by an evenly scaled turn: 137 for other scaling,
  // 147 for a degenerate matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDbRegionPtr = QvSmartPtr<QvDbRegion>;
