// The audit of a whole database: the header first, then every object from the symbol tables
// and the named-object dictionary down their ownership references (each object's own audit,
// the values it files and its owner), the block-reference cycles, and at last every object
// those walks did not reach, in handle order.
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/stub_marks.h"
#include "kit/db/core/filers/audit_dwg_filer.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/stream_buf.h"

namespace {

// The dictionary where R13 and R14 files keep the header values they have no place for.
constexpr char16_t kHeaderRoundTripName[] = u"ACDBHEADERROUNDTRIPXREC";

// The entries of the named-object dictionary and the class each must have.
struct EntryClass {
  const char16_t* key;
  const char16_t* className;
};
constexpr EntryClass kEntryClasses[] = {
    {u"ACAD_VBA", u"AcDbDictionary"},
    {u"ACAD_IMAGE_VARS", u"AcDbRasterVariables"},
    {u"ACAD_SECTION_MANAGER", u"AcDbSectionManager"},
    {u"ACAD_BACKGROUND", u"AcDbDictionary"},
    {u"AcDbVariableDictionary", u"AcDbDictionary"},
    {u"ACAD_FIELDLIST", u"AcDbFieldList"},
    {u"ACAD_IMAGE_DICT", u"AcDbDictionary"},
    {u"ACAD_WIPEOUT_VARS", u"AcDbWipeoutVariables"},
    {u"ACAD_LAYOUT", u"AcDbDictionary"},
    {u"ACAD_PLOTSETTINGS", u"AcDbDictionary"},
    {u"ACAD_COLOR", u"AcDbDictionary"},
    {u"ACAD_MATERIAL", u"AcDbDictionary"},
    {u"ACAD_VISUALSTYLE", u"AcDbDictionary"},
    {u"ACAD_TABLESTYLE", u"AcDbDictionary"},
    {u"ACAD_MLEADERSTYLE", u"AcDbDictionary"},
    {u"ACAD_PLOTSTYLENAME", u"AcDbDictionaryWithDefault"},
    {u"ACAD_GROUP", u"AcDbDictionary"},
    {u"ACAD_MLINESTYLE", u"AcDbDictionary"},
    {kHeaderRoundTripName, u"AcDbDictionary"},
    {u"ACAD_2007HEADERVARS_RT", u"AcDbDictionary"},
    {u"DWGPROPS", u"AcDbXrecord"},
};

// An owned reference of an object: the object's how-manyth (from 0, in filing order) and its id.
struct OwnedReference {
  std::uint32_t place = 0;
  QvDbObjectId id;
};

// A copy filer through which an object forgets some of its owned references, given in filing
// order: read back, each is null; the others, the same id's included, stay.
class IdRemoveFiler : public QvDbDwgCopyFiler {
 public:
  explicit IdRemoveFiler(const std::vector<OwnedReference>& removed) : removed_(removed) {}
  QvDbObjectId readSoftOwner() override { return kept(QvDbDwgCopyFiler::readSoftOwner()); }
  QvDbObjectId readHardOwner() override { return kept(QvDbDwgCopyFiler::readHardOwner()); }
  // The references nulled so far.
  std::size_t removedCount() const { return removedCount_; }

 private:
  QvDbObjectId kept(QvDbObjectId id) {
    const std::uint32_t place = place_++;
    if (next_ == removed_.size() || removed_[next_].place != place) return id;
    if (removed_[next_++].id != id) return id;
    ++removedCount_;
    return QvDbObjectId();
  }
  const std::vector<OwnedReference>& removed_;
  std::size_t next_ = 0;
  std::uint32_t place_ = 0;
  std::size_t removedCount_ = 0;
};

class AuditWalk;

// Receives the references an audited object files; its owned ones go to the walk.
class OwnershipFiler : public QvIdFiler {
 public:
  explicit OwnershipFiler(AuditWalk& walk) : walk_(walk) {}
  void writeSoftOwner(QvDbObjectId id) override;
  void writeHardOwner(QvDbObjectId id) override;
  // The audit's filer hands on owner references alone; these stay for the interface.
  void writeSoftPointer(QvDbObjectId) override {}
  void writeHardPointer(QvDbObjectId) override {}

