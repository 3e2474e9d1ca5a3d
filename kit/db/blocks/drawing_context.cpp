#include "kit/db/blocks/drawing_context.h"

#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/fonts/text_drawing.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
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

void QvGiContextForDbDatabase::drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                                        const QvGeVector3d& direction, const QvGeVector3d& up,
                                        const char16_t* characters, std::int32_t count, bool raw,
                                        const QvGiTextStyle& style, const QvGeVector3d* extrusion) {
  qvDrawTextThroughFonts(sink, position, direction, up, characters, count, raw, style, database(),
                         extrusion);
}

void QvGiContextForDbDatabase::drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                                           const QvGeVector3d& direction, const QvGeVector3d& up,
                                           char16_t character, const QvGiTextStyle& style,
                                           const QvGeVector3d* extrusion) {
  drawText(sink, position, direction, up, &character, 1, true, style, extrusion);
}

void QvGiContextForDbDatabase::textExtents(const QvGiTextStyle& style, const char16_t* characters,
                                           std::int32_t count, bool raw, QvGePoint3d& minPoint,
                                           QvGePoint3d& maxPoint, QvGePoint3d* endPosition) const {
  const QvTextMeasure measure = qvMeasureTextThroughFonts(style, characters, count, raw, database());
  minPoint = measure.inkMin;
  maxPoint = measure.inkMax;
  if (endPosition != nullptr) *endPosition = measure.end;
}

void QvGiContextForDbDatabase::drawShape(QvGiCommonDraw& draw, QvGePoint3d& position,
                                         const std::int32_t* codes, std::int32_t count,
                                         const QvGiTextStyle& style, std::uint32_t flags) {
  qvDrawShapeThroughFonts(draw, position, codes, count, style, flags, database());
}

void QvGiContextForDbDatabase::drawShapeSimple(QvGiCommonDraw& draw, QvGePoint3d& position,
                                               std::int32_t code, const QvGiTextStyle& style) {
  drawShape(draw, position, &code, 1, style, 0);
}

// A style of its own whose fonts count as loaded: the default font every style starts with.
void QvGiContextForDbDatabase::drawTextSized(QvGiCommonDraw& draw, const QvGePoint3d& position,
                                             double height, double widthFactor,
                                             double obliquingAngle, const QvString& text) {
  QvGiTextStyle sized;
  sized.setFontLoaded(true);
  sized.setTextSize(height);
  sized.setXScale(widthFactor);
  sized.setObliquingAngle(obliquingAngle);
  draw.primitiveSink().drawTextStyled(position, QvGeVector3d(0.0, 0.0, 1.0),
                                      QvGeVector3d(1.0, 0.0, 0.0), text.c_str(), -1, true, sized);
}

// The one code's glyph box, measured as raw text.
void QvGiContextForDbDatabase::shapeExtents(const QvGiTextStyle& style, std::int32_t code,
                                            QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const {
  const char16_t character = char16_t(code);
  textExtents(style, &character, 1, true, minPoint, maxPoint, nullptr);
}
