// A table keeps its cells twice: as cell records (drawings up to 2007, DXF) and in its table
// content (2010 drawings). These copy one form into the other; the copy into the content leaves a
// check value of each cell's text behind, as 2008 drawings keep it.
#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/attribute.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kNoScale = 1e-10;
// The content's margins: the vertical one on masks 2 and 8, the horizontal on 1 and 4.
constexpr std::uint32_t kVerticalMargins = 2 | 8;
constexpr std::uint32_t kHorizontalMargins = 1 | 4;
constexpr std::uint32_t kVerticalMarginAsked = 2;
constexpr std::uint32_t kHorizontalMarginAsked = 1;
// Regeneration flags of a table whose records come from its content.
constexpr std::int32_t kRegenFromContent = 6;
constexpr std::int32_t kRegenTitleHidden = 0x20;
constexpr std::int32_t kRegenFlowsDown = 0x10;

const char16_t kTitleStyle[] = u"_TITLE";
const char16_t kHeaderStyle[] = u"_HEADER";
const char16_t kDataStyle[] = u"_DATA";

const char16_t* rowStyleOfKind(std::int32_t kind) {
  if (kind == kQvTableDataRow) return kDataStyle;
  if (kind == kQvTableHeaderRow) return kHeaderStyle;
  return kTitleStyle;
}

// The room a cell spans: its merged columns' widths and rows' heights, clipped at the grid.
void cellRoom(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell,
              double& width, double& height) {
  width = height = 0.0;
  for (std::uint32_t c = column; c < std::min(impl.numColumns, column + std::max(cell.mergedWidth, 1u)); ++c)
    width += c < impl.columnWidths.length() ? impl.columnWidths[c] : 0.0;
  for (std::uint32_t r = row; r < std::min(impl.numRows, row + std::max(cell.mergedHeight, 1u)); ++r)
    height += r < impl.rowHeights.length() ? impl.rowHeights[r] : 0.0;
}

// The scale an auto-fitted block takes to fill its cell within the margins: 1 when the block
// has no extents or no room is left.
double fittedBlockScale(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column,
                        const QvDbTableCell& cell) {
  QvGeExtents3d box;
  if (!qvTableBlockExtents(cell.objectId, cell.rotation, box)) return 1.0;
  const double dx = box.maxPoint().x - box.minPoint().x;
  const double dy = box.maxPoint().y - box.minPoint().y;
  double width = 0.0;
  double height = 0.0;
  cellRoom(impl, row, column, cell, width, height);
  const double across = (width - 2.0 * impl.legacyHorizontalMargin()) / dx;
  const double up = (height - 2.0 * impl.legacyVerticalMargin()) / dy;
  const double scale = std::min(across, up);
  return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

void copyTextCell(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell,
                  QvDbTableContent& target) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  if (!cell.objectId.isNull())
    target.assignFieldAt(r, c, 0, cell.objectId);
  else
    target.assignText(r, c, cell.text());
  target.assignRotation(r, c, cell.rotation);
  target.assignTextStyle(r, c, impl.legacyCellTextStyleId(row, column));
  target.assignTextHeight(r, c, impl.legacyCellTextHeight(row, column));
}

// A block that does not open leaves the content without its block.
void copyBlockCell(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell,
                   QvDbTableContent& target) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  if (!qvOpensAsBlock(cell.objectId)) return;
  target.assignBlock(r, c, cell.objectId);
  target.assignAutoScale(r, c, cell.autofit);
  if (cell.autofit)
    target.assignScale(r, c, fittedBlockScale(impl, row, column, cell));
  else if (std::fabs(cell.blockScale) > kNoScale)
    target.assignScale(r, c, cell.blockScale);
  target.assignRotation(r, c, cell.rotation);
  for (std::uint32_t i = 0; i < cell.attributes.length(); ++i)
    target.assignAttributeText(r, c, cell.attributes[i].definitionId, cell.attributes[i].text);
}

