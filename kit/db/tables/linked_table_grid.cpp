// The grid of linked table data: its shape (rows and columns added, inserted, resized), the
// state, remark, tag and custom values of its columns, rows and cells, and the data links
// anchored on its cells.
#include "kit/db/tables/linked_table_data.h"

#include "kit/db/tables/data_link.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbLinkedTableDataImpl;

// A column record is stamped with the column flag here, so that columns added by insertion carry
// the same format mark that resizeGrid sets on existing ones.
QvTableColumnRecord newColumn() {
  QvTableColumnRecord column;
  column.format.recordFlags = kQvFormatOfColumn;
  return column;
}

// The count must not be negative, because the cast to an unsigned size would turn it into a huge
// one. The callers pass 0 or the current column total. Only the row's own format is flagged; its
// cells stay default-constructed.
QvTableRowRecord newRow(std::int32_t cells) {
  QvTableRowRecord row;
  row.format.recordFlags = kQvFormatOfRow;
  row.cells.resize(std::size_t(cells));
  return row;
}

// An insertion index: from 0 up to size, where size appends.
void requireInsertionIndex(std::int32_t index, std::size_t size) {
  if (index < 0 || std::size_t(index) > size) throw QvError_InvalidIndex();
}

// A cell the walk of a range must find: 28 when it is not there.
QvTableCellRecord& cellOnTheWay(Impl& impl, std::int32_t row, std::int32_t column) {
  QvTableCellRecord* cell = impl.cellAt(row, column);
  if (cell == nullptr) throw QvError_InvalidIndex();
  return *cell;
}

// Makes one cell link-free, whether it was the anchor holding the id and spans or merely a covered
// cell. State bits outside kQvCellLinkState are kept. Since the spans become 0, a caller that
// still needs them must copy them first.
void takeLinkOff(QvTableCellRecord& cell) {
  cell.state &= ~kQvCellLinkState;
  cell.linkPresent = 0;
  cell.linkId = QvDbObjectId();
  cell.linkRowSpan = 0;
  cell.linkColumnSpan = 0;
}

// The edge across which a neighbour lies, the step to it and the neighbour's facing edge.
struct Neighbour {
  std::uint32_t edge;
  std::int32_t rowStep;
  std::int32_t columnStep;
  std::uint32_t facing;
};
// The steps are row and column offsets, with rows growing downwards. The facing edge is the same
// physical line seen from the other cell: the bottom of cell (1, 2) is the top of cell (2, 2).
constexpr Neighbour kNeighbours[] = {{kQvGridTop, -1, 0, kQvGridBottom},
                                     {kQvGridBottom, 1, 0, kQvGridTop},
                                     {kQvGridLeft, 0, -1, kQvGridRight},
                                     {kQvGridRight, 0, 1, kQvGridLeft}};

}  // namespace

// ---- lookups of the implementation

QvGridFormat* QvDbLinkedTableDataImpl::gridFormatAt(std::int32_t row, std::int32_t column, std::uint32_t edge) {
  // The result points into the stored format, not to a copy, so writing through it changes the
  // grid line in place. Null means either that there is no format or that it has no line of this
  // kind.
  QvTableFormat* format = formatAt(row, column, -1);
  if (format == nullptr) return nullptr;
  for (QvGridFormat& line : format->gridLines)
    if (line.kind == edge) return &line;
  return nullptr;
}

// Moves row and column on to the neighbour and returns its line on the shared edge. For (1, 2) and
// kQvGridBottom they become (2, 2) and the line sought is kQvGridTop. At the border of the grid,
// or for an edge outside the table, they keep their values and the result is null.
QvGridFormat* QvDbLinkedTableDataImpl::neighbourGridFormat(std::int32_t& row, std::int32_t& column,
                                                           std::uint32_t edge) {
  for (const Neighbour& step : kNeighbours) {
    if (step.edge != edge) continue;
    const std::int32_t nextRow = row + step.rowStep;
    const std::int32_t nextColumn = column + step.columnStep;
    // The upper bounds are tested only in the direction of the step, while a negative index is
    // refused in either direction.
    if (nextRow < 0 || nextColumn < 0 || (step.rowStep > 0 && nextRow >= rowTotal()) ||
        (step.columnStep > 0 && nextColumn >= columnTotal()))
      return nullptr;
    // The position is already moved before the lookup, so a null result can come with changed
    // indices when the neighbour exists but has no such line.
    row = nextRow;
    column = nextColumn;
    return gridFormatAt(row, column, step.facing);
  }
  return nullptr;
}

