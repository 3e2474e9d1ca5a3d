// The table's formatting by row kind and its single cells: formats, texts, turns, merges and
// where a cell lies in the drawing.
#include <climits>
#include <cmath>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/tables/table.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The turns are in radians and this is an absolute slack, so a stored 1.5707963268 still counts as
// a quarter turn while 1.5708 does not.
constexpr double kTurnTolerance = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;

// The first edge of a set (5 for a set naming none).
std::uint32_t firstEdge(std::uint32_t edges) {
  // Reading an edge format gives one answer, so a set of several edges is cut down to one. Which
  // edge counts as first is decided by the order of kQvTableEdges, not by the order in which the
  // caller combined them.
  for (std::uint32_t edge : kQvTableEdges)
    if ((edges & edge) != 0) return edge;
  qvRaise(eQvInvalidInput);
}

// Looks the cell up in the records and raises eQvInvalidInput when there is none. Getters read
// through the reference; many callers ignore it and call this only for the raise. The reference is
// const, so methods that write fetch the cell again with cellAt.
const QvDbTableCell& existingCell(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column) {
  const QvDbTableCell* cell = impl.cellAt(row, column);
  if (cell == nullptr) qvRaise(eQvInvalidInput);
  return *cell;
}

// Both bounds are inclusive. Testing max against the counts is enough for min too, since min is at
// most max: in a table of 4 rows, rows 2 to 3 pass, 2 to 4 and 3 to 2 raise. A table without rows
// or columns refuses every range.
void checkRange(const QvDbTableImpl& impl, std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn,
                std::uint32_t maxColumn) {
  if (maxRow < minRow || maxColumn < minColumn || maxRow >= impl.numRows || maxColumn >= impl.numColumns)
    qvRaise(eQvInvalidInput);
}

// The range held at the cell, if any.
bool heldRange(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t range[4]) {
  // The four slots are first row, last row, first column, last column. undoMerge and the merge
  // methods read them by these positions, so the order must stay the same in all of them.
  return impl.legacyMergedRangeOf(row, column, range[0], range[1], range[2], range[3]);
}

// Takes an inclusive range and makes each cell stand alone again, one column wide and one row
// high. The pointer from cellAt is used without a null test, so the range must lie inside the
// grid; callers pass one that heldRange has just reported.
void undoMerge(QvDbTableImpl& impl, const std::uint32_t range[4]) {
  for (std::uint32_t r = range[0]; r <= range[1]; ++r)
    for (std::uint32_t c = range[2]; c <= range[3]; ++c) {
      QvDbTableCell& cell = *impl.cellAt(r, c);
      cell.merged = false;
      cell.mergedWidth = cell.mergedHeight = 1;
    }
}

// The table's own plane to the drawing: turned to its direction, its normal's plane, moved to
// its position.
QvGeTransform3d tableTransform(const QvDbTable& table, const QvDbTableImpl& impl) {
  QvGeTransform3d turn, plane, move;
  // Only the direction's x and y count: (1, 0) gives no turn, (0, 1) a quarter turn, and (0, 0)
  // gives 0 from atan2.
  turn.makeRotation(std::atan2(impl.horizontalDirection.y, impl.horizontalDirection.x), QvGeVector3d(0.0, 0.0, 1.0));
  plane = QvGeTransform3d::planeToWorld(table.normal());
  move.makeTranslation(table.position() - QvGePoint3d());
  // The factors act from right to left. The turn has to come first, while the table still starts
  // at the origin of its own plane; turning after the move would swing its position around the
  // drawing's origin as well.
  return move * plane * turn;
}

