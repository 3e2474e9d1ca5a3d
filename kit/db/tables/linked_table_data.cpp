/*
 * Finds the columns, rows, cells and contents of a table's grid by index, and reads, changes and
 * files them. The public methods ask for read or write access, then go through cellOrInvalid or
 * contentOrInvalid to the lookups of the impl, which answer null for an address naming nothing;
 * the two helpers turn that null into a raised code. Methods without a content index work on
 * content 0. What they get back are references into the grid's vectors, so none may be held across
 * a call that adds or drops contents. A content's kind decides whether its value or its object id
 * counts.
 */
#include "kit/db/tables/linked_table_data.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/fields/field.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLinkedTableData, "AcDbLinkedTableData", QvDbLinkedData,
                           QvDbLinkedTableData::constructInstance, kQvDwgVersionR2007, 25, 1152, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinkedTableData, QvDbLinkedTableDataImpl)

namespace {

// An index of -1 names nothing; another negative one is refused.
bool indexNamesNothing(std::int32_t index, std::size_t size) {
  // An index past the end names nothing as well. With three rows, 0 to 2 answer false, -1 and 3
  // answer true, and -2 throws.
  if (index < -1) throw QvError_InvalidIndex();
  return index == -1 || std::size_t(index) >= size;
}

}  // namespace

// ---- lookups

QvTableRowRecord* QvDbLinkedTableDataImpl::rowAt(std::int32_t row) {
  // The pointer leads into the vector itself and goes stale as soon as rows are added or removed.
  return indexNamesNothing(row, rows.size()) ? nullptr : &rows[std::size_t(row)];
}

QvTableColumnRecord* QvDbLinkedTableDataImpl::columnAt(std::int32_t column) {
  return indexNamesNothing(column, columns.size()) ? nullptr : &columns[std::size_t(column)];
}

QvTableCellRecord* QvDbLinkedTableDataImpl::cellAt(std::int32_t row, std::int32_t column) {
  QvTableRowRecord* record = rowAt(row);
  // The column is measured against this row's own cells, not the column total, so a row holding
  // fewer cells answers null. The row is settled first: with a row that names nothing, the column
  // is not looked at.
  if (record == nullptr || indexNamesNothing(column, record->cells.size())) return nullptr;
  return &record->cells[std::size_t(column)];
}

// Picks the format of one level: (-1, -1) the table, (2, -1) row 2, (-1, 3) column 3, (2, 3) a
// cell. For a cell, content 0 gives the first content's format, while -1 or an index past the last
// content falls back to the cell's own format; below -1 throws.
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
  // A lone row or column at or past its total also ends up here; its other index is -1, so cellAt
  // answers null for it.
  QvTableCellRecord* cell = cellAt(row, column);
  if (cell == nullptr) return nullptr;
  if (indexNamesNothing(content, cell->contents.size())) return &cell->format;
  return &cell->contents[std::size_t(content)].format;
}

QvDbTableStyleSmartPtr QvDbLinkedTableDataImpl::openTableStyle() const {
  return styleSlot.answer([this] {
    QvDbObjectPtr object = tableStyleId.safeOpenObject(kQvDbForRead);
    QvDbTableStyleSmartPtr style = QvDbTableStyleSmartPtr::cast(object.get());
    // The id may well open and still name another kind of object. The error then carries both the
    // class found and the one wanted.
    if (style.get() == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbTableStyle::staticClass());
    return style;
  });
}