// The border of edge of the records' cell (from, fromColumn) onto the content's cell.
void copyEdge(const QvDbTableImpl& impl, std::uint32_t fromRow, std::uint32_t fromColumn, std::uint32_t edge,
              std::uint32_t row, std::uint32_t column, QvDbTableContent& target) {
  const std::uint32_t mask = qvGridLineKindOfEdge(edge);
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  target.assignGridColor(r, c, mask, impl.legacyCellEdgeColor(fromRow, fromColumn, edge));
  target.assignGridLineWeight(r, c, mask, impl.legacyCellEdgeLineWeight(fromRow, fromColumn, edge));
  target.assignGridVisibility(r, c, mask, impl.legacyCellEdgeVisibility(fromRow, fromColumn, edge));
}

// The merge a spanning cell starts; a span reaching past the grid is clipped to it, one sharing
// cells with a range the content holds already is left out.
void copyMerge(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell,
               QvDbTableContent& target) {
  std::uint32_t minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
  if ((cell.mergedHeight <= 1 && cell.mergedWidth <= 1) ||
      !impl.legacyMergedRangeOf(row, column, minRow, maxRow, minColumn, maxColumn))
    return;
  const QvTableCellRange wanted{std::int32_t(row), std::int32_t(column),
                                std::int32_t(std::min(maxRow, impl.numRows - 1)),
                                std::int32_t(std::min(maxColumn, impl.numColumns - 1))};
  if (target.isInMergeRange(wanted.topRow, wanted.leftColumn)) {
    const QvTableCellRange held = target.mergeRangeOf(wanted.topRow, wanted.leftColumn);
    if (held == wanted) return;
    target.removeMergeRange(held);
  }
  for (std::int32_t r = wanted.topRow; r <= wanted.bottomRow; ++r)
    for (std::int32_t c = wanted.leftColumn; c <= wanted.rightColumn; ++c)
      if (target.isInMergeRange(r, c)) return;
  target.addMergeRange(wanted);
}

// A covered cell takes the top-left cell's border on the edges it shares with the range's.
void copyCoveredBorders(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column,
                        QvDbTableContent& target) {
  std::uint32_t top = 0, bottom = 0, left = 0, right = 0;
  if (!impl.legacyMergedRangeOf(row, column, top, bottom, left, right)) return;
  if (row == top) copyEdge(impl, top, left, kQvTableEdgeTop, row, column, target);
  if (row == bottom) copyEdge(impl, top, left, kQvTableEdgeBottom, row, column, target);
  if (column == left) copyEdge(impl, top, left, kQvTableEdgeLeft, row, column, target);
  if (column == right) copyEdge(impl, top, left, kQvTableEdgeRight, row, column, target);
}

void copyCell(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, QvDbTableContent& target) {
  const QvDbTableCell& cell = *impl.cellAt(row, column);
  if (cell.merged) {
    copyCoveredBorders(impl, row, column, target);
    return;
  }
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  if (target.contentTotal(r, c) == 0) target.addContent(r, c, -1);
  double checksum = 0.0;
  if (cell.type == kQvTableTextCell) {
    checksum = qvTextChecksum(cell.text());
    copyTextCell(impl, row, column, cell, target);
  } else if (cell.type == kQvTableBlockCell) {
    copyBlockCell(impl, row, column, cell, target);
  }
  target.assignAlignment(r, c, impl.legacyCellAlignment(row, column));
  if (!impl.legacyCellBackgroundIsNone(row, column))
    target.assignBackgroundColor(r, c, impl.legacyCellBackgroundColor(row, column));
  target.assignContentColor(r, c, impl.legacyCellContentColor(row, column));
  QvValuePtr check = qvNewValue();
  check->setDouble(checksum);
  target.assignCustomEntry(r, c, QvString(kQvCellChecksumKey), check);
  for (std::uint32_t edge : kQvTableEdges) copyEdge(impl, row, column, edge, row, column, target);
  copyMerge(impl, row, column, cell, target);
}

}  // namespace