// The cell's unshrunk corners in the table's plane: top left, top right, bottom left, bottom
// right, "top" the side of its first row.
void planeCorners(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, QvGePoint3d corners[4]) {
  // This tests the stored cell arrays themselves, row by row, and must pass before the sums below
  // ask for widths and heights by index.
  if (row >= impl.cells.length() || column >= impl.cells[row].length()) qvRaise(eQvInvalidInput);
  // With column widths 10 and 20 and row heights 3 and 4, cell (1, 1), if not merged, starts at x0
  // = 10 and y0 = 3 with room 20 by 4. Flow direction 1 puts its top at y = 7 and its bottom at 3;
  // otherwise the top is at -3 and the bottom at -7.
  double x0 = 0.0, y0 = 0.0, width = 0.0, height = 0.0;
  for (std::uint32_t c = 0; c < column; ++c) x0 += impl.columnWidthAt(c);
  for (std::uint32_t r = 0; r < row; ++r) y0 += impl.rowHeightAt(r);
  impl.spannedRoom(row, column, width, height);
  // In both branches corners 0 and 1 have the greater y. cellCorners and cellAnchorPoint rely on
  // that when they move inwards by subtracting the margin at the top and adding it at the bottom.
  if (impl.legacyFlowDirection() == 1) {
    corners[0] = {x0, y0 + height, 0.0};
    corners[1] = {x0 + width, y0 + height, 0.0};
    corners[2] = {x0, y0, 0.0};
    corners[3] = {x0 + width, y0, 0.0};
  } else {
    corners[0] = {x0, -y0, 0.0};
    corners[1] = {x0 + width, -y0, 0.0};
    corners[2] = {x0, -y0 - height, 0.0};
    corners[3] = {x0 + width, -y0 - height, 0.0};
  }
}

// A cell index as the content takes it (5 past what it can address).
std::int32_t contentIndex(std::uint32_t index) {
  // Without this test 0xFFFFFFFF would become -1, which the content can read as something else
  // than a cell: QvDbTableContent::assignCellStyleName takes -1 as a whole row or column.
  if (index > std::uint32_t(INT32_MAX)) qvRaise(eQvInvalidInput);
  return std::int32_t(index);
}

constexpr std::int32_t kAllRowKinds = 7;

}  // namespace

// ---- the table content

QvString QvDbTable::blockAttributeValue(std::uint32_t row, std::uint32_t column, std::int32_t content,
                                       QvDbObjectId attributeDefinitionId) const {
  // The answer comes from the content object and not from the cell records, so existingCell is not
  // asked here. contentIndex refuses only what does not fit a signed index; a row or column past
  // the grid is left to the content.
  requireReadAccess();
  return tableImpl()->contentObject().attributeTextAt(contentIndex(row), contentIndex(column), content,
                                                      attributeDefinitionId);
}

// Reads the rotation of one content of the cell from the content object. cellContentRotation is a
// different source: it reads the rotation field of the cell's record.
double QvDbTable::contentRotation(std::uint32_t row, std::uint32_t column, std::int32_t content) const {
  requireReadAccess();
  return tableImpl()->contentObject().contentRotation(contentIndex(row), contentIndex(column), content);
}

double QvDbTable::contentScale(std::uint32_t row, std::uint32_t column, std::int32_t content) const {
  requireReadAccess();
  return tableImpl()->contentObject().contentScale(contentIndex(row), contentIndex(column), content);
}

