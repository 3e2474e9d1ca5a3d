#include "kit/db/tables/linked_table_data.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/fields/field.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLinkedTableData, "AcDbLinkedTableData", QvDbLinkedData,
                           QvDbLinkedTableData::constructInstance, 27, 25, 1152, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinkedTableData, QvDbLinkedTableDataImpl)

namespace {

// An index of -1 names nothing; another negative one is refused.
bool indexNamesNothing(std::int32_t index, std::size_t size) {
  if (index < -1) throw QvError_InvalidIndex();
  return index == -1 || std::size_t(index) >= size;
}

QvTableColumnRecord newColumn() {
  QvTableColumnRecord column;
  column.format.recordFlags = kQvFormatOfColumn;
  return column;
}

QvTableRowRecord newRow(std::int32_t cells) {
  QvTableRowRecord row;
  row.format.recordFlags = kQvFormatOfRow;
  row.cells.resize(std::size_t(cells));
  return row;
}

}  // namespace

// ---- lookups

QvTableRowRecord* QvDbLinkedTableDataImpl::rowAt(std::int32_t row) {
  return indexNamesNothing(row, rows.size()) ? nullptr : &rows[std::size_t(row)];
}

QvTableColumnRecord* QvDbLinkedTableDataImpl::columnAt(std::int32_t column) {
  return indexNamesNothing(column, columns.size()) ? nullptr : &columns[std::size_t(column)];
}

QvTableCellRecord* QvDbLinkedTableDataImpl::cellAt(std::int32_t row, std::int32_t column) {
  QvTableRowRecord* record = rowAt(row);
  if (record == nullptr || indexNamesNothing(column, record->cells.size())) return nullptr;
  return &record->cells[std::size_t(column)];
}

QvTableFormat* QvDbLinkedTableDataImpl::formatAt(std::int32_t row, std::int32_t column, std::int32_t content) {
  if (row == -1 && column == -1) return &tableFormat;
  if (column == -1 && row < rowTotal()) {
    QvTableRowRecord* record = rowAt(row);
    return record == nullptr ? nullptr : &record->format;
  }
  if (row == -1 && column < columnTotal()) {
    QvTableColumnRecord* record = columnAt(column);
    return record == nullptr ? nullptr : &record->format;
  }
  QvTableCellRecord* cell = cellAt(row, column);
  if (cell == nullptr) return nullptr;
  if (indexNamesNothing(content, cell->contents.size())) return &cell->format;
  return &cell->contents[std::size_t(content)].format;
}

QvDbTableStyleSmartPtr QvDbLinkedTableDataImpl::openTableStyle() const {
  QvDbObjectPtr object = tableStyleId.safeOpenObject(kQvDbForRead);
  QvDbTableStyleSmartPtr style = QvDbTableStyleSmartPtr::cast(object.get());
  if (style.get() == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbTableStyle::staticClass());
  return style;
}

std::int32_t QvDbLinkedTableDataImpl::cellStyleIdAt(std::int32_t row, std::int32_t column) {
  if (row == -1) {
    const QvTableColumnRecord* record = column < columnTotal() ? columnAt(column) : nullptr;
    return record == nullptr ? 0 : record->cellStyleId;
  }
  if (column != -1) {
    const QvTableCellRecord* cell = cellAt(row, column);
    if (cell == nullptr) return 0;
    if (cell->cellStyleId != 0) return cell->cellStyleId;
  }
  const QvTableRowRecord* record = rowAt(row);
  return record == nullptr ? 0 : record->cellStyleId;
}

const QvCellStyleRecord* qvCellStyleById(const QvDbTableStyle& style, std::int32_t id) {
  if (id <= 0) return nullptr;
  for (const QvCellStyleRecord& record : style.styleImpl()->cellStyles)
    if (record.id == id) return &record;
  const QvCellStyleRecord& wide = style.styleImpl()->tableCellStyle;
  return wide.id == id ? &wide : nullptr;
}

