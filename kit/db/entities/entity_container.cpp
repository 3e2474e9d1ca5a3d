#include "kit/db/entities/entity_container.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/stub_marks.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// The most ids a file record's list is given room for before its references are read: past
// this a count the handle stream cannot back takes no more memory than its references do.
constexpr std::size_t kListRoomBeforeReading = 4096;

// The entity of id opened for read (erased ones too); null when it does not open or is no
// entity.
QvDbEntityPtr openEntity(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, true) != 0) return nullptr;
  return QvDbEntityPtr::cast(object.get());
}

void warnForObject(const QvDbObjectImpl* impl, QvResultCode code) {
  QvDbDatabase* database = impl->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  const QvDbObjectId id = impl->objectId();
  services->warnCodeForObject(code, id.handle(), QvString());
}

// A file record's list of the live entities of ids, read in place: up to R2000 the first and
// the last of them (each entity links to its neighbours), later each of them, then their count.
void writeFileList(QvDbDwgFiler* filer, const std::vector<QvDbObjectId>& ids) {
  if (filer->dwgVersion() <= kQvDwgVersionR2000) {
    const auto live = [](QvDbObjectId id) { return !id.isErased(); };
    const auto first = std::find_if(ids.begin(), ids.end(), live);
    const auto last = std::find_if(ids.rbegin(), ids.rend(), live);
    filer->writeSoftPointer(first == ids.end() ? QvDbObjectId() : *first);
    filer->writeSoftPointer(last == ids.rend() ? QvDbObjectId() : *last);
    for (QvDbObjectId id : ids)
      if (live(id)) filer->noteReference(id, kQvHardOwnerRef);
    return;
  }
  std::int32_t count = 0;
  for (QvDbObjectId id : ids)
    if (!id.isErased()) {
      filer->writeHardOwner(id);
      ++count;
    }
  filer->writeInt32(count);
}

}  // namespace

QvEntityContainer* qvEntityContainerOf(const QvDbObject* owner) {
  if (owner == nullptr) return nullptr;
  // Only the entity container derives from the owned-entity list (its constructor is private).
  return static_cast<QvEntityContainer*>(owner->impl()->entityContainer());
}

bool QvEntityContainer::isAllowedEntityClass(const QvRxClass* cls) const {
  return cls != nullptr && QvDbEntity::staticClass() != nullptr && cls->isDescendantOf(QvDbEntity::staticClass());
}

QvDbObjectId QvEntityContainer::prepareAppend(QvDbEntity* entity) {
  if (entity == nullptr) qvRaise(eQvNullObjectPointer);
  QvDbObjectImpl* owner = ownerImpl();
  if (!ownerResident()) {
    if (entity->isResidentId()) qvRaise(eQvOwnerNotInDatabase);
    return QvDbObjectId();
  }
  const QvDbObjectId ownerId = owner->objectId();
  if (!entity->isResidentId()) return owner->database()->addObject(entity, ownerId);
  const QvDbObjectId current = entity->ownerId();
  if (current.isNull() || entity->isNewFlag1()) {
    entity->upgradeToWrite();
    entity->setOwnerId(ownerId);
  } else if (current != ownerId) {
    qvRaise(eQvAlreadyInDatabase);
  }
  return entity->objectId();
}

QvDbObjectId QvEntityContainer::append(QvDbEntity* entity) {
  buildPendingList();
  if (!ownerResident() && holdsIds_ && !ids_.empty()) qvRaise(eQvNotInDatabase);
  const QvDbObjectId id = prepareAppend(entity);
  touched();
  if (!ownerResident()) {
    holdsIds_ = false;
    objects_.push_back(QvDbObjectPtr(entity));
    return QvDbObjectId();
  }
  ids_.push_back(id);
  return id;
}