// Answers 0 when no style is named. A cell without a style of its own takes its row's, not its
// column's: if cell (2, 3) has 0, row 2 has 5 and column 3 has 7, the answer is 5. The table
// address (-1, -1) gives 0.
std::int32_t QvDbLinkedTableDataImpl::cellStyleIdAt(std::int32_t row, std::int32_t column) {
  if (row == -1) {
    const QvTableColumnRecord* record = column < columnTotal() ? columnAt(column) : nullptr;
    return record == nullptr ? 0 : record->cellStyleId;
  }
  if (column != -1) {
    const QvTableCellRecord* cell = cellAt(row, column);
    // A cell that is not there ends the search with 0, even if its row exists and names a style.
    if (cell == nullptr) return 0;
    if (cell->cellStyleId != 0) return cell->cellStyleId;
  }
  const QvTableRowRecord* record = rowAt(row);
  return record == nullptr ? 0 : record->cellStyleId;
}

// Ids of zero or less stand for no style and match nothing. The listed styles are asked before the
// table-wide one, so a listed style wins if both have the same id. The pointer leads into the
// style object, which the caller must keep alive while using it.
const QvCellStyleRecord* qvCellStyleById(const QvDbTableStyle& style, std::int32_t id) {
  if (id <= 0) return nullptr;
  for (const QvCellStyleRecord& record : style.styleImpl()->cellStyles)
    if (record.id == id) return &record;
  const QvCellStyleRecord& wide = style.styleImpl()->tableCellStyle;
  return wide.id == id ? &wide : nullptr;
}

// Rebuilds the list from the grid, row by row. A field used by two contents appears twice, and
// null ids are kept. The second bound in the column loop covers rows with fewer cells than the
// column total; cells beyond that total are passed over.
void QvDbLinkedTableDataImpl::collectFieldIds() {
  fieldIds.clear();
  const std::size_t columnCount = std::size_t(columnTotal());
  for (const QvTableRowRecord& row : rows)
    for (std::size_t c = 0; c < columnCount && c < row.cells.size(); ++c)
      for (const QvCellContentRecord& content : row.cells[c].contents)
        if (content.kind == kQvContentField) fieldIds.push_back(content.objectId);
}

// ---- contents

QvTableCellRecord& QvDbLinkedTableData::cellOrInvalid(std::int32_t row, std::int32_t column) const {
  // Only -1 or an index past the end becomes eQvInvalidInput here; an index below -1 has already
  // thrown QvError_InvalidIndex in the lookup. The method is const yet hands out a writable cell,
  // so the caller must have asked for the right access first.
  QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr) qvRaise(eQvInvalidInput);
  return *cell;
}

QvCellContentRecord& QvDbLinkedTableData::contentOrInvalid(std::int32_t row, std::int32_t column,
                                                           std::int32_t content) const {
  QvTableCellRecord& cell = cellOrInvalid(row, column);
  // The unsigned comparison refuses negative indices and those past the end in one test: -1 turns
  // into 4294967295, which is never below the count.
  if (std::uint32_t(content) >= cell.contents.size()) qvRaise(eQvInvalidInput);
  return cell.contents[std::size_t(content)];
}

QvCellContentRecord& QvDbLinkedTableData::firstContentOr(std::int32_t row, std::int32_t column,
                                                         QvResultCode code) const {
  // The code passed in is used just for a cell without contents; a missing cell still raises
  // eQvInvalidInput.
  QvTableCellRecord& cell = cellOrInvalid(row, column);
  if (cell.contents.empty()) qvRaise(code);
  return cell.contents.front();
}

std::int32_t QvDbLinkedTableData::contentTotal(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return std::int32_t(cellOrInvalid(row, column).contents.size());
}

// Returns where the new content landed. In a cell with two contents, index -1 or 2 appends and
// answers 2, while index 0 inserts in front and moves the old ones to 1 and 2. An index below -1
// throws.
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

void QvDbLinkedTableData::resetContents(std::int32_t row, std::int32_t column) {
  requireWriteAccess();
  std::vector<QvCellContentRecord>& contents = cellOrInvalid(row, column).contents;
  contents.clear();
  // The cell is left with one default content rather than none, so methods that work on content 0
  // still find one.
  contents.emplace_back();
}