void QvDbLinkedTableDataImpl::collectFieldIds() {
  fieldIds.clear();
  const std::size_t columnCount = std::size_t(columnTotal());
  for (const QvTableRowRecord& row : rows)
    for (std::size_t c = 0; c < columnCount && c < row.cells.size(); ++c)
      for (const QvCellContentRecord& content : row.cells[c].contents)
        if (content.kind == kQvContentField) fieldIds.push_back(content.objectId);
}

// ---- the grid

std::int32_t QvDbLinkedTableData::rowTotal() const {
  requireReadAccess();
  return tableDataImpl()->rowTotal();
}

std::int32_t QvDbLinkedTableData::columnTotal() const {
  requireReadAccess();
  return tableDataImpl()->columnTotal();
}

void QvDbLinkedTableData::resizeGrid(std::int32_t rowCount, std::int32_t columnCount) {
  requireWriteAccess();
  if (rowCount < 0 || columnCount < 0) qvRaise(eQvInvalidInput);
  QvDbLinkedTableDataImpl& impl = *tableDataImpl();
  if (rowCount < impl.rowTotal() || columnCount < impl.columnTotal()) impl.mergeRanges.clear();
  impl.columns.resize(std::size_t(columnCount), newColumn());
  for (QvTableColumnRecord& column : impl.columns) column.format.recordFlags = kQvFormatOfColumn;
  impl.rows.resize(std::size_t(rowCount), newRow(0));
  for (QvTableRowRecord& row : impl.rows) {
    row.cells.resize(std::size_t(columnCount));
    row.format.recordFlags = kQvFormatOfRow;
  }
}

std::int32_t QvDbLinkedTableData::addRowsAtEnd(std::int32_t count) {
  requireWriteAccess();
  QvDbLinkedTableDataImpl& impl = *tableDataImpl();
  if (count <= 0) return count;
  impl.rows.insert(impl.rows.end(), std::size_t(count), newRow(impl.columnTotal()));
  return count;
}

std::int32_t QvDbLinkedTableData::addColumnsAtEnd(std::int32_t count) {
  requireWriteAccess();
  QvDbLinkedTableDataImpl& impl = *tableDataImpl();
  if (count <= 0) return count;
  for (QvTableRowRecord& row : impl.rows) row.cells.resize(row.cells.size() + std::size_t(count));
  impl.columns.insert(impl.columns.end(), std::size_t(count), newColumn());
  return count;
}

QvString QvDbLinkedTableData::columnNameAt(std::int32_t column) const {
  requireReadAccess();
  const QvTableColumnRecord* record = tableDataImpl()->columnAt(column);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  return record->name;
}

void QvDbLinkedTableData::renameColumn(std::int32_t column, const QvString& name) {
  requireWriteAccess();
  QvTableColumnRecord* record = tableDataImpl()->columnAt(column);
  if (record == nullptr) qvRaise(eQvInvalidInput);
  record->name = name;
}

// ---- custom data

namespace {

QvCustomDataEntries* customEntriesAt(QvDbLinkedTableDataImpl& impl, std::int32_t row, std::int32_t column) {
  if (row == -1) {
    QvTableColumnRecord* record = impl.columnAt(column);
    return record == nullptr ? nullptr : &record->customEntries;
  }
  if (column == -1) {
    QvTableRowRecord* record = impl.rowAt(row);
    return record == nullptr ? nullptr : &record->customEntries;
  }
  QvTableCellRecord* cell = impl.cellAt(row, column);
  return cell == nullptr ? nullptr : &cell->customEntries;
}

}  // namespace

QvValuePtr QvDbLinkedTableData::customEntryValue(std::int32_t row, std::int32_t column, const QvString& key) const {
  requireReadAccess();
  const QvCustomDataEntries* entries = customEntriesAt(*tableDataImpl(), row, column);
  const QvCustomDataEntry* entry = entries == nullptr ? nullptr : qvFindCustomData(*entries, key);
  return entry == nullptr ? QvValuePtr() : entry->value;
}

