/*
 * Keeps a block record's names, entity list, begin and end markers and inserting references in
 * step while the record is edited, loaded, bound, closed and audited. The record class checks
 * access and works on state held in its Impl, where the base name sits in the symbol table record
 * and the full, possibly numbered name in indexName. New names enter through setRecordName and
 * names from files through storeLoadedName, which splits off the number. One helper makes a
 * missing marker, whether blockBegin, blockEnd, a close or the audit needs it. Draw order is
 * reached through two function pointers, and walks fall back to append order while none is set.
 */
#include "kit/db/blocks/block_table_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "kit/db/blocks/block_markers.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/system_services.h"
#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbBlockTableRecord, QvDbSymbolTableRecord, QvDbBlockTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlockTableRecord, QvDbBlockTableRecordImpl)

namespace {

const char16_t kModelSpace[] = u"*Model_Space";
const char16_t kPaperSpace[] = u"*Paper_Space";
// The asterisk and one letter, as in "*U"; a block's number starts at this index.
constexpr int kAnonymousPrefixLength = 2;
// The marker classes the block may not own, with the other sub-entities.
constexpr const char16_t* kRefusedClasses[] = {u"AcDbBlockBegin", u"AcDbBlockEnd", u"AcDbSequenceEnd",
                                               u"AcDbVertex", u"AcDbFaceRecord", u"AcDbAttribute"};

// Accepts the ten ASCII digits alone, so digits of other scripts do not count as part of a block
// number.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The refused classes as the class dictionary holds them, looked up again only once its
// entries changed (or another dictionary took its place); each thread keeps its own.
const std::array<const QvRxClass*, std::size(kRefusedClasses)>& refusedClasses() {
  // Class pointers hold good just for the dictionary and change count they were looked up under,
  // so both are kept beside them.
  struct Remembered {
    const QvRxClassDictionary* dictionary = nullptr;
    std::uint64_t changes = 0;
    std::array<const QvRxClass*, std::size(kRefusedClasses)> classes{};
  };
  thread_local Remembered remembered;
  const QvRxClassDictionary* dictionary = qvSystemHooks().classDictionary;
  const std::uint64_t changes = dictionary != nullptr ? dictionary->changes() : 0;
  // Without a dictionary the lookup runs on each call, since no change count exists to tell
  // whether the remembered pointers are current.
  if (remembered.dictionary != dictionary || remembered.changes != changes || dictionary == nullptr) {
    for (std::size_t i = 0; i < remembered.classes.size(); ++i)
      remembered.classes[i] = qvFindRegisteredClass(kRefusedClasses[i]);
    // The count kept is the one read before the lookups, so an entry added while they ran leads to
    // a fresh lookup on the next call.
    remembered.dictionary = dictionary;
    remembered.changes = changes;
  }
  // The reference points at this thread's copy, which a later call may refill; it should not be
  // kept or passed to another thread.
  return remembered.classes;
}

}  // namespace

// ---- the entity list

QvDbObjectImpl* QvDbBlockEntities::ownerImpl() const { return &owner_; }

// One walk up cls's classes: refused at a refused class, taken when the entity class was met.
bool QvDbBlockEntities::isAllowedEntityClass(const QvRxClass* cls) const {
  const QvRxClass* entityClass = QvDbEntity::staticClass();
  // While the entity class is not registered, no class is accepted.
  if (cls == nullptr || entityClass == nullptr) return false;
  const auto& refused = refusedClasses();
  bool entity = false;
  for (const QvRxClass* level = cls; level != nullptr; level = level->parentClass()) {
    // The walk starts at cls itself, so a class derived from AcDbVertex is refused at its parent,
    // before the entity class is reached. A slot that stayed null matches nothing, because level
    // is never null here.
    if (std::find(refused.begin(), refused.end(), level) != refused.end()) return false;
    entity = entity || level == entityClass;
  }
  return entity;
}

// ---- names

QvDbBlockTableRecordImpl::QvDbBlockTableRecordImpl() {
  // Clears the resolved mark alone, since a new block has no external drawing attached; the other
  // bits stay as the base constructor left them.
  setFlags(std::uint8_t(flags() & ~kXrefResolved));
}

// Gives both names the same text, so a number held in indexName is lost. Use storeLoadedName where
// "*U" and "*U12" must stay apart.
void QvDbBlockTableRecordImpl::storeName(const QvString& name) {
  QvDbSymbolTableRecordImpl::storeName(name);
  indexName = name;
}