// Defines a getter that asks for read access, converts both indexes and forwards to the named
// content method. The edge set is passed on whole, whereas the cellEdge getters cut it down to one
// edge first.
#define QV_TABLE_GRID_GETTER(Type, name, contentName)                                                        \
  Type QvDbTable::name(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const {                \
    requireReadAccess();                                                                                     \
    return tableImpl()->contentObject().contentName(contentIndex(row), contentIndex(column), edges);        \
  }
// The setter counterpart, with write access. Type is used as the parameter's type exactly as
// given, which is why the colour line passes a const reference here while the getter returns a
// colour by value.
#define QV_TABLE_GRID_SETTER(Type, name, contentName)                                                        \
  void QvDbTable::name(std::uint32_t row, std::uint32_t column, std::uint32_t edges, Type value) {          \
    requireWriteAccess();                                                                                    \
    tableImpl()->contentObject().contentName(contentIndex(row), contentIndex(column), edges, value);        \
  }
// Each line pairs a table method with the content method behind it, effective ones for reading and
// assign ones for writing. A name that does not match on the content side shows up as a compile
// error in this list.
QV_TABLE_GRID_GETTER(std::int32_t, gridLineStyle, effectiveGridLineStyle)
QV_TABLE_GRID_GETTER(std::int32_t, gridLineWeight, effectiveGridLineWeight)
QV_TABLE_GRID_SETTER(std::int32_t, setGridLineWeight, assignGridLineWeight)
QV_TABLE_GRID_GETTER(QvCmColor, gridColor, effectiveGridColor)
QV_TABLE_GRID_SETTER(const QvCmColor&, setGridColor, assignGridColor)
QV_TABLE_GRID_GETTER(std::int32_t, gridVisibility, effectiveGridVisibility)
QV_TABLE_GRID_SETTER(std::int32_t, setGridVisibility, assignGridVisibility)
QV_TABLE_GRID_GETTER(double, gridDoubleLineSpacing, effectiveGridSpacing)
#undef QV_TABLE_GRID_GETTER
#undef QV_TABLE_GRID_SETTER

// ---- value pairs and texts by row kind

void QvDbTable::rowTypeValuePair(QvTableVariant&, QvTableVariant&, std::int32_t) const { requireReadAccess(); }

void QvDbTable::setValuePairForAllRowTypes(const QvTableVariant& first, const QvTableVariant& second) {
  requireWriteAccess();
  setRowTypeValuePair(first, second, kAllRowKinds);
}

void QvDbTable::setRowTypeValuePair(const QvTableVariant&, const QvTableVariant&, std::int32_t) {
  requireWriteAccess();
}

QvString QvDbTable::rowTypeText(std::int32_t) const {
  requireReadAccess();
  return QvString();
}

void QvDbTable::setTextForAllRowTypes(const QvString& text) {
  requireWriteAccess();
  setRowTypeText(text, kAllRowKinds);
}

void QvDbTable::setRowTypeText(const QvString&, std::int32_t) { requireWriteAccess(); }

// ---- by row kind

std::int32_t QvDbTable::rowTypeAlignment(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindAlignment(kind);
}

// Like the other setters by row kind, this checks nothing but access. What becomes of an odd
// alignment or kind is decided in the implementation, while assignCellAlignment tests its range
// itself.
void QvDbTable::assignRowTypeAlignment(std::int32_t alignment, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindAlignment(std::int16_t(alignment), kinds);
}

bool QvDbTable::rowTypeBackgroundIsNone(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindBackgroundIsNone(kind);
}

void QvDbTable::assignRowTypeBackgroundNone(bool none, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindBackgroundNone(none, kinds);
}

QvCmColor QvDbTable::rowTypeBackgroundColor(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindBackgroundColor(kind);
}

void QvDbTable::assignRowTypeBackgroundColor(const QvCmColor& color, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindBackgroundColor(color, kinds);
}

QvCmColor QvDbTable::rowTypeContentColor(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindContentColor(kind);
}

void QvDbTable::assignRowTypeContentColor(const QvCmColor& color, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindContentColor(color, kinds);
}

QvDbObjectId QvDbTable::rowTypeTextStyleId(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindTextStyleId(kind);
}

void QvDbTable::assignRowTypeTextStyleId(QvDbObjectId id, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindTextStyleId(id, kinds);
}

double QvDbTable::rowTypeTextHeight(std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindTextHeight(kind);
}

void QvDbTable::assignRowTypeTextHeight(double height, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindTextHeights(height, kinds);
}

std::int32_t QvDbTable::rowTypeGridLineWeight(std::uint32_t gridKind, std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindGridLineWeight(gridKind, kind);
}

// Weight, grid kinds and row kinds are all integers, so swapped arguments still compile. The
// setter takes the value first, then grid kinds, then row kinds; the getter takes grid kind before
// row kind.
void QvDbTable::assignRowTypeGridLineWeight(std::int32_t weight, std::uint32_t gridKinds, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindGridLineWeight(std::int16_t(weight), gridKinds, kinds);
}

QvCmColor QvDbTable::rowTypeGridColor(std::uint32_t gridKind, std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindGridColor(gridKind, kind);
}

void QvDbTable::assignRowTypeGridColor(const QvCmColor& color, std::uint32_t gridKinds, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindGridColor(color, gridKinds, kinds);
}

std::int32_t QvDbTable::rowTypeGridVisibility(std::uint32_t gridKind, std::int32_t kind) const {
  requireReadAccess();
  return tableImpl()->legacyRowKindGridVisibility(gridKind, kind);
}

// The number goes on as given: a 2 is passed as 2, where assignCellEdgeVisibility would pass 1.
void QvDbTable::assignRowTypeGridVisibility(std::int32_t visibility, std::uint32_t gridKinds, std::int32_t kinds) {
  requireWriteAccess();
  tableImpl()->assignLegacyRowKindGridVisibility(std::int16_t(visibility), gridKinds, kinds);
}

// ---- cells

std::int32_t QvDbTable::cellAlignment(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  // Called for its raise alone: an index outside the grid ends here with eQvInvalidInput and never
  // reaches the legacy lookup. The cell getters below follow the same pattern.
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellAlignment(row, column);
}

// Cell and value are tested before write access is asked for, so a refused call has not touched
// the table. The setters below keep this order, and a new check belongs above requireWriteAccess
// too.
void QvDbTable::assignCellAlignment(std::uint32_t row, std::uint32_t column, std::int32_t alignment) {
  existingCell(*tableImpl(), row, column);
  if (alignment < 1 || alignment > 9) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyCellAlignment(row, column, std::int16_t(alignment));
}

bool QvDbTable::cellBackgroundIsNone(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellBackgroundIsNone(row, column);
}

void QvDbTable::assignCellBackgroundNone(std::uint32_t row, std::uint32_t column, bool none) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->assignLegacyCellBackgroundNone(row, column, none);
}

