// Reads arbitrary bytes as a symbol table's DWG record. Byte 0 picks the filer kind (file,
// copy, undo) and the version; the rest is a copy filer's bytes in which every reference is
// an 8-byte handle of a small database (handles 1 to 4 are records named R1 to R4, other odd
// handles empty stubs, other even ones null). After a read the index must name each live
// item once, lookups by name must find the records, both walks must agree, an audit with
// fixing must leave no record listed twice, and the list must survive a copy. Only the end of
// the bytes (46) or a count the bytes cannot hold (83) may stop the read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"
#include "kit/db/core/object/core_messages.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

std::size_t walkLength(const QvDbSymbolTable& table, bool forward) {
  std::size_t steps = 0;
  for (auto it = table.createIterator(forward, true); !it->done(); it->step()) ++steps;
  return steps;
}

// The index names each item with an object once, and the live ones are found by name.
void checkTable(const QvDbSymbolTable& table) {
  const QvDbSymbolTableImpl& impl = *table.tableImpl();
  std::set<std::uint32_t> seen;
  std::size_t withObject = 0;
  std::size_t live = 0;
  for (std::uint32_t position : impl.index()) {
    require(position < impl.items().size() && seen.insert(position).second);
  }
  for (QvDbObjectId id : impl.items()) {
    if (id.isNull()) continue;
    ++withObject;
    if (id.isErased()) continue;
    ++live;
    require(!table.lookupRecordId(qvRecordNameOfId(id)).isNull());
  }
  require(impl.index().size() == withObject);
  require(walkLength(table, true) == live && walkLength(table, false) == live);
}

QvDbSymbolTablePtr newTable(QvDbDatabase& database) {
  QvDbSymbolTablePtr table = QvDbFontTable::newInstance().get();
  database.addObject(table.get());
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbFontTable::registerClass();
  QvDbFontTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  const char16_t* names[] = {u"R1", u"r1", u"R3", u""};  // a shared and an empty name
  for (QvDbHandle handle = 1; handle <= 4; ++handle) {
    QvSmartPtr<QvDbFontTableRecord> record = QvDbFontTableRecord::newInstance();
    qvAssignRecordName(record.get(), names[handle - 1]);
    database->addObject(record.get(), QvDbObjectId(), handle);
  }
  static const int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvCopyFiler};
  static const int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2010};
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kKinds[data[0] & 3],
                                           kVersions[(data[0] >> 2) & 3]);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbSymbolTablePtr table = newTable(*database);
  try {
    table->readDwgFields(&filer);
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }
  checkTable(*table);
  QvAuditInfo audit;
  audit.setFixErrors(true);
  table->tableImpl()->audit(table.get(), &audit);
  checkTable(*table);

  QvStaticRxObject<QvDbDwgCopyFiler> copy;
  table->tableImpl()->writeRecordList(&copy);
  copy.seek(0, kQvSeekFromStart);
  QvDbSymbolTablePtr again = newTable(*database);
  again->tableImpl()->readRecordList(&copy);
  require(again->tableImpl()->items() == table->tableImpl()->items());
  return 0;
}
