// The table audit: references to records (second references, objects that are no records or
// do not open) and, for tables of unique names, names that two records share.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/stub_marks.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/wide_string.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

QvString textOf(QvResultCode code, const QvString& argument) {
  const QvFormatArg args[] = {argument};
  return qvMessageText(code, args);
}

bool namesEqual(const QvString& a, const QvString& b) {
  return qvSameIgnoringCase(a, std::u16string_view(b.c_str(), std::size_t(b.length())));
}

}  // namespace

// The slot becomes null instead of being removed, so the positions of the other items, which
// index_ refers to, stay as they are. A position that index_ does not hold leaves the index
// untouched.
void QvDbSymbolTableImpl::dropItem(Position item) {
  items_[item] = QvDbObjectId();
  for (auto at = index_.begin(); at != index_.end(); ++at) {
    if (*at == item) {
      index_.erase(at);
      return;
    }
  }
}

void QvDbSymbolTableImpl::removeRecord(QvDbObjectId id) {
  const auto found = std::find(items_.begin(), items_.end(), id);
  if (found == items_.end()) return;
  const Position item = Position(found - items_.begin());
  // The index entry goes while the position still names this record; after the erase below, the
  // same position belongs to the next one.
  dropItem(item);
  items_.erase(found);
  // Items behind the gap moved down by one, and their index entries follow without changing order:
  // with item 2 removed, an index of 4, 0, 3, 1 becomes 3, 0, 2, 1.
  for (Position& at : index_)
    if (at > item) --at;
}

int QvDbSymbolTableImpl::auditReferences(QvDbObject* table, QvAuditInfo* info) {
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  QvDbStubMarks seen(items_.size());  // 1 once a reference to the stub was met
  const Position count = Position(items_.size());
  for (Position i = 0; i < count; ++i) {
    const QvDbObjectId id = items_[i];
    if (id.isErased()) continue;
    QvString value;
    // The exchange tests and sets the mark in one step, so the first reference goes on to be
    // opened and later ones are reported: for items A, B, A the one at position 2 is dropped and
    // position 0 stays.
    if (std::exchange(seen.at(id.stub()), std::uint8_t(1)) != 0) {
      value = textOf(eQvMultipleEntriesText, qvAuditIdText(id));
    } else {
      QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (object && isRecordClass(object->runtimeClass())) {
        auto record = QvDbSymbolTableRecordPtr(object);
        const QvString before = record->recordImpl()->name();
        record->recordImpl()->auditXrefDependence(record.get(), info);
        record->recordImpl()->auditName(record.get(), info);
        // A fixed name is stored in the record alone: the index is sorted again at its next use.
        if (record->recordImpl()->name() != before) sorted_ = false;
        continue;
      }
      value = textOf(eQvEntryObjectText, object ? qvAuditObjectText(object.get()) : qvAuditIdText(id));
    }
    ++errors;
    info->printObjectError(table, value, qvMessageText(eQvInvalidText), qvMessageText(eQvRemovedText));
    // Leaves a hole at i, so count and the positions still to come hold.
    if (fix) dropItem(i);
  }
  if (fix && errors > 0) sorted_ = false;
  return errors;
}

// Sorting the index puts equal names next to each other, so a record needs comparing only with the
// last name kept. The table is asked first about records in general; a single record may still be
// exempt further down.
int QvDbSymbolTableImpl::auditNames(QvAuditInfo* info) {
  if (!needsUniqueName(nullptr)) return 0;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  sortIndex();
  QvString previousName;
  Position previous = 0;
  for (Position at = 0; at < index_.size(); ++at) {
    const Position item = index_[at];
    // Found in place where a read open would change nothing; opened otherwise.
    QvDbSymbolTableRecordPtr opened;
    const auto* record = static_cast<const QvDbSymbolTableRecord*>(
        qvDbInPlaceAsReadOpenOf(items_[item], QvDbSymbolTableRecord::staticClass()));
    if (record == nullptr) {
      QvDbObjectPtr object = items_[item].openObject(kQvDbForRead);
      if (!object) continue;
      opened = QvDbSymbolTableRecordPtr(object);  // 63 when it is no record
      record = opened.get();
    }
    if (!needsUniqueName(record)) continue;
    const QvString name = record->recordImpl()->name();
    // Records with an empty name, or one starting with an asterisk, may share it. The empty start
    // value of previousName matches no name tested here, so the first record is not taken for a
    // duplicate.
    const bool duplicate = !name.isEmpty() && name.c_str()[0] != u'*' &&
                           namesEqual(name, previousName);
    if (!duplicate) {
      previousName = name;
      previous = item;
      continue;
    }
    ++errors;
    // Of the two, the record added later gets the new name; the other stays the previous one.
    QvDbSymbolTableRecordPtr renamed =
        opened ? opened : QvDbSymbolTableRecordPtr(items_[item].safeOpenObject(kQvDbForRead));
    // Example: one name at items 5, 2 and 7, in index order. At 2, previous is 5, so item 5 is
    // renamed and 2 becomes previous; at 7, item 7 is renamed and item 2 keeps the name.
    if (previous > item) {
      renamed = QvDbSymbolTableRecordPtr(items_[previous].safeOpenObject(kQvDbForRead));
      previous = item;
    }
    const QvString newName = qvAuditGeneratedName(renamed->objectId());
    info->printObjectError(renamed.get(), textOf(eQvDuplicateRecordNameText, renamed->recordImpl()->name()),
                           qvMessageText(eQvInvalidText), newName);
    if (!fix) continue;
    renamed->upgradeToWrite();
    // This goes past the table's rename, so index_ keeps its order under the loop and is only
    // marked for a later sort.
    qvAssignRecordName(renamed.get(), newName);
    sorted_ = false;
  }
  return errors;
}

void QvDbSymbolTableImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  QvDbObjectPtr table = objectId().openObject(kQvDbForRead);
  QvDbObject* named = table ? table.get() : object;
  const int errors = auditReferences(named, info) + auditNames(info);
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}
