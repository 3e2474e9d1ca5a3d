// The linetype table's audit: each of the ByBlock and ByLayer slots holds the record of its
// name (swapped records change places, a record of another name joins the ordinary list, a
// slot record found in the ordinary list leaves it), and "Continuous" is present and first.
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/first_record_check.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

using Impl = QvDbLinetypeTableImpl;

struct Slot {
  const char16_t* name;
  QvResultCode invalidNameText;  // "Linetype ByBlock has invalid name ..."
  QvResultCode listedText;       // "Linetype ByBlock placed in ordinary list"
  QvDbObjectId Impl::*id;
  QvDbObjectId QvDbDatabaseImpl::*cache;
};

const Slot kSlots[] = {
    {u"ByBlock", 468, 469, &Impl::byBlockId, &QvDbDatabaseImpl::byBlockLinetypeIdCache},
    {u"ByLayer", 470, 471, &Impl::byLayerId, &QvDbDatabaseImpl::byLayerLinetypeIdCache},
};

QvSmartPtr<QvDbSymbolTableRecord> newLinetype() {
  return QvDbSymbolTableRecordPtr::cast(QvDbLinetypeTableRecord::newInstance().get());
}

// One run of the slot checks: what it found and, when fixing, what each slot is to get.
class SlotAudit {
 public:
  SlotAudit(QvDbLinetypeTable* table, QvAuditInfo* info)
      : table_(table), impl_(*static_cast<Impl*>(table->tableImpl())), info_(info) {
    const QvDbObjectPtr opened = impl_.objectId().openObject(kQvDbForRead);
    named_ = opened ? opened.get() : table;
    database_ = impl_.database();
    services_ = database_ != nullptr ? database_->appServices() : nullptr;
  }

  // Checks slot s (0 ByBlock, 1 ByLayer); an empty slot throws the open's error.
  void check(int s) {
    const Slot& slot = kSlots[s];
    QvDbObjectId& id = impl_.*slot.id;
    QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForRead));
    const QvString name = record->recordImpl()->name();
    if (!qvSameIgnoringCase(name, slot.name)) {
      report(qvAuditMessage(services_, slot.invalidNameText, name), QvString(slot.name),
             QvString(slot.name));
      if (fix()) emptySlot(s, id, name);
    }
    const QvDbObjectId listed = impl_.findByName(QvString(slot.name), false);
    if (!listed.isNull()) {
      report(qvAuditMessage(services_, slot.listedText), qvAuditMessage(services_, eQvInvalidText),
             qvAuditMessage(services_, eQvRemovedText));
      candidates_[s] = listed;
      leaving_.push_back(listed);
    }
  }

  // Fills the emptied slots (the candidate, else a new record) and takes the records that
  // became slot records out of the ordinary list.
  void mend() {
    for (int s = 0; s < 2; ++s) {
      if (!emptied_[s]) continue;
      if (candidates_[s].isNull()) {
        QvSmartPtr<QvDbSymbolTableRecord> made = newLinetype();
        made->setRecordName(QvString(kSlots[s].name));
        table_->addRecord(made.get());  // fills the slot and the database's cache
      } else {
        impl_.*kSlots[s].id = candidates_[s];
        if (database_ != nullptr) database_->databaseImpl()->*kSlots[s].cache = candidates_[s];
      }
    }
    for (QvDbObjectId id : leaving_) impl_.removeRecord(id);
  }

  bool fix() const { return info_->shouldFixErrors(); }
  int errors() const { return errors_; }

 private:
  void report(const QvString& value, const QvString& validation, const QvString& fixed) {
    ++errors_;
    info_->printObjectError(named_, value, validation, fixed);
  }
  // The slot's record goes to the other slot when it carries that name, else to the ordinary
  // list unless a record of its name is there.
  void emptySlot(int s, QvDbObjectId& id, const QvString& name) {
    const int other = 1 - s;
    if (qvSameIgnoringCase(name, kSlots[other].name)) {
      if (candidates_[other].isNull()) candidates_[other] = id;
    } else if (impl_.findByName(name, false).isNull()) {
      QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForWrite));
      table_->QvDbSymbolTable::addRecord(record.get());
    }
    id = QvDbObjectId();
    emptied_[s] = true;
  }

  QvDbLinetypeTable* table_;
  Impl& impl_;
  QvAuditInfo* info_;
  const QvDbObject* named_ = nullptr;
  QvDbDatabase* database_ = nullptr;
  QvDbHostAppServices* services_ = nullptr;
  int errors_ = 0;
  QvDbObjectId candidates_[2];
  bool emptied_[2] = {false, false};
  std::vector<QvDbObjectId> leaving_;
};

}  // namespace

void QvDbLinetypeTableImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbTableImplOf<QvDbLinetypeTable>::audit(object, info);
  auto* table = static_cast<QvDbLinetypeTable*>(object);
  SlotAudit slots(table, info);
  slots.check(0);
  slots.check(1);
  if (slots.fix()) slots.mend();
  info->countErrorsFound(slots.errors());
  if (slots.fix()) info->countErrorsFixed(slots.errors());
  qvKeepRecordFirst(table, info,
                    {qvDbNameContinuous, eQvContinuousMissingText, eQvContinuousIndexText, &newLinetype});
}
