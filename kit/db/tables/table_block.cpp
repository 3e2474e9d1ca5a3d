// The table's anonymous block ("*T"): what every reader that does not know tables draws. One
// line per grid segment, a solid per filled background, an MText per text cell and a block
// reference per block cell, made from the cell records.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr double kDirectionTolerance = 1e-10;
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

Frame frameOf(const QvDbTableImpl& impl) {
  Frame frame;
  QvGeVector3d u(impl.horizontalDirection.x, impl.horizontalDirection.y, 0.0);
  if (u.length() > kDirectionTolerance) frame.u = u / u.length();
  frame.flowsUp = impl.legacyFlowDirection() == 1;
  const QvGeVector3d z(0.0, 0.0, 1.0);
  frame.v = frame.flowsUp ? z.cross(frame.u) : frame.u.cross(z);
  frame.angle = std::atan2(frame.u.y, frame.u.x);
  return frame;
}

// The entities made, in block order, placed into the block once all are made.
class BlockBuilder {
 public:
  BlockBuilder(const QvDbTable& table, const QvDbTableImpl& impl) : table_(table), impl_(impl), frame_(frameOf(impl)) {}

  void build();
  std::vector<QvDbEntityPtr>& entities() { return entities_; }

 private:
  double width(std::uint32_t column) const { return column < impl_.columnWidths.length() ? impl_.columnWidths[column] : 0.0; }
  double height(std::uint32_t row) const { return row < impl_.rowHeights.length() ? impl_.rowHeights[row] : 0.0; }
  QvGePoint3d origin(std::uint32_t row, std::uint32_t column) const;
  void addLine(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const QvGePoint3d& start,
               const QvGeVector3d& along, std::vector<QvDbEntityPtr>& into);
  void addBackground(std::uint32_t row, std::uint32_t column, double w, double h);
  void addText(std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell, double w, double h);
  void addBlock(std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell, double w, double h);

  const QvDbTable& table_;
  const QvDbTableImpl& impl_;
  Frame frame_;
  std::vector<QvDbEntityPtr> entities_;
  std::vector<QvDbEntityPtr> lines_;
};

QvGePoint3d BlockBuilder::origin(std::uint32_t row, std::uint32_t column) const {
  double x = 0.0, y = 0.0;
  for (std::uint32_t c = 0; c < column; ++c) x += width(c);
  for (std::uint32_t r = 0; r < row; ++r) y += height(r);
  return QvGePoint3d() + frame_.u * x + frame_.v * y;
}

// A grid line with the traits of the cell's edge; an invisible one goes to "Defpoints" in
// colour 8 with lineweight 0.
void BlockBuilder::addLine(std::uint32_t row, std::uint32_t column, std::uint32_t edge, const QvGePoint3d& start,
                           const QvGeVector3d& along, std::vector<QvDbEntityPtr>& into) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->copyPropertiesFrom(&table_);
  line->assignStartPoint(start);
  line->assignEndPoint(start + along);
  if (impl_.legacyCellEdgeVisibility(row, column, edge) != 0) {
    line->assignLayerByName(QvString(kHiddenLineLayer), true, true);
    line->assignColorIndex(kHiddenLineColor);
    line->assignLineWeight(0);
  } else {
    line->assignColor(impl_.legacyCellEdgeColor(row, column, edge));
    line->assignLineWeight(impl_.legacyCellEdgeLineWeight(row, column, edge));
  }
  into.push_back(QvDbEntityPtr(line.get()));
}

void BlockBuilder::addBackground(std::uint32_t row, std::uint32_t column, double w, double h) {
  if (impl_.legacyCellBackgroundIsNone(row, column)) return;
  const QvGePoint3d corner = origin(row, column);
  QvDbSolidPtr solid = QvDbSolid::newInstance();
  solid->copyPropertiesFrom(&table_);
  solid->assignColor(impl_.legacyCellBackgroundColor(row, column));
  solid->assignPointAt(0, corner);
  solid->assignPointAt(1, corner + frame_.u * w);
  solid->assignPointAt(2, corner + frame_.v * h);
  solid->assignPointAt(3, corner + frame_.u * w + frame_.v * h);
  entities_.push_back(QvDbEntityPtr(solid.get()));
}

// The text's corner by its alignment (1-9: top, middle, bottom rows of left, centre, right),
// inside the margins.
void BlockBuilder::addText(std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell, double w, double h) {
  const QvString text = cell.text();
  if (text.isEmpty()) return;
  const double hm = impl_.legacyHorizontalMargin();
  const double vm = impl_.legacyVerticalMargin();
  const int alignment = std::clamp<int>(impl_.legacyCellAlignment(row, column), 1, 9);
  const int across = (alignment - 1) % 3;
  const int down = (alignment - 1) / 3;
  const double x = across == 0 ? hm : across == 1 ? w / 2.0 : w - hm;
  const double y = down == 0 ? vm : down == 1 ? h / 2.0 : h - vm;
  QvDbMTextPtr mtext = QvDbMText::newInstance();
  mtext->copyPropertiesFrom(&table_);
  mtext->assignColor(impl_.legacyCellContentColor(row, column));
  mtext->assignTextStyleId(impl_.legacyCellTextStyleId(row, column));
  mtext->assignTextHeight(impl_.legacyCellTextHeight(row, column));
  mtext->assignAttachment(alignment);
  mtext->assignReferenceWidth(std::max(w - 2.0 * hm, 0.0));
  mtext->assignContents(text);
  mtext->assignXDirection(frame_.u);
  mtext->assignInsertionPoint(origin(row, column) + frame_.u * x + frame_.v * y);
  entities_.push_back(QvDbEntityPtr(mtext.get()));
}

