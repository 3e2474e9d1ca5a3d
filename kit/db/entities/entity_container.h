// The owned-entity list of a block definition or a complex entity, embedded in its owner's
// implementation record. It keeps the append order, makes its entities resident with its
// owner, hands out iterators, files the list in every DWG version (the first and last entity
// of R13-R2000 files, whose entities link each other, and the counted list of later ones),
// audits it and carries property changes to every entity.
//
// Walks of the linked form are bounded: each entity is visited once, so a list whose links
// loop or lead outside the owner ends the walk and is reported instead of looping for ever.
#pragma once

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/db/core/object/owned_entities.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/object_iterator.h"

class QvEntityContainer : public QvOwnedEntities {
 public:
  QvEntityContainer() = default;
  QvEntityContainer(const QvEntityContainer&) = delete;
  QvEntityContainer& operator=(const QvEntityContainer&) = delete;
  virtual ~QvEntityContainer() = default;

  // The owner's implementation record (its id, database and state).
  virtual QvDbObjectImpl* ownerImpl() const = 0;
  // Whether the owner may keep entities of cls (any entity in the base).
  virtual bool isAllowedEntityClass(const QvRxClass* cls) const;
  // Checks entity before it is appended; the id to store (null while the owner is outside a
  // database, the entity then held as an object). 20 for a null entity; 31 for an entity of
  // another owner; 132 for a resident entity and an owner outside a database.
  virtual QvDbObjectId prepareAppend(QvDbEntity* entity);

  // Appends entity: its id, or the null id while the owner is outside a database (138 when
  // the list holds ids then).
  QvDbObjectId append(QvDbEntity* entity);
  void makeResident() override;
  // The entities in order (forward from the first, or backward from the last).
  QvDbObjectIteratorPtr newIterator(bool forward = true, bool skipErased = true);
  // The ids in order (built from a pending linked list first).
  const std::vector<QvDbObjectId>& ids();
  // Calls visit(id) for each live entity in order, reading the ids in place (no copy is made,
  // as an iterator makes): the list of an owner outside a database, which holds objects, has
  // none. Each id's erased state is read when the walk reaches it.
  template <class Visit>
  void forEachLiveId(Visit&& visit) {
    const std::vector<QvDbObjectId>& listed = ids();
    for (std::size_t at = 0; at < listed.size(); ++at)
      if (const QvDbObjectId id = listed[at]; !id.isErased()) visit(id);
  }
  QvDbObjectId firstEntityId();
  // Removes the first occurrence of id; 28 when it is not in the list.
  void removeId(QvDbObjectId id);
  // Removes and answers the last id (null for an empty list).
  QvDbObjectId removeLast();
  // Empties the list without touching the entities.
  void clear();
  // Replaces this list by copies of other's live entities, in order: each opened for read,
  // duplicated and appended here (the copy of an entity with sub-entities owns copies of them,
  // never the source's own). A list of its own is a no-op.
  void copyFrom(QvEntityContainer& other);
  // The live entities around id in the list (null at the ends); false when id is not listed.
  bool neighboursOf(QvDbObjectId id, QvDbObjectId& previous, QvDbObjectId& next);

  // DWG: file filers up to R2000 the linked form (first and last entity as soft pointers);
  // file filers after it the live entities as hard owners and their count; undo filers
  // nothing; other filers the count and the references. A count the filer cannot hold gives
  // 83 before anything changes.
  void writeDwgList(QvDbDwgFiler* filer);
  void readDwgList(QvDbDwgFiler* filer);
  // Every id of the list, erased ones included, counted.
  void writeUndoData(QvDbDwgFiler* filer) override;
  void readUndoData(QvDbDwgFiler* filer) override;
  // The list audit: a pending linked list is built by the repairing walk; an id listed twice
  // (677) and an entity of a class the owner does not take (680) are reported and, when
  // fixing, removed.
  void auditList(QvAuditInfo* info);
  // Runs change on every entity (erased ones included), each opened for write.
  virtual void forEachEntity(const std::function<void(QvDbEntity&)>& change);
  // Whether a walk of the linked form ends before entity, which links on from the list's last
  // entity without belonging to the list (a sequence end); false in the base.
  virtual bool endsWalk(const QvDbEntity& entity) const {
    (void)entity;
    return false;
  }
  // The save and load steps of every live entity.
  void forwardPrepareForSave(int fileKind, int version);
  void forwardConvertForVersion(int context, int version);

 private:
  bool ownerResident() const { return ownerImpl()->stub() != nullptr; }
  void buildPendingList();
  // The walks of the linked form: forward from first, each entity visited once; when it stops
  // short of the recorded last entity, the break is reported (to the audit record, else as a
  // warning) and the entities it missed are taken backward from the last one.
  void walkLinks(QvAuditInfo* audit);
  QvDbObjectId walkForward(QvDbObjectId first, std::vector<QvDbObjectId>& walked);
  void walkBackwardInto(QvDbObjectId last, QvDbObjectId stop, std::vector<QvDbObjectId>& tail);
  void reportBrokenLinks(QvAuditInfo* audit, QvDbObjectId reached);
  // Whether the walk takes id, coming from came (null at the start); its link onward (next
  // forward, previous backward). An entity of a class not built answers from the links the
  // loader kept for it, taken only when its link back names came, so that no other list's
  // chain is taken in.
  bool linkOnward(QvDbObjectId id, QvDbObjectId came, bool forward, QvDbObjectId& onward);
  std::vector<QvDbObjectId> liveIds();
  void touched() { positions_.clear(); }
  // The first position of stub in the list (the list's length when not listed), found through
  // positions_ (built on first need) or, when the list lists no stub twice, at once when it is
  // the one after the stub asked last.
  std::size_t firstPositionOf(QvDbStub* stub);

  std::vector<QvDbObjectId> ids_;
  std::vector<QvDbObjectPtr> objects_;  // while the owner is outside a database
  bool holdsIds_ = true;
  QvDbObjectId deferredFirstId_;
  QvDbObjectId deferredLastId_;
  // The owner's id when the linked form was read: the entities name it as their owner until
  // the walk, even when the owner trades its id with another object before.
  QvDbObjectId deferredOwnerId_;
  bool pending_ = false;
  // Each listed stub with its first position, in stub order, built when neighbours are asked.
  std::vector<std::pair<QvDbStub*, std::size_t>> positions_;
  bool listsTwice_ = false;  // whether positions_ holds a stub twice
  std::size_t afterAsked_ = 0;  // the position after the one neighboursOf found last
};

// The owned-entity list of an object, or null.
QvEntityContainer* qvEntityContainerOf(const QvDbObject* owner);
