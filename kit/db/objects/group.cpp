/*
 * Keeps an ordered list of entity ids in step with the entities themselves, which name the group
 * among their persistent reactors. Appending and removing change both sides, and the audit walks
 * the list to find members where the two disagree. DWG file and DXF readings fill the list alone,
 * dropping repeats, and do not touch the entities. Clones and copies get separate handling, so
 * that a clone is entered under an anonymous key and a copied member does not keep a link to a
 * group that does not list it.
 */
#include "kit/db/objects/group.h"

#include <algorithm>
#include <set>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbGroup, QvDbObject, QvDbGroup::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbGroup, QvDbGroupImpl)
QV_RX_DEFINE_MEMBERS(QvDbGroupIterator, QvRxObject, nullptr)

namespace {

const char16_t kGroupMarker[] = u"AcDbGroup";

bool isMember(const std::vector<QvDbObjectId>& members, QvDbObjectId id) {
  return std::find(members.begin(), members.end(), id) != members.end();
}

// The ids in order, each once: a record naming a member twice keeps its first place.
std::vector<QvDbObjectId> withoutRepeats(std::vector<QvDbObjectId> ids) {
  std::set<QvDbObjectId> seen;
  // insert reports false in second for an id already seen, so A, B, A, C becomes A, B, C. The set
  // is captured by reference because the algorithm may copy the predicate, and copies must share
  // what was seen.
  std::erase_if(ids, [&seen](QvDbObjectId id) { return !seen.insert(id).second; });
  return ids;
}

// Gives null both for an id that does not open and for an object that is no entity, so callers
// have one case to test.
QvDbEntityPtr openEntity(QvDbObjectId id, QvDbOpenMode mode) {
  QvDbObjectPtr opened;
  if (id.openObjectWithResult(opened, mode) != eQvOk) return QvDbEntityPtr();
  return QvDbEntityPtr::cast(opened.get());
}

// Null for an object in no database.
QvDbHostAppServices* servicesOf(const QvDbObject* object) {
  return object->database() != nullptr ? object->database()->appServices() : nullptr;
}

using Impl = QvDbGroupImpl;
using Context = QvFieldContext<Impl>;

// A DWG flag word counts as set when positive: -1 reads as clear.
template <bool Impl::*flag>
void readDwgFlag(Context& context, QvDbDwgFiler* filer) {
  context.impl.*flag = filer->readInt16() > 0;
}

// The members: a counted list of hard pointers in DWG (a file naming one twice keeps its
// first place), a group each in DXF (erased members left out, repeats read once).
void writeDwgMembers(Impl& impl, QvDbDwgFiler* filer) {
  qvWriteDwgIdList(filer, impl.members, &QvDbDwgFiler::writeHardPointer);
}
void readDwgMembers(Context& context, QvDbDwgFiler* filer) {
  std::vector<QvDbObjectId> members = qvReadDwgIdList(filer, &QvDbDwgFiler::readHardPointer);
  // Only a reading from a file drops repeats; with other kinds of filer the list is taken exactly
  // as it comes.
  context.impl.members = filer->filerKind() == kQvFileFiler ? withoutRepeats(std::move(members)) : std::move(members);
}
void writeDxfMembers(const Context& context, QvDbDxfFiler* filer, int group) {
  for (QvDbObjectId id : context.impl.members)
    if (!id.isErased()) filer->writeObjectId(group, id);
}
bool readDxfMember(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The id is read before the test, so a repeat is still consumed and the filer stays in step. The
  // search is linear for each id read.
  if (const QvDbObjectId id = filer->readObjectId(); !isMember(context.impl.members, id))
    context.impl.members.push_back(id);
  // True for a repeat as well: the group was recognised, though nothing was added.
  return true;
}

// The same order in DWG and DXF; kitdump prints the flags and the members.
QV_FIELD_ROWS_BEGIN(QvDbGroupImpl)
    {QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain},
    {QV_MEMBER(unnamed), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dump = 1,
     .hand = {.readDwg = readDwgFlag<&Impl::unnamed>}},
    {QV_MEMBER(selectable), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dump = 2,
     .hand = {.readDwg = readDwgFlag<&Impl::selectable>}},
    {.member = "members", .dxf = 340, .dwg = kQvDwgPlain, .dump = 3,
     .hand = {writeDwgMembers, readDwgMembers, writeDxfMembers, readDxfMember}},
QV_FIELD_ROWS_END(kGroupFields)

const QvRowFiling<Impl> kGroupFiling{.rows = kGroupFields, .marker = kGroupMarker};

}  // namespace

// The rows sit in the unnamed namespace, so this function is how other files reach them.
const QvFieldRows<QvDbGroupImpl>& qvGroupFields() { return kGroupFields; }

// ---- the members

QV_ROW_GETTER(QvDbGroup, QvDbGroupImpl, groupImpl, description, description)
QV_ROW_SETTER(QvDbGroup, QvDbGroupImpl, groupImpl, kGroupFields, description, setDescription)
QV_ROW_GETTER(QvDbGroup, QvDbGroupImpl, groupImpl, unnamed, isAnonymous)
QV_ROW_GETTER(QvDbGroup, QvDbGroupImpl, groupImpl, selectable, isSelectable)
QV_ROW_SETTER(QvDbGroup, QvDbGroupImpl, groupImpl, kGroupFields, selectable, setSelectable)