// The block at its scale (fitted into the margins when auto-fitted), centred in the cell.
void BlockBuilder::addBlock(std::uint32_t row, std::uint32_t column, const QvDbTableCell& cell, double w, double h) {
  if (cell.objectId.isNull() || !cell.objectId.openObject(kQvDbForRead)) return;
  QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
  reference->copyPropertiesFrom(&table_);
  reference->setBlockTableRecord(cell.objectId);
  reference->setRotation(frame_.angle + cell.rotation);
  QvGeExtents3d box;
  double scale = cell.blockScale;
  if (qvTableBlockExtents(cell.objectId, frame_.angle + cell.rotation, box)) {
    const double dx = box.maxPoint().x - box.minPoint().x;
    const double dy = box.maxPoint().y - box.minPoint().y;
    if (cell.autofit && dx > 0.0 && dy > 0.0)
      scale = std::min((w - 2.0 * impl_.legacyHorizontalMargin()) / dx, (h - 2.0 * impl_.legacyVerticalMargin()) / dy);
    const QvGePoint3d middle = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
    const QvGePoint3d centre = origin(row, column) + frame_.u * (w / 2.0) + frame_.v * (h / 2.0);
    reference->setPosition(centre - (middle - QvGePoint3d()) * (std::isfinite(scale) && scale > 0.0 ? scale : 1.0));
  } else {
    reference->setPosition(origin(row, column) + frame_.u * (w / 2.0) + frame_.v * (h / 2.0));
  }
  if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
  reference->setScaleFactors({scale, scale, scale});
  entities_.push_back(QvDbEntityPtr(reference.get()));
}

// Per cell in row order: background, content; the top and left lines of the cell's span are
// kept for after the contents, with each row's right line; the bottom lines come last.
void BlockBuilder::build() {
  const std::uint32_t rows = impl_.numRows;
  const std::uint32_t columns = impl_.numColumns;
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      const QvDbTableCell& cell = *impl_.cellAt(row, column);
      if (cell.merged) continue;
      const std::uint32_t lastColumn = std::min(columns, column + std::max(cell.mergedWidth, 1u));
      const std::uint32_t lastRow = std::min(rows, row + std::max(cell.mergedHeight, 1u));
      const QvGePoint3d corner = origin(row, column);
      double w = 0.0, h = 0.0;
      for (std::uint32_t k = column; k < lastColumn; ++k) {
        addLine(row, column, kQvTableEdgeTop, corner + frame_.u * w, frame_.u * width(k), lines_);
        w += width(k);
      }
      for (std::uint32_t k = row; k < lastRow; ++k) {
        addLine(row, column, kQvTableEdgeLeft, corner + frame_.v * h, frame_.v * height(k), lines_);
        h += height(k);
      }
      addBackground(row, column, w, h);
      if (cell.type == kQvTableBlockCell)
        addBlock(row, column, cell, w, h);
      else
        addText(row, column, cell, w, h);
    }
    addLine(row, columns - 1, kQvTableEdgeRight, origin(row, columns), frame_.v * height(row), lines_);
  }
  entities_.insert(entities_.end(), lines_.begin(), lines_.end());
  for (std::uint32_t column = 0; column < columns; ++column)
    addLine(rows - 1, column, kQvTableEdgeBottom, origin(rows, column), frame_.u * width(column), entities_);
}

// The block the table references, open for write; a new "*T" block when it references none.
QvSmartPtr<QvDbBlockTableRecord> tableBlock(QvDbTable& table, QvDbDatabase& database) {
  if (!table.blockTableRecord().isNull())
    if (QvSmartPtr<QvDbBlockTableRecord> block =
            QvSmartPtr<QvDbBlockTableRecord>::cast(table.blockTableRecord().openObject(kQvDbForWrite).get()))
      return block;
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(QvString(u"*T"));
  QvSmartPtr<QvDbBlockTable> blocks(database.blockTableId().safeOpenObject(kQvDbForWrite));
  table.setBlockTableRecord(blocks->addRecord(block.get()));
  return block;
}

}  // namespace

// Entities take over the identities of the block's entities in order, so a rebuild keeps their
// handles; those left over are erased.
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
  requireWriteAccess();
  impl.regenFlags = kRegenFromRecords | (impl.legacyTitleHidden() ? kRegenTitleHidden : 0) |
                    (impl.legacyFlowDirection() == 0 ? kRegenFlowsDown : 0);
  BlockBuilder builder(*this, impl);
  builder.build();
  QvSmartPtr<QvDbBlockTableRecord> block = tableBlock(*this, *base);
  std::vector<QvDbObjectId> old;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) old.push_back(it->objectId());
  std::size_t reused = 0;
  const std::array<double, 3> factors = scaleFactors();
  QvGeTransform3d unscale;
  const bool scaled = std::fabs(factors[0] - 1.0) > 1e-10 || std::fabs(factors[1] - 1.0) > 1e-10 ||
                      std::fabs(factors[2] - 1.0) > 1e-10;
  if (scaled) unscale.makeScaling(1.0 / factors[0], 1.0 / factors[1], 1.0 / factors[2]);
  for (QvDbEntityPtr& entity : builder.entities()) {
    if (scaled) entity->applyTransform(unscale);
    if (reused < old.size()) {
      QvDbObjectPtr previous = old[reused++].safeOpenObject(kQvDbForWrite);
      previous->transferIdentityTo(entity.get(), false, false);
    } else {
      block->appendEntity(entity.get());
    }
  }
  for (; reused < old.size(); ++reused) old[reused].safeOpenObject(kQvDbForWrite)->erase();
  return eQvOk;
}