bool qvTableBlockExtents(QvDbObjectId blockId, double rotation, QvGeExtents3d& box) {
  const QvSmartPtr<QvDbBlockTableRecord> block =
      QvSmartPtr<QvDbBlockTableRecord>::cast(blockId.openObject(kQvDbForRead).get());
  if (block.get() == nullptr) return false;
  QvGeExtents3d all;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvDbEntityPtr entity = QvDbEntityPtr::cast(it->objectId().openObject(kQvDbForRead).get());
    QvGeExtents3d one;
    if (entity && entity->geometricExtents(one) == eQvOk && one.isValidExtents()) all.addExtents(one);
  }
  if (!all.isValidExtents()) return false;
  QvGeTransform3d turn;
  turn.makeRotation(rotation, QvGeVector3d(0.0, 0.0, 1.0));
  box = all.transformBy(turn);
  return true;
}

void QvDbTableImpl::copyCellsToContent(QvDbTableContent& target) {
  if (columnWidths.length() < numColumns || rowHeights.length() < numRows) qvRaise(eQvInvalidIndex);
  // The content asks its style itself: it is given the one the records fall back on.
  target.assignTableStyleId(openTableStyle()->objectId());
  target.assignFlowUpwards(legacyFlowDirection() == 1);
  if (target.rowTotal() != std::int32_t(numRows) || target.columnTotal() != std::int32_t(numColumns))
    target.resizeGrid(std::int32_t(numRows), std::int32_t(numColumns));
  target.assignMargins(-1, -1, kVerticalMargins, legacyVerticalMargin());
  target.assignMargins(-1, -1, kHorizontalMargins, legacyHorizontalMargin());
  for (std::uint32_t row = 0; row < numRows; ++row) target.assignRowHeight(std::int32_t(row), rowHeights[row]);
  for (std::uint32_t column = 0; column < numColumns; ++column)
    target.assignColumnWidth(std::int32_t(column), columnWidths[column]);
  if (numColumns == 0) return;
  for (std::uint32_t row = 0; row < numRows; ++row)
    target.assignCellStyleName(std::int32_t(row), -1, QvString(rowStyleOfKind(legacyRowKind(row))));
  for (std::uint32_t row = 0; row < numRows; ++row)
    for (std::uint32_t column = 0; column < numColumns; ++column) copyCell(*this, row, column, target);
}

void QvDbTableImpl::markContentInStep() {
  // A content still to be made is made first: its making may give back the bytes kept before.
  content.ptr();
  keepRecordsInStep();
}

void QvDbTableImpl::keepRecordsInStep() {
  try {
    recordsInStepWithContent = cellRecordBytes();
  } catch (const QvError&) {
    // Records that do not file leave the content to be brought up to date at the next write.
    recordsInStepWithContent.clear();
  }
}

bool QvDbTableImpl::contentInStep() const {
  if (!content || content->rowTotal() != std::int32_t(numRows) || content->columnTotal() != std::int32_t(numColumns) ||
      recordsInStepWithContent.empty())
    return false;
  try {
    return cellRecordBytes() == recordsInStepWithContent;
  } catch (const QvError&) {
    return false;
  }
}

void QvDbTableImpl::bringContentUpToDate() {
  // Records without cells hold nothing of a content that has some.
  if (!content || content->rowTotal() == 0 || numRows == 0 || numColumns == 0) return;
  const std::vector<std::uint8_t> now = cellRecordBytes();
  if (!recordsInStepWithContent.empty() && now == recordsInStepWithContent) return;
  if (content->rowTotal() != std::int32_t(numRows) || content->columnTotal() != std::int32_t(numColumns)) {
    // Rows or columns came or went: where each cell of the old content now stands is not
    // known, so the records make the content again.
    QvDbTableContentPtr made = QvDbTableContent::newInstance();
    copyCellsToContent(*made);
    content = made;
  } else {
    QvDbTableContent& target = *content;
    // The records' merges and fills replace the content's: the copy adds merges and fills and
    // takes none away.
    for (std::uint32_t row = 0; row < numRows; ++row)
      for (std::uint32_t column = 0; column < numColumns; ++column) {
        const std::int32_t r = std::int32_t(row), c = std::int32_t(column);
        if (target.isInMergeRange(r, c)) target.removeMergeRange(target.mergeRangeOf(r, c));
        if (!cellAt(row, column)->merged && legacyCellBackgroundIsNone(row, column) &&
            target.effectiveBackgroundColor(r, c).colorMethod() != kQvColorNone) {
          QvCmColor none;
          none.setColorMethod(kQvColorNone);
          target.assignBackgroundColor(r, c, none);
        }
      }
    copyCellsToContent(target);
    }
  recordsInStepWithContent = now;
}

