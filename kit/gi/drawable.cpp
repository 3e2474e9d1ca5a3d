/*
 * Sends each drawing step either to the first overrule of the drawable's chain or straight to the
 * drawable's own virtual method. The chain is looked up anew for each step, so switching
 * overruling between two steps changes who receives the next one.
 */
#include "kit/gi/drawable.h"

#include "kit/gi/drawable_overrule.h"
#include "kit/rx/runtime.h"

QvRxClass* QvGiDrawable::staticClass() { return qvCoreClassSlot(QvCoreClass::AcGiDrawable); }

QvRxClass* QvGiDrawable::runtimeClass() const { return staticClass(); }

QvRxObject* QvGiDrawable::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
  return QvRxObject::queryProtocol(cls);
}

std::uint32_t QvGiDrawable::dispatchSetDrawTraits(const QvGiDrawable& drawable, QvGiDrawableTraits* traits) {
  // The look-up also sets the links that the overrule's default follows, so it has to come before
  // the call.
  if (QvGiDrawableOverrule* first = qvGiFirstDrawableOverrule(drawable))
    return first->setDrawTraits(drawable, traits);
  return drawable.setDrawTraits(traits);
}

bool QvGiDrawable::dispatchDrawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw) {
  if (QvGiDrawableOverrule* first = qvGiFirstDrawableOverrule(drawable))
    return first->drawWorld(drawable, draw);
  return drawable.drawWorld(draw);
}

void QvGiDrawable::dispatchDrawViewport(const QvGiDrawable& drawable, QvGiViewportDraw* draw) {
  if (QvGiDrawableOverrule* first = qvGiFirstDrawableOverrule(drawable))
    return first->drawViewport(drawable, draw);
  drawable.drawViewport(draw);
}

QvResultCode QvGiDrawable::drawableExtents(QvGeExtents3d&) const { return eQvInvalidExtents; }
