#include "kit/db/symtab/symbol_table_record.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/record_names.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbSymbolTableRecord, QvDbObject, QvDbSymbolTableRecord::constructInstance,
                     0, 0, 0, u"SYMBOL_TABLE_RECORD", u"AutoCAD 2000")

namespace {

// The owning table of a record implementation opened in mode; null when the owner is no table
// or cannot be opened.
QvDbSymbolTablePtr openOwnerTable(const QvDbObjectImpl& impl, QvDbOpenMode mode) {
  QvDbObjectId owner = impl.ownerIdOfStub();
  if (owner.isNull()) return nullptr;
  return QvDbSymbolTablePtr::cast(owner.openObject(mode, true).get());
}

}  // namespace

bool QvDbSymbolTableRecordImpl::keepsXDataFor(int version) const {
  return QvDbObjectImpl::keepsXDataFor(version) && version > kQvDwgVersionR12;
}

void QvDbSymbolTableRecordImpl::resolveXrefBlockId(QvDbSymbolTable* blockTable) {
  int bar = name_.findCharFrom(u'|', 1);
  if (bar < 0 || blockTable == nullptr) return;
  xrefBlockId_ = blockTable->lookupRecordId(name_.leftChars(bar), false);
}

void QvDbSymbolTableRecordImpl::setXrefBlockIdOnly(QvDbObjectId id) { xrefBlockId_ = id; }

void QvDbSymbolTableRecordImpl::setXrefBlockId(QvDbObjectId id) {
  xrefBlockId_ = id;
  if (id.isNull()) {
    flags_ = std::uint8_t(flags_ & ~kXrefDependent);
  } else {
    flags_ = std::uint8_t(flags_ | kXrefDependent);
  }
}

void QvDbSymbolTableRecordImpl::setName(const QvString& name) {
  if (name == name_) return;
  if (database() == nullptr) {
    storeName(name);
    return;
  }
  if (name.isEmpty()) qvRaise(eQvEmptyRecordName);
  QvDbSymbolTablePtr table = openOwnerTable(*this, kQvDbForRead);
  if (!table) {
    storeName(name);
    return;
  }
  if (!table->isWriteEnabled()) qvRaise(eQvNotOpenForWrite);
  QvDbSymbolTableImpl* tableImpl = table->tableImpl();
  QvResultCode result = tableImpl->renameRecord(name_, name, objectId());
  if (result == eQvKeyNotFound) {
    storeName(name);
  } else if (result == eQvDuplicateRecordName) {
    throw QvError_DuplicateRecordName(tableImpl->findByName(name, false));
  }
}

void QvDbSymbolTableRecordImpl::dropDependenceWithoutBar() {
  if ((flags_ & kXrefDependent) == 0) return;
  if (name_.findChar(u'|') >= 0) return;
  flags_ = std::uint8_t(flags_ & ~(kXrefDependent | kXrefResolved));
}

bool QvDbSymbolTableRecordImpl::invalidateOwnerIndex() {
  if (QvDbSymbolTablePtr table = openOwnerTable(*this, kQvDbForRead)) {
    table->tableImpl()->setSorted(false);
  }
  return true;
}

QvDbSymbolTableRecord::QvDbSymbolTableRecord(QvDbSymbolTableRecordImpl* impl) : QvDbObject(impl) {}

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSymbolTableRecord, QvDbSymbolTableRecordImpl)

QvResultCode QvDbSymbolTableRecord::checkErase(bool erasing) const {
  if (erasing) return eQvOk;
  QvDbSymbolTablePtr table = openOwnerTable(*impl(), kQvDbForRead);
  if (!table || !table->tableImpl()->needsUniqueName(nullptr)) return eQvOk;
  if (!table->hasRecordName(recordImpl()->name())) return eQvOk;
  return eQvDuplicateRecordName;
}