void QvDbLinkedTableData::dropContent(std::int32_t row, std::int32_t column, std::int32_t content) {
  requireWriteAccess();
  std::vector<QvCellContentRecord>& contents = cellOrInvalid(row, column).contents;
  // A content that is not there is passed over silently, though a missing cell raises. Dropping
  // the last content leaves the cell empty.
  if (std::uint32_t(content) < contents.size()) contents.erase(contents.begin() + content);
}

std::int32_t QvDbLinkedTableData::kindOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentOrInvalid(row, column, content).kind;
}

std::int32_t QvDbLinkedTableData::kindOfContent(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRecord& cell = cellOrInvalid(row, column);
  // A cell without contents counts as holding a value, whereas kindOfContentAt with index 0 raises
  // for it.
  return cell.contents.empty() ? kQvContentValue : cell.contents.front().kind;
}

void QvDbLinkedTableData::dataFormatOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                std::int32_t& dataType, std::int32_t& unitType) const {
  requireReadAccess();
  const QvTableFormat& format = contentOrInvalid(row, column, content).format;
  dataType = format.dataType;
  unitType = format.unitType;
}

void QvDbLinkedTableData::dataFormatOfContent(std::int32_t row, std::int32_t column, std::int32_t& dataType,
                                              std::int32_t& unitType) const {
  requireReadAccess();
  // Called for its check alone: an empty cell raises eQvInvalidIndex here, where the call below
  // would raise eQvInvalidInput.
  firstContentOr(row, column, eQvInvalidIndex);
  dataFormatOfContentAt(row, column, 0, dataType, unitType);
}

void QvDbLinkedTableData::assignDataFormatAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                             std::int32_t dataType, std::int32_t unitType) {
  requireWriteAccess();
  QvTableFormat& format = contentOrInvalid(row, column, content).format;
  // Marks the format as carrying data, now that it holds a data type and a unit type of its own.
  format.formatPresent = 1;
  format.unitType = unitType;
  format.dataType = dataType;
}

void QvDbLinkedTableData::assignDataFormat(std::int32_t row, std::int32_t column, std::int32_t dataType,
                                           std::int32_t unitType) {
  requireWriteAccess();
  // Settles the code for an empty cell before the indexed setter can raise its own.
  firstContentOr(row, column, eQvInvalidIndex);
  assignDataFormatAt(row, column, 0, dataType, unitType);
}

QvString QvDbLinkedTableData::formatStringOfContentAt(std::int32_t row, std::int32_t column,
                                                      std::int32_t content) const {
  requireReadAccess();
  // This is the content's own string; the cell, row and table formats are not asked.
  return contentOrInvalid(row, column, content).format.formatString;
}

QvString QvDbLinkedTableData::formatStringOfContent(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return firstContentOr(row, column, eQvInvalidIndex).format.formatString;
}

void QvDbLinkedTableData::assignFormatStringAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                               const QvString& format) {
  requireWriteAccess();
  contentOrInvalid(row, column, content).format.formatString = format;
}

void QvDbLinkedTableData::assignFormatString(std::int32_t row, std::int32_t column, const QvString& format) {
  requireWriteAccess();
  firstContentOr(row, column, eQvInvalidIndex).format.formatString = format;
}

QvValuePtr QvDbLinkedTableData::valueOfContentAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentOrInvalid(row, column, content).value;
}

QvValuePtr QvDbLinkedTableData::valueOfContent(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRecord& cell = cellOrInvalid(row, column);
  // An empty cell answers a null pointer instead of raising, so callers must test the result.
  return cell.contents.empty() ? QvValuePtr() : cell.contents.front().value;
}

void QvDbLinkedTableData::assignValueAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        const QvValuePtr& value) {
  requireWriteAccess();
  // A null value is refused before the cell is looked up, so the content keeps both its old value
  // and its kind.
  if (value.get() == nullptr) qvRaise(eQvInvalidInput);
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.value = value;
  record.kind = kQvContentValue;
}