void QvEntityContainer::makeResident() {
  QvDbObjectImpl* owner = ownerImpl();
  if (holdsIds_) {
    if (!ids_.empty() && ids_.front().database() != owner->database()) qvRaise(eQvIllegalReplacement);
    return;
  }
  std::vector<QvDbObjectPtr> held = std::move(objects_);
  objects_.clear();
  holdsIds_ = true;
  for (QvDbObjectPtr& object : held) {
    if (object->isResidentId()) {
      object->upgradeToWrite();
      object->setOwnerId(owner->objectId());
      ids_.push_back(object->objectId());
    } else {
      ids_.push_back(owner->database()->addObject(object.get(), owner->objectId()));
    }
  }
  touched();
}

QvDbObjectIteratorPtr QvEntityContainer::newIterator(bool forward, bool skipErased) {
  buildPendingList();
  QvDbObjectIteratorPtr iterator = holdsIds_ ? std::make_unique<QvDbListIterator>(ids_)
                                             : std::make_unique<QvDbListIterator>(objects_);
  iterator->start(forward, skipErased);
  return iterator;
}

const std::vector<QvDbObjectId>& QvEntityContainer::ids() {
  buildPendingList();
  return ids_;
}

QvDbObjectId QvEntityContainer::firstEntityId() {
  if (pending_) return deferredFirstId_;
  if (!ownerResident()) return QvDbObjectId();
  for (QvDbObjectId id : ids_)
    if (!id.isErased()) return id;
  return QvDbObjectId();
}

void QvEntityContainer::removeId(QvDbObjectId id) {
  buildPendingList();
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  if (at == ids_.end()) qvRaise(eQvInvalidIndex);
  ids_.erase(at);
  touched();
}

QvDbObjectId QvEntityContainer::removeLast() {
  buildPendingList();
  if (ids_.empty()) return QvDbObjectId();
  const QvDbObjectId last = ids_.back();
  ids_.pop_back();
  touched();
  return last;
}

void QvEntityContainer::clear() {
  ids_.clear();
  objects_.clear();
  holdsIds_ = true;
  pending_ = false;
  deferredFirstId_.setNull();
  deferredLastId_.setNull();
  deferredOwnerId_.setNull();
  touched();
}

void QvEntityContainer::copyFrom(QvEntityContainer& other) {
  if (&other == this) return;
  clear();
  other.buildPendingList();
  std::vector<QvDbObjectPtr> copies;
  for (QvDbObjectIteratorPtr it = other.newIterator(true, true); !it->done(); it->step(true, true)) {
    const QvDbObjectPtr source = it->entity(kQvDbForRead);
    if (source.isNull()) continue;
    copies.push_back(QvDbObjectPtr::cast(source->duplicate().get()));
  }
  for (QvDbObjectPtr& copy : copies) {
    auto* entity = dynamic_cast<QvDbEntity*>(copy.get());
    if (entity == nullptr) qvRaise(eQvNotThatKindOfClass);
    append(entity);
  }
}

std::size_t QvEntityContainer::firstPositionOf(QvDbStub* stub) {
  const auto before = [](const std::pair<QvDbStub*, std::size_t>& a, const std::pair<QvDbStub*, std::size_t>& b) {
    return std::less<QvDbStub*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  };
  if (positions_.empty()) {
    positions_.reserve(ids_.size());
    for (std::size_t i = 0; i < ids_.size(); ++i) positions_.emplace_back(ids_[i].stub(), i);
    std::sort(positions_.begin(), positions_.end(), before);
    listsTwice_ = std::adjacent_find(positions_.begin(), positions_.end(), [](const auto& a, const auto& b) {
                    return a.first == b.first;
                  }) != positions_.end();
  }
  // A walk over the list in its order asks for the entity after the one asked last.
  if (!listsTwice_ && afterAsked_ < ids_.size() && ids_[afterAsked_].stub() == stub) return afterAsked_;
  const auto found = std::lower_bound(positions_.begin(), positions_.end(), std::pair(stub, std::size_t(0)), before);
  return found == positions_.end() || found->first != stub ? ids_.size() : found->second;
}

