// The table as a whole: its style and direction, its size, its widths and heights and the least
// its contents need, its margins, the flow of its rows and which of its title and header rows
// show. Changing them leaves the block as it is: it is made again when the table is closed
// after a change.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/tables/table.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

// One tolerance with three uses: the shortest length taken as a direction, how near 1 a scale must
// be to count as no scaling, and the smallest difference between two text heights that matters.
constexpr double kShortestDirection = 1e-10;

// Zero passes. The isfinite test is what keeps out infinities and NaN.
bool isSize(double value) { return std::isfinite(value) && value >= 0.0; }

// Whether a line between index - 1 and index (rows when alongRows, else columns) cuts through a
// merged range.
bool cutsMerge(const QvDbTableImpl& impl, std::uint32_t index, bool alongRows) {
  for (std::uint32_t row = 0; row < impl.numRows; ++row)
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      const std::uint32_t first = alongRows ? row : column;
      const std::uint32_t span = alongRows ? impl.mergedRowSpan(row, column) : impl.mergedColumnSpan(row, column);
      // A range that starts at row 2 and spans 3 covers rows 2 to 4, so 3 and 4 cut it while 2 and
      // 5 don't. Lines can therefore go in directly before or after a merged range.
      if (span > 1 && first < index && index < first + span) return true;
    }
  return false;
}

// Edges held by a neighbour that is no longer there: the cells beside the line (the cells at
// index on its far side, those before it on its near side) drop their virtual marks across it.
void dropVirtualEdgesAcross(QvDbTableImpl& impl, std::uint32_t index, bool alongRows) {
  // The line is the bottom (or right) edge of the cells before it and the top (or left) edge of
  // the cells after it, so each side has its own bit to clear.
  const std::uint32_t nearEdge = alongRows ? kQvTableEdgeBottom : kQvTableEdgeRight;
  const std::uint32_t farEdge = alongRows ? kQvTableEdgeTop : kQvTableEdgeLeft;
  // Only edges with the virtual mark are cleared, and then in both flag sets. An edge the cell
  // holds by itself has no such mark and stays.
  const auto drop = [](QvDbTableCell* cell, std::uint32_t edge) {
    if (cell == nullptr || (cell->virtualEdgeFlags & edge) == 0) return;
    cell->virtualEdgeFlags &= std::uint8_t(~edge);
    cell->edgeFlags &= ~edge;
  };
  const std::uint32_t others = alongRows ? impl.numColumns : impl.numRows;
  for (std::uint32_t k = 0; k < others; ++k) {
    if (index > 0) drop(alongRows ? impl.cellAt(index - 1, k) : impl.cellAt(k, index - 1), nearEdge);
    drop(alongRows ? impl.cellAt(index, k) : impl.cellAt(k, index), farEdge);
  }
}

// count rows (or columns) of default cells of the size put before index.
// A content of the records' size gets the same new rows (columns), so that what only it holds
// (extra contents, custom entries, data links) stays with its cells when the records are
// written into it.
void shiftContentAlong(QvDbTableImpl& impl, std::uint32_t index, std::uint32_t count, bool alongRows) {
  QvDbTableContent* content = impl.content.get();
  // The content is compared with the counts as they were before the insertion, so this must run
  // before numRows or numColumns changes. A content of another size is left alone.
  if (content == nullptr || content->rowTotal() != std::int32_t(impl.numRows) ||
      content->columnTotal() != std::int32_t(impl.numColumns))
    return;
  if (alongRows)
    content->addRowsBefore(std::int32_t(index), std::int32_t(count));
  else
    content->addColumnsBefore(std::int32_t(index), std::int32_t(count));
}