namespace {

// A value that holds no payload becomes a new value, which holds none either and files as such
// in every version.
QvValuePtr copiedValue(const QvValuePtr& source) {
  QvValuePtr made = qvNewValue();
  if ((source->flags() & kQvValueNotSet) != 0 || !source->hasDataType()) {
    made->setFormat(source->format());
    return made;
  }
  // An id goes through the chain as its handle: it is looked up where the id lives.
  const bool holdsId = source->dataType() == kQvValueObjectId && source->payloadFitsType();
  made->readChainOf(*source, holdsId ? source->objectIdValue().database() : nullptr);
  return made;
}

void takeTextCell(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::int32_t kind,
                  const QvDbTableContent& source) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  impl.assignLegacyCellType(row, column, kQvTableTextCell);
  QvDbTableCell& cell = *impl.cellAt(row, column);
  if (const QvValuePtr value = source.valueOfContent(r, c)) cell.value = copiedValue(value);
  cell.rotation = source.effectiveRotation(r, c);
  if (kind == kQvContentField) impl.assignLegacyCellFieldId(row, column, source.fieldIdOfContent(r, c));
  impl.assignLegacyCellTextStyleId(row, column, source.effectiveTextStyle(r, c));
  impl.keepLegacyCellTextHeight(row, column, source.effectiveTextHeight(r, c));
}

// The block's attribute texts come along; a block that does not open is kept by id alone.
void takeBlockCell(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableContent& source) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  impl.assignLegacyCellType(row, column, kQvTableBlockCell);
  const QvDbObjectId blockId = source.blockIdOfContent(r, c);
  const bool autoFit = source.ownAutoScale(r, c);
  QvDbTableCell& cell = *impl.cellAt(row, column);
  if (qvOpensAsBlock(blockId)) {
    impl.assignLegacyCellBlock(row, column, blockId, autoFit);
    for (std::uint32_t i = 0; i < cell.attributes.length(); ++i) {
      QvDbTableCellAttribute& attribute = cell.attributes.at(i);
      attribute.text = source.attributeText(r, c, attribute.definitionId);
    }
  } else {
    cell.objectId = blockId;
    cell.autofit = autoFit;
  }
  impl.assignLegacyBlockScale(row, column, source.ownScale(r, c));
  impl.assignLegacyBlockRotation(row, column, source.effectiveRotation(r, c));
}

// The table's borders by grid line kind and row kind, each looked up once while the cells take
// the content's: the table-level values they come from do not change meanwhile.
class TableBorders {
 public:
  explicit TableBorders(const QvDbTableImpl& impl) : impl_(impl) {}

  QvDbTableImpl::EdgeBorder of(std::uint32_t gridKind, std::int32_t rowKind) {
    const int grid = qvGridKindIndex(gridKind);
    const int row = rowKindIndex(rowKind);
    if (grid < 0 || row < 0) return impl_.legacyRowKindGridBorder(gridKind, rowKind);
    std::optional<QvDbTableImpl::EdgeBorder>& kept = kept_[std::size_t(grid)][std::size_t(row)];
    if (!kept) kept = impl_.legacyRowKindGridBorder(gridKind, rowKind);
    return *kept;
  }

 private:
  // 0 title, 1 header, 2 data; -1 another kind.
  static int rowKindIndex(std::int32_t kind) {
    switch (kind) {
      case kQvTableTitleRow: return 0;
      case kQvTableHeaderRow: return 1;
      case kQvTableDataRow: return 2;
      default: return -1;
    }
  }

  const QvDbTableImpl& impl_;
  std::optional<QvDbTableImpl::EdgeBorder> kept_[6][3];
};