// Both outputs start as the whole name, so they are set on each way out. A name without a leading
// asterisk counts as standard too. For "*U12" the first digit is at index 2: the base becomes
// "*U", the full name stays "*U12" and the answer is true.
bool qvSplitAnonymousName(const QvString& name, QvString& fullName, QvString& baseName, int version) {
  fullName = name;
  baseName = name;
  if (!name.startsWith(u"*")) return true;
  const QvString paper(version < kQvDwgVersionR13Early ? u"$PAPER_SPACE" : kPaperSpace);
  const QvString model(version < kQvDwgVersionR13Early ? u"$MODEL_SPACE" : kModelSpace);
  QvString upper = name;
  upper.makeUpper();
  for (const QvString& space : {paper, model}) {
    QvString spaceUpper = space;
    spaceUpper.makeUpper();
    if (upper.startsWith(spaceUpper.c_str())) {
      // From kQvDwgVersionR13Early on, "*PAPER_SPACE3" matches despite its capitals: the base
      // becomes "*Paper_Space" as the constant spells it, while the full name keeps its own
      // letters and the 3.
      baseName = space;
      return true;
    }
  }
  // A bare asterisk has no letter to number under, so both names become "*U"; it counts as
  // standard just for versions before kQvDwgVersionR13Early.
  if (name.length() == 1) {
    fullName = baseName = QvString(u"*U");
    return version < kQvDwgVersionR13Early;
  }
  int digit = 0;
  while (digit < name.length() && !isDigit(name.charAt(digit))) ++digit;
  // "*AB12" has its first digit at index 3 and fails here. "*U" has no digit, so the scan stops at
  // its length, 2, and it passes as a standard name without a number.
  if (digit == kAnonymousPrefixLength) {
    baseName = name.leftChars(kAnonymousPrefixLength);
    return true;
  }
  return version < kQvDwgVersionR13Early;
}

// The name being replaced counts as well: a record now named as a space is stored directly even
// when its new name is an ordinary one. The empty test must come before charAt(0).
void QvDbBlockTableRecordImpl::setName(const QvString& name) {
  if (qvIsSpaceBlockName(indexName) || qvIsSpaceBlockName(name) || (!name.isEmpty() && name.charAt(0) == u'*')) {
    storeName(name);
    return;
  }
  QvDbSymbolTableRecordImpl::setName(name);
}

void QvDbBlockTableRecordImpl::storeLoadedName(const QvString& name, int version) {
  // "*U" is too short and "*Model_Space" does not end in a digit, so both are stored whole and
  // kNotStandardName stays as it was.
  const bool numbered = name.length() > kAnonymousPrefixLength && name.startsWith(u"*") && isDigit(name.charAt(name.length() - 1));
  if (!numbered) {
    storeName(name);
    return;
  }
  QvString full, base;
  const bool standard = qvSplitAnonymousName(name, full, base, version);
  // Calls the base class's version by name; this class's own storeName would write the base name
  // into indexName too.
  QvDbSymbolTableRecordImpl::storeName(base);
  indexName = full;
  // The bit decides whether numberAnonymousName may renumber the record: "*U12" clears it and
  // keeps its 12, while "*AB12", from kQvDwgVersionR13Early on, sets it and is numbered by its
  // position.
  blockFlags = standard ? (blockFlags & ~kNotStandardName) : (blockFlags | kNotStandardName);
}

void QvDbBlockTableRecordImpl::takeShortName(QvDbSymbolTableRecord* record, const QvString& shortName, int version) {
  if (!shortName.startsWith(u"*")) {
    QvDbSymbolTableRecordImpl::takeShortName(record, shortName, version);
    return;
  }
  record->requireWriteAccess();  // the save takes the name back with the rest of its changes
  storeLoadedName(shortName, version);
}

void QvDbBlockTableRecordImpl::numberAnonymousName(std::size_t position) {
  const QvString& base = QvDbSymbolTableRecordImpl::name();
  // A loaded standard name already carries its number and is left alone, so "*U12" stays so
  // wherever it stands in the table.
  if (!base.startsWith(u"*") || (blockFlags & kNotStandardName) == 0) return;
  // A further space record keeps its whole name before the number ("*Paper_Space3").
  const QvString prefix = qvIsSpaceBlockName(base) ? base : base.leftChars(kAnonymousPrefixLength);
  // Base "*U" at position 7 gives "*U7". The base name itself is not touched, so numbering again
  // starts from the same prefix instead of adding a second number.
  QvString numbered;
  numbered.format(u"%ls%d", prefix.c_str(), int(position));
  indexName = numbered;
}

