// The table's anonymous block ("*T"): what every reader that does not know tables draws. One
// line per grid segment, a solid per filled background, an MText per text cell and a block
// reference per block cell, made from the cell records.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/symtab/layer_by_name.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kDirectionTolerance = 1e-10;
constexpr double kScaleTolerance = 1e-10;
constexpr std::int32_t kRegenFromRecords = 6;
constexpr std::int32_t kRegenTitleHidden = 0x20;
constexpr std::int32_t kRegenFlowsDown = 0x10;
constexpr std::uint16_t kHiddenLineColor = 8;
const char16_t kHiddenLineLayer[] = u"Defpoints";

// The frame the block is drawn in: u along the columns, v along the rows.
struct Frame {
  QvGeVector3d u{1.0, 0.0, 0.0};
  QvGeVector3d v{0.0, -1.0, 0.0};
  bool flowsUp = false;
  double angle = 0.0;
};

// The table's direction is kept in the drawing: it is carried into the table's plane first.
Frame frameOf(const QvDbTable& table, const QvDbTableImpl& impl) {
  Frame frame;
  QvGeVector3d u = qvTransformTimesVector3d(QvGeTransform3d::worldToPlane(table.normal()), impl.horizontalDirection);
  u.z = 0.0;
  if (u.length() > kDirectionTolerance) frame.u = u / u.length();
  frame.flowsUp = impl.legacyFlowDirection() == 1;
  const QvGeVector3d z(0.0, 0.0, 1.0);
  frame.v = frame.flowsUp ? z.cross(frame.u) : frame.u.cross(z);
  frame.angle = std::atan2(frame.u.y, frame.u.x);
  if (frame.angle < 0.0) frame.angle += 2.0 * 3.141592653589793;
  return frame;
}

// The entities of the block in the order they are made: per cell its background and its content,
// the top, left and right grid lines kept for after the contents, the bottom lines last.
class BlockBuilder {
 public:
  BlockBuilder(const QvDbTable& table, const QvDbTableImpl& impl, const QvDbTableLayoutGrid& grid,
               QvDbObjectId hiddenLayer)
      : table_(table), impl_(impl), grid_(grid), frame_(frameOf(table, impl)), hiddenLayer_(hiddenLayer) {}

  void build();
  std::vector<QvDbEntityPtr>& entities() { return entities_; }

 private:
  double width(std::uint32_t column) const { return impl_.columnWidthAt(column); }
  double height(std::uint32_t row) const { return impl_.rowHeightAt(row); }
  void addLine(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const QvGePoint3d& start,
               const QvGeVector3d& along, std::vector<QvDbEntityPtr>& into);
  void addBackground(std::uint32_t row, std::uint32_t column, const QvGePoint3d& corner, double w, double h);
  void addContent(std::uint32_t row, std::uint32_t column, const QvGePoint3d& corner);

  const QvDbTable& table_;
  const QvDbTableImpl& impl_;
  const QvDbTableLayoutGrid& grid_;
  Frame frame_;
  QvDbObjectId hiddenLayer_;
  std::vector<QvDbEntityPtr> entities_;
  std::vector<QvDbEntityPtr> lines_;
};

// A grid line with the traits of the cell's edge; an invisible one goes to "Defpoints" in
// colour 8 with lineweight 0.
void BlockBuilder::addLine(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const QvGePoint3d& start,
                           const QvGeVector3d& along, std::vector<QvDbEntityPtr>& into) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->copyPropertiesFrom(&table_);
  line->assignStartPoint(start);
  line->assignEndPoint(start + along);
  line->assignLineWeight(impl_.legacyCellEdgeLineWeight(row, column, edge));
  line->assignColor(impl_.legacyCellEdgeColor(row, column, edge));
  if (impl_.legacyCellEdgeVisibility(row, column, edge) != 0) {
    if (!hiddenLayer_.isNull()) line->assignLayerId(hiddenLayer_);
    line->assignColorIndex(kHiddenLineColor);
    line->assignLineWeight(0);
  }
  into.push_back(QvDbEntityPtr(line.get()));
}

// The background covers the whole merged area.
void BlockBuilder::addBackground(std::uint32_t row, std::uint32_t column, const QvGePoint3d& corner, double w,
                                 double h) {
  if (impl_.legacyCellBackgroundIsNone(row, column)) return;
  QvDbSolidPtr solid = QvDbSolid::newInstance();
  solid->copyPropertiesFrom(&table_);
  solid->assignColor(impl_.legacyCellBackgroundColor(row, column));
  solid->assignPointAt(0, corner);
  solid->assignPointAt(1, corner + frame_.u * w);
  solid->assignPointAt(2, corner + frame_.v * h);
  solid->assignPointAt(3, corner + frame_.u * w + frame_.v * h);
  entities_.push_back(QvDbEntityPtr(solid.get()));
}

