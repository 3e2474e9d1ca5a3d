// A dimension draws the anonymous block that holds its lines, arrowheads and text.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/ge/transform3d.h"

QvGeTransform3d QvDbDimension::blockTransform() const {
  requireReadAccess();
  const QvDbDimensionImpl& impl = *dimensionImpl();
  QvGeTransform3d matrix = QvGeTransform3d::planeToWorld(impl.normal);
  matrix.postMultiplyBy(QvGeTransform3d::translation(impl.blockInsertion3d().asVector()));
  matrix.postMultiplyBy(QvGeTransform3d::scaling(impl.blockScale.sx, impl.blockScale.sy, impl.blockScale.sz));
  matrix.postMultiplyBy(QvGeTransform3d::rotation(impl.blockRotation, QvGeVector3d(0.0, 0.0, 1.0)));
  matrix.zeroTinyEntries();
  return matrix;
}

std::uint32_t QvDbDimension::setDrawTraits(QvGiDrawableTraits* traits) const {
  return QvDbEntity::setDrawTraits(traits) | kQvGiDrawPassesByBlock;
}

namespace {

QvDbObjectPtr openedBlock(const QvDbObjectId& id) {
  return id.isNull() ? QvDbObjectPtr() : id.openObject(kQvDbForRead);
}

}  // namespace

bool QvDbDimension::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvDbObjectPtr opened = openedBlock(dimensionImpl()->blockId);
  // A dimension open for write that has no block yet (or whose block is gone) has it built now;
  // one open for read without a block draws nothing.
  if (!dynamic_cast<QvDbBlockTableRecord*>(opened.get()) && isWriteEnabled() && database() != nullptr) {
    const_cast<QvDbDimension*>(this)->recomputeBlock(true);
    opened = openedBlock(dimensionImpl()->blockId);
  }
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  if (block == nullptr) return true;
  QvGeTransform3d matrix = blockTransform();
  const QvGePoint3d origin = block->origin();
  matrix.postMultiplyBy(QvGeTransform3d::translation(QvGeVector3d(-origin.x, -origin.y, -origin.z)));
  draw->geometry().pushModelTransform(matrix);
  draw->geometry().drawDrawable(block);
  draw->geometry().popModelTransform();
  return true;
}

QvResultCode QvDbDimension::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  QvDbDimensionExplodeSink sink;
  return sink.explodeEntity(*this, pieces);
}

QvResultCode QvDbDimension::explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const { return explode(pieces); }
