// The block begin and block end entities every block definition owns: they have no geometry;
// the block begin carries the block's name once more in DWG files (and its header in DXF).
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_messages.h"

class QvDbBlockBeginImpl : public QvDbEntityImpl {};
class QvDbBlockEndImpl : public QvDbEntityImpl {};

class QvDbBlockBegin : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbBlockBegin)

  explicit QvDbBlockBegin(QvDbBlockBeginImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();

  // After the common part, file records carry the block's name; an anonymous name read
  // becomes the owner's full name (a record whose base name is not anonymous is renamed, with
  // warning 103).
  // DXF: "AcDbBlockBegin", 2 name, 70 flags, 10 origin, 3 name, 1 path, 4 description (the
  // owner record's); R12 the same groups without the subclass marker. Read into the owner
  // record (the R12 form without the entity's part).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
  QvResultCode computeExtents(QvGeExtents3d&) const override { return eQvInvalidExtents; }
};

class QvDbBlockEnd : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbBlockEnd)

  explicit QvDbBlockEnd(QvDbBlockEndImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();

  // The common part and "AcDbBlockEnd".
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  QvResultCode computeExtents(QvGeExtents3d&) const override { return eQvInvalidExtents; }
};
