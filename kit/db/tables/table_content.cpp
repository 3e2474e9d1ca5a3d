#include "kit/db/tables/table_content.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/tables/table_rows.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbTableContent, "AcDbTableContent", QvDbFormattedTableData,
                           QvDbTableContent::constructInstance, kQvDwgVersionR2004, 21, 1152, u"TABLECONTENT", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTableContent, QvDbTableContentImpl)

namespace {

const char16_t kTableContentMarker[] = u"AcDbTableContent";

QV_FIELD_ROWS_BEGIN(QvDbTableContentImpl)
    {QV_MEMBER(tableStyleId), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain, .dwgPlace = 1},
QV_FIELD_ROWS_END(kContentRows)

}  // namespace

void QvDbTableContentImpl::writeDwgEmbedded(QvDbDwgFiler* filer, bool withData) {
  if (withData) writeDwgFormatted(filer, true);
  kContentRows.writeDwg(*this, filer);
}

void QvDbTableContentImpl::readDwgEmbedded(QvDbDwgFiler* filer, bool withData) {
  if (withData) readDwgFormatted(filer, true);
  QvFieldContext<QvDbTableContentImpl> context{*this, nullptr, false};
  kContentRows.readDwg(context, filer);
}

QV_ROW_GETTER(QvDbTableContent, QvDbTableContentImpl, contentImpl, tableStyleId, tableStyleId)
QV_ROW_SETTER(QvDbTableContent, QvDbTableContentImpl, contentImpl, kContentRows, tableStyleId, assignTableStyleId)

QvString QvDbTableContent::cellStyleNameAt(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  QvDbTableContentImpl& impl = *contentImpl();
  const QvDbTableStyleSmartPtr style = impl.openTableStyle();
  const QvCellStyleRecord* record = qvCellStyleById(*style, impl.cellStyleIdAt(row, column));
  return record == nullptr ? QvString() : record->name;
}

void QvDbTableContent::assignCellStyleName(std::int32_t row, std::int32_t column, const QvString& name) {
  requireWriteAccess();
  QvDbTableContentImpl& impl = *contentImpl();
  const QvCellStyleRecord* record = impl.openTableStyle()->cellStyleRecord(name);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  std::int32_t* id = nullptr;
  if (row == -1 && column < impl.columnTotal()) {
    if (QvTableColumnRecord* target = impl.columnAt(column)) id = &target->cellStyleId;
  } else if (column == -1 && row < impl.rowTotal()) {
    if (QvTableRowRecord* target = impl.rowAt(row)) id = &target->cellStyleId;
  } else if (QvTableCellRecord* target = impl.cellAt(row, column)) {
    id = &target->cellStyleId;
  }
  if (id == nullptr) qvRaise(eQvInvalidInput);
  *id = record->id;
}

double QvDbTableContent::rowHeight(std::int32_t row) const {
  requireReadAccess();
  const QvTableRowRecord* record = contentImpl()->rowAt(row);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record->height;
}

void QvDbTableContent::assignRowHeight(std::int32_t row, double height) {
  requireWriteAccess();
  QvTableRowRecord* record = contentImpl()->rowAt(row);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  record->height = height;
}

double QvDbTableContent::columnWidth(std::int32_t column) const {
  requireReadAccess();
  const QvTableColumnRecord* record = contentImpl()->columnAt(column);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record->width;
}

void QvDbTableContent::assignColumnWidth(std::int32_t column, double width) {
  requireWriteAccess();
  QvTableColumnRecord* record = contentImpl()->columnAt(column);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  record->width = width;
}

QvResultCode QvDbTableContent::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbFormattedTableData::readDwgFields(filer)) return result;
  contentImpl()->readDwgEmbedded(filer, false);
  return eQvOk;
}

QvResultCode QvDbTableContent::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbFormattedTableData::writeDwgFields(filer)) return result;
  contentImpl()->writeDwgEmbedded(filer, false);
  return eQvOk;
}

// After its marker the record holds one group: the table style when it is 340.
QvResultCode QvDbTableContent::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbFormattedTableData::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(QvString(kTableContentMarker)) || filer->atSubclassDataEnd()) return eQvOk;
  QvFieldContext<QvDbTableContentImpl> context{*contentImpl(), this, false};
  const int code = filer->nextGroupCode();
  if (!kContentRows.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  return eQvOk;
}

QvResultCode QvDbTableContent::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbFormattedTableData::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(QvString(kTableContentMarker));
  const QvFieldContext<QvDbTableContentImpl> context{*contentImpl(), const_cast<QvDbTableContent*>(this), false};
  kContentRows.writeDxf(context, filer);
  return eQvOk;
}