QvCmColor QvDbTable::cellBackgroundColor(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellBackgroundColor(row, column);
}

void QvDbTable::assignCellBackgroundColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->assignLegacyCellBackgroundColor(row, column, color);
}

QvCmColor QvDbTable::cellContentColor(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellContentColor(row, column);
}

void QvDbTable::assignCellContentColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->assignLegacyCellContentColor(row, column, color);
}

QvDbObjectId QvDbTable::cellTextStyleId(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellTextStyleId(row, column);
}

void QvDbTable::assignCellTextStyleId(std::uint32_t row, std::uint32_t column, QvDbObjectId id) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->assignLegacyCellTextStyleId(row, column, id);
}

double QvDbTable::cellTextHeight(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellTextHeight(row, column);
}

void QvDbTable::assignCellTextHeight(std::uint32_t row, std::uint32_t column, double height) {
  existingCell(*tableImpl(), row, column);
  // The finite test is needed beside the comparison, because NaN <= 0.0 is false and NaN would
  // otherwise pass as a height.
  if (!std::isfinite(height) || height <= 0.0) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyCellTextHeight(row, column, height);
}

std::int32_t QvDbTable::cellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  // A set naming several edges is answered for its first edge only, even if the others differ. A
  // set naming none raises in firstEdge.
  return tableImpl()->legacyCellEdgeLineWeight(row, column, firstEdge(edges));
}

void QvDbTable::assignCellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                         std::int32_t weight) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  // The whole set is handed on, so one call can change several edges; firstEdge is used for
  // reading only.
  tableImpl()->assignLegacyCellEdgeLineWeight(row, column, edges, std::int16_t(weight));
}

QvCmColor QvDbTable::cellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellEdgeColor(row, column, firstEdge(edges));
}

void QvDbTable::assignCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                    const QvCmColor& color) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->assignLegacyCellEdgeColor(row, column, edges, color);
}