 private:
  AuditWalk& walk_;
};

class AuditWalk {
 public:
  AuditWalk(QvDbDatabase& database, QvAuditInfo& info)
      : database_(database), info_(info), services_(database.appServices()),
        fix_(info.shouldFixErrors()), owners_(*this),
        marks_(std::size_t(database.databaseImpl()->idTable().stubCount())) {}

  void run() {
    const QvAuditMemo memo(database_, info_);
    // The database owns its tables and its named-object dictionary: no object may claim them.
    const QvDbObjectId tables[] = {database_.regAppTableId(),   database_.textStyleTableId(),
                                   database_.ucsTableId(),      database_.linetypeTableId(),
                                   database_.layerTableId(),    database_.dimStyleTableId(),
                                   database_.blockTableId()};
    const QvDbObjectId named = database_.namedObjectsDictionaryId();
    const QvDbObjectId views[] = {database_.viewportTableId(), database_.viewTableId()};
    for (QvDbObjectId root : tables) claim(root);
    for (QvDbObjectId root : views) claim(root);
    claim(named);
    for (QvDbObjectId table : tables) auditTree(table);
    auditEntryClasses();
    auditTree(named);
    if (qvDbServices().blockCycleAudit != nullptr) qvDbServices().blockCycleAudit(database_, &info_);
    for (QvDbObjectId table : views) auditTree(table);
    // What the owners did not reach (an owner filed later still checks and claims it).
    for (QvDbObjectId id : liveObjectsNotAudited()) auditTree(id);
  }

  // An owned reference of the object being audited.
  void noteOwned(QvDbObjectId id) {
    const std::uint32_t place = ownedPlace_++;
    if (qvStubErased(id.stub())) return;
    std::uint8_t& marks = marks_.at(id.stub());
    if ((marks & kOwned) != 0) {
      if (current_ != nullptr) reportSecondOwner({place, id});
      return;
    }
    marks = std::uint8_t(marks | kOwned);
    const bool audited = (marks & kAudited) != 0;
    if (current_ != nullptr && !namesOwnerInPlace(id.stub(), currentId_)) checkOwner(id);
    if (!audited) pending_.push_back(id);
  }

 private:
  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(services_, code, args...);
  }