// The content's borders of the cell's edges. A cell holds the borders of its top and left edges,
// and of its right or bottom edge only on the grid's border: a border between two cells is the
// lower or right cell's, as drawings keep it. An edge holding a colour or lineweight of its own
// holds its visibility too.
void takeBorders(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableContent& source,
                 TableBorders& table) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  const QvDbTableCell& cell = *impl.cellAt(row, column);
  for (std::uint32_t edge : kQvTableEdges) {
    if ((edge == kQvTableEdgeBottom && row + 1 < impl.numRows) ||
        (edge == kQvTableEdgeRight && column + 1 < impl.numColumns))
      continue;
    const std::uint32_t mask = qvGridLineKindOfEdge(edge);
    const std::int16_t visibility = std::int16_t(source.effectiveGridVisibility(r, c, mask));
    const QvDbTableImpl::EdgeBorder own{source.effectiveGridColor(r, c, mask),
                                        std::int16_t(source.effectiveGridLineWeight(r, c, mask)), visibility};
    std::int32_t rowKind = 0;
    const std::uint32_t gridKind = impl.gridLineKindOfEdge(row, column, edge, rowKind);
    impl.assignLegacyCellEdgeBorder(row, column, edge, own, table.of(gridKind, rowKind));
    if (cell.hasProperty(qvLegacyEdgePropertyKey(edge, 0)) || cell.hasProperty(qvLegacyEdgePropertyKey(edge, 1))) {
      QvTableVariant visible;
      visible.setBool(visibility != 1);
      impl.setCellEdgeProperty(row, column, edge, 2, visible);
    }
  }
}

// A cell covered by a merge holds nothing of the range's top-left cell: its text height is its
// row's, its alignment, colours and background the table's; its borders are its own.
void takeCoveredCell(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableContent& source,
                     TableBorders& table) {
  impl.keepLegacyCellTextHeight(row, column, source.effectiveTextHeight(std::int32_t(row), -1));
  takeBorders(impl, row, column, source, table);
}

void takeCell(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, const QvDbTableContent& source,
              TableBorders& table) {
  const std::int32_t r = std::int32_t(row);
  const std::int32_t c = std::int32_t(column);
  if (source.isInMergeRange(r, c)) {
    const QvTableCellRange range = source.mergeRangeOf(r, c);
    if (range.topRow != r || range.leftColumn != c) {
      takeCoveredCell(impl, row, column, source, table);
      return;
    }
  }
  const std::int32_t kind = source.kindOfContent(r, c);
  if (kind == kQvContentValue || kind == kQvContentField)
    takeTextCell(impl, row, column, kind, source);
  else if (kind == kQvContentBlock)
    takeBlockCell(impl, row, column, source);
  impl.assignLegacyCellAlignment(row, column, std::int16_t(source.effectiveAlignment(r, c)));
  impl.assignLegacyCellContentColor(row, column, source.effectiveContentColor(r, c));
  const QvCmColor background = source.effectiveBackgroundColor(r, c);
  const bool none = background.colorMethod() == kQvColorNone;
  impl.assignLegacyCellBackgroundNone(row, column, none);
  if (!none) impl.assignLegacyCellBackgroundColor(row, column, background);
  takeBorders(impl, row, column, source, table);
  if (!source.isInMergeRange(r, c)) return;
  const QvTableCellRange range = source.mergeRangeOf(r, c);
  if (range.topRow == r && range.leftColumn == c)
    impl.legacyMergeCells(row, std::uint32_t(range.bottomRow), column, std::uint32_t(range.rightColumn));
}

