// The cell style map ("CELLSTYLEMAP"): an ordered list of cell styles, each a table format
// with its identity (id, class, name). Table styles keep one to carry their cell styles
// through older files.
#pragma once

#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/tables/table_format.h"

class QvDbCellStyleMapImpl : public QvDbObjectImpl, public QvCellStyleRecordHolder {
 public:
  std::vector<QvTableFormat>& cellStyleRecords() override { return cellStyles; }

  std::vector<QvTableFormat> cellStyles;

  // Styles without an id, without a name, or with an id an earlier style has are removed.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
};

class QvDbCellStyleMap : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbCellStyleMap)

  explicit QvDbCellStyleMap(QvDbCellStyleMapImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbCellStyleMapImpl* cellStyleMapImpl() const { return static_cast<QvDbCellStyleMapImpl*>(impl()); }

  // A reading replaces the styles held (a copy's references are translated by reading its
  // record again). DXF lists the styles at 1, 2 and 0 first (a table
  // style's title, header and data), then the others in order: fewer than three fail with 28;
  // its reader puts the first three back at 1, 2 and 0.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbCellStyleMapPtr = QvSmartPtr<QvDbCellStyleMap>;
