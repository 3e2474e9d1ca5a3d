#include "kit/db/blocks/drawing_context.h"

#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/text_style.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/color_word.h"
#include "kit/rx/host_app_services.h"

void QvGiContextForDbDatabase::attachDatabase(QvDbDatabase* database) {
  if (holder_.database == database) return;
  if (holder_.database != nullptr) holder_.database->removeReactor(&holder_);
  holder_.database = database;
  if (database != nullptr) database->addReactor(&holder_);
}

void QvGiContextForDbDatabase::DatabaseHolder::databaseDestroying(QvDbDatabase* going) {
  if (going != database) return;
  going->removeReactor(this);
  database = nullptr;
}

QvGiDrawable* QvGiContextForDbDatabase::openDrawable(QvDbStub* id,
                                                     QvSmartPtr<QvGiDrawable>& drawable) {
  drawable = nullptr;
  QvDbObjectPtr opened;
  if (id == nullptr || QvDbObjectId(id).openObjectWithResult(opened, kQvDbForRead) != eQvOk)
    return nullptr;
  drawable = QvSmartPtr<QvGiDrawable>(opened.get());
  return drawable.get();
}

namespace {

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
  const QvDbSymbolTableIteratorPtr first = table->createIterator();
  if (first->done()) return;
  const QvDbObjectPtr record = first->getRecordId().safeOpenObject(kQvDbForRead);
  if (auto textStyle = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record.get()); !textStyle.isNull())
    style = textStyle->drawingStyle();
}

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

QvGiContextForDbDatabase* qvCastToGiContextForDbDatabase(QvGiContext* context) {
  return dynamic_cast<QvGiContextForDbDatabase*>(context);
}

std::uint32_t qvPaperColorWord(const QvGiContext& context) {
  return std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(qvRgbOfDeviceColor(context.paperColor()));
}