  // The live objects other than the database's own record that the walk has not audited yet,
  // in handle order.
  std::vector<QvDbObjectId> liveObjectsNotAudited() {
    std::vector<QvDbObjectId> ids;
    for (QvStubBTreeIterator it(database_.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
      QvDbStub* stub = it.currentStub();
      if (!stub->hasFlags(kQvStubErasedBits | kQvStubOwnDatabaseMark) && !marked(stub, kAudited))
        ids.push_back(QvDbObjectId(stub));
    }
    return ids;
  }

  // What the walk has done with an object: noted it as owned (or as a root), audited it.
  enum Mark : std::uint8_t { kOwned = 1, kAudited = 2 };
  // Sets mark on stub; false when it was set already.
  bool mark(QvDbStub* stub, Mark bit) {
    std::uint8_t& marks = marks_.at(stub);
    if ((marks & bit) != 0) return false;
    marks = std::uint8_t(marks | bit);
    return true;
  }
  bool marked(QvDbStub* stub, Mark bit) const { return (marks_.of(stub) & bit) != 0; }

  void claim(QvDbObjectId root) {
    if (!root.isNull()) mark(root.stub(), kOwned);
  }

  // root and everything it owns, breadth first in the order the references are filed.
  void auditTree(QvDbObjectId root) {
    if (qvStubErased(root.stub()) || marked(root.stub(), kAudited)) return;
    pending_.push_back(root);
    // A queue in one array: taken from next on, emptied when all are taken.
    for (std::size_t next = 0; next < pending_.size(); ++next) {
      const QvDbObjectId id = pending_[next];
      if (mark(id.stub(), kAudited)) auditObject(id);
    }
    pending_.clear();
  }

  void auditObject(QvDbObjectId id) {
    QvDbObjectPtr object;
    if (qvStubErased(id.stub()) || id.openObjectWithResult(object, fix_ ? kQvDbForWrite : kQvDbForRead) != eQvOk)
      return;
    const bool ownAuditDone = runOwnAudit(*object);
    if (!object->isErasedState()) auditFiledValues(*object, fix_ && ownAuditDone);
    info_.countAuditedObject();
  }

  // The object's own audit; an error it throws is reported against it and, when fixing, the
  // object is erased; an audit that answers "not implemented" (eQvNotImplementedYet) leaves
  // the object as it is and counts nothing. True when the audit ran to its end.
  bool runOwnAudit(QvDbObject& object) {
    try {
      object.audit(&info_);
      return true;
    } catch (const QvError& error) {
      if (error.code() == eQvNotImplementedYet) return false;
      info_.countErrorsFound(1);
      info_.printObjectError(&object, message(eQvAuditFailedText), message(eQvInvalidText),
                             message(eQvRemovedText));
      if (fix_ && object.erase() == eQvOk) info_.countErrorsFixed(1);
      return false;
    }
  }

  // The values and references the object files: out-of-range values repaired, owned objects
  // queued and their owners checked. ownAuditFixed: the object's own audit has just repaired
  // what it checks.
  void auditFiledValues(QvDbObject& object, bool ownAuditFixed) {
    current_ = &object;
    currentId_ = object.objectId();
    ownedPlace_ = 0;
    // One filer serves object after object until one finds a bad value (a repair keeps bytes):
    // the next object then has a new one.
    if (filer_ && filer_->found() == 0)
      filer_->restart(&object);
    else
      filer_.emplace(&object, &owners_, &info_);
    QvDbAuditDwgFiler& filer = *filer_;
    filer.setOwnAuditFixed(ownAuditFixed);
    try {
      if (object.writeDwgFields(&filer) == eQvOk) filer.repairObject(object);
    } catch (const QvError&) {
      // Fields that cannot be filed here (an object of a class not built among them) are the
      // writer's to refuse, naming what it met; the audit goes on.
    }
    current_ = nullptr;
    forgetSecondOwned(object);
  }

  // The object referenced, owned already, is claimed by the object being audited too: that
  // reference alone is removed once the object's fields are filed (forgetSecondOwned); the
  // claim met first stays.
  [[gnu::noinline]] void reportSecondOwner(OwnedReference reference) {
    info_.countErrorsFound(1);
    info_.printObjectError(current_, message(eQvDuplicateOwnershipText, qvAuditIdText(reference.id)),
                           message(eQvInvalidText), message(eQvRemovedText));
    if (fix_) secondOwned_.push_back(reference);
  }

  // The references of object that reportSecondOwner named, removed now that its fields are
  // filed: read back while they were being written, the fields would be made anew under the
  // write that walks them.
  void forgetSecondOwned(QvDbObject& object) {
    if (secondOwned_.empty()) return;
    info_.countErrorsFixed(int(forget(object, secondOwned_)));
    secondOwned_.clear();
  }

  // The owned object, when its stub does not show it in place, must name the object being
  // audited as its owner.
  [[gnu::noinline]] void checkOwner(QvDbObjectId id) {
    if (id.database() != current_->database()) return;
    QvDbObjectPtr owned;
    if (id.openObjectWithResult(owned, kQvDbForRead) != eQvOk) return;
    const QvDbObjectId owner = currentId_;
    if (owned->ownerId() == owner) return;
    info_.countErrorsFound(1);
    info_.printObjectError(owned.get(), message(eQvOwnerIdText, qvAuditIdText(owned->ownerId())),
                           message(eQvInvalidText), message(eQvSetToNameText, qvAuditObjectText(current_)));
    if (!fix_) return;
    owned->upgradeToWrite();
    owned->setOwnerId(owner);
    info_.countErrorsFixed(1);
  }

  // Whether the object of stub, in memory, names owner: its stub keeps the owner it answers, so
  // it need not be opened (opened for read and closed unchanged, it tells nobody). An object
  // still to be loaded, or one that opens through another stub, is opened.
  static bool namesOwnerInPlace(const QvDbStub* stub, QvDbObjectId owner) {
    return stub->object() != nullptr && !stub->hasFlags(kQvStubLoadPending | kQvStubRedirected) &&
           stub->ownerId() == owner;
  }

  // object's fields, read back with the owned references removed null (in filing order); the
  // number of references nulled, none when the fields could not be filed.
  std::size_t forget(QvDbObject& object, const std::vector<OwnedReference>& removed) {
    QvStaticRxObject<IdRemoveFiler> filer(removed);
    filer.setDatabase(&database_);
    object.upgradeToWrite();
    if (object.writeDwgFields(&filer) != eQvOk) return 0;
    filer.seek(0, kQvSeekFromStart);
    return object.readDwgFields(&filer) == eQvOk ? filer.removedCount() : 0;
  }

  // Standard entries of the named-object dictionary of another class than theirs are erased.
  void auditEntryClasses() {
    const QvDbNamedLookups* lookups = qvNamedLookups();
    QvDbObjectPtr dictionary;
    if (lookups == nullptr ||
        database_.namedObjectsDictionaryId().openObjectWithResult(dictionary, kQvDbForRead) != eQvOk)
      return;
    // The class each entry needs, kept while the registered classes stay as they are.
    thread_local QvRememberedClass remembered[std::size(kEntryClasses)];
    for (std::size_t at = 0; at < std::size(kEntryClasses); ++at) {
      const EntryClass& row = kEntryClasses[at];
      // The class an entry needs is looked up only when the drawing holds the entry.
      const QvDbObjectId id = lookups->entryId(dictionary.get(), row.key);
      if (id.isNull()) continue;
      const QvRxClass* required = qvRegisteredClassNamed(remembered[at], {row.className});
      QvDbObjectPtr entry;
      if (required == nullptr || id.openObjectWithResult(entry, fix_ ? kQvDbForWrite : kQvDbForRead) != eQvOk ||
          qvIsKindOf(entry.get(), required))
        continue;
      const QvRxClass* actual = entry->runtimeClass();
      info_.countErrorsFound(1);
      info_.printObjectError(entry.get(),
                             message(eQvEntryClassText, actual != nullptr ? actual->className() : QvString(),
                                     QvString(row.key)),
                             QvString(row.className), message(eQvRemovedText));
      if (fix_ && entry->erase() == eQvOk) info_.countErrorsFixed(1);
    }
  }

  QvDbDatabase& database_;
  QvAuditInfo& info_;
  QvDbHostAppServices* services_;
  const bool fix_;
  QvStaticRxObject<OwnershipFiler> owners_;
  std::vector<QvDbObjectId> pending_;  // the objects auditTree is still to audit, in turn
  QvDbStubMarks marks_;  // kOwned, kAudited
  QvDbObject* current_ = nullptr;          // the object filing its references
  QvDbObjectId currentId_;                 // its id, while current_ is set
  std::vector<OwnedReference> secondOwned_;  // its references to remove (reportSecondOwner)
  std::uint32_t ownedPlace_ = 0;             // the owned references it has filed
  std::optional<QvStaticRxObject<QvDbAuditDwgFiler>> filer_;  // the filer of auditFiledValues
};

void OwnershipFiler::writeSoftOwner(QvDbObjectId id) { walk_.noteOwned(id); }
void OwnershipFiler::writeHardOwner(QvDbObjectId id) { walk_.noteOwned(id); }

}  // namespace