bool QvDbBlockTableRecordImpl::bindName(int kind, int policy, const QvString& baseName, int n,
                                        const QvString& prefix) {
  const bool overlay = (flags() & kOverlay) != 0;
  // Refusals come before any change, so a false answer leaves both names as they were.
  if ((flags() & kXref) != 0 && !overlay) return false;
  if (overlay && policy != 1 && policy != 4) return false;
  if ((flags() & kAnonymous) == 0) {
    QvDbSymbolTableRecordImpl::bindName(kind, overlay ? 4 : policy, baseName, n, prefix);
  } else if (policy == 3 && kind == kQvCloneXrefBind) {
    QvString name = baseName;
    QvDbSymbolTableRecordImpl::storeName(name.appendWide(u"|REF"));
  }
  // Runs even when no branch above set a name: an anonymous record "*U12" bound under policy 2
  // gets its base name "*U" as its full name, without the number.
  indexName = QvDbSymbolTableRecordImpl::name();
  return true;
}

bool QvDbBlockTableRecordImpl::addToTable(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                                          QvDbSymbolTableRecord& record) {
  const bool added = QvDbSymbolTableRecordImpl::addToTable(pair, table, mapping, record);
  if (!isXrefOrOverlay() || mapping.prefixRecordId().isNull()) return added;
  // Opened for write because addNestedXrefId changes that record.
  const QvDbBlockTableRecordPtr reference =
      QvDbBlockTableRecordPtr::cast(mapping.prefixRecordId().safeOpenObject(kQvDbForWrite).get());
  if (!reference) qvRaise(eQvNotThatKindOfClass);
  // The id the pair maps to is listed; while the pair has none, the record's own id stands in for
  // it.
  reference->addNestedXrefId(pair.value.isNull() ? record.objectId() : pair.value);
  return added;
}

void QvDbBlockTableRecordImpl::memberModified(QvDbObject* object, const QvDbObject*) {
  if (qvLikelyPairCast<QvDbBlockTableRecord, QvDbBlockTableRecordImpl>(object) == nullptr) qvRaise(eQvNotThatKindOfClass);
}

void QvDbBlockTableRecord::setRecordName(const QvString& name) {
  requireWriteAccess();
  QvDbBlockTableRecordImpl& impl = *blockImpl();
  // Compares with the base name, not the full one, so giving "*U" to a record numbered "*U12"
  // changes nothing and keeps the number. The test also precedes the empty check, so an unnamed
  // record given an empty name returns without raising.
  if (name == impl.QvDbSymbolTableRecordImpl::name()) return;
  if (name.isEmpty()) qvRaise(eQvEmptyRecordName);
  // Works on a copy, so a refused name such as "*U12" raises with the record's flags untouched.
  std::uint8_t flags = impl.flags();
  // The spaces begin with an asterisk too but are not anonymous, so they lose the bit like
  // ordinary names.
  if (!name.startsWith(u"*") || qvIsSpaceBlockName(name)) {
    flags = std::uint8_t(flags & ~QvDbBlockTableRecordImpl::kAnonymous);
  } else {
    // An anonymous name is its prefix ("*U"); the table adds the number.
    if (name.length() > kAnonymousPrefixLength) qvRaise(eQvInvalidBlockName);
    flags |= QvDbBlockTableRecordImpl::kAnonymous;
  }
  impl.setFlags(flags);
  // A record outside a database takes the name directly, as both base and full name.
  if (!isResidentId()) {
    impl.storeName(name);
    return;
  }
  QvDbSymbolTableRecord::setRecordName(name);
}

// ---- entities and markers

QvDbObjectId QvDbBlockTableRecord::appendEntity(QvDbEntity* entity) {
  requireWriteAccess();
  qvFlushDrawOrder(*this);
  const QvDbObjectId id = blockImpl()->entities.append(entity);
  return id;
}

namespace {

const char16_t kDrawOrderEntry[] = u"ACAD_SORTENTS";

// Both pointers are null until assigned through the accessors below, which return references for
// that purpose. Test them before calling.
QvSortedEntityIteratorMaker sortedEntityIteratorMaker = nullptr;
QvDrawOrderFlusher drawOrderFlusher = nullptr;

}  // namespace

