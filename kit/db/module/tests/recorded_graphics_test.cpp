// What the recorder writes for an entity of a drawing, replayed: it draws as the drawing shows
// it, the entities of a block a reference draws in their own colours; a table of a newer file
// is recorded from its own drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/module/graphics_to_write.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/tables/table.h"
#include "kit/rx/color_word.h"

namespace {

// A replay that notes the colour index each line is drawn in.
class ColouredLines : public RecordingDraw {
 public:
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override {
    log("polyline " + std::to_string(count) + " colour " +
        std::to_string(QvCmColorWord::colorIndexOf(traitsData().color)));
  }
};

class RecordedGraphicsTest : public KwriteTest {
 protected:
  QvDbObjectId append(QvDbObjectId blockId, QvDbEntity* entity) {
    QvDbBlockTableRecordPtr block(blockId.openObject(kQvDbForWrite));
    return block->appendEntity(entity);
  }
  std::vector<std::string> replayed(QvDbObjectId id, RecordingDraw& draw) {
    QvDbObjectPtr opened = id.openObject(kQvDbForRead);
    const auto* entity = dynamic_cast<const QvDbEntity*>(opened.get());
    EXPECT_NE(entity, nullptr);
    if (entity == nullptr) return {};
    const QvArray<std::uint8_t> recorded = qvRecordGraphics(*entity, 15);
    std::vector<std::uint8_t> stream(recorded.begin(), recorded.end());
    qvReplayGraphicsStream(stream, draw, QvGrStreamReferences());
    return draw.lines;
  }
};

TEST_F(RecordedGraphicsTest, TheEntitiesOfABlockKeepTheirOwnColours) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId block = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"B");
  const struct {
    int colour;
    QvGePoint3d end;
  } lines[] = {{1, {1, 0, 0}}, {5, {0, 1, 0}}, {0, {1, 1, 0}}};
  for (const auto& made : lines) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint(made.end);
    line->assignColorIndex(made.colour);
    append(block, line.get());
  }
  QvSmartPtr<QvDbBlockReference> reference = QvDbBlockReference::newInstance();
  reference->setBlockTableRecord(block);
  reference->assignColorIndex(3);
  const QvDbObjectId id = append(impl.modelSpaceIdCache, reference.get());
  ColouredLines draw;
  std::vector<std::string> drawn;
  for (const std::string& line : replayed(id, draw))
    if (line.rfind("polyline ", 0) == 0) drawn.push_back(line);
  // A by-block line (0) takes the reference's colour where the stream is drawn.
  const std::vector<std::string> expected = {"polyline 2 colour 1", "polyline 2 colour 5", "polyline 2 colour 0"};
  EXPECT_EQ(drawn, expected) << ::testing::PrintToString(draw.lines);
}

// A table of a newer file goes out to an older one with what the kit draws of it (its block as
// the copy holds it), not the graphics the newer file stored re-recorded.
TEST_F(RecordedGraphicsTest, ATableOfANewerFileGoesOutWithWhatItDraws) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2004-sample.dwg");
  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbBlockTableRecordPtr model(read->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  int tables = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    const QvDbObjectPtr entity = it->entity(kQvDbForRead);
    const auto* table = dynamic_cast<const QvDbTable*>(entity.get());
    if (table == nullptr) continue;
    ++tables;
    const QvArray<std::uint8_t>* stored = table->impl()->graphicsBytes();
    ASSERT_TRUE(stored != nullptr && stored->length() > 8) << "the file's table keeps no graphics";
    QvArray<std::uint8_t> written;
    ASSERT_TRUE(qvGraphicsToWrite(*table, 15, written));
    const QvArray<std::uint8_t> drawn = qvRecordGraphics(*table, 15);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()),
              std::vector<std::uint8_t>(drawn.begin(), drawn.end()));
  }
  EXPECT_EQ(tables, 2);
}

}  // namespace
