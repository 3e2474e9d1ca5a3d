// Reads arbitrary bytes as the DWG fields of a text style or UCS record. Byte 0 picks the
// record (bit 0), the filer kind (bits 1-2: file, copy, undo) and the version (bits 3-4: 21,
// 23, 25, 29); the rest is a copy filer's bytes whose references are 8-byte handles of a small
// database. Only the end of the bytes (46) or a count the bytes cannot hold (83) may stop the
// read; a record read whole must write itself again and read back what it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

QvDbObjectPtr newRecord(bool ucs) {
  if (ucs) return QvDbObjectPtr(QvDbUCSTableRecord::newInstance().get());
  return QvDbObjectPtr(QvDbTextStyleTableRecord::newInstance().get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbTextStyleTableRecord::registerClass();
  QvDbUCSTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  static const int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvCopyFiler};
  static const int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2010};
  const bool ucs = (data[0] & 1) != 0;
  const int kind = kKinds[(data[0] >> 1) & 3];
  const int version = kVersions[(data[0] >> 3) & 3];
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbObjectPtr record = newRecord(ucs);
  try {
    record->readDwgFields(&filer);
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }
  QvStaticRxObject<FuzzHandleFiler> copy(database.get(), kind, version);
  require(record->writeDwgFields(&copy) == eQvOk);
  copy.seek(0, kQvSeekFromStart);
  QvDbObjectPtr again = newRecord(ucs);
  require(again->readDwgFields(&copy) == eQvOk);
  return 0;
}