// The new grid and sizes are built aside and put in place only when complete. The refusals come
// first, so a refused call leaves the table unchanged.
void insertLines(QvDbTableImpl& impl, std::uint32_t index, double size, std::uint32_t count, bool alongRows) {
  const std::uint32_t total = alongRows ? impl.numRows : impl.numColumns;
  // An index equal to total is allowed and appends. The sum is made in 64 bits so that it can't
  // wrap, and its limit keeps the totals within the std::int32_t that shiftContentAlong casts to.
  if (count == 0 || index > total || !isSize(size) || std::uint64_t(total) + count > 0x7FFFFFFFu ||
      cutsMerge(impl, index, alongRows))
    qvRaise(eQvInvalidInput);
  QvArray<QvArray<QvDbTableCell>> grid;
  QvArray<double> sizes;
  const QvArray<double>& old = alongRows ? impl.rowHeights : impl.columnWidths;
  for (std::uint32_t i = 0; i < total + count; ++i)
    sizes.append(i < index ? old[i] : i < index + count ? size : old[i - count]);
  const std::uint32_t rows = alongRows ? total + count : impl.numRows;
  const std::uint32_t columns = alongRows ? impl.numColumns : total + count;
  grid.resize(rows);
  for (std::uint32_t row = 0; row < rows; ++row) {
    QvArray<QvDbTableCell>& cells = grid.at(row);
    cells.resize(columns);
    for (std::uint32_t column = 0; column < columns; ++column) {
      const std::uint32_t at = alongRows ? row : column;
      // The inserted positions keep the default cells that resize made.
      if (at >= index && at < index + count) continue;
      const std::uint32_t from = at < index ? at : at - count;
      const QvDbTableCell* kept = alongRows ? impl.cellAt(from, column) : impl.cellAt(row, from);
      if (kept != nullptr) cells.setAt(column, *kept);
    }
  }
  // Must come before the counts change below, since the content's size is checked against the old
  // ones.
  shiftContentAlong(impl, index, count, alongRows);
  impl.cells = grid;
  if (alongRows) {
    impl.numRows = rows;
    impl.rowHeights = sizes;
  } else {
    impl.numColumns = columns;
    impl.columnWidths = sizes;
  }
  dropVirtualEdgesAcross(impl, index, alongRows);
  dropVirtualEdgesAcross(impl, index + count, alongRows);
  // Comes last, so that it works on the final cells, counts and edge flags.
  impl.rebuildTableOverrideFlags();
}

// The last rows (or columns) taken off down to count.
void cutLines(QvDbTableImpl& impl, std::uint32_t count, bool alongRows) {
  // Checked before anything is cut: a merged range reaching past the new end would otherwise keep
  // a span over lines that are gone.
  if (cutsMerge(impl, count, alongRows)) qvRaise(eQvInvalidInput);
  if (alongRows) {
    impl.numRows = count;
    impl.cells.resize(count);
    impl.rowHeights.resize(count);
  } else {
    impl.numColumns = count;
    // The grid is stored row by row, so dropping columns means shortening each row's own array.
    for (std::uint32_t row = 0; row < impl.numRows; ++row) impl.cells.at(row).resize(count);
    impl.columnWidths.resize(count);
  }
  // The last line kept may hold virtual edges that came from the first line removed.
  dropVirtualEdgesAcross(impl, count, alongRows);
  impl.rebuildTableOverrideFlags();
}

// Lines are added and removed at the end only. An unchanged count returns without touching
// anything.
void resizeLines(QvDbTableImpl& impl, std::uint32_t count, bool alongRows) {
  const std::uint32_t total = alongRows ? impl.numRows : impl.numColumns;
  if (count == 0) qvRaise(eQvInvalidInput);
  if (count == total) return;
  if (count < total) {
    cutLines(impl, count, alongRows);
    return;
  }
  const QvArray<double>& sizes = alongRows ? impl.rowHeights : impl.columnWidths;
  // New lines take the size of the last one: heights 4 and 6 grown to four rows give 4, 6, 6, 6.
  // With no line to copy from, or too few sizes stored, the size is 0.
  const double last = total == 0 || sizes.length() < total ? 0.0 : sizes[total - 1];
  insertLines(impl, total, last, count - total, alongRows);
}

// The x (alongX) or y size of the table's extents; 0 when it has none.
double overallSize(const QvDbTable& table, bool alongX) {
  QvGeExtents3d box;
  if (table.geometricExtents(box) != eQvOk || !box.isValidExtents()) return 0.0;
  const QvGeVector3d size = box.maxPoint() - box.minPoint();
  return alongX ? size.x : size.y;
}

// Every size multiplied by target over the overall size (5 for a target that is no size
// above 0, or a table of no overall size).
void scaleTo(QvDbTable& table, QvArray<double>& sizes, double target, bool alongX) {
  const double overall = overallSize(table, alongX);
  if (!std::isfinite(target) || target <= 0.0 || overall <= 0.0) qvRaise(eQvInvalidInput);
  table.requireWriteAccess();
  // One factor for all sizes keeps their proportions: an overall 50 taken to 100 gives 2, so
  // widths 20 and 30 become 40 and 60.
  const double factor = target / overall;
  for (std::uint32_t i = 0; i < sizes.length(); ++i) sizes.setAt(i, sizes[i] * factor);
}

