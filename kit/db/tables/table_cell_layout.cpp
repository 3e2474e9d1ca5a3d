// Each cell's content laid out before the table's block is made: a text cell as an MText, a
// block cell as a block reference with its attributes; how much room the content needs, at
// which scale it is drawn and where it sits in the cell. Then rows and columns grow until every
// content fits.
#include <algorithm>
#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/fields/field.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_fragments.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kNoExtent = 1e-200;
constexpr double kQuarterTolerance = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;
// An empty text cell still needs a line's room: a third more than the text height across it.
constexpr double kLineRoom = 4.0 / 3.0;
// The MText takes its drawing direction from its text style.
constexpr int kDirectionByStyle = 5;

// 0, 1, 2, 3 for a rotation of 0, 90, 180, 270 degrees; 0 for any other.
int quarterTurns(double rotation) {
  if (std::fabs(rotation) <= kQuarterTolerance) return 0;
  if (std::fabs(rotation - kHalfPi) <= kQuarterTolerance) return 1;
  if (std::fabs(rotation - kPi) <= kQuarterTolerance || std::fabs(rotation + kPi) <= kQuarterTolerance) return 2;
  if (std::fabs(rotation - kThreeHalvesPi) <= kQuarterTolerance) return 3;
  return 0;
}

// The axis-aligned box around box carried by turn: both corners to the carried minimum, then
// grown by each carried edge that has a length.
void carryBox(QvGeExtents3d& box, const QvGeTransform3d& turn) {
  if (!box.isValidExtents()) return;
  const QvGeVector3d d = box.maxPoint() - box.minPoint();
  const QvGePoint3d corner = qvTransformTimesPoint3d(turn, box.minPoint());
  box.set(corner, corner);
  const QvGeVector3d axes[] = {{d.x, 0.0, 0.0}, {0.0, d.y, 0.0}, {0.0, 0.0, d.z}};
  const double lengths[] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(lengths[i]) > kNoExtent) box.addTranslatedBox(qvTransformTimesVector3d(turn, axes[i]));
}

// Where the text sits for its rotation, the MText's horizontal (0 left, 1 centre, 2 right) and
// vertical (1 bottom, 2 middle, 3 top) alignment parts, in a cell of W x H.
QvGePoint3d textOffset(int turns, int h, int v, bool up, double W, double H, double hm, double vm) {
  // The y of the cell's lower (near 0) and upper (near H) inner edge, and its middle, as the
  // rows flow.
  const double low = up ? vm : -(H - vm);
  const double middle = up ? H / 2.0 : -H / 2.0;
  const double high = up ? H - vm : -vm;
  if (h < 0 || h > 2 || v < 1 || v > 3) qvRaise(eQvNotApplicable);
  const double xs[3] = {hm, W / 2.0, W - hm};
  const double ys[3] = {low, middle, high};
  switch (turns) {
    case 0: return {xs[h], ys[v - 1], 0.0};
    case 1: return {xs[3 - v], ys[h], 0.0};
    case 2: return {xs[2 - h], ys[3 - v], 0.0};
    default: return {xs[v - 1], ys[2 - h], 0.0};
  }
}

// A text cell's layout, or another's as a block cell.
void layoutCell(const QvDbTableImpl& impl, const QvDbTable& table, std::uint32_t row, std::uint32_t column,
                double width, double height, QvDbTableCellLayout& out) {
  const QvDbTableCell* cell = impl.cellAt(row, column);
  if (cell == nullptr) {
    out = QvDbTableCellLayout();
    return;
  }
  if (cell->type == kQvTableTextCell)
    impl.layoutTextCell(table, row, column, width, height, out);
  else
    impl.layoutBlockCell(table, row, column, width, height, out);
}

}  // namespace

bool QvDbTableImpl::isCoveredByMerge(std::uint32_t row, std::uint32_t column) const {
  const QvDbTableCell* cell = cellAt(row, column);
  return cell != nullptr && cell->merged;
}

std::uint32_t QvDbTableImpl::mergedColumnSpan(std::uint32_t row, std::uint32_t column) const {
  const QvDbTableCell* cell = cellAt(row, column);
  if (cell == nullptr || cell->merged) return 0;
  return std::max(cell->mergedWidth, 1u);
}

