// The dictionary's audit: the merge style must lie in 0..5, and entries whose object cannot
// be opened (erased ones included), or that lead back to the dictionary itself or to one of
// its owners, are reported and, when fixing, removed.
#include <algorithm>
#include <array>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

constexpr int kLowestMergeStyle = 0;
constexpr int kHighestMergeStyle = 5;
constexpr int kDefaultMergeStyle = 1;
// How many owners up the chain an entry is looked for: the loops a damaged file makes are
// short, and each dictionary of a legitimately deep nesting costs no more than this.
constexpr int kOwnersLookedAt = 64;

// Whether the object of id opens, and then the owner it names: read off its stub when the
// object sits there in place (its open would answer the stub's), else opened.
bool ownerOf(QvDbObjectId id, QvDbObjectId& owner) {
  if (const QvDbObject* object = qvDbReadableInPlace(id); object != nullptr && object->impl()->stub() == id.stub()) {
    owner = id.stub()->ownerId();
    return true;
  }
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  if (!object) return false;
  owner = object->ownerId();
  return true;
}

// The dictionary (open as self) and its owners up the chain the objects record, each once (a
// short list: a loop or the nesting ends it), kept in place.
class OwnerChain {
 public:
  explicit OwnerChain(const QvDbObject& self) {
    QvDbObjectId id = self.objectId();
    if (id.isNull()) return;
    stubs_[count_++] = id.stub();
    id = self.ownerId();
    for (int step = 1; step <= kOwnersLookedAt && !id.isNull() && !holds(id.stub()); ++step) {
      stubs_[count_++] = id.stub();
      if (!ownerOf(id, id)) break;
    }
  }

  bool holds(const QvDbStub* stub) const {
    return std::find(stubs_.begin(), stubs_.begin() + count_, stub) != stubs_.begin() + count_;
  }

 private:
  std::array<const QvDbStub*, kOwnersLookedAt + 1> stubs_{};
  std::size_t count_ = 0;
};

}  // namespace

void QvDbDictionaryImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (mergeStyle < kLowestMergeStyle || mergeStyle > kHighestMergeStyle) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvMergeStyleText, mergeStyle),
                           qvAuditMessage(services, eQvNotInRangeText, kLowestMergeStyle, kHighestMergeStyle),
                           qvAuditMessage(services, eQvSetToText, kDefaultMergeStyle));
    if (fix) mergeStyle = kDefaultMergeStyle;
  }
  // An entry holding the dictionary itself or one of its owners would make the ownership a
  // loop: it is the second owner of that object and loses it (after the entries that do not
  // open are gone; removing those changes no owner).
  const OwnerChain chain(*object);
  std::vector<QvDbObjectId> gone, looping;
  // The entries by name, erased ones too.
  sortIndex();
  for (std::size_t at = 0; at < index().size(); ++at) {
    const QvDbObjectId id = entryAt(at).id;
    if (!QvDbReadAccess(id)) gone.push_back(id);
    if (chain.holds(id.stub())) looping.push_back(id);
  }
  for (const QvDbObjectId& id : gone) {
    const std::size_t position = findId(id);
    if (position == kNotFound) continue;
    ++errors;
    const QvDbObjectPtr erased = id.openObject(kQvDbForRead, true);
    const QvString text = erased ? qvAuditObjectText(erased.get()) : qvAuditIdText(id);
    info->printObjectError(object, qvAuditMessage(services, eQvEntryObjectText, text),
                           qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
    if (fix) removeAt(position);
  }
  for (const QvDbObjectId& id : looping) {
    const std::size_t position = findId(id);
    if (position == kNotFound) continue;
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvDuplicateOwnershipText, qvAuditIdText(id)),
                           qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
    if (fix) removeAt(position);
  }
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}