void QvDbLinkedTableData::assignValue(std::int32_t row, std::int32_t column, const QvValuePtr& value) {
  assignValueAt(row, column, 0, value);
}

void QvDbLinkedTableData::assignTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                       const QvString& text) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // A value already there is changed in place, and a new one is made only when the content has
  // none, as can be the case for a field or block content. Setting the kind afterwards is what
  // makes the text count; an object id left from before is then ignored by the id getters.
  if (record.value.get() == nullptr) record.value = qvNewValue();
  record.value->setString(text);
  record.kind = kQvContentValue;
}

void QvDbLinkedTableData::assignText(std::int32_t row, std::int32_t column, const QvString& text) {
  assignTextAt(row, column, 0, text);
  // No null test is needed, as assignTextAt has just made sure that content 0 has a value.
  contentOrInvalid(row, column, 0).value->formatDisplayText();
}

// Made for asking freely: a missing cell or content, a field or block content and a null value all
// give an empty string. An index below -1 for the row still throws.
QvString QvDbLinkedTableData::displayTextAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  const QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr || std::uint32_t(content) >= cell->contents.size()) return QvString();
  const QvCellContentRecord& record = cell->contents[std::size_t(content)];
  if (record.kind != kQvContentValue || record.value.get() == nullptr) return QvString();
  return record.value->formatDisplayText();
}

QvString QvDbLinkedTableData::displayText(std::int32_t row, std::int32_t column) const {
  return displayTextAt(row, column, 0);
}

QvDbObjectId QvDbLinkedTableData::fieldIdOfContentAt(std::int32_t row, std::int32_t column,
                                                     std::int32_t content) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // Fields and blocks share the one objectId member, so the kind has to be tested or a block's id
  // would pass for a field's.
  return record.kind == kQvContentField ? record.objectId : QvDbObjectId();
}

QvDbObjectId QvDbLinkedTableData::fieldIdOfContent(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRecord& cell = cellOrInvalid(row, column);
  // An empty cell answers a null id; the indexed getter would raise for it.
  return cell.contents.empty() ? QvDbObjectId() : fieldIdOfContentAt(row, column, 0);
}

void QvDbLinkedTableData::assignFieldAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        QvDbObjectId fieldId) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // The id is stored as given, without opening it, so a null id or another kind of object shows up
  // only in openFieldOfContentAt.
  record.kind = kQvContentField;
  record.objectId = fieldId;
}

void QvDbLinkedTableData::assignField(std::int32_t row, std::int32_t column, QvDbObjectId fieldId) {
  assignFieldAt(row, column, 0, fieldId);
}

QvSmartPtr<QvDbField> QvDbLinkedTableData::openFieldOfContentAt(std::int32_t row, std::int32_t column,
                                                                std::int32_t content, QvDbOpenMode mode) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // A content of another kind or a null id gives a null pointer rather than an error. Past this
  // point a failure to open, or an object that is not a field, throws.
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

QvDbObjectId QvDbLinkedTableData::blockIdOfContent(std::int32_t row, std::int32_t column) const {
  // Goes straight to the indexed getter, so an empty cell raises eQvInvalidInput here, unlike in
  // fieldIdOfContent.
  return blockIdOfContentAt(row, column, 0);
}

void QvDbLinkedTableData::assignBlockAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                        QvDbObjectId blockId) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.kind = kQvContentBlock;
  record.objectId = blockId;
  // The word is replaced, not added to: any override the content had before is dropped and the
  // block scale's bit alone remains.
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
    // The cast gives null for entities that are not attribute definitions. Constant definitions
    // are left out because their text is the same in every use of the block, so there is nothing
    // to store for a cell.
    if (definition.get() == nullptr || definition->constantFlag()) continue;
    // Positions count only the definitions kept, from 1. A block with a line, definition A, a
    // constant one and definition C gives A position 1 and C position 2. The text starts empty
    // until assignAttributeTextAt fills it.
    record.attributes.push_back({QvString(), definition->objectId(), std::int32_t(std::uint16_t(++position))});
  }
}