std::uint32_t QvDbTableImpl::mergedRowSpan(std::uint32_t row, std::uint32_t column) const {
  const QvDbTableCell* cell = cellAt(row, column);
  if (cell == nullptr || cell->merged) return 0;
  return std::max(cell->mergedHeight, 1u);
}

void QvDbTableImpl::spannedRoom(std::uint32_t row, std::uint32_t column, double& width, double& height) const {
  width = height = 0.0;
  const std::uint64_t lastColumn = std::min<std::uint64_t>(numColumns, std::uint64_t(column) + mergedColumnSpan(row, column));
  const std::uint64_t lastRow = std::min<std::uint64_t>(numRows, std::uint64_t(row) + mergedRowSpan(row, column));
  for (std::uint64_t c = column; c < lastColumn; ++c) width += columnWidthAt(std::uint32_t(c));
  for (std::uint64_t r = row; r < lastRow; ++r) height += rowHeightAt(std::uint32_t(r));
}

void QvDbTableImpl::layoutCellContents(const QvDbTable& table, QvDbTableLayoutGrid& grid) const {
  grid.resize(numRows);
  for (std::uint32_t row = 0; row < numRows; ++row) {
    grid[row].resize(numColumns);
    for (std::uint32_t column = 0; column < numColumns; ++column) {
      QvDbTableCellLayout& out = grid[row][column];
      out.releaseEntity();
      out = QvDbTableCellLayout();
      if (isCoveredByMerge(row, column)) continue;
      double width = 0.0, height = 0.0;
      spannedRoom(row, column, width, height);
      layoutCell(*this, table, row, column, width, height, out);
    }
  }
}

namespace {

// The text a field cell's MText shows: the field's evaluated text (63 when the cell's object is
// no field). The field stays the table's: attaching it to the scratch MText of the layout would
// take it from the table, and a text outside a database cannot hold one.
QvString fieldCellText(QvDbObjectId fieldId) {
  const QvDbObjectPtr opened = fieldId.safeOpenObject(kQvDbForRead);
  const QvDbField* field = QvDbField::cast(opened.get());
  if (field == nullptr) qvRaiseNotThatKindOfClass(opened->runtimeClass(), QvDbField::staticClass());
  return field->fieldCode(kQvFieldCodeEvaluatedText);
}

}  // namespace

void QvDbTableImpl::layoutTextCell(const QvDbTable& table, std::uint32_t row, std::uint32_t column, double width,
                                   double height, QvDbTableCellLayout& out) const {
  out = QvDbTableCellLayout();
  const QvDbTableCell* cell = cellAt(row, column);
  if (cell == nullptr || cell->merged) return;
  const double hm = legacyHorizontalMargin();
  const double vm = legacyVerticalMargin();
  const double th = legacyCellTextHeight(row, column);
  const int turns = quarterTurns(cell->rotation);
  const bool across = turns == 1 || turns == 3;
  const bool hasField = !cell->objectId.isNull();
  const QvString text = hasField ? fieldCellText(cell->objectId) : cell->text();
  if (!hasField && text.isEmpty()) {
    out.neededWidth = 2.0 * hm + (across ? th * kLineRoom : th);
    out.neededHeight = 2.0 * vm + (across ? th : th * kLineRoom);
    return;
  }
  const int alignment = legacyCellAlignment(row, column);
  if (alignment < 1 || alignment > 9) qvRaise(eQvNotApplicable);
  QvDbDatabase* base = table.database();
  QvDbMTextPtr mtext = QvDbMText::newInstance();
  mtext->applyDatabaseDefaults(base);
  mtext->assignTextStyleId(legacyCellTextStyleId(row, column));
  mtext->assignTextHeight(th);
  mtext->assignColor(legacyCellContentColor(row, column));
  mtext->assignRotationAngle(cell->rotation);
  mtext->assignAttachment(alignment);
  mtext->assignDrawingDirection(kDirectionByStyle);
  mtext->assignReferenceWidth(std::max(across ? height - 2.0 * vm : width - 2.0 * hm, 0.0));
  mtext->assignContents(text);
  // The text's height as laid out; a text that does not lay out counts as one line.
  double actual = th * kLineRoom;
  QvStaticRxObject<QvGiContextForDbDatabase> context(base);
  QvMTextFragments fragments;
  if (mtext->layOutInStyle(context, mtext->textStyleId(), base, fragments) == eQvOk)
    actual = mtext->mtextImpl()->actualHeight;
  out.neededWidth = 2.0 * hm + (across ? actual : th);
  out.neededHeight = 2.0 * vm + (across ? th : actual);
  out.offset = textOffset(turns, mtext->horizontalMode(), mtext->verticalMode(), legacyFlowDirection() == 1, width,
                          height, hm, vm);
  out.hasContent = true;
  out.entity = QvDbEntityPtr(mtext.get());
}

