// The kit's graphics over arbitrary bytes: read as a drawing, model space drawn as kitdraw draws
// it, once through the vectorizer into device calls and once through the bitmap device into a
// small picture. Only an error may stop the read or a draw (never a crash, a hang, a stack
// overflow or an unbounded allocation).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/host/fuzz/fuzz_session.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/tools/draw_trace.h"
#include "kit/tools/model_space_picture.h"

namespace {

constexpr std::size_t kMaxInput = std::size_t(1) << 20;
// Block references and the entities in them one view draws at most here: the product's bound
// of a million costs half a minute under the sanitizers for blocks that double at each level.
constexpr std::int64_t kFuzzBlockReferenceBound = 5000;

// Model space of database drawn both ways; what stops a draw is an error.
void drawBothWays(QvDbDatabase& database) {
  const std::set<std::string> everyKind;
  try {
    std::ostringstream calls;
    qvDrawModelSpaceTrace(database, calls, everyKind);
  } catch (const QvError&) {
  }
  try {
    QvModelSpacePicture picture;
    picture.width = 64;
    picture.height = 45;
    qvDrawModelSpacePicture(database, picture, everyKind);
  } catch (const QvError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QvGiBaseVectorizer::setDefaultBlockReferenceBound(kFuzzBlockReferenceBound);
  // A first draw makes what the graphics keep for the process (the graphics modules, their
  // tables) before the stop is registered.
  qvStartFuzzSession([] { drawBothWays(*qvCreateDatabase(qvFuzzSession().hostServices(), true, 0)); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<std::uint8_t> input(data, data + size);
  QvDbDatabasePtr database;
  try {
    database = qvCreateDatabase(qvFuzzSession().hostServices(), false, 0);
    database->readFile(QvFlatMemStream::newStream(input.data(), input.size()).get());
  } catch (const QvError&) {
    return 0;
  }
  drawBothWays(*database);
  return 0;
}
