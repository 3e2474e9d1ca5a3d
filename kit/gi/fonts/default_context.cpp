/*
 * Draws and measures text and shapes by handing the request, with the context's database, to
 * shared font routines. The forms for one character or one shape treat their argument as an array
 * of one and call the general forms; these are virtual, so overriding drawText, drawShape or
 * textExtents in a derived class changes the short forms too. drawTextSized goes another way,
 * through the draw's primitive sink with a style of its own.
 */
#include "kit/gi/fonts/default_context.h"

#include "kit/gi/fonts/text_drawing.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/wide_string.h"

// The family by hand: until the class is registered the context answers as a drawing context.
QvRxClass* QvGiDefaultContext::classDescriptor_ = nullptr;
void QvGiDefaultContext::registerClass() {
  static constinit const QvProgramText name = QV_PROGRAM_TEXT("QvGiDefaultContext");
  // The parent's descriptor is read at this moment, so QvGiContext has to be registered first.
  qvRegisterClassSlot(classDescriptor_, name, QvGiContext::staticClass(), nullptr,
                      QvRxClassFacts{});
}
void QvGiDefaultContext::unregisterClass() { qvUnregisterClassSlot(classDescriptor_); }
QvSmartPtr<QvGiDefaultContext> QvGiDefaultContext::newInstance() {
  return QvSmartPtr<QvGiDefaultContext>(QvRxObjectPtr::adopt(qvCreateFromClassSlot(classDescriptor_)));
}
QvRxClass* QvGiDefaultContext::runtimeClass() const {
  // Falling back to the parent's answer keeps the object usable as a drawing context while its own
  // descriptor is null.
  return classDescriptor_ != nullptr ? classDescriptor_ : QvGiContext::runtimeClass();
}
QvRxObject* QvGiDefaultContext::queryProtocol(const QvRxClass* cls) const {
  // Uses the descriptor itself and not runtimeClass(), which would give the parent's class before
  // registration and the derived class for a derived object; this level must answer for this class
  // alone.
  if (QvRxObject* answer = qvQueryProtocolLevel(this, classDescriptor_, cls)) return answer;
  return QvGiContext::queryProtocol(cls);
}

void QvGiDefaultContext::fillDefaultTextStyle(QvGiTextStyle& style) const {
  style.set(QvString(u"simplex.shx"), QvString(), 1.0, 1.0, 0.0, 0.0, false, false, false, false,
            false);
}

void QvGiDefaultContext::drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                                  const QvGeVector3d& direction, const QvGeVector3d& up,
                                  const char16_t* characters, std::int32_t count, bool raw,
                                  const QvGiTextStyle& style, const QvGeVector3d* extrusion) {
  // The database is asked for at each call and not stored, so the fonts are loaded for the drawing
  // the context answers at that time.
  qvDrawTextThroughFonts(sink, position, direction, up, characters, count, raw, style, database(),
                         extrusion);
}

void QvGiDefaultContext::drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                                     const QvGeVector3d& direction, const QvGeVector3d& up,
                                     char16_t character, const QvGiTextStyle& style,
                                     const QvGeVector3d* extrusion) {
  // The address of the parameter serves as a text of length 1; it has no terminating null, so the
  // count must stay 1, and the pointer is good only during the call.
  drawText(sink, position, direction, up, &character, 1, true, style, extrusion);
}

void QvGiDefaultContext::drawShape(QvGiCommonDraw& draw, QvGePoint3d& position,
                                   const std::int32_t* codes, std::int32_t count,
                                   const QvGiTextStyle& style, std::uint32_t flags) {
  // The position is passed on by reference, so if the drawing routine moves it, the caller sees
  // the new place.
  qvDrawShapeThroughFonts(draw, position, codes, count, style, flags, database());
}

void QvGiDefaultContext::drawShapeSimple(QvGiCommonDraw& draw, QvGePoint3d& position,
                                         std::int32_t code, const QvGiTextStyle& style) {
  drawShape(draw, position, &code, 1, style, 0);
}

void QvGiDefaultContext::drawTextSized(QvGiCommonDraw& draw, const QvGePoint3d& position,
                                       double height, double widthFactor, double obliquingAngle,
                                       const QvString& text) {
  internalGiTextStyle sized;
  sized.setTextSize(height);
  sized.setXScale(widthFactor);
  sized.setObliquingAngle(obliquingAngle);
  // The first vector is the plane's normal and the second the text direction, unlike drawText,
  // which takes direction and up. No length is given: -1 stands in the place of the count.
  draw.primitiveSink().drawTextStyled(position, QvGeVector3d(0.0, 0.0, 1.0),
                                      QvGeVector3d(1.0, 0.0, 0.0), text.c_str(), -1, true, sized);
}

void QvGiDefaultContext::textExtents(const QvGiTextStyle& style, const char16_t* characters,
                                     std::int32_t count, bool raw, QvGePoint3d& minPoint,
                                     QvGePoint3d& maxPoint, QvGePoint3d* endPosition) const {
  const QvTextMeasure measure =
      qvMeasureTextThroughFonts(style, characters, count, raw, database());
  minPoint = measure.inkMin;
  maxPoint = measure.inkMax;
  if (endPosition != nullptr) *endPosition = measure.end;
}

void QvGiDefaultContext::shapeExtents(const QvGiTextStyle& style, std::int32_t code,
                                      QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const {
  // Keeps the low 16 bits of the code: 132 stays 132, while 65601 (0x10041) would be measured as
  // 65 (0x41).
  const char16_t character = char16_t(code);
  textExtents(style, &character, 1, true, minPoint, maxPoint, nullptr);
}