// Finds the cell that holds the link covering the given one, and rewrites row and column to its
// position. On a null result both are left as they were. Callers rely on this to work from the
// anchor afterwards.
QvTableCellRecord* QvDbLinkedTableDataImpl::findLinkAnchor(std::int32_t& row, std::int32_t& column) {
  const QvTableCellRecord* cell = cellAt(row, column);
  if (cell == nullptr || (cell->state & kQvCellLinked) == 0) return nullptr;
  // An anchor is the top left cell of its link, so the walk goes left and up only. With a link at
  // (2, 1) spanning 2 rows and 3 columns, a search from (3, 3) passes (3, 3) to (3, 0), then (2,
  // 3) and (2, 2), and stops at (2, 1).
  for (std::int32_t r = row; r >= 0; --r)
    for (std::int32_t c = column; c >= 0; --c) {
      QvTableCellRecord& anchor = cellOnTheWay(*this, r, c);
      // An anchor met on the way may belong to another link, so its spans must reach the starting
      // cell. In the example 3 < 2 + 2 and 3 < 1 + 3 both hold. The ends are exclusive: row 4
      // would already lie outside.
      if (anchor.linkPresent == 0 || row >= r + anchor.linkRowSpan || column >= c + anchor.linkColumnSpan) continue;
      row = r;
      column = c;
      return &anchor;
    }
  return nullptr;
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
  Impl& impl = *tableDataImpl();
  // Must come before the resizing, as it compares with the old totals. Shrinking in either
  // direction drops all merge ranges, even if the other direction grows: going from 5 by 4 to 6 by
  // 3 clears them. Pure growth keeps them.
  if (rowCount < impl.rowTotal() || columnCount < impl.columnTotal()) impl.mergeRanges.clear();
  impl.columns.resize(std::size_t(columnCount), newColumn());
  // The resize applies the prototype only to added columns, so this pass sets the flag on the ones
  // that were there before too.
  for (QvTableColumnRecord& column : impl.columns) column.format.recordFlags = kQvFormatOfColumn;
  // New rows arrive without cells; the loop below gives old and new rows alike exactly columnCount
  // cells.
  impl.rows.resize(std::size_t(rowCount), newRow(0));
  for (QvTableRowRecord& row : impl.rows) {
    row.cells.resize(std::size_t(columnCount));
    row.format.recordFlags = kQvFormatOfRow;
  }
}

std::int32_t QvDbLinkedTableData::addRowsAtEnd(std::int32_t count) {
  requireWriteAccess();
  // Passing the row total as the index makes the insertion an append.
  return addRowsBefore(tableDataImpl()->rowTotal(), count);
}

std::int32_t QvDbLinkedTableData::addRowsBefore(std::int32_t index, std::int32_t count) {
  requireWriteAccess();
  Impl& impl = *tableDataImpl();
  // Nothing is inserted for a zero or negative count, which is handed back unchanged. This comes
  // before the index check, so a bad index raises no error in that case.
  if (count <= 0) return count;
  requireInsertionIndex(index, impl.rows.size());
  // The new rows get one cell per existing column, which keeps them as wide as the column list.
  impl.rows.insert(impl.rows.begin() + index, std::size_t(count), newRow(impl.columnTotal()));
  return count;
}

std::int32_t QvDbLinkedTableData::addColumnsAtEnd(std::int32_t count) {
  requireWriteAccess();
  Impl& impl = *tableDataImpl();
  if (count <= 0) return count;
  // Rows and column list grow by the same count, since a column's cells live in the rows and not
  // in the column record.
  for (QvTableRowRecord& row : impl.rows) row.cells.resize(row.cells.size() + std::size_t(count));
  impl.columns.insert(impl.columns.end(), std::size_t(count), newColumn());
  return count;
}