// Drawings keep a border between two cells once, on the lower or the right cell, and mark no
// edge virtual: a border the conversion left on the upper or left cell (the outer border of a
// merged range) goes to the other cell, which keeps its own where it holds one; then every
// cell's edge flags name the edges it holds borders of.
void settleSharedEdges(QvDbTableImpl& impl) {
  for (std::uint32_t row = 0; row < impl.numRows; ++row) {
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      QvDbTableCell& cell = *impl.cellAt(row, column);
      for (std::uint32_t edge : {kQvTableEdgeTop, kQvTableEdgeLeft}) {
        QvDbTableCell* neighbour = (cell.virtualEdgeFlags & edge) != 0 ? impl.neighbourCell(row, column, edge) : nullptr;
        if (neighbour == nullptr) continue;
        for (int kind = 0; kind < 3; ++kind) {
          const std::int32_t facing = qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind);
          const std::int32_t own = qvLegacyEdgePropertyKey(edge, kind);
          QvTableVariant held;
          if (!neighbour->getProperty(facing, held)) continue;
          if (!cell.hasProperty(own)) cell.setProperty(own, held);
          neighbour->removeProperty(facing);
        }
      }
    }
  }
  for (std::uint32_t row = 0; row < impl.numRows; ++row) {
    for (std::uint32_t column = 0; column < impl.numColumns; ++column) {
      QvDbTableCell& cell = *impl.cellAt(row, column);
      cell.virtualEdgeFlags = 0;
      cell.edgeFlags = 0;
      for (std::uint32_t edge : kQvTableEdges)
        for (int kind = 0; kind < 3; ++kind)
          if (cell.hasProperty(qvLegacyEdgePropertyKey(edge, kind))) cell.edgeFlags |= edge;
    }
  }
}

}  // namespace

void QvDbTableImpl::copyCellsFromContent(const QvDbTableContent& source) {
  const std::int32_t rows = source.rowTotal();
  const std::int32_t columns = source.columnTotal();
  if (rows <= 0 || columns <= 0) return;
  numRows = std::uint32_t(rows);
  numColumns = std::uint32_t(columns);
  resizeCellGrid();
  tableStyleId = source.tableStyleId();
  // Every cell's edges below ask for the style, the table's and the content's: each is opened
  // once.
  const QvTableStyleHold hold(styleSlot);
  const QvTableStyleHold sourceHold(source.tableDataImpl()->styleSlot);
  assignLegacyFlowDirection(source.flowsUpwards() ? 1 : 0);
  // The first row's cell style tells which of the title and header rows show.
  const QvString first = source.cellStyleNameAt(0, -1);
  const bool titleHidden = first != QvString(kTitleStyle);
  const bool headerHidden = titleHidden ? first != QvString(kHeaderStyle)
                                        : rows > 1 && source.cellStyleNameAt(1, -1) != QvString(kHeaderStyle);
  assignLegacyTitleHidden(titleHidden);
  assignLegacyHeaderHidden(headerHidden);
  assignLegacyVerticalMargin(source.effectiveMargin(-1, -1, kVerticalMarginAsked));
  assignLegacyHorizontalMargin(source.effectiveMargin(-1, -1, kHorizontalMarginAsked));
  regenFlags = kRegenFromContent | (titleHidden ? kRegenTitleHidden : 0) | (source.flowsUpwards() ? 0 : kRegenFlowsDown);
  for (std::int32_t row = 0; row < rows; ++row) rowHeights.setAt(std::uint32_t(row), source.rowHeight(row));
  for (std::int32_t column = 0; column < columns; ++column)
    columnWidths.setAt(std::uint32_t(column), source.columnWidth(column));
  // Each row kind's text height is the first row of the kind's.
  for (std::int32_t kind : {kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow}) {
    for (std::uint32_t row = 0; row < numRows; ++row) {
      if (legacyRowKind(row) != kind) continue;
      assignLegacyRowKindTextHeight(kind, source.effectiveTextHeight(std::int32_t(row), -1));
      break;
    }
  }
  TableBorders table(*this);
  for (std::uint32_t row = 0; row < numRows; ++row)
    for (std::uint32_t column = 0; column < numColumns; ++column) takeCell(*this, row, column, source, table);
  settleSharedEdges(*this);
  rebuildTableOverrideFlags();
}