std::int32_t QvDbTable::cellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges) const {
  requireReadAccess();
  existingCell(*tableImpl(), row, column);
  return tableImpl()->legacyCellEdgeVisibility(row, column, firstEdge(edges));
}

void QvDbTable::assignCellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                         std::int32_t visibility) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  // Any nonzero value is passed as 1, so 2 or -1 also means visible.
  tableImpl()->assignLegacyCellEdgeVisibility(row, column, edges, std::int16_t(visibility != 0 ? 1 : 0));
}

// While the content stands for the records (a table read from a 2010 file, not edited since)
// it tells the kinds the records cannot: 0 for a cell without contents, 3 for one whose first
// content is neither a value, a field nor a block behind which more contents follow.
std::int32_t QvDbTable::cellKind(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  // The record is looked up even when the content will give the answer, so a cell outside the grid
  // raises in either case.
  const QvDbTableCell& cell = existingCell(*tableImpl(), row, column);
  const QvDbTableImpl& impl = *tableImpl();
  if (impl.contentInStep()) {
    const QvDbTableContent& content = *impl.content;
    const std::int32_t r = std::int32_t(row), c = std::int32_t(column);
    const std::int32_t total = content.contentTotal(r, c);
    if (total == 0) return 0;
    const std::int32_t kind = content.kindOfContent(r, c);
    if (kind == kQvContentValue || kind == kQvContentField) return kQvTableTextCell;
    if (kind == kQvContentBlock) return kQvTableBlockCell;
    // Here the first content is of some other kind. Alone it reads as 0, and with one more behind
    // it the total is 2 and the answer is 3.
    return total >= 2 ? 3 : 0;
  }
  // Once the content is not in step, the record's own type is the answer.
  return std::int32_t(cell.type);
}

QvString QvDbTable::cellText(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  const QvDbTableCell& cell = existingCell(*tableImpl(), row, column);
  // A block cell reads as empty text and not as an error, so an empty result does not prove that
  // the cell is an empty text cell.
  return cell.type == kQvTableTextCell ? cell.text() : QvString();
}

void QvDbTable::assignCellText(std::uint32_t row, std::uint32_t column, const QvString& text) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  // The type is changed only when it differs, so setting text again on a text cell skips the type
  // assignment. The cell is then fetched anew for setText instead of keeping a pointer across the
  // type change.
  if (impl.cellAt(row, column)->type != kQvTableTextCell) impl.assignLegacyCellType(row, column, kQvTableTextCell);
  impl.cellAt(row, column)->setText(text);
}

std::int32_t QvDbTable::cellTextQuarterTurns(std::uint32_t row, std::uint32_t column) const {
  // Access and the cell's existence are checked inside cellContentRotation, so neither is repeated
  // here.
  const double r = cellContentRotation(row, column);
  if (std::fabs(r) <= kTurnTolerance) return 0;
  if (std::fabs(r - kHalfPi) <= kTurnTolerance) return 1;
  // A half turn is the same either way round, so -3.14159... reads as 2 as well. Angles matching
  // none of the tests, such as 0.3, read as 0; use cellContentRotation to tell them from no turn.
  if (std::fabs(r - kPi) <= kTurnTolerance || std::fabs(r + kPi) <= kTurnTolerance) return 2;
  if (std::fabs(r - kThreeHalvesPi) <= kTurnTolerance) return 3;
  return 0;
}

void QvDbTable::assignCellTextQuarterTurns(std::uint32_t row, std::uint32_t column, std::int32_t turns) {
  static const double kTurns[] = {0.0, kHalfPi, kPi, kThreeHalvesPi};
  // The bounds are tested before the array is indexed. A count outside 0 to 3, such as 5 or -1, is
  // not refused but sets the rotation to 0. A 3 stores 4.712... and reads back as 3.
  assignCellContentRotation(row, column, turns >= 0 && turns <= 3 ? kTurns[turns] : 0.0);
}

double QvDbTable::cellContentRotation(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return existingCell(*tableImpl(), row, column).rotation;
}