bool QvEntityContainer::neighboursOf(QvDbObjectId id, QvDbObjectId& previous, QvDbObjectId& next) {
  buildPendingList();
  const std::size_t position = firstPositionOf(id.stub());
  if (position == ids_.size()) return false;
  afterAsked_ = position + 1;
  previous.setNull();
  next.setNull();
  for (std::size_t i = position; i-- > 0;)
    if (!ids_[i].isErased()) {
      previous = ids_[i];
      break;
    }
  for (std::size_t i = position + 1; i < ids_.size(); ++i)
    if (!ids_[i].isErased()) {
      next = ids_[i];
      break;
    }
  return true;
}

std::vector<QvDbObjectId> QvEntityContainer::liveIds() {
  buildPendingList();
  std::vector<QvDbObjectId> live;
  live.reserve(ids_.size());
  for (QvDbObjectId id : ids_)
    if (!id.isErased()) live.push_back(id);
  return live;
}

// ---- DWG

void QvEntityContainer::writeDwgList(QvDbDwgFiler* filer) {
  const int kind = filer->filerKind();
  if (kind == kQvUndoFiler) return;
  if (kind != kQvFileFiler && !holdsIds_) {
    filer->writeInt32(0);
    return;
  }
  if (kind == kQvFileFiler) {
    buildPendingList();
    writeFileList(filer, ids_);
    return;
  }
  const std::vector<QvDbObjectId> live = liveIds();
  filer->writeInt32(std::int32_t(live.size()));
  for (QvDbObjectId id : live) filer->writeHardOwner(id);
}

void QvEntityContainer::readDwgList(QvDbDwgFiler* filer) {
  const int kind = filer->filerKind();
  if (kind == kQvUndoFiler) return;
  if (kind == kQvFileFiler && filer->dwgVersion() <= kQvDwgVersionR2000) {
    clear();
    deferredFirstId_ = filer->readSoftPointer();
    deferredLastId_ = filer->readSoftPointer();
    deferredOwnerId_ = ownerImpl()->objectId();
    pending_ = true;
    QvDbFilerController* controller = filer->controller();
    if (controller != nullptr && controller->partialLoad()) {
      if (!deferredFirstId_.isNull()) filer->noteReference(deferredFirstId_, kQvSoftOwnerRef);
      return;
    }
    walkLinks(filer->auditRecord());
    return;
  }
  const std::int32_t count = filer->readInt32();
  // Each reference takes at least one unit of what is left. File records keep their references
  // in a handle stream of their own, past the data part: there each reference read uses up
  // handle data instead (83 past its end), so the list is given room for a bounded count and
  // grows past it as it is read.
  const bool inFile = kind == kQvFileFiler;
  if (count < 0 || (!inFile && std::uint64_t(count) > qvDwgUnitsLeft(filer))) qvRaise(eQvObjectImproperlyRead);
  std::vector<QvDbObjectId> read;
  read.reserve(inFile ? std::min(std::size_t(count), kListRoomBeforeReading) : std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) read.push_back(filer->readHardOwner());
  if (kind == kQvCopyFiler) return;
  clear();
  ids_ = std::move(read);
}

void QvEntityContainer::writeUndoData(QvDbDwgFiler* filer) {
  buildPendingList();
  filer->writeInt32(std::int32_t(ids_.size()));
  for (QvDbObjectId id : ids_) filer->writeSoftPointer(id);
}

void QvEntityContainer::readUndoData(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvUnexpectedEof);
  std::vector<QvDbObjectId> read;
  read.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) read.push_back(filer->readSoftPointer());
  clear();
  ids_ = std::move(read);
}

// ---- the linked form

void QvEntityContainer::buildPendingList() {
  if (pending_) walkLinks(nullptr);
}