// The laid-out content at its offset turned with the table: a text gets its location and its
// direction turned, a block reference is moved, scaled and turned.
void BlockBuilder::addContent(std::uint32_t row, std::uint32_t column, const QvGePoint3d& corner) {
  if (row >= grid_.size() || column >= grid_[row].size()) qvRaise(eQvInvalidIndex);
  const QvDbTableCellLayout& layout = grid_[row][column];
  if (!layout.hasContent || layout.entity.get() == nullptr) return;
  QvDbEntity& entity = *layout.entity;
  entity.copyPropertiesFrom(&table_);
  entity.assignColor(impl_.legacyCellContentColor(row, column));
  QvGeVector3d offset = layout.offset - QvGePoint3d();
  const QvGeVector3d z(0.0, 0.0, 1.0);
  offset.rotateAboutAxis(frame_.angle, z);
  const QvGePoint3d at = corner + offset;
  if (auto* mtext = dynamic_cast<QvDbMText*>(&entity)) {
    mtext->assignInsertionPoint(at);
    QvGeVector3d direction = mtext->xDirection();
    mtext->assignXDirection(direction.rotateAboutAxis(frame_.angle, z));
  } else {
    QvGeTransform3d move, scale, turn;
    move.makeTranslation(at - QvGePoint3d());
    scale.makeScaling(layout.scale, layout.scale, layout.scale);
    turn.makeRotation(frame_.angle, z);
    entity.applyTransform(move * scale * turn);
  }
  entities_.push_back(layout.entity);
}

void BlockBuilder::build() {
  const std::uint32_t rows = impl_.numRows;
  const std::uint32_t columns = impl_.numColumns;
  QvGePoint3d rowOrigin;
  for (std::uint32_t row = 0; row < rows; ++row) {
    QvGePoint3d corner = rowOrigin;
    for (std::uint32_t column = 0; column < columns; ++column) {
      if (!impl_.isCoveredByMerge(row, column)) {
        const std::uint32_t lastColumn = std::min(columns, column + impl_.mergedColumnSpan(row, column));
        const std::uint32_t lastRow = std::min(rows, row + impl_.mergedRowSpan(row, column));
        double w = 0.0, h = 0.0;
        for (std::uint32_t k = column; k < lastColumn; ++k) {
          addLine(row, column, kQvTableEdgeTop, corner + frame_.u * w, frame_.u * width(k), lines_);
          w += width(k);
        }
        for (std::uint32_t k = row; k < lastRow; ++k) {
          addLine(row, column, kQvTableEdgeLeft, corner + frame_.v * h, frame_.v * height(k), lines_);
          h += height(k);
        }
        addBackground(row, column, corner, w, h);
        addContent(row, column, corner);
      }
      corner = corner + frame_.u * width(column);
    }
    addLine(row, columns - 1, kQvTableEdgeRight, corner, frame_.v * height(row), lines_);
    rowOrigin = rowOrigin + frame_.v * height(row);
  }
  entities_.insert(entities_.end(), lines_.begin(), lines_.end());
  QvGePoint3d corner = rowOrigin;
  for (std::uint32_t column = 0; column < columns; ++column) {
    addLine(rows - 1, column, kQvTableEdgeBottom, corner, frame_.u * width(column), entities_);
    corner = corner + frame_.u * width(column);
  }
}

// The block the table references, open for write; a new "*T" block when it references none.
// The table's own block: an anonymous block that is no layout. A table naming a space or a
// named block (a damaged drawing) gets a block of its own instead: a rebuild never replaces
// what such a block holds.
QvSmartPtr<QvDbBlockTableRecord> tableBlock(QvDbTable& table, QvDbDatabase& database) {
  if (!table.blockTableRecord().isNull()) {
    QvSmartPtr<QvDbBlockTableRecord> block =
        QvSmartPtr<QvDbBlockTableRecord>::cast(table.blockTableRecord().openObject(kQvDbForRead).get());
    if (block && block->blockImpl()->isAnonymous() && !block->isLayout()) {
      block->upgradeToWrite();
      return block;
    }
  }
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(QvString(u"*T"));
  QvSmartPtr<QvDbBlockTable> blocks(database.blockTableId().safeOpenObject(kQvDbForWrite));
  table.setBlockTableRecord(blocks->addRecord(block.get()));
  return block;
}

}  // namespace

namespace {

// The rebuild's walk over the block's entities: each new entity takes over the identity of the
// next old one, so handles stay as they were; those not reached are erased at the end.
class EntityReuse {
 public:
  explicit EntityReuse(QvDbBlockTableRecord& block) : block_(block) {
    for (QvDbObjectIteratorPtr it = block.newEntityIterator(); !it->done(); it->step()) old_.push_back(it->objectId());
  }

