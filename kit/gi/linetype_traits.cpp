/*
 * Turns a linetype record into a pattern: loading resets the traits, opens the record and has it
 * hand over its elements. The cycle length is summed on request and kept while its flag stays set.
 */
#include "kit/gi/linetype_traits.h"

#include <cmath>

#include "kit/gi/context.h"
#include "kit/gi/drawable.h"

double QvGiLinetypePattern::validCycleLength() {
  if ((flags & kCycleLengthValid) == 0) {
    double sum = 0.0;
    // Gaps count by their size: 0.5, -0.25, 0 and -0.25 give 1.0. Adding in another order can
    // round differently.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) sum += std::abs(it->length);
    cycleLength = sum;
    flags |= kCycleLengthValid;
  }
  return cycleLength;
}

bool QvGiLinetypePattern::isBroken() const {
  for (const QvGiLinetypeElement& e : elements)
    if (e.length < 0.0 || e.isSymbol()) return true;
  return false;
}

std::uint32_t qvGiLoadLinetype(QvGiContext& context, QvDbStub* id, QvGiLinetypePatternTraits& traits) {
  traits.pattern = QvGiLinetypePattern{};
  traits.scale = 1.0;
  QvSmartPtr<QvGiDrawable> held;
  const QvGiDrawable* opened = id != nullptr ? context.openDrawable(id, held) : nullptr;
  if (opened == nullptr) return kQvGiLinetypeContinuous;
  std::uint32_t flags = QvGiDrawable::dispatchSetDrawTraits(*opened, &traits);
  const std::uint32_t kinds = kQvGiLinetypeByBlock | kQvGiLinetypeByLayer |
                              kQvGiLinetypeContinuous;
  if ((flags & kinds) == 0 && traits.pattern.elements.empty())
    flags |= kQvGiLinetypeContinuous;
  return flags;
}