// The index is held against both the table's count and the array's length, as either could be the
// smaller one.
double sizeAt(const QvArray<double>& sizes, std::uint32_t index, std::uint32_t total) {
  if (index >= total || index >= sizes.length()) qvRaise(eQvInvalidInput);
  return sizes[index];
}

}  // namespace

QvDbObjectId QvDbTable::styleId() const {
  requireReadAccess();
  return tableImpl()->tableStyleId;
}

void QvDbTable::assignStyleId(QvDbObjectId id) {
  // The object is opened to make sure that it is a table style. An id of anything else is refused
  // before write access is asked for.
  if (id.isNull() || !QvDbTableStyleSmartPtr::cast(id.openObject(kQvDbForRead).get())) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->tableStyleId = id;
}

QvGeVector3d QvDbTable::tableDirection() const {
  requireReadAccess();
  return tableImpl()->horizontalDirection;
}

void QvDbTable::assignTableDirection(const QvGeVector3d& direction) {
  const double length = direction.length();
  if (!std::isfinite(length) || length <= kShortestDirection) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  // Kept at unit length: (0, 5, 0) is stored as (0, 1, 0). The check above rules out a division by
  // a length near zero.
  tableImpl()->horizontalDirection = direction / length;
}

std::uint32_t QvDbTable::rowCount() const { return numRows(); }

std::uint32_t QvDbTable::columnCount() const { return numColumns(); }

void QvDbTable::assignRowCount(std::uint32_t rows) {
  if (rows == 0) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  resizeLines(*tableImpl(), rows, true);
}

void QvDbTable::assignColumnCount(std::uint32_t columns) {
  if (columns == 0) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  resizeLines(*tableImpl(), columns, false);
}

double QvDbTable::columnWidthAt(std::uint32_t column) const {
  requireReadAccess();
  return sizeAt(tableImpl()->columnWidths, column, tableImpl()->numColumns);
}

