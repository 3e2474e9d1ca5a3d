// The kit's whole road over arbitrary bytes: read as a drawing, audited with repair, written
// as an R2000 DWG into memory and read again. Only an error may stop the read, the audit or
// the write (never a crash, a hang or an unbounded allocation), and what the kit wrote it
// reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_ROAD_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ROAD_LEAK_CHECKER 1
#endif
#endif
#ifdef KIT_ROAD_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/host/fuzz/fuzz_session.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr std::size_t kMaxInput = std::size_t(4) << 20;

QvDbDatabasePtr read(std::uint8_t* bytes, std::size_t size) {
  QvDbDatabasePtr database = qvCreateDatabase(qvFuzzSession().hostServices(), false, 0);
  database->readFile(QvFlatMemStream::newStream(bytes, size).get());
  return database;
}

// The font library sets itself up on the first font lookup and keeps what it allocates for the
// whole process; done here, out of the leak checker's sight, so that it is not reported as the
// first input's leak.
void setUpFontLookup() {
#ifdef KIT_ROAD_LEAK_CHECKER
  __lsan_disable();
#endif
  QvString file;
  qvFuzzSession().hostServices()->findTrueTypeFontFile(QvString(u"Arial"), false, false, file);
  qvFuzzSession().hostServices()->systemFontFolders();
#ifdef KIT_ROAD_LEAK_CHECKER
  __lsan_enable();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qvStartFuzzSession();
  setUpFontLookup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<std::uint8_t> input(data, data + size);
  std::vector<std::uint8_t> written;
  try {
    QvDbDatabasePtr database = read(input.data(), input.size());
    QvDbAuditInfo audit;
    audit.setFixErrors(true);
    database->audit(&audit);
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database->writeFile(stream.get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false);
    written.resize(stream->length());
    stream->seek(0, kQvSeekFromStart);
    if (!written.empty()) stream->getBytes(written.data(), std::uint32_t(written.size()));
  } catch (const QvError&) {
    return 0;
  }
  try {
    read(written.data(), written.size());
  } catch (const QvError&) {
    std::abort();  // the kit could not read what it wrote
  }
  return 0;
}