void QvDbLinkedTableData::assignCustomEntry(std::int32_t row, std::int32_t column, const QvString& key,
                                            const QvValuePtr& value) {
  requireWriteAccess();
  QvCustomDataEntries* entries = customEntriesAt(*tableDataImpl(), row, column);
  if (entries == nullptr) return;
  for (QvCustomDataEntry& entry : *entries) {
    if (entry.key != key) continue;
    entry.value = value;
    return;
  }
  entries->push_back({key, value});
}

// ---- data links

void QvDbLinkedTableData::attachLink(std::int32_t row, std::int32_t column, QvDbObjectId linkId,
                                     std::int32_t rowSpan, std::int32_t columnSpan) {
  requireWriteAccess();
  QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr) return;
  cell->linkPresent = 1;
  cell->linkId = linkId;
  cell->linkRowSpan = rowSpan;
  cell->linkColumnSpan = columnSpan;
  // Every cell the link covers is marked, so the lookups find its anchor.
  for (std::int32_t r = row; r < row + rowSpan; ++r)
    for (std::int32_t c = column; c < column + columnSpan; ++c)
      if (QvTableCellRecord* covered = tableDataImpl()->cellAt(r, c)) covered->state |= kQvCellLinked;
}

QvDbObjectId QvDbLinkedTableData::linkIdOf(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  QvDbLinkedTableDataImpl& impl = *tableDataImpl();
  const QvTableCellRecord* cell = impl.cellAt(row, column);
  if (cell == nullptr || (cell->state & kQvCellLinked) == 0) return QvDbObjectId();
  // The anchor: the nearest cell up and to the left whose link covers this one.
  for (std::int32_t r = row; r >= 0; --r)
    for (std::int32_t c = column; c >= 0; --c) {
      const QvTableCellRecord* anchor = impl.cellAt(r, c);
      if (anchor->linkPresent != 0 && row < r + anchor->linkRowSpan && column < c + anchor->linkColumnSpan)
        return anchor->linkId;
    }
  return QvDbObjectId();
}

// ---- contents

QvTableCellRecord& QvDbLinkedTableData::cellOrInvalid(std::int32_t row, std::int32_t column) const {
  QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr) qvRaise(eQvInvalidInput);
  return *cell;
}

QvCellContentRecord& QvDbLinkedTableData::contentOrInvalid(std::int32_t row, std::int32_t column,
                                                           std::int32_t content) const {
  QvTableCellRecord& cell = cellOrInvalid(row, column);
  if (std::uint32_t(content) >= cell.contents.size()) qvRaise(eQvInvalidInput);
  return cell.contents[std::size_t(content)];
}

std::int32_t QvDbLinkedTableData::contentTotal(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return std::int32_t(cellOrInvalid(row, column).contents.size());
}

std::int32_t QvDbLinkedTableData::addContent(std::int32_t row, std::int32_t column, std::int32_t index) {
  requireWriteAccess();
  std::vector<QvCellContentRecord>& contents = cellOrInvalid(row, column).contents;
  if (indexNamesNothing(index, contents.size())) {
    contents.emplace_back();
    return std::int32_t(contents.size() - 1);
  }
  contents.emplace(contents.begin() + index);
  return index;
}

std::int32_t QvDbLinkedTableData::kindOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentOrInvalid(row, column, content).kind;
}

QvValuePtr QvDbLinkedTableData::valueOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentOrInvalid(row, column, content).value;
}

void QvDbLinkedTableData::assignValueAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        const QvValuePtr& value) {
  requireWriteAccess();
  if (value.get() == nullptr) qvRaise(eQvInvalidInput);
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.value = value;
  record.kind = kQvContentValue;
}

void QvDbLinkedTableData::assignTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                       const QvString& text) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  if (record.value.get() == nullptr) record.value = qvNewValue();
  record.value->setString(text);
  record.kind = kQvContentValue;
}

QvString QvDbLinkedTableData::displayTextAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  const QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr || std::uint32_t(content) >= cell->contents.size()) return QvString();
  const QvCellContentRecord& record = cell->contents[std::size_t(content)];
  if (record.kind != kQvContentValue || record.value.get() == nullptr) return QvString();
  return record.value->formatDisplayText();
}

