// The body entity: an ACIS body kept as a body rather than as a solid or a region. Drawing and
// transforming the body wait for the modeler module.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/modeler/modeler_geometry_record.h"

class QvDbBodyImpl : public QvDbModelerGeometryImpl {};

class QvDbBody : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbBody)

  explicit QvDbBody(QvDbBodyImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbBodyImpl* bodyImpl() const { return static_cast<QvDbBodyImpl*>(impl()); }

  QvModelerGeometry* body() const;
  QvResultCode setBody(QvModelerGeometry* body);
  std::int32_t modificationCount() const;

  // As the 3D solid draws.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // Its body's parts as new entities with this entity's properties (regions and solids of its
  // faces, curves of its wires; the curves of the edges for a body of one face): 0; 153 when
  // the body cannot be taken apart.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  QV_ROW_FILING_OVERRIDES;
  // Moves the body (and the extended data) by an evenly scaled turn: 137 for other scaling,
  // 147 for a degenerate matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDbBodyPtr = QvSmartPtr<QvDbBody>;