namespace {

constexpr int kSameRecordPolicy = 2;
constexpr int kNumberedNamePolicy = 3;
constexpr int kPrefixedNamePolicy = 4;
constexpr int kStrippedNamePolicy = 5;
// The clone kind that adds the records of an external reference as they are.
constexpr int kQvCloneXrefAsIs = 9;
// A table holds far fewer records: a name still taken after so many tries is refused.
constexpr int kMaxNameTries = 1 << 20;

void ownByDestination(QvDbSymbolTableRecord& record, const QvDbIdMapping& mapping) {
  QvDbDatabase* destination = mapping.destinationDatabase();
  record.setOwnerId(destination != nullptr ? destination->impl()->objectId() : QvDbObjectId());
}

// Adds record (a clone) to table: true when added. A name the table holds gives false: under
// the numbered- and prefixed-name policies the caller tries the next name; otherwise
// pair.value becomes the record holding it, which under policy 2 the clone replaces by taking
// its id. A record of an external reference being attached (kind 4) that has no name is told
// to the origin's host; it stands for the table's nameless record when there is one, else it
// takes a generated name ending in "_XREF" and is added again.
bool addClonedRecord(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                     QvDbSymbolTableRecord& record, int policy) {
  for (;;) {
    try {
      table.addRecord(&record);
      return true;
    } catch (const QvError_DuplicateRecordName& duplicate) {
      if (policy == kNumberedNamePolicy || policy == kPrefixedNamePolicy) return false;
      pair.value = duplicate.recordId();
      if (policy == kSameRecordPolicy)
        record.exchangeIdentityWith(pair.value, false, false);
      else
        ownByDestination(record, mapping);
      return false;
    } catch (const QvError& error) {
      if (error.code() != eQvEmptyRecordName || mapping.cloneContext() != kQvCloneXrefBind) throw;
      QvDbDatabase* origin = mapping.originDatabase();
      if (QvDbHostAppServices* services = origin != nullptr ? origin->appServices() : nullptr)
        services->warnCodeForObject(eQvEmptyRecordName, record.objectId().handle(), record.runtimeClass()->className());
      const QvDbObjectId nameless = table.lookupRecordId(QvString());
      if (!nameless.isNull()) {
        pair.value = nameless;
        ownByDestination(record, mapping);
        return true;
      }
      record.setOwnerId(QvDbObjectId());
      QvString generated = qvAuditGeneratedName(record.objectId());
      record.recordImpl()->storeName(generated.appendWide(u"_XREF"));
    }
  }
}

// A clone of a record of the external reference named by the mapping's prefix record: kind 3
// (binding) takes the bound name "PREFIX$n$NAME" with the first n the table accepts; kind 4
// (attaching) depends on the reference and takes the name "PREFIX|NAME" (a record the merge
// has named so already, or that depends on another reference, keeps its name) and is added
// through addToTable; kind 9 is added as it is; any other kind adds nothing. A record that
// refuses a bound name is added under its own.
void addBoundClone(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                   QvDbSymbolTableRecord& record) {
  QvDbSymbolTableRecordImpl& impl = *record.recordImpl();
  const QvString base = impl.name();
  const QvDbObjectId reference = mapping.prefixRecordId();
  switch (mapping.cloneContext()) {
    case kQvCloneInsertNamed: {
      const QvString prefix = qvRecordNameOfId(reference);
      for (int n = 0; n < kMaxNameTries; ++n) {
        if (!impl.bindName(kQvCloneInsertNamed, kNumberedNamePolicy, base, n, prefix)) {
          addClonedRecord(pair, table, mapping, record, mapping.duplicateRecordPolicy());
          return;
        }
        if (addClonedRecord(pair, table, mapping, record, kNumberedNamePolicy)) return;
      }
      qvRaise(eQvDuplicateRecordName);
    }
    case kQvCloneXrefBind:
      if ((impl.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) == 0) {
        impl.setXrefBlockId(reference);
        impl.bindName(kQvCloneXrefBind, kNumberedNamePolicy, base, 0, qvRecordNameOfId(reference));
      }
      impl.addToTable(pair, table, mapping, record);
      return;
    case kQvCloneXrefAsIs:
      addClonedRecord(pair, table, mapping, record, mapping.duplicateRecordPolicy());
      return;
    default:
      return;
  }
}

}  // namespace

void QvDbSymbolTableRecord::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  QvDbSymbolTablePtr table = QvDbSymbolTablePtr::cast(owner);
  if (!table) {
    QvDbObject::addCloneToOwner(pair, owner, mapping);
    return;
  }
  requireWriteAccess();
  if (!mapping.prefixRecordId().isNull()) {
    addBoundClone(pair, *table, mapping, *this);
    return;
  }
  QvDbSymbolTableRecordImpl* record = recordImpl();
  const int policy = mapping.duplicateRecordPolicy();
  const int kind = mapping.cloneContext();
  const QvString base = record->name();
  if (policy == kPrefixedNamePolicy) {
    for (int n = 0; n < kMaxNameTries; ++n) {
      record->storeName(qvBoundRecordName(kind, policy, base, base, n, QvString()));
      if (addClonedRecord(pair, *table, mapping, *this, policy)) return;
    }
    qvRaise(eQvDuplicateRecordName);
  }
  if (policy == kStrippedNamePolicy) record->storeName(qvBoundRecordName(kind, policy, base, base, 0, QvString()));
  addClonedRecord(pair, *table, mapping, *this, policy);
}

