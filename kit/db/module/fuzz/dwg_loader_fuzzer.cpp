// Reads arbitrary bytes as a drawing file and loads every object, then reads them again as a
// damaged drawing (with an audit record: R13-R2000 files go through the recovering reader)
// and writes what that gives as R2000: only an error may stop a read or the write (never a
// crash, a hang or an unbounded allocation), and a complete read leaves no object waiting in
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr std::size_t kMaxInput = std::size_t(4) << 20;

// Reads bytes into a new database (with audit, recovering); null when the read fails.
QvDbDatabasePtr readWhole(std::vector<std::uint8_t>& bytes, QvAuditInfo* audit) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
  try {
    database->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false, audit);
  } catch (const QvError&) {
    return QvDbDatabasePtr();
  }
  for (QvStubBTreeIterator it(database->databaseImpl()->idTable()); !it.isDone(); it.advance())
    fuzzRequire(!it.currentStub()->hasFlags(kQvStubLoadPending));
  return database;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  readWhole(bytes, nullptr);
  QvDbAuditInfo audit;
  audit.setFixErrors(true);
  QvDbDatabasePtr recovered = readWhole(bytes, &audit);
  if (!recovered) return 0;
  try {
    QvMemoryStreamPtr copy = QvMemoryStream::newStream(1U << 16);
    recovered->writeFile(copy.get(), 0, QvDbFileVersion(kQvDwgVersionR2000), false, 16);
  } catch (const QvError&) {
  }
  return 0;
}