std::vector<QvDbObjectId> QvDbGroup::allEntityIds() const {
  requireReadAccess();
  // A copy is returned, so changing it does not change the group.
  return groupImpl()->members;
}

std::int32_t QvDbGroup::numEntities() const {
  requireReadAccess();
  const auto& members = groupImpl()->members;
  // Can be less than the size of allEntityIds(): three ids held with one of them erased count as
  // 2.
  return std::int32_t(std::count_if(members.begin(), members.end(), [](QvDbObjectId id) { return !id.isErased(); }));
}

void QvDbGroup::append(QvDbObjectId entity) {
  requireWriteAccess();
  if (isMember(groupImpl()->members, entity)) qvRaise(eQvEntityAlreadyInGroup);
  // Opened before the list changes, so an id that is refused leaves the group as it was. An id
  // that does not open at all raises the same error as an object that is no entity.
  QvDbEntityPtr opened = openEntity(entity, kQvDbForWrite);
  if (!opened) qvRaise(eQvNotThatKindOfClass);
  groupImpl()->members.push_back(entity);
  // The entity may already name the group, for instance when only the list had lost it; the test
  // avoids a second entry.
  if (!opened->hasPersistentReactor(objectId())) opened->addPersistentReactor(objectId());
}

void QvDbGroup::remove(QvDbObjectId entity) {
  requireWriteAccess();
  auto& members = groupImpl()->members;
  const auto at = std::find(members.begin(), members.end(), entity);
  // A null id is refused even though the list may hold nulls left by the audit, so remove cannot
  // be used to clear those.
  if (entity.isNull() || at == members.end()) qvRaise(eQvNoEntityInGroup);
  members.erase(at);
  // A member that no longer opens still leaves the list; there is then no entity to take the
  // reactor from.
  if (QvDbEntityPtr opened = openEntity(entity, kQvDbForWrite)) opened->removePersistentReactor(objectId());
}

// ---- filing

QV_ROW_FILING(QvDbGroup, QvDbObject, groupImpl, kGroupFiling)

// ---- cloning and copies

void QvDbGroup::addCloneToOwner(QvDbIdMappingPair&, QvDbObject* owner, QvDbIdMapping&) {
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(owner);
  if (!dictionary) qvRaise(eQvInvalidOwnerObject);
  // Comes before putEntry, which may give the clone another owner, while ownerId() still names the
  // one it arrived with.
  removePersistentReactor(ownerId());
  groupImpl()->unnamed = true;
  dictionary->putEntry(QvString(kQvAnonymousEntryKey), this);
}

void QvDbGroup::copyNotice(const QvDbObject*, const QvDbObject* copy) {
  // A copy not open for write cannot be changed here and keeps its reactors as they are.
  if (copy == nullptr || !copy->isWriteEnabled()) return;
  // A notice hands the copy over read-only in type; open for write it is ours to change.
  const_cast<QvDbObject*>(copy)->removePersistentReactor(objectId());
}

// ---- the audit

void QvDbGroupImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  const QvDbObjectId groupId = object->objectId();
  const QvDbObjectPtr group = groupId.safeOpenObject(kQvDbForRead);
  QvDbHostAppServices* services = servicesOf(group.get());
  const bool fix = info->shouldFixErrors();
  const QvString invalid = qvAuditMessage(services, eQvInvalidText);
  int errors = 0;
  // Taken by reference, since a repair writes the null id into the list itself.
  for (QvDbObjectId& member : members) {
    // Erased members are no error and keep their place in the list.
    if (member.isErased()) continue;
    // Opened for read, so that members in good order are not opened for write by an audit.
    const QvDbEntityPtr entity = openEntity(member, kQvDbForRead);
    if (!entity) {
      ++errors;
      info->printObjectError(group.get(), qvAuditMessage(services, eQvEntryObjectText, qvAuditIdText(member)), invalid,
                             qvAuditMessage(services, eQvRemovedText));
      // Nulling the entry instead of erasing it keeps the other members' places and leaves the
      // running loop valid.
      if (fix) member = QvDbObjectId();
      continue;
    }
    if (entity->hasPersistentReactor(groupId)) continue;
    ++errors;
    info->printObjectError(group.get(),
                           qvAuditMessage(services, eQvGroupMemberWithoutReactorText, qvAuditIdText(member)), invalid,
                           qvAuditMessage(services, eQvAddPersistentReactorText));
    if (fix) {
      // The entity was opened for read, so it has to be upgraded before its reactors change.
      entity->upgradeToWrite();
      entity->addPersistentReactor(groupId);
    }
  }
  if (errors == 0) return;
  // When fixing, each error found is also repaired, so one number serves both counts. One entry
  // that is no entity and two members without the reactor give 3 found, and 3 fixed or none
  // reported as fixed.
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}
