// The 3D solid: a closed ACIS body in a modeler record, and from 2007 the id of the solid's
// history object. Modelling operations, drawing and transforming the body wait for the modeler
// module.
#pragma once

#include "kit/modeler/modeler_geometry_record.h"

class QvDb3dSolidImpl : public QvDbModelerGeometryImpl {
 public:
  // The history id goes with the other caches.
  void dropCaches() override;
  // Saved as R2000 or older with SAVEROUNDTRIP on, the history id would go into a round-trip
  // xrecord; the history class is not built, so nothing is kept.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  QvDbObjectId historyId;
};

class QvDb3dSolid : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDb3dSolid)

  explicit QvDb3dSolid(QvDb3dSolidImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDb3dSolidImpl* solidImpl() const { return static_cast<QvDb3dSolidImpl*>(impl()); }

  // The body, not counted (null when none); replacing it drops the wires and the history id.
  QvModelerGeometry* body() const;
  QvResultCode setBody(QvModelerGeometry* body);
  QvDbObjectId historyId() const;
  void setHistoryId(QvDbObjectId id);
  std::int32_t modificationCount() const;

  // The entity part, the modeler record and, from 2007, the history id (a hard owner; DXF:
  // "AcDb3dSolid" and 350).
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // Clears the history id and moves the body by an evenly scaled turn: 137 for other scaling,
  // 147 for a degenerate matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDb3dSolidPtr = QvSmartPtr<QvDb3dSolid>;
