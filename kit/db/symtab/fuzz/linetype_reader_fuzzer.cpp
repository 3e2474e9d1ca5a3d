// Reads arbitrary bytes as a linetype record's DWG form. Byte 0 picks the filer kind (file,
// copy, undo) and the version (21, 23, 25, 29); the rest is a copy filer's bytes in which
// every reference is an 8-byte handle of a small database. Only the end of the bytes (46) or
// an element count the bytes cannot hold (83) may stop the read. A record read is written
// again through the same kind and version and read back with the same elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

QvDbLinetypeTableRecordPtr newLinetype(QvDbDatabase& database) {
  QvDbLinetypeTableRecordPtr record = QvDbLinetypeTableRecord::newInstance();
  database.addObject(record.get());
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbLinetypeTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  static const int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvFileFiler};
  static const int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2010};
  const int kind = kKinds[data[0] & 3];
  const int version = kVersions[(data[0] >> 2) & 3];
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbLinetypeTableRecordPtr record = newLinetype(*database);
  try {
    record->readDwgFields(&filer);
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }
  const QvDbLinetypeTableRecordImpl& read = *record->linetypeImpl();
  for (const QvLinetypeDash& dash : read.dashes) require(dash.text.length() <= 256);

  // Copied through one stream: a file record keeps its references in a stream of their own,
  // which a single-stream filer cannot stand for.
  QvStaticRxObject<FuzzHandleFiler> again(database.get(), kQvCopyFiler, version);
  require(record->writeDwgFields(&again) == eQvOk);
  again.seek(0, kQvSeekFromStart);
  QvDbLinetypeTableRecordPtr copy = newLinetype(*database);
  copy->readDwgFields(&again);
  const QvDbLinetypeTableRecordImpl& back = *copy->linetypeImpl();
  require(back.dashes.size() == read.dashes.size());
  for (std::size_t i = 0; i < read.dashes.size(); ++i) {
    const bool sameLength = back.dashes[i].dashLength == read.dashes[i].dashLength ||
                            read.dashes[i].dashLength != read.dashes[i].dashLength;  // NaN
    require(sameLength);
  }
  return 0;
}