void QvDbTable::assignCellContentRotation(std::uint32_t row, std::uint32_t column, double rotation) {
  existingCell(*tableImpl(), row, column);
  // Negative angles and angles beyond a full turn are stored as given; only NaN and the infinities
  // raise.
  if (!std::isfinite(rotation)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->cellAt(row, column)->rotation = rotation;
}

bool QvDbTable::cellBlockAutoFit(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return existingCell(*tableImpl(), row, column).autofit;
}

void QvDbTable::assignCellBlockAutoFit(std::uint32_t row, std::uint32_t column, bool autoFit) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  tableImpl()->cellAt(row, column)->autofit = autoFit;
}

QvDbObjectId QvDbTable::cellBlockId(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  const QvDbTableCell& cell = existingCell(*tableImpl(), row, column);
  // objectId is one field with two uses: the block of a block cell and the field of a text cell.
  // The type decides which, so for a text cell this returns a default id and leaves the field's id
  // to cellFieldId.
  return cell.type == kQvTableBlockCell ? cell.objectId : QvDbObjectId();
}

void QvDbTable::assignCellBlock(std::uint32_t row, std::uint32_t column, QvDbObjectId blockId, bool autoFit) {
  existingCell(*tableImpl(), row, column);
  // An id that does not open as a block is refused before the type changes, so the cell keeps what
  // it had.
  if (!qvOpensAsBlock(blockId)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  // The type is set before the block, so the cell is already a block cell when the id arrives, and
  // cellBlockId will return it.
  impl.assignLegacyCellType(row, column, kQvTableBlockCell);
  impl.assignLegacyCellBlock(row, column, blockId, autoFit);
}

QvDbObjectId QvDbTable::cellFieldId(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  const QvDbTableCell& cell = existingCell(*tableImpl(), row, column);
  return cell.type == kQvTableTextCell ? cell.objectId : QvDbObjectId();
}

void QvDbTable::assignCellFieldId(std::uint32_t row, std::uint32_t column, QvDbObjectId fieldId) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  // A cell that held a block is turned into a text cell first, because cellFieldId returns the
  // shared objectId only for text cells.
  impl.assignLegacyCellType(row, column, kQvTableTextCell);
  impl.assignLegacyCellFieldId(row, column, fieldId);
}

void QvDbTable::clearCellContents(std::uint32_t row, std::uint32_t column) {
  existingCell(*tableImpl(), row, column);
  requireWriteAccess();
  QvDbTableCell& cell = *tableImpl()->cellAt(row, column);
  // A freshly built cell supplies the defaults, and only what belongs to the contents is copied
  // from it. Merge state, override properties and flags stay, so an emptied cell keeps its format
  // and its span. A new contents field in QvDbTableCell has to be added to this list.
  const QvDbTableCell empty;
  cell.type = empty.type;
  cell.objectId = empty.objectId;
  cell.autofit = empty.autofit;
  cell.rotation = empty.rotation;
  cell.blockScale = empty.blockScale;
  cell.attributes = empty.attributes;
  cell.value = empty.value;
}

double QvDbTable::cellBlockScale(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return existingCell(*tableImpl(), row, column).blockScale;
}

void QvDbTable::assignCellBlockScale(std::uint32_t row, std::uint32_t column, double scale) {
  // Only a block cell can be scaled. Zero, negative, NaN and infinite scales raise as well, all
  // before write access is asked for.
  if (existingCell(*tableImpl(), row, column).type != kQvTableBlockCell || !std::isfinite(scale) || scale <= 0.0)
    qvRaise(eQvInvalidInput);
  requireWriteAccess();
  tableImpl()->assignLegacyBlockScale(row, column, scale);
}

void QvDbTable::cellAttributeText(std::uint32_t row, std::uint32_t column, QvDbObjectId attributeDefinitionId,
                                  QvString& text) const {
  requireReadAccess();
  const QvDbTableCell& cell = existingCell(*tableImpl(), row, column);
  // The caller's text is emptied first, so a text cell or an attribute not in the list gives an
  // empty string and not the old value. If a definition is listed twice, the last entry wins.
  text = QvString();
  if (cell.type != kQvTableBlockCell) return;
  for (const QvDbTableCellAttribute& attribute : cell.attributes)
    if (attribute.definitionId == attributeDefinitionId) text = attribute.text;
}

