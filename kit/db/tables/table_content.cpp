/*
 * Files the table content object in DWG and DXF, and reads and sets its cell style names, row
 * heights and column widths. Its one field of its own, the table style id, is described in
 * kContentRows, which both file formats and the setter use. As a record of its own the object
 * leaves the table data to the base class's part; in embedded form the same functions file the
 * data first and the style after it. The accessors ask for access, fetch the row, column or cell
 * record from the implementation, and raise eQvInvalidInput when there is none.
 */
#include "kit/db/tables/table_content.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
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

using Context = QvFieldContext<QvDbTableContentImpl>;

// The record's DWG items are its embedded form's without the table data (the base class's part
// holds them).
QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  context.impl.writeDwgEmbedded(filer, false);
  return eQvOk;
}
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) {
  context.impl.readDwgEmbedded(filer, false);
  return eQvOk;
}
// After its marker the record holds one group: the table style when it is 340.
QvResultCode readDxfGroup(Context& context, QvDbDxfFiler* filer) {
  // A record may end right after its marker; the style id then keeps the value it had.
  if (filer->atSubclassDataEnd()) return eQvOk;
  const int code = filer->nextGroupCode();
  // A group with another code is skipped, so that its value is not taken for the next group.
  if (!kContentRows.readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  return eQvOk;
}

const QvRowFiling<QvDbTableContentImpl> kContentFiling{.rows = kContentRows,
                                                       .marker = kTableContentMarker,
                                                       .writeDwgItems = writeDwgItems,
                                                       .readDwgItems = readDwgItems,
                                                       .readDxfGroupsBy = readDxfGroup};

}  // namespace

// Data first, then the style id. readDwgEmbedded has to read in the same order and with the same
// withData, or it takes one item's bits for another's.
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
  // A style id that the table style does not know reads as an empty name, while assigning an
  // unknown name raises.
  return record == nullptr ? QvString() : record->name;
}

void QvDbTableContent::assignCellStyleName(std::int32_t row, std::int32_t column, const QvString& name) {
  requireWriteAccess();
  QvDbTableContentImpl& impl = *contentImpl();
  const QvCellStyleRecord* record = impl.openTableStyle()->cellStyleRecord(name);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  std::int32_t* id = nullptr;
  // An index of -1 widens the target: (-1, 2) sets the style of column 2, (3, -1) that of row 3,
  // and (3, 2) that of a single cell.
  if (row == -1 && column < impl.columnTotal()) {
    if (QvTableColumnRecord* target = impl.columnAt(column)) id = &target->cellStyleId;
  } else if (column == -1 && row < impl.rowTotal()) {
    if (QvTableRowRecord* target = impl.rowAt(row)) id = &target->cellStyleId;
  } else if (QvTableCellRecord* target = impl.cellAt(row, column)) {
    id = &target->cellStyleId;
  }
  // The pointer stays null when no record was found, so the call raises before anything is
  // written. What gets stored is the style's id; the name serves only for the lookup.
  if (id == nullptr) qvRaise(eQvInvalidInput);
  *id = record->id;
}

double QvDbTableContent::rowHeight(std::int32_t row) const {
  requireReadAccess();
  const QvTableRowRecord* record = contentImpl()->rowAt(row);
  // Rows without a record raise; 0 is never returned to mean a missing row.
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
  // The width goes into the column's record exactly as passed.
  record->width = width;
}

QV_ROW_FILING(QvDbTableContent, QvDbFormattedTableData, contentImpl, kContentFiling)
