/*
 * Sets up the graphics views that show a drawing's layout on a device and hands them back in a
 * layout helper. TILEMODE picks the path: the model path walks the viewport table, the paper path
 * builds a sheet view and then walks the layout's viewports. Both give the device its drawing
 * context first, take the database from that same context, and finish by making the last active
 * viewport's view the current one. The paper path may also write to the database, because a layout
 * needs an overall viewport before its sheet can be shown.
 */
#include "kit/gs/db/layout_views.h"

#include <cmath>

#include "kit/db/blocks/ave_module.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/context.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

// View heights of this size or less count as zero, whatever their sign.
constexpr double kZero = 1e-10;

// A null context and a context whose database is not a QvDbDatabase both end in eQvInvalidInput,
// so callers can use the reference unchecked.
QvDbDatabase& databaseOf(QvGiContext* context) {
  auto* database = context != nullptr ? dynamic_cast<QvDbDatabase*>(context->database()) : nullptr;
  if (database == nullptr) qvRaise(eQvInvalidInput);
  return *database;
}

// The object a view shows given to it: camera, lens, clipping and render mode.
void viewFrom(QvGsBaseVectorizeView& view, QvRxObject* shown) {
  QvRxObject* viewObject = qvGsViewObject(&view);
  qvAbstractViewOf(viewObject)->setViewFrom(viewObject, shown);
}

// Forward-only iterator that holds smart pointers to its objects. at_ never passes
// objects_.size(), and being equal to it means done.
class ArrayIterator : public QvRxIterator {
 public:
  // Leaves at_ alone, so it belongs on a fresh iterator, where at_ is still 0.
  void assign(const std::vector<QvRxObjectPtr>& objects) { objects_ = objects; }
  bool done() const override { return at_ >= objects_.size(); }
  // Tells whether an object is current after the step: over two objects it gives true, then false,
  // and further calls stay at the end.
  bool next() override {
    if (!done()) ++at_;
    return !done();
  }
  QvRxObjectPtr object() const override {
    if (done()) qvRaise(eQvInvalidIndex);
    return objects_[at_];
  }

 private:
  std::vector<QvRxObjectPtr> objects_;
  std::size_t at_ = 0;
};

}  // namespace

void qvLineweightPixelTable(std::vector<std::uint8_t>& table, double scale) {
  static constexpr int kFactors[24] = {2, 2, 2, 2, 2, 2, 2, 2, 6, 6, 8, 10, 10, 12, 14, 16, 18, 20, 20, 24, 26, 28, 30, 30};
  table.assign(24, 0);
  // Adding 0.5 before the cast rounds to the nearest whole width: at scale 0.55 factor 24 gives
  // 13.7, kept as 13. The largest factor, 30, fits its byte up to scale 8.5 (255.5, kept as 255).
  for (int i = 0; i < 24; ++i) table[std::size_t(i)] = std::uint8_t(std::int64_t(kFactors[i] * scale + 0.5));
}

QvSmartPtr<QvRxIterator> qvNewArrayIterator(const std::vector<QvRxObjectPtr>& objects) {
  QvSmartPtr<ArrayIterator> iterator = QvRxObjectImpl<ArrayIterator>::createObject();
  iterator->assign(objects);
  return QvSmartPtr<QvRxIterator>(iterator.get());
}

QvSmartPtr<QvRxIterator> qvAveObjectsIterator(QvDbDatabase* database) {
  QvSmartPtr<QvRxModule> loaded = qvDynamicLinker()->loadApplication(u"TL_Ave", true);
  if (loaded.isNull()) return {};
  auto* module = dynamic_cast<QvAveModule*>(loaded.get());
  if (module == nullptr) throw QvError_NotThatKindOfClass(loaded->runtimeClass(), QvAveModule::staticClass());
  std::vector<QvRxObjectPtr> objects;
  module->objectsOfDatabase(database, objects);
  // With null standing for an empty list, an iterator that is returned starts on an object.
  if (objects.empty()) return {};
  return qvNewArrayIterator(objects);
}

QvGsLayoutHelperPtr qvSetupModelLayoutViews(QvGsBaseVectorizeDevice* device, QvGiContext* context, bool single) {
  if (device == nullptr) qvRaise(eQvInvalidInput);
  device->setDrawContext(context);
  QvDbDatabase& database = databaseOf(context);
  // A plot shows the first active configuration alone, over the whole device.
  single = single || context->isPlotting();
  const QvSmartPtr<QvDbBlockTableRecord> model(database.modelSpaceId().safeOpenObject(kQvDbForRead).get());
  const QvDbLayoutPtr layout(model->layoutId().safeOpenObject(kQvDbForRead).get());
  QvSmartPtr<QvGsModelLayoutHelper> helper = qvCreateModelLayoutHelper(device, layout->objectId());

  const QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead).get());
  std::vector<std::uint8_t> lineweights;
  // Tested after single has taken in the plotting state, so a plot gets thin lines even when
  // LWDISPLAY is on.
  const bool lineweightsShown = !single && database.valueLWDISPLAY() != 0;
  if (lineweightsShown) {
    QvDbHostAppServices* host = database.appServices();
    qvLineweightPixelTable(lineweights, host != nullptr ? host->readLWDISPSCALE() : 0.55);
  }
  // Several records can carry the active name, one for each tile of the screen, so the whole table
  // is walked instead of looking the name up once.
  for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, true); !it->done(); it->step()) {
    QvDbObjectPtr record;
    // A record that cannot be opened is passed over and the others still get their views.
    if (it->getRecordId().openObjectWithResult(record, kQvDbForRead) != eQvOk) continue;
    const QvString name = static_cast<const QvDbSymbolTableRecord&>(*record).recordName();
    if (qvCompareIgnoringCase(name.c_str(), name.length(), qvDbNameActive.c_str(), qvDbNameActive.length()) != 0)
      continue;
    QvGsViewPtr view = helper->createView();
    // What the view draws is drawn for its record (its background and looks among others).
    view->setViewportObjectId(record->objectId().stub());
    device->addView(view.get());
    helper->linkView(view.get(), record->objectId());
    viewFrom(*view, record.get());
    // Model space lives in the helper's graphics cache when it keeps one.
    helper->addShownDrawable(*view, model.get());
    if (lineweightsShown)
      view->setLineweightTable(std::int32_t(lineweights.size()), lineweights.data());
    else
      view->setLineweightScale(0.0);
    view->setViewportBorderVisibility(false);
    // The first matching record fills the device from corner to corner, and the break keeps later
    // ones from being drawn over it.
    if (single) {
      view->setViewport(QvGePoint2d(0, 0), QvGePoint2d(1, 1));
      break;
    }
  }
  helper->setCurrentViewByViewport(layout->lastActiveViewportId());
  return QvGsLayoutHelperPtr(helper.get());
}

