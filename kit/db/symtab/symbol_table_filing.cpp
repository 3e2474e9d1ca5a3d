// A table's filing: its record list in DWG (files and in-memory copies), its common part and
// count in DXF and R12 DXF, and the records that follow it in a DXF file.
#include <limits>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// Whether xref-dependent records are left out of what filer writes or reads.
bool leavesOutDependents(const QvDbFiler* filer, const QvDbDatabase* database) {
  return filer->filerKind() == kQvFileFiler && database != nullptr && !database->valueVISRETAIN();
}

bool isDependent(const QvDbSymbolTableRecord& record) {
  return (record.recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0;
}

// The id a file gets for item: itself, or null for a record left out.
QvDbObjectId idToWrite(QvDbObjectId item, bool leaveOutDependents) {
  if (!leaveOutDependents) return item;
  auto record = QvDbSymbolTableRecordPtr::cast(item.openObject(kQvDbForRead).get());
  return record && !isDependent(*record) ? item : QvDbObjectId();
}

QvString messageOf(QvDbDatabase* database, QvResultCode code, QvFormatArgs args = {}) {
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr ? services->formatMessageArgs(code, args) : qvMessageText(code, args);
}

// A record read from DXF that the table refuses: to the filer's audit record, else a warning.
void reportRefusedRecord(QvDbDxfFiler* filer, QvDbDatabase* database,
                         const QvDbSymbolTableRecord* record, const QvString& text) {
  const QvString ignored = messageOf(database, eQvIgnoredText);
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printObjectError(record, text, messageOf(database, eQvInvalidText), ignored);
    return;
  }
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  QvString line = qvConcat(qvAuditObjectText(record), u": ");
  line.append(text);
  line.appendWide(u" - ");
  line.append(ignored);
  services->warnText(line);
}

using Context = QvFieldContext<QvDbSymbolTableImpl>;

void writeTableName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.tableName());
}

// The count of the table's records: in DXF every item, in R12 DXF those of its name index.
void writeMaxEntries(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::size_t count = context.r12 ? context.impl.index().size() : context.impl.items().size();
  filer->writeInt16(group, std::int16_t(count));
}

// A table's DXF groups. DXF: the name (before the object's part, where the loader looks for
// it, so written by no version after the marker), the object's part, the subclass marker, the
// count; R12 DXF the two in list order. Readings pass over them: the records read tell the
// count.
QV_FIELD_ROWS_BEGIN(QvDbSymbolTableImpl)
    {.member = "name", .dxf = kQvDxfEntryName, .dxfVersions = kQvNoVersion, .inR12 = true,
     .hand = {.writeDxf = writeTableName}},
    {.member = "maxEntries", .dxf = 70, .inR12 = true, .hand = {.writeDxf = writeMaxEntries}},
QV_FIELD_ROWS_END(kTableFields)

QvResultCode writeRecordList(Context& context, QvDbDwgFiler* filer) {
  context.impl.writeRecordList(filer);
  return eQvOk;
}
QvResultCode readRecordList(Context& context, QvDbDwgFiler* filer) {
  context.impl.readRecordList(filer);
  return eQvOk;
}

// DWG: the record list after the object's part; DXF: the name ahead of the object's part, the
// subclass passed over when read (what its groups say, the records tell).
const QvRowFiling<QvDbSymbolTableImpl> kTableFiling{.rows = kTableFields,
                                                   .marker = u"AcDbSymbolTable",
                                                   .r12Order = {"name", "maxEntries"},
                                                   .checksAccess = true,
                                                   .r12ReadsUnchecked = true,
                                                   .rowsBeforeBase = {"name"},
                                                   .writeDwgItems = writeRecordList,
                                                   .readDwgItems = readRecordList,
                                                   .readDxfGroupsBy = qvPassOverDxfGroups};

}  // namespace

QV_ROW_FILING(QvDbSymbolTable, QvDbObject, tableImpl, kTableFiling)
QV_ROW_FILING_R12(QvDbSymbolTable, QvDbObject, tableImpl, kTableFiling)

// ---- DWG ----

