/*
 * Measures a block by drawing its entities one after another into an extents calculator, and fits
 * a viewport to the box that results. Model space is measured as an ordinary block, through the id
 * the database keeps for it. The viewport zoom and the extension on the viewport record class both
 * take this path, so they see the same box.
 */
#include "kit/db/blocks/drawing_extents.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

bool qvMeasureModelSpace(QvDbDatabase& database, QvGeExtents3d& box) {
  return qvMeasureBlock(database, database.databaseImpl()->modelSpaceIdCache, box);
}

bool qvMeasureBlock(QvDbDatabase& database, QvDbObjectId blockId, QvGeExtents3d& box) {
  const QvDbObjectPtr opened = blockId.openObject(kQvDbForRead);
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (block.isNull()) return false;
  // Declared before the calculator, which is given its address, so the context is destroyed after
  // it.
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvGiExtCalc calculator;
  calculator.setContext(&context);
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvDbObjectPtr entity = it->objectId().openObject(kQvDbForRead);
    if (entity.isNull()) continue;
    // Caught entity by entity, so one that fails does not end the measure of those after it.
    try {
      calculator.drawDrawable(entity.get());
    } catch (const QvError&) {
    }
  }
  return calculator.extents(box);
}

void qvZoomViewportToDrawing(QvDbViewport& viewport) {
  QvGeExtents3d box;
  QvDbDatabase* database = viewport.database();
  if (database == nullptr || !qvMeasureModelSpace(*database, box)) return;
  QvDbViewportImpl& impl = *viewport.viewportImpl();
  QvDbViewFrame frame{impl.viewTarget, impl.viewDirection, impl.twistAngle,
                      impl.viewCenter, impl.viewHeight, impl.viewHeight,
                      viewport.hasFlag(kQvViewportPerspective), impl.lensLength};
  // The view's width follows from the viewport's shape: a view height of 10 in a viewport 200 wide
  // and 100 high gives 20. Without a positive size the frame stays square.
  if (impl.height > 0.0 && impl.width > 0.0) frame.width = impl.viewHeight * impl.width / impl.height;
  frame.zoomTo(box);
  // The width is not written back, since it follows from the height and the viewport's shape.
  viewport.setViewCenter(frame.centre);
  viewport.setViewHeight(frame.height);
}

namespace {

class DrawingExtents : public QvDbDrawingExtentsPE {
 public:
  bool modelSpaceExtents(QvDbDatabase& database, QvGeExtents3d& box) const override {
    return qvMeasureModelSpace(database, box);
  }
};

QvStaticRxObject<DrawingExtents>& drawingExtents() { return qvStaticRxObject<DrawingExtents>(); }

}  // namespace

void qvAttachDrawingExtents() {
  QvDbViewportTableRecord::staticClass()->attachProtocolExtension(QvDbDrawingExtentsPE::staticClass(),
                                                                  &drawingExtents());
}

void qvDetachDrawingExtents() {
  QvDbViewportTableRecord::staticClass()->detachProtocolExtension(QvDbDrawingExtentsPE::staticClass());
}