void QvDbLinkedTableData::assignBlock(std::int32_t row, std::int32_t column, QvDbObjectId blockId) {
  assignBlockAt(row, column, 0, blockId);
}

QvString QvDbLinkedTableData::attributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                              QvDbObjectId attributeDefinitionId) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // An empty string can mean a content that is no block, a definition not in the list, or a text
  // that is really empty; the caller cannot tell these apart.
  if (record.kind != kQvContentBlock) return QvString();
  for (const QvContentAttribute& attribute : record.attributes)
    if (attribute.attributeDefinitionId == attributeDefinitionId) return attribute.text;
  return QvString();
}

QvString QvDbLinkedTableData::attributeText(std::int32_t row, std::int32_t column,
                                            QvDbObjectId attributeDefinitionId) const {
  return attributeTextAt(row, column, 0, attributeDefinitionId);
}

void QvDbLinkedTableData::assignAttributeTextAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                QvDbObjectId attributeDefinitionId, const QvString& text) {
  requireWriteAccess();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  // Writing to a content that is not a block throws, while reading from one gives an empty string.
  // A definition the content does not list changes nothing and raises nothing.
  if (record.kind != kQvContentBlock) throw QvError_InvalidIndex();
  for (QvContentAttribute& attribute : record.attributes) {
    if (attribute.attributeDefinitionId != attributeDefinitionId) continue;
    attribute.text = text;
    return;
  }
}

void QvDbLinkedTableData::assignAttributeText(std::int32_t row, std::int32_t column,
                                              QvDbObjectId attributeDefinitionId, const QvString& text) {
  assignAttributeTextAt(row, column, 0, attributeDefinitionId, text);
}

// ---- filing

namespace {

using Context = QvFieldContext<QvDbLinkedTableDataImpl>;

const char16_t kLinkedTableDataMarker[] = u"AcDbLinkedTableData";

// The grid is a stream of columns, rows, cells and contents repeating by their counts, which
// the table data's own readers walk (the DWG one shared with the table content's embedded copy).
const QvFieldRows<QvDbLinkedTableDataImpl> kNoTableDataRows;

// The false says the grid is filed as part of an object of its own; the formatted part passes true
// to the same writer when the record is embedded. The reader below has to be given the same value.
QvResultCode writeDwgGrid(Context& context, QvDbDwgFiler* filer) {
  context.impl.writeDwgTable(filer, false);
  return eQvOk;
}
QvResultCode readDwgGrid(Context& context, QvDbDwgFiler* filer) {
  context.impl.readDwgTable(filer, false);
  return eQvOk;
}
QvResultCode writeDxfGrid(Context& context, QvDbDxfFiler* filer) {
  qvWriteLinkedTableDxf(context.impl, filer);
  return eQvOk;
}
QvResultCode readDxfGrid(Context& context, QvDbDxfFiler* filer) {
  qvReadLinkedTableDxf(context.impl, filer);
  return eQvOk;
}

// With the row table empty, these four functions do all the filing of the grid, so a new member
// must be added to the readers and writers they call.
const QvRowFiling<QvDbLinkedTableDataImpl> kTableDataFiling{.rows = kNoTableDataRows,
                                                            .marker = kLinkedTableDataMarker,
                                                            .checksAccess = true,
                                                            .writeDwgItems = writeDwgGrid,
                                                            .readDwgItems = readDwgGrid,
                                                            .writeDxfGroups = writeDxfGrid,
                                                            .readDxfGroupsBy = readDxfGrid};

}  // namespace

// Naming QvDbLinkedData as the base puts the name and description ahead of the grid in the record.
QV_ROW_FILING(QvDbLinkedTableData, QvDbLinkedData, tableDataImpl, kTableDataFiling)
