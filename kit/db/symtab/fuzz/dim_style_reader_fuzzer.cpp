// Reads arbitrary bytes as a dimension style record's DWG data. Byte 0 picks the filer kind
// (file or copy) and the version (21 to 29); the rest is a copy filer's bytes in which every
// reference is an 8-byte handle (see handle_filer.h). Only the end of the bytes (46) or a
// value the bytes cannot hold (83) may stop the read; a style read must survive writing and
// reading again: the copy writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/fuzz/handle_filer.h"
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

QvSmartPtr<QvDbDimStyleTableRecord> newStyle(QvDbDatabase& database) {
  QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
  database.addObject(style.get());
  return style;
}

// The bytes of the style's DWG data through a copy filer of version.
std::vector<std::uint8_t> written(const QvDbDimStyleTableRecord& style, int version) {
  VersionedCopyFiler copy(version);
  require(style.writeDwgFields(&copy) == 0);
  std::vector<std::uint8_t> bytes(std::size_t(copy.tell()));
  copy.seek(0, kQvSeekFromStart);
  copy.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  symtabRegisterClasses();
  QvDbDimStyleTableRecord::registerClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  static const int kVersions[] = {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2007,
                                  kQvDwgVersionR2010, kQvDwgVersionR2010, kQvDwgVersionR2010, kQvDwgVersionR2010};
  const int version = kVersions[(data[0] >> 1) & 7];
  QvStaticRxObject<FuzzHandleFiler> filer(database.get(), (data[0] & 1) != 0 ? kQvFileFiler : kQvCopyFiler,
                                           version);
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  QvSmartPtr<QvDbDimStyleTableRecord> style = newStyle(*database);
  try {
    if (style->readDwgFields(&filer) != 0) return 0;
  } catch (const QvError& error) {
    require(error.code() == eQvUnexpectedEof || error.code() == eQvObjectImproperlyRead);
    return 0;
  }

  VersionedCopyFiler copy(version);
  require(style->writeDwgFields(&copy) == 0);
  copy.seek(0, kQvSeekFromStart);
  QvSmartPtr<QvDbDimStyleTableRecord> again = newStyle(*database);
  require(again->readDwgFields(&copy) == 0);
  require(written(*again, version) == written(*style, version));
  return 0;
}
