// How blocks draw: a block record draws its entities as nested drawables; a block reference
// draws its block record through its block transform (inside the clip of its spatial filter)
// and then its attributes; a multiple insert draws the block once per cell of its array.
#include <algorithm>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/minsert_block.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kFilterDictionary[] = u"ACAD_FILTER";
const char16_t kSpatialEntry[] = u"SPATIAL";

QvDbObjectPtr openForRead(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, false) != 0) return QvDbObjectPtr();
  return object;
}

// Pushes the clip of the reference's spatial filter (ACAD_FILTER/SPATIAL of its extension
// dictionary) when there is an enabled one; pops it again when it goes.
class SpatialClip {
 public:
  SpatialClip(const QvDbBlockReference& reference, QvGiWorldDraw* draw) : draw_(draw) {
    const QvSpatialClipReader reader = qvSpatialClipReader();
    if (reader == nullptr) return;
    QvDbObjectPtr extension = openForRead(reference.extensionDictionary());
    auto* dictionary = dynamic_cast<QvDbDictionary*>(extension.get());
    if (dictionary == nullptr) return;
    QvDbObjectPtr filters = openForRead(dictionary->lookupId(QvString(kFilterDictionary)));
    auto* filterDictionary = dynamic_cast<QvDbDictionary*>(filters.get());
    if (filterDictionary == nullptr) return;
    QvDbObjectPtr filter = openForRead(filterDictionary->lookupId(QvString(kSpatialEntry)));
    QvGiClipBoundary boundary;
    if (!filter || !reader(*filter, boundary, false)) return;
    draw_->geometry().pushClipBoundary(boundary);
    pushed_ = true;
  }
  ~SpatialClip() {
    if (pushed_) draw_->geometry().popClipBoundary();
  }
  SpatialClip(const SpatialClip&) = delete;
  SpatialClip& operator=(const SpatialClip&) = delete;

 private:
  QvGiWorldDraw* draw_;
  bool pushed_ = false;
};

// The block's space into the world: the block transform after moving the block's origin to
// the point the reference places.
QvGeTransform3d blockToWorld(const QvDbBlockReferenceImpl& impl, const QvDbBlockTableRecord& block) {
  QvGeTransform3d matrix = impl.blockTransform();
  const QvGePoint3d origin = block.origin();
  matrix.postMultiplyBy(QvGeTransform3d::translation(QvGeVector3d(-origin.x, -origin.y, -origin.z)));
  matrix.zeroTinyEntries();
  return matrix;
}

// Draws every live attribute of reference in list order, the attribute section started first
// when asked.
void drawAttributes(const QvDbBlockReference& reference, QvGiWorldDraw* draw, bool startSection) {
  bool started = !startSection;
  for (QvDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step()) {
    if (draw->isDrawAborted()) return;
    QvDbObjectPtr attribute = it->entity(kQvDbForRead);
    if (!attribute) continue;
    if (!started) {
      draw->geometry().startAttributeSection();
      started = true;
    }
    draw->geometry().drawDrawable(attribute.get());
  }
}

QvSpatialClipReader spatialClipReader = nullptr;

// SORTENTS bit asking for the draw order on a display.
constexpr std::int32_t kSortsForRegeneration = 0x10;

// Whether block's entities draw in their draw order: not for an explode, else as SORTENTS of
// the drawing (the context's, else the block's) asks.
bool usesDrawOrder(const QvDbBlockTableRecord& block, QvGiWorldDraw* draw) {
  if (draw->regenerationKind() == kQvGiRegenExplode) return false;
  QvDbDatabase* database = draw->context() != nullptr ? draw->context()->database() : nullptr;
  return qvSortsEntitiesForDisplay(database != nullptr ? database : block.database());
}

// An external reference draws the model space of its drawing, resolved first when it is
// loaded, has not failed before and a resolver is in place; unresolved, it draws nothing.
void drawExternalDrawing(QvDbBlockTableRecord& block, QvGiWorldDraw* draw) {
  const QvDbBlockTableRecordImpl& impl = *block.blockImpl();
  if ((impl.blockFlags & QvDbBlockTableRecordImpl::kUnloaded) != 0) return;
  const std::uint32_t failed = QvDbBlockTableRecordImpl::kXrefLoadFailed | QvDbBlockTableRecordImpl::kXrefFileNotFound;
  if (impl.xref == nullptr && (impl.blockFlags & failed) == 0 && qvXrefResolver() != nullptr)
    qvXrefResolver()(&block);
  if (impl.xref == nullptr || !impl.xref->database) return;
  QvDbObjectPtr model = impl.xref->database->modelSpaceId().openObject(kQvDbForRead);
  if (model) draw->geometry().drawDrawable(model.get());
}

}  // namespace

