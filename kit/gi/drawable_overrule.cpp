#include "kit/gi/drawable_overrule.h"

#include "kit/gi/core_class_members.h"
#include "kit/gi/drawable.h"
#include "kit/rx/rx_class_impl.h"

namespace {

// Which of a descriptor's overrule chains holds the drawable overrules.
constexpr int kDrawableChain = 1;

bool overruling = false;

QvRxOverruleNode** chainOf(QvRxClass* cls) {
  auto* descriptor = dynamic_cast<QvRxBaseClassImpl*>(cls);
  return descriptor != nullptr ? &descriptor->overruleChain(kDrawableChain) : nullptr;
}

}  // namespace

QV_GI_CORE_CLASS_MEMBERS(QvGiDrawableOverrule, QvGiDrawableOverrule, QvRxObject)

std::uint32_t QvGiDrawableOverrule::setDrawTraits(const QvGiDrawable& drawable,
                                                  QvGiDrawableTraits* traits) {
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

void qvGiSetOverruling(bool on) { overruling = on; }
bool qvGiIsOverruling() { return overruling; }

void qvGiAddDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule) {
  QvRxOverruleNode** link = chainOf(cls);
  if (link == nullptr || overrule == nullptr) return;
  while (*link != nullptr) link = &(*link)->next;
  *link = new QvRxOverruleNode{QvRxObjectPtr(overrule), nullptr};
}

void qvGiRemoveDrawableOverrule(QvRxClass* cls, QvGiDrawableOverrule* overrule) {
  QvRxOverruleNode** link = chainOf(cls);
  if (link == nullptr) return;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->overrule.get() == overrule) {
      QvRxOverruleNode* gone = *link;
      *link = gone->next;
      delete gone;
      return;
    }
}

QvGiDrawableOverrule* qvGiFirstDrawableOverrule(const QvGiDrawable& drawable) {
  if (!overruling) return nullptr;
  QvRxOverruleNode** head = chainOf(drawable.runtimeClass());
  if (head == nullptr || *head == nullptr) return nullptr;
  for (QvRxOverruleNode* node = *head; node != nullptr; node = node->next)
    static_cast<QvGiDrawableOverrule*>(node->overrule.get())->next_ =
        node->next != nullptr ? static_cast<QvGiDrawableOverrule*>(node->next->overrule.get())
                              : nullptr;
  return static_cast<QvGiDrawableOverrule*>((*head)->overrule.get());
}