std::vector<QvDbTableImpl::ContentCompletion> QvDbTableImpl::contentCompletions(const QvDbTableContent& copy) const {
  const QvString key(kQvCellChecksumKey);
  std::vector<ContentCompletion> completions;
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column) {
      const QvDbTableCell& cell = *cellAt(row, column);
      const std::int32_t r = std::int32_t(row);
      const std::int32_t c = std::int32_t(column);
      if (cell.merged || cell.type != kQvTableTextCell || !cell.objectId.isNull() || !cell.value ||
          (cell.value->flags() & kQvValueNotSet) != 0 || !cell.value->hasDataType() ||
          copy.contentTotal(r, c) == 0 || copy.kindOfContent(r, c) != kQvContentValue)
        continue;
      const QvValuePtr kept = copy.customEntryValue(r, c, key);
      if (!kept || kept->dataType() != kQvValueReal || (kept->flags() & kQvValueNotSet) != 0) continue;
      ContentCompletion& completion = completions.emplace_back();
      completion.row = r;
      completion.column = c;
      completion.text = cell.text();
      completion.checksum = qvTextChecksum(completion.text);
      if (!(std::fabs(completion.checksum - kept->realValue()) <= kQvTextChecksumTolerance)) {
        completion.kind = ContentCompletion::kEditedText;
        continue;
      }
      const QvValuePtr held = copy.valueOfContent(r, c);
      if (!held || held->dataType() == cell.value->dataType()) {
        completion.kind = ContentCompletion::kRecordValue;
        completion.value = copiedValue(cell.value);
      } else {
        completion.kind = ContentCompletion::kShownPayload;
      }
    }
  }
  return completions;
}

void QvDbTableImpl::applyContentCompletions(QvDbTableContent& copy, const std::vector<ContentCompletion>& completions) {
  const QvString key(kQvCellChecksumKey);
  for (const ContentCompletion& completion : completions) {
    const std::int32_t r = completion.row;
    const std::int32_t c = completion.column;
    switch (completion.kind) {
      case ContentCompletion::kRecordValue:
        copy.assignValue(r, c, completion.value);
        break;
      case ContentCompletion::kShownPayload: {
        // The record's value is its text alone (its file kept no value): the copy's payload
        // stays, shown as the record shows it.
        QvValuePtr shown = copiedValue(copy.valueOfContent(r, c));
        shown->valueImpl().displayText = completion.text;
        copy.assignValue(r, c, shown);
        break;
      }
      case ContentCompletion::kEditedText: {
        copy.assignText(r, c, completion.text);
        QvValuePtr check = qvNewValue();
        check->setDouble(completion.checksum);
        copy.assignCustomEntry(r, c, key, check);
        break;
      }
    }
  }
}

void QvDbTableImpl::completeContentCopy(QvDbTableContent& copy) const {
  applyContentCompletions(copy, contentCompletions(copy));
}

void QvDbTableImpl::assignLegacyCellBlock(std::uint32_t row, std::uint32_t column, QvDbObjectId blockId,
                                          bool autoFit) {
  QvDbTableCell* cell = cellAt(row, column);
  if (cell == nullptr || cell->type != kQvTableBlockCell || blockId.isNull()) qvRaise(eQvInvalidInput);
  const QvSmartPtr<QvDbBlockTableRecord> block =
      QvSmartPtr<QvDbBlockTableRecord>::cast(blockId.openObject(kQvDbForRead).get());
  if (block.get() == nullptr) qvRaise(eQvInvalidInput);
  if (cell->merged) return;
  cell->objectId = blockId;
  cell->autofit = autoFit;
  cell->attributes = QvArray<QvDbTableCellAttribute>();
  // The block's entities are walked whatever its flags say: a block made in the kit does not set
  // the flag of attribute definitions.
  std::int16_t index = 0;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbAttributeDefinition> definition =
        QvSmartPtr<QvDbAttributeDefinition>::cast(it->objectId().openObject(kQvDbForRead).get());
    if (definition.get() == nullptr || definition->constantFlag()) continue;
    cell->attributes.append({definition->objectId(), ++index, QvString()});
  }
}

bool qvOpensAsBlock(QvDbObjectId id) {
  return !id.isNull() && QvSmartPtr<QvDbBlockTableRecord>::cast(id.openObject(kQvDbForRead).get()).get() != nullptr;
}