bool qvAddClonedRecord(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                       QvDbSymbolTableRecord& record) {
  return addClonedRecord(pair, table, mapping, record, mapping.duplicateRecordPolicy());
}

bool QvDbSymbolTableRecordImpl::bindName(int kind, int policy, const QvString& baseName, int n,
                                         const QvString& prefix) {
  storeName(qvBoundRecordName(kind, policy, name(), baseName, n, prefix));
  return true;
}

bool QvDbSymbolTableRecordImpl::addToTable(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                                           QvDbSymbolTableRecord& record) {
  const bool added = qvAddClonedRecord(pair, table, mapping, record);
  const QvDbObjectId destination = pair.value.isNull() ? record.objectId() : pair.value;
  QvDbSymbolTableRecordPtr placed =
      destination == record.objectId() ? QvDbSymbolTableRecordPtr(&record)
                                       : QvDbSymbolTableRecordPtr::cast(destination.openObject(kQvDbForWrite).get());
  if (!placed) return added;
  QvDbSymbolTableRecordImpl& placedImpl = *placed->recordImpl();
  if ((placedImpl.flags() & kXrefDependent) == 0 || (placedImpl.flags() & kXrefResolved) != 0) return added;
  placed->requireWriteAccess();
  placedImpl.setFlags(std::uint8_t(placedImpl.flags() | kXrefResolved));
  return added;
}

void QvDbSymbolTableRecord::onSwapIdWith(QvDbObjectId, bool, bool) {
  recordImpl()->invalidateOwnerIndex();
}

namespace {

constexpr std::int16_t kDependenceWord = 0x100;

// The name and flags every record's DXF part ends with (the flags left out by the records that
// keep none), in both DXF forms.
QV_FIELD_ROWS_BEGIN(QvDbSymbolTableRecordImpl)
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(0),
QV_FIELD_ROWS_END(kRecordFields)

}  // namespace

const QvFieldRows<QvDbSymbolTableRecordImpl>& qvRecordFields() { return kRecordFields; }

