// A dimension draws the anonymous block that holds its lines, arrowheads and text.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/object_context_data.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_recompute.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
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

bool isBlock(const QvDbObjectPtr& object) { return dynamic_cast<QvDbBlockTableRecord*>(object.get()) != nullptr; }

// The block of one annotation scale of dimension: its resident block when it opens, else the
// block the scale holds; null when neither is there.
QvDbObjectPtr scaleBlock(const QvDbDimension& dimension, const QvDbObject& contextData) {
  const QvSmartPtr<QvDbDimensionScaleDataPE> scales = qvDimensionScaleDataPE(&dimension);
  QvDimScaleData scale;
  if (!scales || !scales->read(&contextData, scale)) return {};
  QvDbObjectPtr opened = dimension.objectId().isNull() ? QvDbObjectPtr() : openedBlock(scale.blockId);
  return isBlock(opened) ? opened : scale.heldBlock;
}

}  // namespace

QvDbObjectPtr QvDbDimension::blockToDraw() const {
  QvDbObjectPtr opened = objectId().isNull() ? QvDbObjectPtr() : openedBlock(dimensionImpl()->blockId);
  return isBlock(opened) ? opened : dimensionImpl()->pendingBlock;
}

QvDbObjectPtr QvDbDimension::drawnScaleData(const QvGiCommonDraw& draw) const {
  if (draw.regenerationKind() >= kQvGiRegenExplode || entityImpl()->builtContextDataManager() == nullptr)
    return {};
  QvDbObjectContextDataPtr data;
  try {
    if (!qvIsAnnotative(this)) return {};
    data = entityImpl()->currentContextData(this);
  } catch (const QvError&) {
    return {};  // a damaged annotative record draws the dimension's own block
  }
  return data && !data->isDefaultEntry() ? QvDbObjectPtr(data.get()) : QvDbObjectPtr();
}

QvDbObjectPtr QvDbDimension::blockToDraw(const QvGiCommonDraw& draw) {
  const QvDbObjectPtr data = drawnScaleData(draw);
  QvDbObjectPtr block = data ? scaleBlock(*this, *data) : blockToDraw();
  // A dimension open for write that has no block yet (or whose block is gone) has it built now.
  if (!isBlock(block) && isWriteEnabled()) {
    if (data) {
      const QvSmartPtr<QvDbDimensionRecomputePE> recompute = qvDimensionRecomputePE(this);
      warnOnFailure([&] {
        if (!recompute) qvRaise(eQvNotThatKindOfClass);
        recompute->rebuildDimBlock(this, data.get());
      });
      block = scaleBlock(*this, *data);
    } else {
      recomputeBlock(true);
      block = blockToDraw();
    }
  }
  // A scale that has no block shows the dimension's own.
  return isBlock(block) || !data ? block : blockToDraw();
}

bool QvDbDimension::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  // One open for read without a block draws nothing.
  const QvDbObjectPtr opened = const_cast<QvDbDimension*>(this)->blockToDraw(*draw);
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
  QvGiDrawObjectForExplodeDimension sink;
  return sink.explodeEntity(*this, pieces);
}

QvResultCode QvDbDimension::explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const { return explode(pieces); }