QvSortedEntityIteratorMaker& qvSortedEntityIteratorMaker() { return sortedEntityIteratorMaker; }
QvDrawOrderFlusher& qvDrawOrderFlusher() { return drawOrderFlusher; }

void qvFlushDrawOrder(QvDbBlockTableRecord& record) {
  QvDbDatabase* db = record.database();
  // The cheap tests come first, as this runs on each append: without a flusher, no dictionary or
  // table is opened.
  if (qvDrawOrderFlusher() == nullptr || db == nullptr || db->isReadingFile()) return;
  const QvDbObjectId extension = record.extensionDictionary();
  if (extension.isNull() || extension.isErased()) return;
  QvDbObjectPtr opened = extension.openObject(kQvDbForRead);
  auto* dictionary = dynamic_cast<QvDbDictionary*>(opened.get());
  if (dictionary == nullptr) return;
  const QvDbObjectId entry = dictionary->lookupId(QvString(kDrawOrderEntry));
  if (entry.isNull() || entry.isErased()) return;
  if (QvDbObjectPtr table = entry.openObject(kQvDbForWrite)) qvDrawOrderFlusher()(*table);
}

QvDbObjectIteratorPtr QvDbBlockTableRecord::newEntityIterator(bool forward, bool skipErased, bool sorted) {
  requireReadAccess();
  // Each step that yields nothing (no maker, no extension dictionary, no table, or a null answer
  // from the maker) falls through to append order, so asking for a sorted walk does not fail for
  // want of a table.
  if (sorted && qvSortedEntityIteratorMaker() != nullptr) {
    QvDbObjectPtr extension = extensionDictionary().openObject(kQvDbForRead);
    auto* dictionary = dynamic_cast<QvDbDictionary*>(extension.get());
    QvDbObjectPtr table = dictionary != nullptr ? dictionary->lookupId(QvString(kDrawOrderEntry)).openObject(kQvDbForRead)
                                                : QvDbObjectPtr();
    if (table) {
      if (QvDbObjectIteratorPtr inOrder = qvSortedEntityIteratorMaker()(*table, objectId(), forward, skipErased))
        return inOrder;
    }
  }
  return blockImpl()->entities.newIterator(forward, skipErased);
}

// id is a reference to the Impl's own field, so assigning it records the new marker in the block.
QvDbObjectPtr QvDbBlockTableRecord::marker(QvDbObjectId& id, const char16_t* className, QvDbOpenMode mode) {
  // An id already set is opened as it is, without checking what it names; the audit makes that
  // check.
  if (!id.isNull()) return id.openObject(mode, true);
  QvDbDatabase* owner = database();
  if (owner == nullptr || !isResidentId()) return nullptr;
  // Storing a new id changes the record, so one opened for read is upgraded first.
  if (!isWriteEnabled()) upgradeToWrite();
  // The string_view makes this compare characters; comparing the two pointers could fail for equal
  // literals.
  QvDbObjectPtr made = className == std::u16string_view(u"AcDbBlockBegin") ? qvNewBlockBegin() : qvNewBlockEnd();
  // Passing the record's id makes the record the marker's owner, which the audit later tests.
  id = owner->addObject(made.get(), objectId());
  made.release();
  return id.openObject(mode, true);
}

namespace {

QvDbObjectPtr newMarker(const char16_t* className) {
  QvRxClass* cls = qvFindRegisteredClass(className);
  // Raises when the class is not registered, which is why onClose looks both classes up before it
  // asks for a marker.
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  QvDbObjectPtr made(QvRxObjectPtr::adopt(cls->createInstance()));
  if (!made) qvRaise(eQvNotThatKindOfClass);
  return made;
}

}  // namespace

QvDbObjectPtr qvNewBlockBegin() { return newMarker(u"AcDbBlockBegin"); }
QvDbObjectPtr qvNewBlockEnd() { return newMarker(u"AcDbBlockEnd"); }

QvDbObjectPtr QvDbBlockTableRecord::blockBegin(QvDbOpenMode mode) {
  return marker(blockImpl()->blockBeginId, u"AcDbBlockBegin", mode);
}

QvDbObjectPtr QvDbBlockTableRecord::blockEnd(QvDbOpenMode mode) {
  return marker(blockImpl()->blockEndId, u"AcDbBlockEnd", mode);
}