void QvDbTableImpl::layoutBlockCell(const QvDbTable& table, std::uint32_t row, std::uint32_t column, double width,
                                    double height, QvDbTableCellLayout& out) const {
  out = QvDbTableCellLayout();
  const QvDbTableCell* cell = cellAt(row, column);
  if (cell == nullptr || cell->merged || cell->objectId.isNull()) return;
  // A block that does not open leaves the cell without content.
  QvSmartPtr<QvDbBlockTableRecord> block =
      QvSmartPtr<QvDbBlockTableRecord>::cast(cell->objectId.openObject(kQvDbForRead).get());
  if (block.get() == nullptr) return;
  const double hm = legacyHorizontalMargin();
  const double vm = legacyVerticalMargin();
  QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
  reference->applyDatabaseDefaults(table.database());
  reference->setBlockTableRecord(cell->objectId);
  QvGeTransform3d turn;
  turn.makeRotation(cell->rotation, QvGeVector3d(0.0, 0.0, 1.0));
  // The reference's extents: what the block's entities draw (its attribute definitions aside),
  // moved from the block's origin to the reference's position.
  QvGeTransform3d toOrigin;
  toOrigin.makeTranslation(QvGePoint3d() - block->origin());
  QvGeExtents3d box;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvDbEntityPtr entity = QvDbEntityPtr::cast(it->objectId().safeOpenObject(kQvDbForRead).get());
    QvGeExtents3d own;
    if (entity.get() == nullptr || dynamic_cast<const QvDbAttributeDefinition*>(entity.get()) != nullptr) continue;
    if (entity->geometricExtents(own) == eQvOk && own.isValidExtents()) box.addExtents(own);
  }
  box.transformBy(toOrigin);
  carryBox(box, turn);
  reference->applyTransform(turn);
  // Attributes from the block's definitions, with the cell's texts.
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbAttributeDefinition> definition =
        QvSmartPtr<QvDbAttributeDefinition>::cast(it->objectId().safeOpenObject(kQvDbForRead).get());
    if (definition.get() == nullptr) continue;
    QvSmartPtr<QvDbAttribute> attribute = QvDbAttribute::newInstance();
    attribute->assignFromDefinition(*definition, toOrigin);
    for (std::uint32_t i = 0; i < cell->attributes.length(); ++i)
      if (cell->attributes[i].definitionId == definition->objectId())
        attribute->assignTextString(cell->attributes[i].text);
    QvGeExtents3d own;
    if (attribute->geometricExtents(own) == eQvOk && own.isValidExtents()) {
      carryBox(own, turn);
      box.addPoint(own.minPoint());
      box.addPoint(own.maxPoint());
    }
    attribute->applyTransform(turn);
    reference->appendAttribute(attribute.get());
  }
  double scale = cell->blockScale;
  const bool hasBox = box.isValidExtents();
  if (cell->autofit && hasBox) {
    const double across = (width - 2.0 * hm) / (box.maxPoint().x - box.minPoint().x);
    const double up = (height - 2.0 * vm) / (box.maxPoint().y - box.minPoint().y);
    scale = std::min(across, up);
  }
  // A block without extents, or room that no scale fits, keeps its own size.
  if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
  QvGeTransform3d scaling;
  scaling.makeScaling(scale, scale, scale);
  carryBox(box, scaling);
  if (hasBox) {
    const bool up = legacyFlowDirection() == 1;
    const double xmin = box.minPoint().x, xmax = box.maxPoint().x;
    const double ymin = box.minPoint().y, ymax = box.maxPoint().y;
    const double dx = xmax - xmin, dy = ymax - ymin;
    const int alignment = legacyCellAlignment(row, column);
    if (alignment >= 1 && alignment <= 9) {
      const int part = (alignment - 1) % 3;
      const int band = (alignment - 1) / 3;
      out.offset.x = part == 1 ? (width - dx) / 2.0 - xmin : part == 2 ? width - xmax - hm : hm - xmin;
      if (band == 1)
        out.offset.y = up ? (height - dy) / 2.0 - ymin : -ymax - (height - dy) / 2.0;
      else if (band == 2)
        out.offset.y = up ? vm - ymin : -(height + ymin - vm);
      else
        out.offset.y = up ? height - (vm + ymax) : -ymax - vm;
    }
    if (!cell->autofit) {
      out.neededHeight = 2.0 * vm + dy;
      out.neededWidth = 2.0 * hm + dx;
    }
  }
  out.hasContent = true;
  out.scale = scale;
  out.entity = QvDbEntityPtr(reference.get());
}