std::int32_t QvDbLinkedTableData::addColumnsBefore(std::int32_t index, std::int32_t count) {
  requireWriteAccess();
  Impl& impl = *tableDataImpl();
  if (count <= 0) return count;
  requireInsertionIndex(index, impl.columns.size());
  // Each row is checked before the first one is changed. A row too short for the index thus raises
  // the error while the grid is still untouched, instead of leaving some rows widened and others
  // not.
  for (const QvTableRowRecord& row : impl.rows) requireInsertionIndex(index, row.cells.size());
  for (QvTableRowRecord& row : impl.rows) row.cells.insert(row.cells.begin() + index, std::size_t(count), {});
  impl.columns.insert(impl.columns.begin() + index, std::size_t(count), newColumn());
  return count;
}

QvString QvDbLinkedTableData::columnNameAt(std::int32_t column) const {
  requireReadAccess();
  const std::vector<QvTableColumnRecord>& columns = tableDataImpl()->columns;
  // The unsigned cast turns a negative index into a very large number, so one comparison refuses
  // both ends. An index outside the grid yields an empty name and no error; renameColumn likewise
  // ignores it.
  return std::uint32_t(column) < columns.size() ? columns[std::size_t(column)].name : QvString();
}

void QvDbLinkedTableData::renameColumn(std::int32_t column, const QvString& name) {
  requireWriteAccess();
  std::vector<QvTableColumnRecord>& columns = tableDataImpl()->columns;
  if (std::uint32_t(column) < columns.size()) columns[std::size_t(column)].name = name;
}

// ---- state and remark

bool QvDbLinkedTableData::stateIsClear(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  // Only the bits in kQvCellStateBits count, so a cell can be clear here although stateOfCell
  // returns a nonzero value.
  return (cellOrInvalid(row, column).state & kQvCellStateBits) == 0;
}

std::uint32_t QvDbLinkedTableData::stateOfCell(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return cellOrInvalid(row, column).state;
}

void QvDbLinkedTableData::assignCellState(std::int32_t row, std::int32_t column, std::uint32_t state) {
  requireWriteAccess();
  // Replaces the whole word instead of adding bits, including kQvCellLinked, which findLinkAnchor
  // reads to decide whether a cell is linked.
  cellOrInvalid(row, column).state = state;
}

QvString QvDbLinkedTableData::remarkOfCell(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return cellOrInvalid(row, column).remark;
}

void QvDbLinkedTableData::assignCellRemark(std::int32_t row, std::int32_t column, const QvString& remark) {
  requireWriteAccess();
  cellOrInvalid(row, column).remark = remark;
}

// ---- custom data

namespace {

// An index of -1 selects a whole line: row -1 means the column's own entries, column -1 the row's
// own. The row is tested first, so (-1, -1) goes to the column lookup. Null means there is no such
// record.
QvCustomDataEntries* customEntriesAt(Impl& impl, std::int32_t row, std::int32_t column) {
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
  for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
    if (entry->key != key) continue;
    // A null value removes an existing entry. Erasing invalidates the iterator, so the loop must
    // be left right after, as the return does.
    if (value.get() == nullptr) entries->erase(entry);
    else entry->value = value;
    return;
  }
  entries->push_back({key, value});
}

// Returns a reference into the record, so that reading and writing share one addressing scheme:
// row -1 for a column's tag, column -1 for a row's tag, otherwise the cell's. The callers check
// read or write access before using it.
std::int32_t& QvDbLinkedTableData::customTagAt(std::int32_t row, std::int32_t column) const {
  Impl& impl = *tableDataImpl();
  // A column index at or past the total does not enter this branch; it falls through to the cell
  // lookup at the end.
  if (row == -1 && column < impl.columnTotal()) {
    QvTableColumnRecord* record = impl.columnAt(column);
    if (record == nullptr) throw QvError_InvalidIndex();
    return record->customTag;
  }
  if (column == -1 && row < impl.rowTotal()) {
    QvTableRowRecord* record = impl.rowAt(row);
    if (record == nullptr) throw QvError_InvalidIndex();
    return record->customTag;
  }
  return cellOrInvalid(row, column).customTag;
}

std::int32_t QvDbLinkedTableData::customTagOf(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return customTagAt(row, column);
}

void QvDbLinkedTableData::assignCustomTag(std::int32_t row, std::int32_t column, std::int32_t tag) {
  requireWriteAccess();
  customTagAt(row, column) = tag;
}

// ---- data links

