/*
 * Gives the drawing context its do-nothing behaviour, which a derived context overrides where it
 * has a real answer. Drawing calls leave their sink alone, and the shared instance at the end
 * exposes exactly these bodies.
 */
#include "kit/gi/context.h"

#include "kit/gi/drawable.h"
#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiContext, QvGiContext, QvRxObject)

QvGiDrawable* QvGiContext::openDrawable(QvDbStub*, QvSmartPtr<QvGiDrawable>& drawable) {
  // Clearing the holder keeps a reused smart pointer from still holding an earlier drawable beside
  // the null result.
  drawable = nullptr;
  return nullptr;
}

void QvGiContext::drawTextRaw(QvGiConveyorGeometry&, const QvGePoint3d&, const QvGeVector3d&,
                              const QvGeVector3d&, char16_t, const QvGiTextStyle&,
                              const QvGeVector3d*) {}
void QvGiContext::drawShapeSimple(QvGiCommonDraw&, QvGePoint3d&, std::int32_t,
                                  const QvGiTextStyle&) {}
void QvGiContext::drawText(QvGiConveyorGeometry&, const QvGePoint3d&, const QvGeVector3d&,
                           const QvGeVector3d&, const char16_t*, std::int32_t, bool,
                           const QvGiTextStyle&, const QvGeVector3d*) {}
void QvGiContext::drawTextSized(QvGiCommonDraw&, const QvGePoint3d&, double, double, double,
                                const QvString&) {}
void QvGiContext::drawShape(QvGiCommonDraw&, QvGePoint3d&, const std::int32_t*, std::int32_t,
                            const QvGiTextStyle&, std::uint32_t) {}
// No output point is written, so a caller must initialise them before asking.
void QvGiContext::textExtents(const QvGiTextStyle&, const char16_t*, std::int32_t, bool,
                              QvGePoint3d&, QvGePoint3d&, QvGePoint3d*) const {}
void QvGiContext::shapeExtents(const QvGiTextStyle&, std::int32_t, QvGePoint3d&,
                               QvGePoint3d&) const {}

QvGiContext* qvGiDummyContext() {
  // Built on the first call and shared by all callers, who must not delete it.
  static QvStaticRxObject<QvGiContext> context;
  return &context;
}