QvGsLayoutHelperPtr qvSetupPaperLayoutViews(QvGsBaseVectorizeDevice* device, QvDbObjectId layoutId,
                                            QvGiContext* context) {
  if (device == nullptr) qvRaise(eQvInvalidInput);
  device->setDrawContext(context);
  QvDbDatabase& database = databaseOf(context);
  QvSmartPtr<QvGsPaperLayoutHelper> helper = qvCreatePaperLayoutHelper(device, layoutId);
  QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId blockId = layout->blockTableRecordId();
  QvDbObjectId overall = layout->overallViewportId();
  // An erased overall viewport is replaced just like one that was never set.
  if (overall.isNull() || overall.isErased()) {
    QvDbViewportPtr made = QvDbViewport::newInstance();
    {
      // The inner scope lets go of the block's write access before the new viewport is set up and
      // the block is opened again for reading.
      QvSmartPtr<QvDbBlockTableRecord> block(blockId.safeOpenObject(kQvDbForWrite).get());
      block->appendEntity(made.get());
    }
    made->applyDatabaseDefaults(&database);
    // Equal view and border heights mean a scale of 1:1; the zoom that follows starts from there.
    made->setViewHeight(made->borderHeight());
    qvAbstractViewOf(made.get())->zoomExtents(made.get(), nullptr);
    overall = made->objectId();
    // The id is taken while the viewport is still held; letting go here comes before it is opened
    // by id for reading.
    made.release();
    layout = QvDbLayoutPtr(layoutId.safeOpenObject(kQvDbForRead).get());
  }
  const QvDbViewportPtr sheetViewport(overall.safeOpenObject(kQvDbForRead).get());
  QvGsClientViewInfo info;
  info.words[3] = 2;
  QvGsViewPtr sheet = helper->createView(&info);
  helper->addView(sheet.get(), overall);
  helper->setSheetView(sheet.get());
  helper->syncViewWithViewport(sheet.get(), *sheetViewport);
  // The sheet's paper and its block live in the helper's graphics cache when it keeps one.
  helper->addShownDrawable(*sheet, layout.get());
  const QvDbObjectPtr block = blockId.safeOpenObject(kQvDbForRead);
  helper->addShownDrawable(*sheet, dynamic_cast<const QvGiDrawable*>(block.get()));

  const std::int32_t limit = database.valueMAXACTVP();
  // The sheet takes the first place, so a MAXACTVP of 3 leaves room for two active viewports. Once
  // the limit is reached the walk ends, and viewports after that point get no view, active or not.
  std::int32_t counted = 1;
  for (QvDbObjectIteratorPtr it = layout->newActivationIterator(); !it->done() && counted < limit; it->step()) {
    const QvDbViewportPtr viewport(it->objectId().safeOpenObject(kQvDbForRead).get());
    // The overall viewport already has the sheet view, and one without a view height has no usable
    // scale.
    if (viewport.isNull() || viewport->objectId() == overall || std::fabs(viewport->viewHeight()) <= kZero) continue;
    QvGsViewPtr view = helper->appendViewportView(*viewport);
    // An inactive viewport keeps a hidden view and skips the count, so it uses up none of the
    // limit.
    if (!viewport->isActive()) {
      if (view->isVisible()) view->hide();
      continue;
    }
    ++counted;
  }
  helper->setCurrentViewByViewport(layout->lastActiveViewportId());
  return QvGsLayoutHelperPtr(helper.get());
}

// A null device gives a null result here, while the two builders raise eQvInvalidInput for it; a
// context without a database raises in all three.
QvGsLayoutHelperPtr qvSetupActiveLayoutViews(QvGsBaseVectorizeDevice* device, QvGiContext* context, bool single) {
  if (device == nullptr) return {};
  QvDbDatabase& database = databaseOf(context);
  if (database.valueTILEMODE() != 0) return qvSetupModelLayoutViews(device, context, single);
  QvDbObjectPtr space;
  if (database.paperSpaceId().openObjectWithResult(space, kQvDbForRead) != eQvOk) return {};
  const auto* block = dynamic_cast<const QvDbBlockTableRecord*>(space.get());
  if (block == nullptr) throw QvError_NotThatKindOfClass(space->runtimeClass(), QvDbBlockTableRecord::staticClass());
  return qvSetupPaperLayoutViews(device, block->layoutId(), context);
}