void QvDbTable::assignCellAttributeText(std::uint32_t row, std::uint32_t column, QvDbObjectId attributeDefinitionId,
                                        const QvString& text) {
  if (existingCell(*tableImpl(), row, column).type != kQvTableBlockCell) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbTableCell& cell = *tableImpl()->cellAt(row, column);
  // Changes every entry with this definition and adds none, so a definition the cell does not list
  // leaves it as it was.
  for (std::uint32_t i = 0; i < cell.attributes.length(); ++i)
    if (cell.attributes[i].definitionId == attributeDefinitionId) cell.attributes.at(i).text = text;
}

// Merges an inclusive range, replacing the merge held at its first cell if there is one. The
// checks all run before anything changes, so a refused merge leaves the existing ones whole. With
// rows 0 to 1 merged from cell (0, 0), asking for rows 0 to 2 replaces that range; another merge
// starting at (2, 0) would make the call raise.
void QvDbTable::mergeCellRange(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn,
                               std::uint32_t maxColumn) {
  QvDbTableImpl& impl = *tableImpl();
  checkRange(impl, minRow, maxRow, minColumn, maxColumn);
  std::uint32_t held[4] = {0, 0, 0, 0};
  const bool holds = heldRange(impl, minRow, minColumn, held);
  // Asking for the merge already in place does nothing and does not even ask for write access.
  if (holds && held[0] == minRow && held[1] == maxRow && held[2] == minColumn && held[3] == maxColumn) return;
  // A range overlapping another than the one undone cannot be held.
  for (std::uint32_t r = minRow; r <= maxRow; ++r)
    for (std::uint32_t c = minColumn; c <= maxColumn; ++c) {
      std::uint32_t other[4] = {0, 0, 0, 0};
      if (heldRange(impl, r, c, other) && !(holds && other[0] == held[0] && other[2] == held[2]))
        qvRaise(eQvInvalidInput);
    }
  requireWriteAccess();
  // The old range must go first: when rows 0 to 2 shrink to rows 0 to 1, the cells of row 2 are
  // outside the new range and would stay marked as merged.
  if (holds) undoMerge(impl, held);
  impl.legacyMergeCells(minRow, maxRow, minColumn, maxColumn);
}

void QvDbTable::unmergeCellRange(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn,
                                 std::uint32_t maxColumn) {
  QvDbTableImpl& impl = *tableImpl();
  checkRange(impl, minRow, maxRow, minColumn, maxColumn);
  std::uint32_t held[4] = {0, 0, 0, 0};
  // Only a range that matches the held one on all four sides is undone. Part of a merge, or a
  // larger area around it, returns quietly with nothing changed and no write access asked for.
  if (!heldRange(impl, minRow, minColumn, held) || held[0] != minRow || held[1] != maxRow || held[2] != minColumn ||
      held[3] != maxColumn)
    return;
  requireWriteAccess();
  undoMerge(impl, held);
}

bool QvDbTable::mergedRangeOf(std::uint32_t row, std::uint32_t column, std::uint32_t& minRow, std::uint32_t& maxRow,
                              std::uint32_t& minColumn, std::uint32_t& maxColumn) const {
  requireReadAccess();
  // The result tells whether a range is held at the cell; the four outputs are meant to be read
  // only when it is true.
  return tableImpl()->legacyMergedRangeOf(row, column, minRow, maxRow, minColumn, maxColumn);
}

