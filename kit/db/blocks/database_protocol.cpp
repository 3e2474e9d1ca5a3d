/*
 * Answers the graphics side's questions about a drawing through one static protocol object, which
 * is attached to the database class and detached from it by the two functions at the end. Calls
 * bring the drawing as a plain QvRxObject; databaseOf turns it into the database, and the work is
 * passed on to that. The protocol object keeps no state, so one instance serves every drawing.
 * Fitting a view also needs the device to be a layout helper, the kind prepareCurrentLayoutDevice
 * returns when there is a layout to show.
 */
#include "kit/db/blocks/database_protocol.h"

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_views.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_text_iterator.h"
#include "kit/db/core/object/base_database_protocol.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table_iterator_wrapper.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/text_style.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

// The smart pointer lasts only for this call, so the returned reference is good only while the
// caller keeps the drawing alive.
QvDbDatabase& databaseOf(const QvRxObject* object) {
  const QvSmartPtr<QvDbDatabase> database(object);
  return *database;
}

// The object of id open for read; null when it does not open.
QvRxObjectPtr openOrNull(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead) != eQvOk) return {};
  return object;
}

class QvDbDatabasePE : public QvDbBaseDatabasePE {
 public:
  QvDbHostAppServices* hostServicesOf(const QvRxObject* database) const override {
    return databaseOf(database).appServices();
  }
  QvString fileNameOf(const QvRxObject* database) const override { return databaseOf(database).filename(); }
  void beginTransaction(QvRxObject* database) const override { databaseOf(database).startTransaction(); }
  void rollbackTransaction(QvRxObject* database) const override { databaseOf(database).abortTransaction(); }

  QvSmartPtr<QvGiContext> newDrawingContext(QvRxObject* database) const override {
    return QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(&databaseOf(database));
  }

  QvRxObjectPtr newTextIterator(QvRxObject* database, const char16_t* text, std::int32_t length, bool raw,
                                const QvGiTextStyle& style) const override {
    // A style with code page 0 names none and takes the drawing's; any other value wins over the
    // drawing.
    const std::int32_t codePage = style.codePage() != 0 ? style.codePage() : databaseOf(database).valueDWGCODEPAGE();
    return qvNewDbTextIterator(text, length, raw, QvCodePageId(codePage), style);
  }

  QvRxObjectPtr prepareCurrentLayoutDevice(QvGsDevice* device, QvGiContext* context) const override {
    if (device == nullptr) return {};
    // Setting up the layout views needs the vectorizing device class, so any other device raises
    // an error, while a null device simply gives null.
    auto* drawing = dynamic_cast<QvGsBaseVectorizeDevice*>(device);
    if (drawing == nullptr) throw QvError_NotThatKindOfClass(device->runtimeClass(), QvGsDevice::staticClass());
    // Without a paper-space block to show, the device draws as it is.
    const QvGsLayoutHelperPtr helper = qvSetupActiveLayoutViews(drawing, context);
    return helper.isNull() ? QvRxObjectPtr(device) : QvRxObjectPtr(helper.get());
  }
  void applyPlotSettings(QvGsPixelRect&, QvGsDevice*, QvRxObject*) const override {
    QV_NOT_BUILT("the plot area placed on a device: the layout helpers' views (Y01b)");
  }
  void fitActiveViewToDevice(const QvGsPixelRect& rect, QvGsDevice* device, QvRxObject* database) const override {
    QvDbDatabase& drawing = databaseOf(database);
    auto* helper = dynamic_cast<QvGsLayoutHelper*>(device);
    // The cast above accepts a null device and gives null, so this test has to come before the
    // next line asks the device for its class.
    if (device == nullptr) qvRaise(eQvInvalidInput);
    if (helper == nullptr) throw QvError_NotThatKindOfClass(device->runtimeClass(), QvGsLayoutHelper::staticClass());
    // The helper gets its new size before the view is fetched and zoomed, so the extents are
    // fitted to the new rectangle.
    helper->onSizePixels(rect);
    auto* paper = dynamic_cast<QvGsPaperLayoutHelper*>(helper);
    // A helper that is not a paper one shows model space and takes the active viewport record; a
    // paper helper takes the layout's overall viewport and its own sheet view.
    const QvDbObjectPtr active = qvOpenActiveViewport(paper == nullptr, drawing);
    const QvGsViewPtr view = paper != nullptr ? paper->sheetView() : helper->currentView();
    // A sheet without an overall viewport ends here, as qvOpenActiveViewport gives null for it.
    if (active.isNull() || view.isNull()) qvRaise(eQvNullObjectId);
    QvRxObject* viewObject = qvGsViewObject(view.get());
    const QvAbstractViewPEPtr views = qvAbstractViewOf(viewObject);
    // The viewport's settings go in first and the zoom comes after; in the reverse order they
    // would overwrite the fitted view.
    views->setViewFrom(viewObject, active.get());
    views->zoomExtents(viewObject, nullptr);
  }
  // The kit reads no plot style tables: a layout that plots with them finds its table's file,
  // which has no reader to go to, so the context stays as it was.
  void attachPlotStyleTable(QvGiContext*, QvRxObject* database) const override { databaseOf(database); }