void QvEntityContainer::walkLinks(QvAuditInfo* audit) {
  pending_ = false;
  ids_.clear();
  touched();
  const QvDbObjectId reached = walkForward(deferredFirstId_, ids_);
  if (reached != deferredLastId_) {
    // The list is often built before any audit runs (the load's own steps walk it), so the
    // entities past the break are taken back whether or not an audit record is there.
    reportBrokenLinks(audit, reached);
    std::vector<QvDbObjectId> tail;
    walkBackwardInto(deferredLastId_, reached, tail);
    ids_.insert(ids_.end(), tail.rbegin(), tail.rend());
  }
  deferredFirstId_.setNull();
  deferredLastId_.setNull();
  deferredOwnerId_.setNull();
}

// Follows the next links from first, taking over each entity's links; stops at a null link,
// at an entity without links or of another owner, at one that does not open and at one met
// before. The last id taken (null for none).
QvDbObjectId QvEntityContainer::walkForward(QvDbObjectId first, std::vector<QvDbObjectId>& walked) {
  std::unordered_set<QvDbStub*> seen;
  seen.reserve(ids_.size());
  QvDbObjectId last;
  QvDbObjectId came;
  for (QvDbObjectId id = first; !id.isNull() && seen.insert(id.stub()).second;) {
    QvDbObjectId onward;
    if (!linkOnward(id, came, true, onward)) break;
    walked.push_back(id);
    last = came = id;
    id = onward;
  }
  return last;
}

// The entities from last back to stop (not included), through the previous links, each once
// and only of this owner; last first.
void QvEntityContainer::walkBackwardInto(QvDbObjectId last, QvDbObjectId stop, std::vector<QvDbObjectId>& tail) {
  std::unordered_set<QvDbStub*> seen;
  seen.reserve(ids_.size());
  for (QvDbObjectId id : ids_) seen.insert(id.stub());
  QvDbObjectId came;
  for (QvDbObjectId id = last; !id.isNull() && id != stop && seen.insert(id.stub()).second;) {
    QvDbObjectId onward;
    if (!linkOnward(id, came, false, onward)) break;
    tail.push_back(id);
    came = id;
    id = onward;
  }
}

bool QvEntityContainer::linkOnward(QvDbObjectId id, QvDbObjectId came, bool forward, QvDbObjectId& onward) {
  onward.setNull();
  if (QvDbEntityPtr entity = openEntity(id)) {
    const QvDbObjectId owner = deferredOwnerId_.isNull() ? ownerImpl()->objectId() : deferredOwnerId_;
    if (entity->ownerId() != owner || endsWalk(*entity)) return false;
    if (std::shared_ptr<QvDbNeighbourLinks> links = entity->entityImpl()->takeNeighbourLinks())
      onward = forward ? links->next : links->previous;
    return true;
  }
  const QvDbStub* stub = id.stub();
  QvDbDatabase* database = ownerImpl()->database();
  if (stub == nullptr || stub->classNotBuilt() == nullptr || database == nullptr) return false;
  const auto& kept = database->databaseImpl()->keptEntityLinks;
  const auto found = kept.find(stub);
  if (found == kept.end() || (forward ? found->second.previous : found->second.next) != came) return false;
  onward = forward ? found->second.next : found->second.previous;
  return true;
}

void QvEntityContainer::reportBrokenLinks(QvAuditInfo* audit, QvDbObjectId reached) {
  QvDbObjectImpl* owner = ownerImpl();
  if (audit == nullptr) {
    warnForObject(owner, eQvInvalidInput);
    return;
  }
  QvDbDatabase* database = owner->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  QvDbObjectPtr opened = owner->objectId().openObject(kQvDbForRead, true);
  audit->printObjectError(opened.get(),
                          qvAuditMessage(services, eQvLastEntityMismatchText, qvAuditIdText(reached),
                                         qvAuditIdText(deferredLastId_)),
                          qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRepairedText));
  audit->countErrorsFound(1);
  audit->countErrorsFixed(1);
}

// ---- audit and passing on

