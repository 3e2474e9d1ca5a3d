/*
 * Makes the layout dictionary and the block records agree on which layout shows which block. The
 * entry function opens the dictionary and hands it to a short-lived audit object, which takes the
 * entry ids first and then checks them one by one. A finding goes through one reporting step,
 * whose answer decides whether the dictionary or the block record may be changed. Repairs take
 * effect at once, so a later entry is judged against what earlier ones left.
 */
#include "kit/db/blocks/layout_dictionary_audit.h"

#include <vector>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/rx/common_messages.h"

namespace {

const char16_t kLayoutDictionaryName[] = u"ACAD_LAYOUT";

class LayoutDictionaryAudit {
 public:
  LayoutDictionaryAudit(QvDbDatabase& database, QvAuditInfo* info, QvDbDictionary& layouts)
      : services_(database.appServices()), info_(info), layouts_(layouts) {}

  // Entries removed while walking would move the walk: their ids are gathered first.
  void run() {
    std::vector<QvDbObjectId> entries;
    for (QvDbDictionaryIteratorPtr at = layouts_.createIterator(kQvDictionaryItemOrder); !at->done(); at->next())
      entries.push_back(at->objectId());
    for (const QvDbObjectId& entry : entries) check(entry);
  }

 private:
  template <class Record>
  static QvSmartPtr<Record> opened(QvDbObjectId id, QvDbOpenMode mode) {
    QvDbObjectPtr object;
    // A null id, a failed open and an object of another class all come back as null, so the caller
    // handles them as one case.
    if (id.isNull() || id.openObjectWithResult(object, mode) != eQvOk) return nullptr;
    return QvSmartPtr<Record>::cast(object.get());
  }

  void check(QvDbObjectId entry) {
    const QvDbLayoutPtr layout = opened<QvDbLayout>(entry, kQvDbForWrite);
    if (!layout) {
      if (report(message(eQvLayoutIdText, qvAuditIdText(entry)), eQvRemovedText)) layouts_.removeById(entry);
      return;
    }
    const QvDbObjectId blockId = layout->blockTableRecordId();
    QvDbBlockTableRecordPtr block = opened<QvDbBlockTableRecord>(blockId, kQvDbForRead);
    if (!block) {
      if (report(message(eQvLayoutInvalidBlockText, qvAuditIdText(entry)), eQvRemovedText))
        layouts_.removeById(entry);
      return;
    }
    const QvDbObjectId other = block->layoutId();
    if (other == entry) return;
    // Being listed is not enough: the other id must also open as a layout, or this entry takes the
    // block over. Say A and B both name block K, and K names an unlisted C: when fixing, K is
    // pointed at A, then B finds A listed and is removed.
    const bool otherHeld = !other.isNull() && layouts_.hasId(other) && opened<QvDbLayout>(other, kQvDbForRead);
    const QvString value = message(eQvLayoutBlockNotBackText, qvAuditIdText(entry), qvAuditIdText(blockId));
    if (!report(value, otherHeld ? eQvRemovedText : eQvRepairedText)) return;
    if (otherHeld) {
      layouts_.removeById(entry);
      return;
    }
    // The block was opened for read only, so write access is taken just when a repair is due.
    block->upgradeToWrite();
    block->setLayoutId(entry);
  }

  // One finding, counted; true when the audit repairs it (then counted fixed too).
  bool report(const QvString& value, QvResultCode fix) {
    info_->countErrorsFound(1);
    info_->printError(message(eQvDictionaryNameText, kLayoutDictionaryName), value, message(eQvInvalidText),
                      message(fix));
    // Without fixing, the finding stays counted as found only and the caller must change nothing.
    if (!info_->shouldFixErrors()) return false;
    info_->countErrorsFixed(1);
    return true;
  }

  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(services_, code, args...);
  }

  QvDbHostAppServices* services_;
  QvAuditInfo* info_;
  QvDbDictionary& layouts_;
};

}  // namespace

void qvAuditLayoutDictionary(QvDbDatabase& database, QvAuditInfo* info) {
  const QvDbDictionaryPtr named = QvDbDictionaryPtr::cast(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead).get());
  if (!named) return;
  // Opened for write because the checks may remove entries; this pointer keeps the dictionary open
  // for the whole run.
  const QvDbDictionaryPtr layouts = QvDbDictionaryPtr::cast(named->openEntry(kLayoutDictionaryName, kQvDbForWrite).get());
  if (layouts) LayoutDictionaryAudit(database, info, *layouts).run();
}