  QvSmartPtr<QvRxIterator> newLayerIterator(QvRxObject* database) const override {
    const QvSmartPtr<QvDbSymbolTable> layers(databaseOf(database).layerTableId().safeOpenObject(kQvDbForRead).get());
    return qvNewSymbolTableIteratorWrapper(layers->createIterator(true, true));
  }
  QvRxObjectPtr openCurrentLayout(QvRxObject* database) const override {
    return openOrNull(databaseOf(database).activeLayoutId());
  }
  QvResultCode makeLayoutCurrent(QvRxObject* database, const QvString& name) const override {
    try {
      databaseOf(database).setCurrentLayout(name);
      return eQvOk;
    } catch (const QvError& error) {
      // Only a QvError becomes a result code; an exception of another type passes on to the
      // caller.
      return error.code();
    }
  }
  QvSmartPtr<QvRxIterator> newLayoutDictionaryIterator(QvRxObject* database) const override {
    const QvDbDictionaryPtr layouts(databaseOf(database).layoutDictionaryId(true).safeOpenObject(kQvDbForRead).get());
    return QvSmartPtr<QvRxIterator>(layouts->createIterator(kQvDictionaryItemOrder).get());
  }
  QvRxObjectPtr openLayoutNamed(QvRxObject* database, const QvString& name) const override {
    // A null id from findLayout comes back as a null object, not as an error.
    return openOrNull(databaseOf(database).findLayout(name));
  }
};

// The class is given this object's address, so it needs static storage that outlasts the
// attachment.
QvStaticRxObject<QvDbDatabasePE> databaseProtocol;

}  // namespace

QvDbObjectPtr qvOpenActiveViewport(bool model, QvDbDatabase& database) {
  if (model) {
    const QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead).get());
    return table->activeRecordId().safeOpenObject(kQvDbForRead);
  }
  const QvDbLayoutPtr layout(database.activeLayoutId().safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId overall = layout->overallViewportId();
  // The null id is answered here and not opened, which lets a caller tell a sheet without an
  // overall viewport from an open that failed.
  return overall.isNull() ? QvDbObjectPtr() : overall.safeOpenObject(kQvDbForRead);
}

void qvAttachDatabaseProtocol() {
  QvDbDatabase::staticClass()->attachProtocolExtension(QvDbBaseDatabasePE::staticClass(), &databaseProtocol);
}

// Nothing when the database class is gone already (a start that failed part way).
void qvDetachDatabaseProtocol() {
  if (QvRxClass* databases = QvDbDatabase::staticClass())
    databases->detachProtocolExtension(QvDbBaseDatabasePE::staticClass());
}