bool QvDbTableImpl::fitRowsAndColumnsToContent(const QvDbTableLayoutGrid& grid) {
  bool changed = false;
  const auto needed = [&](std::uint32_t row, std::uint32_t column, bool heights) {
    if (row >= grid.size() || column >= grid[row].size()) qvRaise(eQvInvalidIndex);
    return heights ? grid[row][column].neededHeight : grid[row][column].neededWidth;
  };
  for (std::uint32_t row = 0; row < numRows; ++row) {
    for (std::uint32_t column = 0; column < numColumns; ++column) {
      if (isCoveredByMerge(row, column)) continue;
      const std::uint32_t last = std::min(numRows, row + mergedRowSpan(row, column));
      double sum = 0.0;
      for (std::uint32_t k = row; k < last; ++k) sum += rowHeightAt(k);
      const double want = needed(row, column, true);
      if (!(want > sum) || last == row) continue;
      const double more = (want - sum) / double(last - row);
      for (std::uint32_t k = row; k < last; ++k) rowHeights.setAt(k, rowHeightAt(k) + more);
      changed = true;
    }
  }
  for (std::uint32_t column = 0; column < numColumns; ++column) {
    for (std::uint32_t row = 0; row < numRows; ++row) {
      if (isCoveredByMerge(row, column)) continue;
      const std::uint32_t last = std::min(numColumns, column + mergedColumnSpan(row, column));
      double sum = 0.0;
      for (std::uint32_t k = column; k < last; ++k) sum += columnWidthAt(k);
      const double want = needed(row, column, false);
      if (!(want > sum) || last == column) continue;
      const double more = (want - sum) / double(last - column);
      for (std::uint32_t k = column; k < last; ++k) columnWidths.setAt(k, columnWidthAt(k) + more);
      changed = true;
    }
  }
  return changed;
}

double QvDbTableImpl::columnMinimumWidth(const QvDbTable& table, std::uint32_t column) const {
  if (cells.isEmpty()) qvRaise(eQvInvalidIndex);
  if (column >= cells[0].length()) qvRaise(eQvInvalidInput);
  const QvDbTableStyleSmartPtr style = openTableStyle();
  double result = 0.0;
  for (std::uint32_t row = 0; row < numRows; ++row) {
    QvDbTableCellLayout layout;
    layoutCell(*this, table, row, column, 0.0, 0.0, layout);
    result = std::max(result, layout.neededWidth);
    result = std::max(result, 2.0 * legacyHorizontalMargin() + style->rowTextHeight(legacyRowKind(row)));
  }
  return result;
}

double QvDbTableImpl::rowMinimumHeight(const QvDbTable& table, std::uint32_t row) const {
  if (row >= cells.length()) qvRaise(eQvInvalidInput);
  double result = 0.0;
  for (std::uint32_t column = 0; column < numColumns; ++column) {
    double width = 0.0, height = 0.0;
    spannedRoom(row, column, width, height);
    QvDbTableCellLayout layout;
    layoutCell(*this, table, row, column, width, height, layout);
    result = std::max(result, layout.neededHeight);
  }
  const double text = openTableStyle()->rowTextHeight(legacyRowKind(row));
  return std::max(result, 2.0 * legacyVerticalMargin() + text * kLineRoom);
}

std::uint32_t QvDbTable::mergedRowSpan(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return tableImpl()->mergedRowSpan(row, column);
}

std::uint32_t QvDbTable::mergedColumnSpan(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return tableImpl()->mergedColumnSpan(row, column);
}

bool QvDbTable::isCoveredByMerge(std::uint32_t row, std::uint32_t column) const {
  requireReadAccess();
  return tableImpl()->isCoveredByMerge(row, column);
}