void QvDbLinkedTableData::attachLink(std::int32_t row, std::int32_t column, QvDbObjectId linkId,
                                     std::int32_t rowSpan, std::int32_t columnSpan) {
  requireWriteAccess();
  QvTableCellRecord* cell = tableDataImpl()->cellAt(row, column);
  if (cell == nullptr) return;
  // The id and the spans are stored on the anchor alone; the other covered cells get just the
  // state bit and reach this data through findLinkAnchor.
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
  // Row and column are this method's own copies, so the move to the anchor does not reach the
  // caller. Any covered cell gives the same id as its anchor.
  const QvTableCellRecord* anchor = tableDataImpl()->findLinkAnchor(row, column);
  return anchor == nullptr ? QvDbObjectId() : anchor->linkId;
}

bool QvDbLinkedTableData::hasLink(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRecord* anchor = tableDataImpl()->findLinkAnchor(row, column);
  return anchor != nullptr && (anchor->state & kQvCellLinked) != 0;
}

std::int32_t QvDbLinkedTableData::gatherLinkIds(const QvTableCellRange& range, std::vector<QvDbObjectId>& ids) const {
  requireReadAccess();
  Impl& impl = *tableDataImpl();
  // Testing two opposite corners first makes a range that leaves the grid return 0 and not raise
  // the error of cellOnTheWay. Both corners belong to the range.
  if (impl.cellAt(range.bottomRow, range.rightColumn) == nullptr || impl.cellAt(range.topRow, range.leftColumn) == nullptr)
    return 0;
  for (std::int32_t r = range.topRow; r <= range.bottomRow; ++r)
    for (std::int32_t c = range.leftColumn; c <= range.rightColumn; ++c) {
      const QvTableCellRecord& cell = cellOnTheWay(impl, r, c);
      // Only anchors carry linkPresent, so a link is gathered once however many of its cells lie
      // in the range, and not at all if its anchor lies outside.
      if (cell.linkPresent != 0) ids.push_back(cell.linkId);
    }
  return std::int32_t(ids.size());
}

QvSmartPtr<QvDbDataLink> QvDbLinkedTableData::openLinkOf(std::int32_t row, std::int32_t column,
                                                         QvDbOpenMode mode) const {
  // The read access check happens inside linkIdOf. A cell without a link gives a null id and so a
  // null pointer, with no attempt to open anything.
  const QvDbObjectId id = linkIdOf(row, column);
  if (id.isNull()) return QvSmartPtr<QvDbDataLink>();
  return QvSmartPtr<QvDbDataLink>::cast(id.safeOpenObject(mode).get());
}

QvTableCellRange QvDbLinkedTableData::linkRangeOf(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRecord* anchor = tableDataImpl()->findLinkAnchor(row, column);
  if (anchor == nullptr) return QvTableCellRange();
  // Row and column now name the anchor, and the last cell is inclusive, hence the -1. For the cell
  // (3, 2) in a 2 by 3 link anchored at (2, 1), the result is 2, 1, 3, 3.
  return {row, column, row + anchor->linkRowSpan - 1, column + anchor->linkColumnSpan - 1};
}

void QvDbLinkedTableData::detachAllLinks() {
  requireWriteAccess();
  Impl& impl = *tableDataImpl();
  // The inner loop is bounded by the column total and by the row's own cell count, so a shorter
  // row is not read past its end.
  const std::size_t columns = std::size_t(impl.columnTotal());
  for (QvTableRowRecord& row : impl.rows)
    for (std::size_t c = 0; c < columns && c < row.cells.size(); ++c)
      if ((row.cells[c].state & kQvCellLinked) != 0) takeLinkOff(row.cells[c]);
}

void QvDbLinkedTableData::detachLink(std::int32_t row, std::int32_t column) {
  requireWriteAccess();
  Impl& impl = *tableDataImpl();
  const QvTableCellRecord* anchor = impl.findLinkAnchor(row, column);
  if (anchor == nullptr) return;
  // The spans are copied because the first cell cleared below is the anchor itself, whose spans
  // takeLinkOff sets to 0. Read from the anchor, the loop bounds would collapse and leave the
  // other covered cells marked.
  const std::int32_t rows = anchor->linkRowSpan;
  const std::int32_t columns = anchor->linkColumnSpan;
  for (std::int32_t r = row; r < row + rows; ++r)
    for (std::int32_t c = column; c < column + columns; ++c) takeLinkOff(cellOnTheWay(impl, r, c));
}