namespace {

// The header round-trip entries the load read into the header, said once in one line: they
// are no longer in their dictionary, so a copy holds those values in its header alone.
void reportHeaderRoundTripTaken(QvDbDatabase& database, QvAuditInfo& info) {
  std::vector<QvString>& taken = database.databaseImpl()->headerRoundTripTaken;
  if (taken.empty()) return;
  QvString names;
  for (const QvString& name : taken) {
    if (!names.isEmpty()) names.appendWide(u", ");
    names.append(name);
  }
  QvDbHostAppServices* services = database.appServices();
  info.printError(qvAuditMessage(services, eQvDictionaryNameText, QvString(kHeaderRoundTripName)),
                  qvAuditMessage(services, eQvNameText, names), qvAuditMessage(services, eQvDatabaseHeaderText),
                  qvAuditMessage(services, eQvRemovedText));
  taken.clear();
}

}  // namespace

void QvDbDatabase::audit(QvAuditInfo* info) {
  if (info == nullptr) qvRaise(eQvNullObjectPointer);
  closeFileController();
  databaseImpl()->audit(this, info);  // the header first: the objects' checks read it
  info->countAuditedObject();
  reportHeaderRoundTripTaken(*this, *info);
  AuditWalk(*this, *info).run();
  QvDbHostAppServices* services = appServices();
  info->printInfo(qvAuditMessage(services, eQvObjectsAuditedText, info->auditedObjectCount()));
  info->printInfo(qvAuditMessage(services, eQvTotalErrorsText, info->errorsFoundCount(), info->errorsFixedCount()));
}