void QvDbTable::assignColumnWidthAt(std::uint32_t column, double width) {
  // Called for its range check alone; the value it returns is not used.
  sizeAt(tableImpl()->columnWidths, column, tableImpl()->numColumns);
  if (!isSize(width)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->columnWidths.setAt(column, width);
}

double QvDbTable::rowHeightAt(std::uint32_t row) const {
  requireReadAccess();
  return sizeAt(tableImpl()->rowHeights, row, tableImpl()->numRows);
}

void QvDbTable::assignRowHeightAt(std::uint32_t row, double height) {
  sizeAt(tableImpl()->rowHeights, row, tableImpl()->numRows);
  if (!isSize(height)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->rowHeights.setAt(row, height);
}

void QvDbTable::assignAllColumnWidths(double width) {
  if (!isSize(width)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  for (std::uint32_t i = 0; i < impl.columnWidths.length(); ++i) impl.columnWidths.setAt(i, width);
}

void QvDbTable::assignAllRowHeights(double height) {
  // Zero is refused here, although assignRowHeightAt accepts it for a single row.
  if (!isSize(height) || height == 0.0) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  for (std::uint32_t i = 0; i < impl.rowHeights.length(); ++i) impl.rowHeights.setAt(i, height);
}

QvResultCode QvDbTable::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  QvGeExtents3d box;
  // The box is measured on the table's block, so sizes changed since the block was last made don't
  // show in it yet. On failure the caller's extents stay as they were.
  if (!qvTableBlockExtents(blockTableRecord(), 0.0, box)) return eQvInvalidExtents;
  extents = box.transformBy(blockTransform());
  return eQvOk;
}

double QvDbTable::overallWidth() const {
  requireReadAccess();
  return overallSize(*this, true);
}

double QvDbTable::overallHeight() const {
  requireReadAccess();
  return overallSize(*this, false);
}

void QvDbTable::scaleToWidth(double width) { scaleTo(*this, tableImpl()->columnWidths, width, true); }

void QvDbTable::scaleToHeight(double height) { scaleTo(*this, tableImpl()->rowHeights, height, false); }

double QvDbTable::columnMinimumWidth(std::uint32_t column) const {
  requireReadAccess();
  return tableImpl()->columnMinimumWidth(*this, column);
}

double QvDbTable::rowMinimumHeight(std::uint32_t row) const {
  requireReadAccess();
  return tableImpl()->rowMinimumHeight(*this, row);
}

double QvDbTable::tableMinimumWidth() const {
  requireReadAccess();
  double sum = 0.0;
  for (std::uint32_t column = 0; column < tableImpl()->numColumns; ++column)
    sum += tableImpl()->columnMinimumWidth(*this, column);
  return sum;
}

double QvDbTable::tableMinimumHeight() const {
  requireReadAccess();
  double sum = 0.0;
  for (std::uint32_t row = 0; row < tableImpl()->numRows; ++row) sum += tableImpl()->rowMinimumHeight(*this, row);
  return sum;
}

double QvDbTable::horizontalMargin() const {
  requireReadAccess();
  return tableImpl()->legacyHorizontalMargin();
}

void QvDbTable::assignHorizontalMargin(double margin) {
  if (!isSize(margin)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyHorizontalMargin(margin);
}

double QvDbTable::verticalMargin() const {
  requireReadAccess();
  return tableImpl()->legacyVerticalMargin();
}

void QvDbTable::assignVerticalMargin(double margin) {
  if (!isSize(margin)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyVerticalMargin(margin);
}

std::int32_t QvDbTable::rowFlow() const {
  requireReadAccess();
  return tableImpl()->legacyFlowDirection();
}

void QvDbTable::assignRowFlow(std::int32_t flow) {
  // Any value but these two raises, before write access is asked for.
  if (flow != 0 && flow != 1) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyFlowDirection(flow);
}

bool QvDbTable::titleRowHidden() const {
  requireReadAccess();
  return tableImpl()->legacyTitleHidden();
}

void QvDbTable::assignTitleRowHidden(bool hidden) {
  requireWriteAccess();
  tableImpl()->assignLegacyTitleHidden(hidden);
}

bool QvDbTable::headerRowHidden() const {
  requireReadAccess();
  return tableImpl()->legacyHeaderHidden();
}

void QvDbTable::assignHeaderRowHidden(bool hidden) {
  requireWriteAccess();
  tableImpl()->assignLegacyHeaderHidden(hidden);
}

std::int32_t QvDbTable::rowKind(std::uint32_t row) const {
  requireReadAccess();
  if (row >= tableImpl()->numRows) qvRaise(eQvInvalidInput);
  return tableImpl()->legacyRowKind(row);
}

void QvDbTable::insertRowsAt(std::uint32_t row, double height, std::uint32_t count) {
  requireReadAccess();
  QvDbTableImpl& impl = *tableImpl();
  // insertLines makes these checks again. Making them here first lets a bad call fail before write
  // access is asked for; the limit on the total is tested only there.
  if (count == 0 || row > impl.numRows || !isSize(height) || cutsMerge(impl, row, true)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  insertLines(impl, row, height, count, true);
}

void QvDbTable::insertColumnsAt(std::uint32_t column, double width, std::uint32_t count) {
  requireReadAccess();
  QvDbTableImpl& impl = *tableImpl();
  // Checked ahead of requireWriteAccess for the same reason as in insertRowsAt.
  if (count == 0 || column > impl.numColumns || !isSize(width) || cutsMerge(impl, column, false))
    qvRaise(eQvInvalidInput);
  requireWriteAccess();
  insertLines(impl, column, width, count, false);
}

void QvDbTable::removeRowsAt(std::uint32_t, std::uint32_t) {
  requireWriteAccess();
  qvRaise(eQvNotImplementedYet);
}

void QvDbTable::removeColumnsAt(std::uint32_t, std::uint32_t) {
  requireWriteAccess();
  qvRaise(eQvNotImplementedYet);
}

// ---- transform

QvResultCode QvDbTable::applyTransform(const QvGeTransform3d& matrix) {
  // The table has one scale for all its sizes, so a matrix that stretches its axes differently or
  // skews them can't be carried over. This is returned as a code, not raised.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  // The table's own frame: its position, direction and normal, unscaled.
  const QvGeVector3d z = normal().unitCopy();
  QvGeVector3d x = impl.horizontalDirection;
  // A stored direction too short to be made a unit vector is replaced by the x axis.
  if (x.length() <= kShortestDirection) x = QvGeVector3d(1.0, 0.0, 0.0);
  x = x.unitCopy();
  QvGeTransform3d frame;
  frame.setFromFrame(position(), x, z.cross(x), z);
  QvGePoint3d origin;
  QvGeVector3d along, up, across;
  (matrix * frame).getFrame(origin, along, up, across);
  // The frame's axes have length 1, so the length of a transformed one is the matrix's scale. As
  // the scale is uniform, the same s brings both the direction and the normal back to unit length.
  const double s = along.length();
  setPosition(origin);
  impl.horizontalDirection = along / s;
  setNormal(across / s);
  transformXData(matrix);
  // A mere move, rotation or mirroring ends here, with margins, sizes and text heights untouched.
  if (std::fabs(1.0 - s) <= kShortestDirection) return eQvOk;
  impl.assignLegacyHorizontalMargin(impl.legacyHorizontalMargin() * s);
  impl.assignLegacyVerticalMargin(impl.legacyVerticalMargin() * s);
  for (std::uint32_t i = 0; i < impl.rowHeights.length(); ++i) impl.rowHeights.setAt(i, impl.rowHeights[i] * s);
  for (std::uint32_t i = 0; i < impl.columnWidths.length(); ++i) impl.columnWidths.setAt(i, impl.columnWidths[i] * s);
  for (std::uint32_t row = 0; row < impl.numRows; ++row) {
    // Read while the row kinds still have their old heights; they are scaled only after this loop.
    const double h = impl.legacyRowKindTextHeight(impl.legacyRowKind(row)) * s;
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      QvDbTableCell* cell = impl.cellAt(row, column);
      if (cell == nullptr) continue;
      if (cell->type == kQvTableBlockCell) {
        cell->blockScale *= s;
        continue;
      }
      const double t = impl.legacyCellTextHeight(row, column) * s;
      // A cell gets a height of its own only where it differs from its row kind's. With s = 2 and
      // a kind height of 2.5, a cell of 2.5 gives 5 against 5 and is skipped, while a cell of 4 is
      // assigned 8.
      if (std::fabs(t - h) > kShortestDirection) impl.assignLegacyCellTextHeight(row, column, t);
    }
  }
  // Must follow the cell loop, which compares each cell with its row kind's unscaled height times
  // s.
  for (std::int32_t kind : {kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow})
    impl.assignLegacyRowKindTextHeight(kind, impl.legacyRowKindTextHeight(kind) * s);
  return eQvOk;
}

QvResultCode QvDbTable::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  // Made through the runtime class, so that the copy has the class of this object.
  QvSmartPtr<QvDbTable> made(QvRxObjectPtr::adopt(runtimeClass()->createInstance()));
  made->assignFrom(this);
  // The copy refers to the same block record as this table.
  made->referenceImpl()->blockRecordId = referenceImpl()->blockRecordId;
  const QvResultCode code = made->transformWithOverrules(matrix);
  // The caller's pointer is set only on success; a refused matrix leaves it as it was.
  if (code == eQvOk) copy = QvSmartPtr<QvDbEntity>(made.get());
  return code;
}

// ---- defaults

void QvDbTable::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbBlockReference::applySubclassDefaults(database, passOn);
  tableImpl()->assignDefaultTableStyle(database);
}

void QvDbTableImpl::assignDefaultTableStyle(QvDbDatabase* database) {
  if (database == nullptr) return;
  // The style is sought in three steps: the database's current one, then the first in its style
  // dictionary, then a new one made here.
  QvDbObjectId style = database->valueCTABLESTYLE();
  if (style.isNull()) {
    QvDbDictionaryPtr styles =
        QvDbDictionaryPtr::cast(database->tableStyleDictionaryId().safeOpenObject(kQvDbForRead).get());
    // With no dictionary to search or add to, the table's style stays as it was.
    if (!styles) return;
    QvDbDictionaryIteratorPtr first = styles->createIterator(kQvDictionaryItemOrder);
    if (!first->done()) {
      style = first->objectId();
    } else {
      // The dictionary is opened for writing only now that an entry has to be added.
      styles = QvDbDictionaryPtr::cast(database->tableStyleDictionaryId().safeOpenObject(kQvDbForWrite).get());
      QvDbTableStyleSmartPtr made = QvDbTableStyle::newInstance();
      made->applyDatabaseDefaults(database);
      style = styles->putEntry(QvString(u"Standard"), made.get());
    }
    // The style found or made becomes the database's current one, so the next table gets it
    // without a search.
    database->assignCTABLESTYLE(style);
  }
  tableStyleId = style;
  // The content holds a style id of its own, which has to match the table's.
  if (content) content->assignTableStyleId(style);
}