void QvDbBlockTableRecord::onClose() {
  QvDbBlockTableRecordImpl& impl = *blockImpl();
  const QvDbDatabase* owner = database();
  const bool lacksMarkers = impl.blockBeginId.isNull() || impl.blockEndId.isNull();
  // An undo or an aborted transaction that takes a new record back to before its markers makes
  // none: the record goes next, and markers made then would outlive it.
  if (lacksMarkers && isWriteEnabled() && isResidentId() && !objectId().isErased() && owner != nullptr &&
      !owner->isReadingFile() && (owner->databaseImpl()->undoFlags & (kQvUndoReplaying | kQvUndoAborting)) == 0 &&
      qvFindRegisteredClass(u"AcDbBlockBegin") != nullptr &&
      qvFindRegisteredClass(u"AcDbBlockEnd") != nullptr) {
    // A marker that exists is just opened and let go, so both calls can run when one alone is
    // missing.
    blockBegin(kQvDbForRead);
    blockEnd(kQvDbForRead);
  }
  QvFontFileDependency& pathEntry = impl.xrefPathEntry;
  if (!pathEntry.registered && !impl.xrefPath.isEmpty() && owner != nullptr && !objectId().isErased())
    pathEntry.update(impl.xrefPath, database(), true);
  // Comes last, so that the markers and the path entry are made while the record is still open.
  QvDbSymbolTableRecord::onClose();
}

bool QvDbBlockTableRecord::hasAttributeDefinitions() const {
  requireReadAccess();
  return (blockImpl()->flags() & QvDbBlockTableRecordImpl::kHasAttributes) != 0;
}
bool QvDbBlockTableRecord::isExternalReference() const {
  requireReadAccess();
  return (blockImpl()->flags() & QvDbBlockTableRecordImpl::kXref) != 0;
}
bool QvDbBlockTableRecord::isExternalReferenceWithPath() const {
  // Needs no access check of its own: isExternalReference runs first and makes it.
  return (isExternalReference() || isOverlayReference()) && !blockImpl()->xrefPath.isEmpty();
}

bool QvDbBlockTableRecord::isOverlayReference() const {
  requireReadAccess();
  return (blockImpl()->flags() & QvDbBlockTableRecordImpl::kOverlay) != 0;
}
bool QvDbBlockTableRecord::isExplodable() const {
  requireReadAccess();
  return blockImpl()->explodable;
}
bool QvDbBlockTableRecord::isUnloaded() const {
  requireReadAccess();
  return (blockImpl()->blockFlags & QvDbBlockTableRecordImpl::kUnloaded) != 0;
}
// Changes the mark alone; no drawing is loaded or taken off here.
void QvDbBlockTableRecord::setUnloaded(bool unloaded) {
  requireWriteAccess();
  // A reference to the whole word, so the naming and load failure bits beside kUnloaded keep their
  // values.
  std::uint32_t& flags = blockImpl()->blockFlags;
  flags = unloaded ? (flags | QvDbBlockTableRecordImpl::kUnloaded) : (flags & ~QvDbBlockTableRecordImpl::kUnloaded);
}
bool QvDbBlockTableRecord::isLayout() const { return !layoutId().isNull(); }
QvDbObjectId QvDbBlockTableRecord::layoutId() const {
  requireReadAccess();
  return blockImpl()->layoutId;
}
void QvDbBlockTableRecord::setLayoutId(QvDbObjectId id) {
  requireWriteAccess();
  blockImpl()->layoutId = id;
}
QvGePoint3d QvDbBlockTableRecord::origin() const {
  requireReadAccess();
  return blockImpl()->origin;
}
void QvDbBlockTableRecord::setOrigin(const QvGePoint3d& origin) {
  requireWriteAccess();
  blockImpl()->origin = origin;
}
QvString QvDbBlockTableRecord::comments() const {
  requireReadAccess();
  return blockImpl()->description;
}
void QvDbBlockTableRecord::setComments(const QvString& text) {
  requireWriteAccess();
  blockImpl()->description = text;
}

void QvDbBlockTableRecord::clearEntityList() {
  requireWriteAccess();
  blockImpl()->entities.clear();
}

