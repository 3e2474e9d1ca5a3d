/*
 * Supplies drawing settings, text style, viewport detail and plot styles to the graphics side from
 * an attached database. The context watches that database through a reactor, so it forgets the
 * drawing when it is destroyed, and its getters then fall back to the base class or to a neutral
 * answer. Plot style lookups also need a table from loadPlotStyleTable; before that they give
 * default data. Raster images take a separate path: a loader attached to the context's class finds
 * the file and hands it to the raster service.
 */
#include "kit/db/blocks/drawing_context.h"

#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/raster_services.h"
#include "kit/gi/text_style.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/color_word.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvGiContextForDbDatabase, QvGiDefaultContext,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGiContextForDbDatabase>(); })

void QvGiContextForDbDatabase::attachDatabase(QvDbDatabase* database) {
  // Attaching the same database again must not add the reactor twice. Otherwise the old database
  // loses the reactor before the new one gets it, and null just detaches.
  if (holder_.database == database) return;
  if (holder_.database != nullptr) holder_.database->removeReactor(&holder_);
  holder_.database = database;
  if (database != nullptr) database->addReactor(&holder_);
}

void QvGiContextForDbDatabase::DatabaseHolder::databaseDestroying(QvDbDatabase* going) {
  if (going != database) return;
  going->removeReactor(this);
  // Without this a later attachDatabase would call removeReactor on a database that no longer
  // exists.
  database = nullptr;
}

QvGiDrawable* QvGiContextForDbDatabase::openDrawable(QvDbStub* id,
                                                     QvSmartPtr<QvGiDrawable>& drawable) {
  // Cleared first so that a failed open does not leave the caller holding an earlier drawable.
  drawable = nullptr;
  QvDbObjectPtr opened;
  if (id == nullptr || QvDbObjectId(id).openObjectWithResult(opened, kQvDbForRead) != eQvOk)
    return nullptr;
  drawable = QvSmartPtr<QvGiDrawable>(opened.get());
  // The raw pointer is kept alive by the caller's drawable, and is good only as long as that holds
  // it.
  return drawable.get();
}

namespace {

// Null both without a database and for a database without services; the callers then use the base
// class's value.
const QvDbHostAppServices* servicesOf(const QvDbDatabase* database) {
  return database != nullptr ? database->appServices() : nullptr;
}

}  // namespace

std::int32_t QvGiContextForDbDatabase::defaultLineweight() const {
  const QvDbHostAppServices* services = servicesOf(database());
  return services != nullptr ? services->readLWDEFAULT() : QvGiContext::defaultLineweight();
}

bool QvGiContextForDbDatabase::isTextFilled() const {
  const QvDbHostAppServices* services = servicesOf(database());
  return services != nullptr ? services->readTEXTFILL() : QvGiContext::isTextFilled();
}

double QvGiContextForDbDatabase::linetypeScale() const {
  return database() != nullptr ? database()->valueLTSCALE() : QvGiContext::linetypeScale();
}

void QvGiContextForDbDatabase::fillDefaultTextStyle(QvGiTextStyle& style) const {
  if (database() == nullptr) return;
  const QvDbObjectPtr opened = database()->textStyleTableId().safeOpenObject(kQvDbForRead);
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (table.isNull()) qvRaise(eQvNotThatKindOfClass);
  // The default is whichever record the iterator gives first, not one looked up by name. An empty
  // table, or a first record of another class, leaves style as the caller passed it.
  const QvDbSymbolTableIteratorPtr first = table->createIterator();
  if (first->done()) return;
  const QvDbObjectPtr record = first->getRecordId().safeOpenObject(kQvDbForRead);
  if (auto textStyle = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record.get()); !textStyle.isNull())
    style = textStyle->drawingStyle();
}

// Accepts both kinds of viewport: a viewport entity answers with its zoom percent, a viewport
// table record with its circle sides. A null id or one that does not open gives 100, while an
// opened object of any other class raises an error.
std::int32_t QvGiContextForDbDatabase::viewportCircleZoomPercent(QvDbStub* viewport) const {
  QvDbObjectPtr opened;
  if (viewport == nullptr ||
      QvDbObjectId(viewport).openObjectWithResult(opened, kQvDbForRead) != eQvOk)
    return 100;
  if (auto entity = QvSmartPtr<QvDbViewport>::cast(opened.get()); !entity.isNull())
    return entity->circleZoomPercent();
  if (auto record = QvSmartPtr<QvDbViewportTableRecord>::cast(opened.get()); !record.isNull())
    return record->circleSides();
  qvRaise(eQvNotThatKindOfClass);
}

std::int32_t QvGiContextForDbDatabase::isolinesCount() const {
  return database() != nullptr ? database()->valueISOLINES() : QvGiContext::isolinesCount();
}

bool QvGiContextForDbDatabase::quickTextMode() const {
  return database() != nullptr && database()->valueQTEXTMODE() != 0;
}

std::uint32_t QvGiContextForDbDatabase::textQuality() const {
  return database() != nullptr ? std::uint32_t(database()->valueTEXTQLTY())
                              : QvGiContext::textQuality();
}

QvDbStub* QvGiContextForDbDatabase::objectIdFromHandle(std::uint64_t handle) const {
  if (database() == nullptr) return nullptr;
  return database()->idFromHandle(QvDbHandle(handle)).stub();
}

void QvGiContextForDbDatabase::fillViewportInfo(QvDbStub* viewport, QvGiViewportInfo& info) const {
  info.reserved = 0;
  info.viewport = viewport;
}

// Gives 0 without a table or database, 1 for colour-dependent styles (PSTYLEMODE on) and 2 for
// named ones.
std::uint32_t QvGiContextForDbDatabase::plotStyleMode() const {
  if (plotStyles_.isNull() || database() == nullptr) return 0;
  return database()->valuePSTYLEMODE() ? 1 : 2;
}