bool qvSortsEntitiesForDisplay(QvDbDatabase* database) {
  return database != nullptr && (database->valueSORTENTS() & kSortsForRegeneration) != 0;
}

QvSpatialClipReader& qvSpatialClipReader() { return spatialClipReader; }

std::uint32_t QvDbBlockTableRecord::setDrawTraits(QvGiDrawableTraits*) const { return kQvGiDrawVisibleOnOffLayer; }

bool QvDbBlockTableRecord::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvDbBlockTableRecordImpl& impl = *blockImpl();
  if ((impl.blockFlags & QvDbBlockTableRecordImpl::kDrawing) != 0) return true;
  impl.blockFlags |= QvDbBlockTableRecordImpl::kDrawing;
  struct Guard {
    QvDbBlockTableRecordImpl& impl;
    ~Guard() { impl.blockFlags &= ~QvDbBlockTableRecordImpl::kDrawing; }
  } guard{impl};
  auto* self = const_cast<QvDbBlockTableRecord*>(this);
  if (impl.isXrefOrOverlay()) {
    drawExternalDrawing(*self, draw);
    return true;
  }
  for (QvDbObjectIteratorPtr it = self->newEntityIterator(true, true, usesDrawOrder(*this, draw)); !it->done();
       it->step()) {
    if (draw->isDrawAborted()) break;
    QvDbObjectPtr entity = it->entity(kQvDbForRead);
    if (entity) draw->geometry().drawDrawable(entity.get());
  }
  return true;
}

std::uint32_t QvDbBlockReference::setDrawTraits(QvGiDrawableTraits* traits) const {
  return QvDbEntity::setDrawTraits(traits) | kQvGiDrawPassesByBlock;
}

bool QvDbBlockReference::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvDbObjectPtr opened = openForRead(referenceImpl()->blockRecordId);
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  if (block == nullptr) return true;
  // The clip is pushed inside the block's transform: its boundary lies in the block's space.
  draw->geometry().pushModelTransform(blockToWorld(*referenceImpl(), *block));
  SpatialClip clip(*this, draw);
  draw->geometry().drawDrawable(block);
  draw->geometry().popModelTransform();
  if (draw->regenerationKind() != kQvGiRegenExplode) drawAttributes(*this, draw, true);
  return true;
}

bool QvDbMInsertBlock::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvDbObjectPtr opened = openForRead(referenceImpl()->blockRecordId);
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  if (block == nullptr) return true;
  const QvDbMInsertBlockImpl& impl = *arrayImpl();
  const QvGeTransform3d matrix = blockToWorld(impl, *block);
  draw->geometry().pushModelTransform(matrix);
  SpatialClip clip(*this, draw);
  const QvGeVector3d xAxis(matrix.entry[0][0], matrix.entry[1][0], matrix.entry[2][0]);
  const QvGeVector3d yAxis(matrix.entry[0][1], matrix.entry[1][1], matrix.entry[2][1]);
  const double columnStep = xAxis.length() > 0.0 ? impl.columnSpacing / xAxis.length() : 0.0;
  const double rowStep = yAxis.length() > 0.0 ? impl.rowSpacing / yAxis.length() : 0.0;
  const int rows = std::max<int>(impl.rowCount, 1);
  const int columns = std::max<int>(impl.columnCount, 1);
  // An array the audit reports as too large draws its first cells only: a hostile count must
  // not keep the drawing busy for hours.
  const std::int64_t cells = std::min<std::int64_t>(std::int64_t(rows) * columns, QvDbMInsertBlockImpl::kLargestCopyCount);
  const auto cellOffset = [&](std::int64_t cell) {
    return QvGeVector3d(double(cell % columns) * columnStep, double(cell / columns) * rowStep, 0.0);
  };
  for (std::int64_t cell = 0; cell < cells && !draw->isDrawAborted(); ++cell) {
    draw->geometry().pushModelTransform(QvGeTransform3d::translation(cellOffset(cell)));
    draw->geometry().drawDrawable(block);
    draw->geometry().popModelTransform();
  }
  draw->geometry().popModelTransform();
  if (draw->regenerationKind() == kQvGiRegenExplode) return true;
  for (std::int64_t cell = 0; cell < cells && !draw->isDrawAborted(); ++cell) {
    QvGeVector3d offset = cellOffset(cell);
    offset.applyTransform(matrix);
    draw->geometry().pushModelTransform(QvGeTransform3d::translation(offset));
    drawAttributes(*this, draw, false);
    draw->geometry().popModelTransform();
  }
  return true;
}