  QvDbObjectId place(QvDbEntity& entity) {
    if (next_ == old_.size()) return block_.appendEntity(&entity);
    QvDbObjectPtr previous = old_[next_++].safeOpenObject(kQvDbForWrite);
    previous->transferIdentityTo(&entity, false, false);
    return entity.objectId();
  }

  // The entities not reached are erased; every entity is carried by transform unless it leaves
  // sizes as they are.
  void finish(const QvGeTransform3d& transform) {
    for (; next_ < old_.size(); ++next_) old_[next_].safeOpenObject(kQvDbForWrite)->erase();
    if (std::fabs(transform.largestAxisScale() - 1.0) <= kScaleTolerance) return;
    for (QvDbObjectIteratorPtr it = block_.newEntityIterator(); !it->done(); it->step())
      if (const QvDbEntityPtr entity = QvDbEntityPtr::cast(it->objectId().safeOpenObject(kQvDbForWrite).get()))
        entity->transformWithOverrules(transform);
  }

 private:
  QvDbBlockTableRecord& block_;
  std::vector<QvDbObjectId> old_;
  std::size_t next_ = 0;
};

// The table's scale factors undone: a table inserted at another scale draws its cells at their
// own widths and heights. Factors that cannot be undone (zero, not finite) leave sizes alone.
QvGeTransform3d unscaling(const QvDbTable& table) {
  const std::array<double, 3> factors = table.scaleFactors();
  QvGeTransform3d made;
  for (double factor : factors)
    if (!std::isfinite(factor) || std::fabs(factor) <= kScaleTolerance) return made;
  made.makeScaling(1.0 / factors[0], 1.0 / factors[1], 1.0 / factors[2]);
  return made;
}

}  // namespace

QvResultCode QvDbTable::recomputeTableBlock(bool force) {
  if (!force && !isModifiedFlag3()) return eQvOk;
  QvDbTableImpl& impl = *tableImpl();
  QvDbDatabase* base = database();
  if (impl.numRows == 0 || impl.numColumns == 0 || base == nullptr) return eQvInvalidInput;
  try {
    impl.openTableStyle();
  } catch (const QvError&) {
    return eQvInvalidInput;
  }
  // A grid short of cells, or sizes that are no numbers, make no block.
  if (impl.cells.length() < impl.numRows) return eQvInvalidInput;
  for (std::uint32_t i = 0; i < impl.numRows; ++i)
    if (impl.cells[i].length() < impl.numColumns) return eQvInvalidInput;
  for (std::uint32_t i = 0; i < impl.numRows; ++i)
    if (!std::isfinite(impl.rowHeightAt(i))) return eQvInvalidInput;
  for (std::uint32_t i = 0; i < impl.numColumns; ++i)
    if (!std::isfinite(impl.columnWidthAt(i))) return eQvInvalidInput;
  requireWriteAccess();
  impl.regenFlags = kRegenFromRecords | (impl.legacyTitleHidden() ? kRegenTitleHidden : 0) |
                    (impl.legacyFlowDirection() == 0 ? kRegenFlowsDown : 0);
  QvSmartPtr<QvDbBlockTableRecord> block = tableBlock(*this, *base);
  EntityReuse reuse(*block);
  QvDbTableLayoutGrid grid;
  impl.layoutCellContents(*this, grid);
  if (impl.fitRowsAndColumnsToContent(grid)) impl.layoutCellContents(*this, grid);
  BlockBuilder builder(*this, impl, grid, qvLayerIdMadeWhenMissing(*base, QvString(kHiddenLineLayer)));
  builder.build();
  for (QvDbEntityPtr& entity : builder.entities()) reuse.place(*entity);
  reuse.finish(unscaling(*this));
  return eQvOk;
}

void QvDbTable::onClose() {
  // A table changed in this open shows the change: its block is made again. Not while a file is
  // read (a table keeps the block its file gave), nor in a save, nor by undo (the replay taking a
  // save's changes back gives the table its block as it was); a table that makes no block keeps
  // the one it has.
  QvDbDatabase* owner = database();
  if (isWriteEnabled() && isModifiedFlag3() && !isUndoing() && !isErasedState() && owner != nullptr &&
      !owner->isReadingFile() && !owner->isBeingSaved() && owner->impl()->nestingCount() == 0 &&
      (owner->databaseImpl()->undoFlags & (kQvUndoReplaying | kQvUndoAborting)) == 0) {
    try {
      recomputeTableBlock(false);
    } catch (const QvError& error) {
      if (owner->appServices() != nullptr) owner->appServices()->warnText(error.description());
    }
  }
  QvDbBlockReference::onClose();
}