void QvDbSymbolTableImpl::writeRecordList(QvDbDwgFiler* filer) const {
  const bool leaveOut = leavesOutDependents(filer, database());
  filer->writeInt32(std::int32_t(items_.size()));
  for (QvDbObjectId item : items_) filer->writeSoftOwner(idToWrite(item, leaveOut));
}

void QvDbSymbolTableImpl::readRecordList(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // File records keep their references in a handle stream of their own, past the data part:
  // there each reference read uses up handle data instead (83 past its end).
  const bool inFile = filer->filerKind() == kQvFileFiler;
  if (count < 0 || (!inFile && std::uint64_t(count) > qvDwgUnitsLeft(filer)))
    qvRaise(eQvObjectImproperlyRead);
  // Read whole before the table changes, so a list running past its data leaves it as it was.
  std::vector<QvDbObjectId> read;
  if (!inFile) read.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    QvDbObjectId id = filer->readSoftOwner();
    // An id without an object (and without the loader's stand-in) leads nowhere: a hole.
    read.push_back(id.hasObject() ? id : QvDbObjectId());
  }
  if (filer->filerKind() == kQvFileFiler) {
    while (!read.empty() && read.back().isNull()) read.pop_back();
  }
  clearRecords();
  items_.reserve(read.size());
  for (QvDbObjectId id : read) {
    if (id.isNull()) {
      appendHole();
      continue;
    }
    const Position position = appendRecord(id, Position(index_.size()));
    sorted_ = position == 0;
  }
}

// ---- DXF ----

QvResultCode QvDbSymbolTable::writeDxf(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxf(filer)) return result;
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  writeRecordsDxf(filer);
  return eQvOk;
}

void QvDbSymbolTable::writeRecordsDxf(QvDbDxfFiler* filer) const {
  writeRecordsDxf(filer, *createIterator(true, true));
}

void QvDbSymbolTable::writeRecordsDxf(QvDbDxfFiler* filer, QvDbSymbolTableIterator& iterator) const {
  const bool leaveOut = leavesOutDependents(filer, database());
  for (; !iterator.done(); iterator.step()) {
    QvDbSymbolTableRecordPtr record = iterator.getRecord(kQvDbForRead);
    if (!record || (leaveOut && isDependent(*record))) continue;
    record->writeDxf(filer);
  }
  filer->writeString(kQvDxfRecordStart, u"ENDTAB");
}

QvResultCode QvDbSymbolTable::readDxf(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxf(filer)) return result;
  return readRecordsDxf(filer);
}

QvResultCode QvDbSymbolTable::readRecordsDxf(QvDbDxfFiler* filer) {
  requireWriteAccess();
  const bool leaveOut = leavesOutDependents(filer, database());
  for (;;) {
    if (filer->nextGroupCode() != kQvDxfRecordStart) qvRaise(eQvBadDxfSequence);
    if (filer->readStringValue() == u"ENDTAB") return eQvOk;
    filer->pushBackItem();
    QvDbFilerController* controller = filer->controller();
    if (controller == nullptr) qvRaise(eQvBadDxfSequence);
    QvDbObjectPtr object = controller->loadObject(filer);
    if (!object) continue;
    QvDbSymbolTableRecordPtr record(object);  // 63 when it is no record
    if (leaveOut && isDependent(*record)) continue;
    addReadRecord(filer, record.get());
  }
}

void QvDbSymbolTable::addReadRecord(QvDbDxfFiler* filer, QvDbSymbolTableRecord* record) {
  try {
    addRecord(record);
  } catch (const QvError_DuplicateRecordName& duplicate) {
    if (filer->dwgVersion() <= kQvDwgVersionR12) {
      QvDbObjectPtr older = duplicate.recordId().safeOpenObject(kQvDbForWrite);
      older->assignFrom(record);
      record->erase();
      return;
    }
    const QvFormatArg name[] = {record->recordImpl()->name()};
    reportRefusedRecord(filer, database(), record,
                        messageOf(database(), eQvDuplicateRecordNameText, name));
  } catch (const QvError& error) {
    if (error.code() != eQvEmptyRecordName) throw;
    reportRefusedRecord(filer, database(), record, messageOf(database(), eQvEmptyRecordNameText));
  }
}