namespace {

// The answers of a container's class check for the classes met so far: entities of one class
// are allowed or refused alike, so each class is asked once a walk over the list. The first
// few answers are kept in place, the rest in a list of their own.
class ClassAnswers {
 public:
  template <class Ask>
  bool allowed(const QvRxClass* cls, Ask&& ask) {
    for (std::size_t at = 0; at < kept_; ++at)
      if (first_[at].first == cls) return first_[at].second;
    for (const auto& [known, answer] : more_)
      if (known == cls) return answer;
    const bool answer = ask(cls);
    if (kept_ < first_.size())
      first_[kept_++] = {cls, answer};
    else
      more_.emplace_back(cls, answer);
    return answer;
  }

 private:
  using Answer = std::pair<const QvRxClass*, bool>;
  std::array<Answer, 8> first_{};
  std::size_t kept_ = 0;
  std::vector<Answer> more_;
};

}  // namespace

void QvEntityContainer::auditList(QvAuditInfo* info) {
  if (pending_) walkLinks(info);
  if (ids_.empty()) return;
  QvDbObjectImpl* owner = ownerImpl();
  QvDbDatabase* database = owner->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  QvDbObjectPtr named = owner->objectId().openObject(kQvDbForRead, true);
  const bool fix = info->shouldFixErrors();
  QvDbStubMarks seen(ids_.size());  // 1 once an entry of the stub was met
  std::vector<bool> dropped;         // by entry, those a fix takes out (made at the first finding)
  ClassAnswers classes;
  const auto isAllowed = [this](const QvRxClass* cls) { return isAllowedEntityClass(cls); };
  const auto drop = [&](std::size_t at) {
    if (!fix) return;
    dropped.resize(ids_.size());
    dropped[at] = true;
  };
  int errors = 0;
  for (std::size_t at = 0; at < ids_.size(); ++at) {
    const QvDbObjectId id = ids_[at];
    if (id.isErased()) continue;
    if (std::exchange(seen.at(id.stub()), std::uint8_t(1)) != 0) {
      ++errors;
      info->printObjectError(named.get(), qvAuditMessage(services, eQvMultipleEntriesText, qvAuditIdText(id)),
                             qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRemovedText));
      drop(at);
    } else if (const QvDbReadAccess entity(id); entity && !classes.allowed(entity.get()->runtimeClass(), isAllowed)) {
      ++errors;
      const QvDbObjectPtr opened = id.openObject(kQvDbForRead);  // it may have been read in place
      info->printObjectError(named.get(),
                             qvAuditMessage(services, eQvInvalidSubentityTypeText, qvAuditObjectText(opened.get())),
                             qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRemovedText));
      drop(at);
    }
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (!fix) return;
  info->countErrorsFixed(errors);
  std::vector<QvDbObjectId> kept;
  for (std::size_t at = 0; at < ids_.size(); ++at)
    if (!dropped[at]) kept.push_back(ids_[at]);
  ids_ = std::move(kept);
  touched();
}

void QvEntityContainer::forEachEntity(const std::function<void(QvDbEntity&)>& change) {
  if (!holdsIds_) {
    for (QvDbObjectPtr& object : objects_)
      if (auto* entity = dynamic_cast<QvDbEntity*>(object.get())) change(*entity);
    return;
  }
  for (QvDbObjectId id : ids()) {
    QvDbObjectPtr object;
    if (id.openObjectWithResult(object, kQvDbForWrite, true) != 0) continue;
    if (auto* entity = dynamic_cast<QvDbEntity*>(object.get())) change(*entity);
  }
}

void QvEntityContainer::forwardPrepareForSave(int fileKind, int version) {
  for (QvDbObjectId id : liveIds()) {
    QvDbObjectPtr object;
    if (id.openObjectWithResult(object, kQvDbForWrite) != 0) continue;
    object->impl()->prepareForSave(object.get(), fileKind, version);
    object->closeObject();
  }
}

void QvEntityContainer::forwardConvertForVersion(int context, int version) {
  for (QvDbObjectId id : liveIds()) {
    QvDbObjectPtr object;
    if (id.openObjectWithResult(object, kQvDbForWrite) != 0) continue;
    object->impl()->convertForVersion(object.get(), context, version);
  }
}
