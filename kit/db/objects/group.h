// A group: an ordered set of entities of one drawing under a name, kept as an entry of the
// group dictionary ("ACAD_GROUP"), whose key is the name. Every member is expected to list the
// group among its persistent reactors, so that the group hears of copies of its members.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/wide_string.h"

class QvDbGroupImpl : public QvDbObjectImpl {
 public:
  // Each live member must be an entity listing the group as a persistent reactor: a missing
  // reactor is added when fixing, an entry that is no entity (or does not open) is nulled in
  // place.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  QvString description;
  // In order; may hold null ids (after a repair) and erased members, which files never get.
  std::vector<QvDbObjectId> members;
  bool unnamed = true;
  bool selectable = true;
};

// The group's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbGroupImpl>& qvGroupFields();

class QvDbGroup : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbGroup)

  explicit QvDbGroup(QvDbGroupImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbGroupImpl* groupImpl() const { return static_cast<QvDbGroupImpl*>(impl()); }

  QvString description() const;
  void setDescription(const QvString& description);
  bool isAnonymous() const;
  bool isSelectable() const;
  void setSelectable(bool selectable);
  // The member ids as held, null and erased ones included.
  std::vector<QvDbObjectId> allEntityIds() const;
  // Appends entity: code 200 when it is a member already, 63 when it is no entity. The entity
  // gets the group as a persistent reactor.
  void append(QvDbObjectId entity);
  // Removes entity and the group from its persistent reactors: code 201 when it is no member.
  void remove(QvDbObjectId entity);
  // The members neither null nor erased.
  std::int32_t numEntities() const;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // On the clone: owner must be a dictionary (187 otherwise); the clone becomes unnamed and is
  // keyed from "*A".
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;
  // A copy of a member open for write leaves the group.
  void copyNotice(const QvDbObject* source, const QvDbObject* copy) override;
};
using QvDbGroupPtr = QvSmartPtr<QvDbGroup>;

// The group iterator's class, registered with the group; it has no behaviour of its own.
class QvDbGroupIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbGroupIterator)
};
