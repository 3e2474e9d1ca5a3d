// Reads arbitrary bytes as the DWG fields of a view or viewport record. Byte 0 picks the
// record (bit 0: viewport), the filer kind (bits 1-2: file, copy, undo) and the version
// (bits 3-5: 16, 19, 21, 23, 25, 26, 27, 29); the rest is a copy filer's bytes whose references
// are 8-byte handles of a small database. Only the end of the bytes (46) may stop the read; a
// viewport read whole has a rectangle inside (0,0)..(1,1); a record read whole must write
// itself again and read back what it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

QvDbObjectPtr newRecord(bool viewport) {
  if (viewport) return QvDbObjectPtr(QvDbViewportTableRecord::newInstance().get());
  return QvDbObjectPtr(QvDbViewTableRecord::newInstance().get());
}

bool isFraction(double value) { return value >= 0.0 && value <= 1.0; }

void requireSoundRectangle(const QvDbObjectPtr& record) {
  auto viewport = QvDbViewportTableRecordPtr::cast(record.get());
  if (viewport.isNull()) return;
  const QvGePoint2d low = viewport->lowerLeftCorner();
  const QvGePoint2d high = viewport->upperRightCorner();
  require(isFraction(low.x) && isFraction(low.y) && isFraction(high.x) && isFraction(high.y));
  require(low.x < high.x && low.y < high.y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbAbstractViewTableRecord::registerClass();
  QvDbViewTableRecord::registerClass();
  QvDbViewportTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  static const int kKinds[] = {kQvFileFiler, kQvCopyFiler, kQvUndoFiler, kQvCopyFiler};
  static const int kVersions[] = {kQvDwgVersionR12, kQvDwgVersionR13, kQvDwgVersionR14, kQvDwgVersionR2000,
                                  kQvDwgVersionR2004, kQvDwgVersionR2007Early, kQvDwgVersionR2007,
                                  kQvDwgVersionR2010};
  const bool viewport = (data[0] & 1) != 0;
  const int kind = kKinds[(data[0] >> 1) & 3];
  const int version = kVersions[(data[0] >> 3) & 7];
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), kind, version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvDbObjectPtr record = newRecord(viewport);
  try {
    record->readDwgFields(&filer);
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof);
    return 0;
  }
  requireSoundRectangle(record);
  QvStaticRxObject<FuzzHandleFiler> copy(database.get(), kind, version);
  require(record->writeDwgFields(&copy) == eQvOk);
  copy.seek(0, kQvSeekFromStart);
  QvDbObjectPtr again = newRecord(viewport);
  require(again->readDwgFields(&copy) == eQvOk);
  return 0;
}