void QvDbTable::cellCorners(std::uint32_t row, std::uint32_t column, bool outerBox,
                            std::vector<QvGePoint3d>& points) const {
  requireReadAccess();
  const QvDbTableImpl& impl = *tableImpl();
  QvGePoint3d corners[4];
  planeCorners(impl, row, column, corners);
  // The margins run along the table's own axes, so the shrinking has to happen before the
  // transform. A cell 10 by 4 at the origin with margins 1 and 0.5, running downwards, becomes the
  // box from (1, -0.5) to (9, -3.5).
  if (!outerBox) {
    const double h = impl.legacyHorizontalMargin();
    const double m = impl.legacyVerticalMargin();
    const double shrink[4][2] = {{h, -m}, {-h, -m}, {h, m}, {-h, m}};
    for (int i = 0; i < 4; ++i) corners[i] = corners[i] + QvGeVector3d(shrink[i][0], shrink[i][1], 0.0);
  }
  const QvGeTransform3d toWorld = tableTransform(*this, impl);
  // The list is replaced, not extended, and stays untouched if the cell does not exist, because
  // planeCorners raises earlier. The points come as top left, top right, bottom left, bottom
  // right, so joining them in this order does not trace the outline.
  points.clear();
  for (const QvGePoint3d& corner : corners) points.push_back(qvTransformTimesPoint3d(toWorld, corner));
}

QvGePoint3d QvDbTable::cellAnchorPoint(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  const QvDbTableImpl& impl = *tableImpl();
  QvGePoint3d corners[4];
  planeCorners(impl, row, column, corners);
  const int a = impl.legacyCellAlignment(row, column);
  QvGePoint3d at;
  if (a >= 1 && a <= 9) {
    const double h = impl.legacyHorizontalMargin();
    const double m = impl.legacyVerticalMargin();
    // Alignments 1 to 9 run left to right, then top to bottom. For 6, part is 2 and band is 1:
    // right side less the margin, middle height. For 5 both are 1, the centre, where no margin
    // applies. Outside 1 to 9 the point stays as constructed and is transformed all the same.
    const int part = (a - 1) % 3;
    const int band = (a - 1) / 3;
    at.x = part == 0 ? corners[0].x + h : part == 1 ? (corners[0].x + corners[1].x) / 2.0 : corners[1].x - h;
    at.y = band == 0 ? corners[0].y - m : band == 1 ? (corners[2].y + corners[0].y) / 2.0 : corners[2].y + m;
  }
  return qvTransformTimesPoint3d(tableTransform(*this, impl), at);
}

// ---- the override lists

bool QvDbTable::tableOverrideKeys(std::vector<std::int32_t>& keys) const {
  requireReadAccess();
  keys.clear();
  for (const QvDbTablePropertyEntry& entry : tableImpl()->tableProperties) keys.push_back(entry.key);
  return true;
}

void QvDbTable::clearOverrides(std::int32_t what) {
  requireWriteAccess();
  QvDbTableImpl& impl = *tableImpl();
  if (what == 0 || what == 1) {
    impl.tableProperties = QvDbTableProperties();
    // The flag words are cleared together with the property list, so the two keep agreeing on what
    // the table overrides.
    impl.tableOverrideFlags = impl.borderColorFlags = impl.borderLineWeightFlags = impl.borderVisibilityFlags = 0;
  } else if (what == 2) {
    // Resets the overrides of every cell in the grid and skips places where cellAt finds none.
    // Contents and merges are not touched.
    for (std::uint32_t row = 0; row < impl.numRows; ++row)
      for (std::uint32_t column = 0; column < impl.numColumns; ++column)
        if (QvDbTableCell* cell = impl.cellAt(row, column)) {
          cell->properties = QvDbTableProperties();
          cell->edgeFlags = cell->overrideFlags = 0;
          cell->virtualEdgeFlags = 0;
        }
  }
}

bool QvDbTable::cellOverrideKeys(std::uint32_t row, std::uint32_t column, std::vector<std::int32_t>& keys) const {
  requireReadAccess();
  const QvDbTableCell* cell = tableImpl()->cellAt(row, column);
  // A missing cell is reported by false here, not by a raise, and the caller's keys are left as
  // they were.
  if (cell == nullptr) return false;
  cell->overriddenKeys(keys);
  return true;
}
