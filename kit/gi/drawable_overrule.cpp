/*
 * Passes a drawing step down a chain of overrules. With A and B registered in that order, A is
 * called first, its default calls B, and B's default calls the drawable; an override that does not
 * call the default ends the walk there.
 */
#include "kit/gi/drawable_overrule.h"

#include "kit/gi/core_class_members.h"
#include "kit/gi/drawable.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiDrawableOverrule, QvGiDrawableOverrule, QvRxOverrule)

std::uint32_t QvGiDrawableOverrule::setDrawTraits(const QvGiDrawable& drawable,
                                                  QvGiDrawableTraits* traits) {
  // The end of the chain calls the virtual method, not dispatchSetDrawTraits, which would start
  // again at the first overrule and never finish.
  return next_ != nullptr ? next_->setDrawTraits(drawable, traits) : drawable.setDrawTraits(traits);
}

bool QvGiDrawableOverrule::drawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw) {
  return next_ != nullptr ? next_->drawWorld(drawable, draw) : drawable.drawWorld(draw);
}

void QvGiDrawableOverrule::drawViewport(const QvGiDrawable& drawable, QvGiViewportDraw* draw) {
  if (next_ != nullptr)
    next_->drawViewport(drawable, draw);
  else
    drawable.drawViewport(draw);
}

void qvGiAddDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule) {
  qvRxAddOverrule(cls, QvRxOverruleFamily::kDrawable, overrule);
}

void qvGiRemoveDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule) {
  qvRxRemoveOverrule(cls, QvRxOverruleFamily::kDrawable, overrule);
}

QvGiDrawableOverrule* qvGiFirstDrawableOverrule(const QvGiDrawable& drawable) {
  return qvRxFirstOverrule<QvGiDrawableOverrule>(drawable, QvRxOverruleFamily::kDrawable);
}
