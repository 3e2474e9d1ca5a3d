// The graphics-stream fuzz seeds (every record kind, and a hostile stream) replayed into the
// explode sink of a drawing: whatever the records hold, each piece made is an entity that
// model space takes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "tests/support/test_paths.h"

namespace {

class StreamExplodeSeedsTest : public EntityTest {};

TEST_F(StreamExplodeSeedsTest, EverySeedExplodesIntoEntitiesModelSpaceTakes) {
  const std::string folder = std::string(testSourceDir()) + "/kit/db/proxy/fuzz/seeds/";
  const QvGrStreamReferences references;
  int pieces = 0, texts = 0;
  for (const char* name : {"geometry.bin", "hostile.bin", "mesh_and_shell.bin", "texts.bin", "traits.bin",
                           "transforms_and_clip.bin"}) {
    SCOPED_TRACE(name);
    std::ifstream file(folder + name, std::ios::binary);
    ASSERT_TRUE(file) << folder + name;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    QvGiDrawObjectForExplode sink;
    sink.setDatabase(database_.get());
    qvReplayGraphicsStream(bytes, sink, references);
    QvArray<QvRxObjectPtr> made;
    sink.takePieces(made);
    QvDbBlockTableRecordPtr space(database_->modelSpaceId().safeOpenObject(kQvDbForWrite));
    for (const QvRxObjectPtr& piece : made) {
      QvDbEntityPtr entity = QvDbEntityPtr::cast(piece.get());
      ASSERT_TRUE(entity);
      EXPECT_FALSE(space->appendEntity(entity.get()).isNull());
      ++pieces;
      texts += entity->runtimeClass()->className() == QvString(u"AcDbText") ? 1 : 0;
    }
  }
  EXPECT_GT(pieces, 0);
  EXPECT_GT(texts, 0);
}

}  // namespace