namespace {

bool hasBarAfterStart(const QvString& name) { return name.findCharFrom(u'|', 1) >= 0; }

std::uint8_t withBit(std::uint8_t flags, std::uint8_t bit, bool on) {
  return std::uint8_t(on ? flags | bit : flags & ~bit);
}

using RecordContext = QvFieldContext<QvDbSymbolTableRecordImpl>;

// The name, the flags (a byte for in-memory filers; in files up to R2004 the 64-flag, the
// resolved bit and the dependent bit, later a dependence word) and the xref block of a
// dependent record.
QvResultCode writeDwgItems(RecordContext& context, QvDbDwgFiler* filer) {
  const QvDbSymbolTableRecordImpl* record = &context.impl;
  const std::uint8_t flags = record->flags();
  const bool dependent = (flags & QvDbSymbolTableRecordImpl::kXrefDependent) != 0;
  filer->writeString(record->name());
  if (filer->filerKind() != kQvFileFiler) {
    filer->writeUInt8(flags);
  } else if (filer->dwgVersion() <= kQvDwgVersionR2004) {
    filer->writeBoolean(true);
    filer->writeInt16((flags & QvDbSymbolTableRecordImpl::kXrefResolved) != 0 ? 1 : 0);
    filer->writeBoolean(dependent);
  } else {
    filer->writeInt16(dependent ? kDependenceWord : 0);
  }
  filer->writeHardPointer(dependent ? record->xrefBlockId() : QvDbObjectId());
  return eQvOk;
}

// A dependent record read from a file loses its resolved bit; it stays only while VISRETAIN
// is on when it names its xref (by block or by a bar), and without either it is no longer
// dependent.
QvResultCode keepDependentRecordRead(QvDbObject& object, QvDbSymbolTableRecordImpl* record, QvDbDwgFiler* filer) {
  std::uint8_t flags = withBit(record->flags(), QvDbSymbolTableRecordImpl::kXrefResolved, false);
  if (record->xrefBlockId().isNull() && !hasBarAfterStart(record->name())) {
    record->setFlags(withBit(flags, QvDbSymbolTableRecordImpl::kXrefDependent, false));
    return eQvOk;
  }
  record->setFlags(flags);
  const QvDbDatabase* db = filer->database() != nullptr ? filer->database() : object.database();
  if (db == nullptr || db->valueVISRETAIN()) return eQvOk;
  object.erase(true);
  return eQvWasErased;
}

QvResultCode readDwgItems(RecordContext& context, QvDbDwgFiler* filer) {
  QvDbSymbolTableRecordImpl* record = &context.impl;
  const QvString name = filer->readString();
  const auto kind = filer->filerKind();
  // An undo giving a record back another name (one a save shortened) passes the table's
  // rename by: the table's index sorts again.
  const bool renamedByUndo = kind == kQvUndoFiler && !(name == record->name());
  record->storeName(name);
  if (renamedByUndo) record->invalidateOwnerIndex();
  std::uint8_t flags = record->flags();
  const bool file = kind == kQvFileFiler;
  if (!file) {
    flags = filer->readUInt8();
  } else if (filer->dwgVersion() <= kQvDwgVersionR2004) {
    flags = withBit(flags, QvDbSymbolTableRecordImpl::kDwgFlag64, filer->readBoolean());
    flags = withBit(flags, QvDbSymbolTableRecordImpl::kXrefResolved, (filer->readInt16() & 1) != 0);
    flags = withBit(flags, QvDbSymbolTableRecordImpl::kXrefDependent, filer->readBoolean());
  } else {
    flags = withBit(flags, QvDbSymbolTableRecordImpl::kXrefDependent,
                    (filer->readInt16() & kDependenceWord) != 0);
  }
  record->setFlags(flags);
  const QvDbObjectId block = filer->readHardPointer();
  record->setXrefBlockIdOnly(block);
  if (file && (flags & QvDbSymbolTableRecordImpl::kXrefDependent) != 0) {
    return keepDependentRecordRead(*context.record, record, filer);
  }
  return eQvOk;
}

// After the record base's marker, the record's own class marker, then the name and flags.
QvResultCode writeDxfGroups(RecordContext& context, QvDbDxfFiler* filer) {
  filer->writeSubclassMarker(context.record->runtimeClass()->className());
  kRecordFields.writeDxfRows(context, filer, {"name", "flags"});
  return eQvOk;
}

// The record classes read the name and flags among their own groups: the base's part passes
// over what its marker holds.
const QvRowFiling<QvDbSymbolTableRecordImpl> kRecordFiling{.rows = kRecordFields,
                                                           .marker = u"AcDbSymbolTableRecord",
                                                           .r12Order = {"name", "flags"},
                                                           .checksAccess = true,
                                                           .writeDwgItems = writeDwgItems,
                                                           .readDwgItems = readDwgItems,
                                                           .writeDxfGroups = writeDxfGroups,
                                                           .readDxfGroupsBy = qvPassOverDxfGroups};

}  // namespace

QV_ROW_FILING(QvDbSymbolTableRecord, QvDbObject, recordImpl, kRecordFiling)
QV_ROW_FILING_R12_WRITE(QvDbSymbolTableRecord, QvDbObject, recordImpl, kRecordFiling)

QvString QvDbSymbolTableRecord::recordName() const {
  requireReadAccess();
  return recordImpl()->name();
}

void QvDbSymbolTableRecord::setRecordName(const QvString& name) {
  requireWriteAccess();
  recordImpl()->setName(name);
}

bool QvDbSymbolTableRecord::flagBit4() const {
  requireReadAccess();
  return (recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0;
}

bool QvDbSymbolTableRecord::flagBit5() const {
  requireReadAccess();
  return (recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefResolved) != 0;
}

namespace {

// The record of id as the read open below would give it, found in memory without that open
// when the open and its close would change nothing. Null when only the open can tell.
const QvDbSymbolTableRecord* recordInPlace(QvDbObjectId id) {
  return static_cast<const QvDbSymbolTableRecord*>(qvDbInPlaceAsReadOpenOf(id, QvDbSymbolTableRecord::staticClass()));
}

}  // namespace

QvString qvRecordNameOfId(QvDbObjectId id) {
  if (id.isNull()) return QvString();
  if (const QvDbSymbolTableRecord* record = recordInPlace(id)) return record->recordImpl()->name();
  QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
  auto record = QvDbSymbolTableRecordPtr::cast(object.get());
  return !record ? QvString() : record->recordImpl()->name();
}

void qvAssignRecordName(QvDbSymbolTableRecord* record, const QvString& name) {
  record->recordImpl()->storeName(name);
}