// The callers have already tested plotStyles_, which is used here without a check.
void QvGiContextForDbDatabase::fillFromStyle(const QvPsPlotStyle& style, QvPlotStyleData& data) const {
  style.fillPlotStyleData(data);
  // The style's lineweight is a 1-based index into the table's lineweights; none (index 0)
  // keeps the object's own.
  const double index = data.lineweight - 1.0;
  // Written as a negated comparison so that a NaN is caught as well. In a table of 27 lineweights,
  // 3 reads entry 2 and 27 reads entry 26, while 0 (index -1) and 28 (index 27) both give -1.0.
  if (!(index >= 0.0) || index >= double(plotStyles_->lineweightCount())) {
    data.lineweight = -1.0;
    return;
  }
  data.lineweight = plotStyles_->lineweightAt(std::int32_t(index));
}

void QvGiContextForDbDatabase::plotStyleDataByColor(std::int32_t colorIndex, QvPlotStyleData& data) const {
  // Reset before any early return, so a failed lookup gives default data and not the values of the
  // object before.
  data = QvPlotStyleData();
  if (plotStyles_.isNull()) return;
  // Colour indexes start at 1 and table entries at 0, so colour 7 reads entry 6.
  const QvSmartPtr<QvPsPlotStyle> style = plotStyles_->styleAt(colorIndex - 1);
  if (style.isNull()) return;
  fillFromStyle(*style, data);
}

void QvGiContextForDbDatabase::plotStyleDataByName(QvDbStub* plotStyleName, QvPlotStyleData& data) const {
  data = QvPlotStyleData();
  if (plotStyles_.isNull() || database() == nullptr || plotStyleName == nullptr) return;
  const QvDbObjectPtr opened = database()->plotStyleNameDictionaryId().safeOpenObject(kQvDbForRead);
  const auto names = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  // The id is turned into a name by the drawing's dictionary, and the name into an index by the
  // loaded table, because the table knows nothing of the drawing's ids. An id not in the
  // dictionary keeps the default data.
  if (names.isNull() || !names->hasId(QvDbObjectId(plotStyleName))) return;
  const std::int32_t index = plotStyles_->styleIndex(names->nameOf(QvDbObjectId(plotStyleName)));
  // A negative index means the table has no style of that name.
  const QvSmartPtr<QvPsPlotStyle> style = index >= 0 ? plotStyles_->styleAt(index) : nullptr;
  if (style.isNull()) return;
  fillFromStyle(*style, data);
}

void QvGiContextForDbDatabase::loadPlotStyleTable(QvStreamBuf& stream) {
  const QvRxDictionaryPtr services = qvServiceDictionary();
  const QvRxObjectPtr found = services ? services->itemByName(u"PlotStyleServices") : QvRxObjectPtr();
  // Without the service the table loaded earlier, if there is one, stays in use; a service of the
  // wrong class raises an error.
  if (found.isNull()) return;
  const auto loader = QvSmartPtr<QvPsPlotStyleServices>::cast(found.get());
  if (loader.isNull()) qvRaiseNotThatKindOfClass(found->runtimeClass(), QvPsPlotStyleServices::staticClass());
  plotStyles_ = loader->loadPlotStyleTable(stream);
}

QvGiContextForDbDatabase* qvCastToGiContextForDbDatabase(QvGiContext* context) {
  return dynamic_cast<QvGiContextForDbDatabase*>(context);
}

std::uint32_t qvPaperColorWord(const QvGiContext& context) {
  // The colour method goes into the top byte above the RGB value, which relies on qvColorWordRgb
  // leaving that byte clear.
  return std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(qvRgbOfDeviceColor(context.paperColor()));
}

// With a database, the host's services search for the file, given the drawing's own file name and
// the hint; a database without services finds nothing. Without a database the name is used as the
// path unchanged. An empty path or a missing raster service gives null, and only a service of the
// wrong class raises an error.
QvSmartPtr<QvGiRasterImage> QvGiRasterImageLoaderForDbDatabase::loadRasterImage(const QvString& fileName,
                                                                               QvDbDatabase* database,
                                                                               std::int32_t hint) {
  QvString path = fileName;
  if (database != nullptr) {
    QvDbHostAppServices* services = database->appServices();
    path = services != nullptr ? services->locateFile(fileName, database->filename(), hint) : QvString();
  }
  if (path.isEmpty()) return nullptr;
  const QvRxDictionaryPtr dictionary = qvServiceDictionary();
  const QvRxObjectPtr found = dictionary ? dictionary->itemByName(u"RxRasterServices") : QvRxObjectPtr();
  if (found.isNull()) return nullptr;
  const auto raster = QvSmartPtr<QvRxRasterServices>::cast(found.get());
  if (raster.isNull()) qvRaiseNotThatKindOfClass(found->runtimeClass(), QvRxRasterServices::staticClass());
  return raster->loadImage(path);
}

QvGiRasterImageLoaderForDbDatabase& qvGiRasterImageLoaderForDbDatabase() {
  // Made on the first call and kept until the program ends, so the address given to the class
  // stays good while the extension is attached.
  static QvGiRasterImageLoaderForDbDatabase loader;
  return loader;
}

void qvAttachRasterImageLoading() {
  QvGiContextForDbDatabase::staticClass()->attachProtocolExtension(QvGiRasterImageLoaderPE::staticClass(),
                                                                   &qvGiRasterImageLoaderForDbDatabase());
}

void qvDetachRasterImageLoading() {
  QvGiContextForDbDatabase::staticClass()->detachProtocolExtension(QvGiRasterImageLoaderPE::staticClass());
}
