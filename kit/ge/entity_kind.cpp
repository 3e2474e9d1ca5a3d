/*
 * Looks up a kind's name in a table expanded from the same list as the enum, so position equals
 * number.
 */
#include "kit/ge/entity_kind.h"

#include <iterator>

namespace {

constexpr const char16_t* kKindNames[] = {
#define QV_GE_KIND(name) u"" #name,
#include "kit/ge/entity_kinds.def"
#undef QV_GE_KIND
};
// Stops the build if names and kinds differ in count.
static_assert(std::size(kKindNames) == kQvGeEntityKindCount);

}  // namespace

QvString qvGeEntityKindName(int kind) {
  if (kind < 0 || kind >= kQvGeEntityKindCount) return QvString(u"???");
  return QvString(kKindNames[kind]);
}