QvDbObjectId QvDbLinkedTableData::fieldIdOfContentAt(std::int32_t row, std::int32_t column,
                                                     std::int32_t content) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  return record.kind == kQvContentField ? record.objectId : QvDbObjectId();
}

void QvDbLinkedTableData::assignFieldAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        QvDbObjectId fieldId) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.kind = kQvContentField;
  record.objectId = fieldId;
}

QvSmartPtr<QvDbField> QvDbLinkedTableData::openFieldOfContentAt(std::int32_t row, std::int32_t column,
                                                                std::int32_t content, QvDbOpenMode mode) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  if (record.kind != kQvContentField || record.objectId.isNull()) return QvSmartPtr<QvDbField>();
  QvDbObjectPtr object = record.objectId.safeOpenObject(mode);
  QvSmartPtr<QvDbField> field = QvSmartPtr<QvDbField>::cast(object.get());
  if (field.get() == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbField::staticClass());
  return field;
}

QvDbObjectId QvDbLinkedTableData::blockIdOfContentAt(std::int32_t row, std::int32_t column,
                                                     std::int32_t content) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  return record.kind == kQvContentBlock ? record.objectId : QvDbObjectId();
}

void QvDbLinkedTableData::assignBlockAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        QvDbObjectId blockId) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.kind = kQvContentBlock;
  record.objectId = blockId;
  record.format.contentOverrides = kQvFormatBlockScale;
  QvDbObjectPtr object = blockId.safeOpenObject(kQvDbForRead);
  QvSmartPtr<QvDbBlockTableRecord> block = QvSmartPtr<QvDbBlockTableRecord>::cast(object.get());
  if (block.get() == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbBlockTableRecord::staticClass());
  // The block's entities are walked whether or not its flag word says it holds definitions: a
  // block made in the kit does not set that flag.
  std::int32_t position = 0;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    QvSmartPtr<QvDbAttributeDefinition> definition =
        QvSmartPtr<QvDbAttributeDefinition>::cast(it->objectId().safeOpenObject(kQvDbForRead).get());
    if (definition.get() == nullptr || definition->constantFlag()) continue;
    record.attributes.push_back({QvString(), definition->objectId(), std::int32_t(std::uint16_t(++position))});
  }
}

QvString QvDbLinkedTableData::attributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                              QvDbObjectId attributeDefinitionId) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  if (record.kind != kQvContentBlock) return QvString();
  for (const QvContentAttribute& attribute : record.attributes)
    if (attribute.attributeDefinitionId == attributeDefinitionId) return attribute.text;
  return QvString();
}

void QvDbLinkedTableData::assignAttributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                QvDbObjectId attributeDefinitionId, const QvString& text) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  if (record.kind != kQvContentBlock) throw QvError_InvalidIndex();
  for (QvContentAttribute& attribute : record.attributes) {
    if (attribute.attributeDefinitionId != attributeDefinitionId) continue;
    attribute.text = text;
    return;
  }
}

// ---- filing

namespace {

const char16_t kLinkedTableDataMarker[] = u"AcDbLinkedTableData";

}  // namespace

QvResultCode QvDbLinkedTableData::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbLinkedData::readDwgFields(filer)) return result;
  tableDataImpl()->readDwgTable(filer, false);
  return eQvOk;
}

QvResultCode QvDbLinkedTableData::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbLinkedData::writeDwgFields(filer)) return result;
  tableDataImpl()->writeDwgTable(filer, false);
  return eQvOk;
}

QvResultCode QvDbLinkedTableData::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbLinkedData::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(QvString(kLinkedTableDataMarker))) return eQvOk;
  qvReadLinkedTableDxf(*tableDataImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbLinkedTableData::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbLinkedData::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(QvString(kLinkedTableDataMarker));
  qvWriteLinkedTableDxf(*tableDataImpl(), filer);
  return eQvOk;
}