// A work list of block records, each visited once: a block that holds a reference to itself,
// directly or through nested blocks, is walked once.
std::vector<QvDbObjectId> QvDbBlockTableRecord::collectReferenceIds(bool directOnly) {
  requireReadAccess();
  std::vector<QvDbObjectId> found;
  // With A inserted in B by r1 and B inserted in model space by r2, the list grows from A to B to
  // model space and the result is r1, r2. With directOnly the loop stops after A and returns r1.
  std::vector<QvDbObjectId> work{objectId()};
  std::unordered_set<QvDbStub*> seen{objectId().stub()};
  // Walks by index because the body appends to work, which can move its storage and invalidate
  // iterators.
  for (std::size_t at = 0; at < work.size(); ++at) {
    // The first entry is this record, already open, so it is used directly instead of being opened
    // again.
    QvDbObjectPtr opened = at == 0 ? QvDbObjectPtr(this) : work[at].openObject(kQvDbForRead);
    auto* record = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
    if (record == nullptr) continue;
    for (QvDbObjectId reference : record->blockImpl()->referenceIds) {
      if (reference.isErased()) continue;
      found.push_back(reference);
      if (directOnly) continue;
      QvDbObjectPtr insert = reference.openObject(kQvDbForRead);
      // The owner is marked when queued, not when walked, so two references inside one block both
      // appear in the result but queue that block once.
      if (insert && seen.insert(insert->ownerId().stub()).second) work.push_back(insert->ownerId());
    }
    if (directOnly) break;
  }
  return found;
}

bool qvAddBlockReference(QvDbBlockTableRecord* record, QvDbObjectId referenceId) {
  if (record == nullptr || referenceId.isNull()) return false;
  std::vector<QvDbObjectId>& ids = record->blockImpl()->referenceIds;
  // A repeated id keeps its single entry, and the call still answers true.
  if (std::find(ids.begin(), ids.end(), referenceId) == ids.end()) ids.push_back(referenceId);
  // A block that gains a reference while erased comes back, so the reference does not name an
  // erased definition.
  if (record->isResidentId() && record->objectId().isErased()) record->impl()->setErasedBit(false);
  return true;
}

void qvRemoveBlockReference(QvDbObjectId recordId, QvDbObjectId referenceId) {
  QvDbObjectPtr opened = recordId.openObject(kQvDbForWrite, true);
  auto* record = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  if (record == nullptr) return;
  auto& ids = record->blockImpl()->referenceIds;
  const auto at = std::find(ids.begin(), ids.end(), referenceId);
  // Empties the slot instead of removing it, so the other ids keep their positions and the list
  // does not shrink. Adding the same reference again appends a new entry.
  if (at != ids.end()) at->setNull();
}

// ---- audit

void QvDbBlockTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  auto* record = static_cast<QvDbBlockTableRecord*>(object);
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  // id is a reference, so clearing it in the loop below reaches the record's field although the
  // loop copies each Marker.
  struct Marker {
    QvDbObjectId& id;
    const char16_t* className;
    QvRememberedClass& remembered;
    QvResultCode missing;
    bool begin;
  };
  thread_local QvRememberedClass beginClass, endClass;
  for (Marker marker : {Marker{blockBeginId, u"AcDbBlockBegin", beginClass, eQvBlockBeginIdText, true},
                        Marker{blockEndId, u"AcDbBlockEnd", endClass, eQvBlockEndIdText, false}}) {
    QvDbObjectPtr opened = marker.id.openObject(kQvDbForRead);
    // A marker must open, be of the right class and be owned by this record; one that belongs to
    // another block fails the last test and counts as missing.
    if (opened && qvIsKindOf(opened.get(), qvFindRegisteredClass(marker.remembered, marker.className)) &&
        opened->ownerId() == objectId())
      continue;
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, marker.missing), qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvCreatedText));
    if (fix) {
      // The id must be cleared first: blockBegin and blockEnd make a marker just for a null id and
      // would otherwise open the bad one again.
      marker.id.setNull();
      QvDbObjectPtr made = marker.begin ? record->blockBegin(kQvDbForRead) : record->blockEnd(kQvDbForRead);
    }
  }
  // Each character is replaced by one space, so a carriage return with a line feed becomes two
  // spaces and the length stays the same. The cleaned text is reported even when it is not stored.
  if (description.findChar(u'\r') >= 0 || description.findChar(u'\n') >= 0) {
    QvString cleaned = description;
    cleaned.replaceChar(u'\r', u' ');
    cleaned.replaceChar(u'\n', u' ');
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvRecordCommentCharsText),
                           qvAuditMessage(services, eQvInvalidText), cleaned);
    if (fix) description = cleaned;
  }
  if (errors != 0) {
    // Covers the marker and description errors counted above: both markers missing and a line
    // break in the description give 3 found and, when fixing, 3 fixed.
    info->countErrorsFound(errors);
    if (fix) info->countErrorsFixed(errors);
  }
  entities.auditList(info);
}
