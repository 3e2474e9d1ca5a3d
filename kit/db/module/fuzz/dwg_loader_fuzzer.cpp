// Reads arbitrary bytes as a drawing file and loads every object: only an error may stop the
// read (never a crash, a hang or an unbounded allocation), and a complete read leaves no
// object waiting in the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"

namespace {

constexpr std::size_t kMaxInput = std::size_t(4) << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
  try {
    database->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  } catch (const QvError&) {
    return 0;
  }
  for (QvStubBTreeIterator it(database->databaseImpl()->idTable()); !it.isDone(); it.advance())
    fuzzRequire(!it.currentStub()->hasFlags(kQvStubLoadPending));
  return 0;
}
