// Every entity of the sample drawings recorded as the graphics stream an R2000 file keeps, and
// that stream replayed into a second recorder: the replay hands over exactly the primitives and
// traits the entity drew, so the second stream equals the first byte for byte, and no record is
// dropped or left undrawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/proxy/database_stream_references.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"

namespace {

constexpr std::size_t kStreamHead = 8;

class RecordReplayCorpusTest : public LoaderTest {
 protected:
  // Class name -> what went wrong for the first entity of that class that failed.
  std::map<std::string, std::string> failures;
  // Class name -> the bytes recorded for its entities.
  std::map<std::string, std::size_t> recordedBytes;

  void check(const QvDbEntity& entity) {
    const std::string name = narrow(entity.runtimeClass()->className());
    try {
      const QvArray<std::uint8_t> recorded = qvRecordGraphics(entity, kQvDwgVersionR2000);
      recordedBytes[name] += std::size_t(recorded.length()) - kStreamHead;
      QvArray<std::uint8_t> replayed = recorded;
      const QvGrDatabaseReferences references(entity.database());
      QvGrRecorder again(kQvDwgVersionR2000, references);
      entity.setDrawTraits(&again);
      again.startFromCurrentTraits();
      const QvGrReplayOutcome outcome = qvReplayGraphicsStream(
          std::span<std::uint8_t>(replayed.mutableData(), replayed.length()), again, references);
      if (!outcome.framingIntact || outcome.recordsDropped != 0 || outcome.recordsSkipped != 0)
        failures.emplace(name, "replay: framing " + std::to_string(outcome.framingIntact) + ", dropped " +
                                   std::to_string(outcome.recordsDropped) + ", skipped " +
                                   std::to_string(outcome.recordsSkipped));
      else if (const QvArray<std::uint8_t> second = again.stream();
               !std::equal(second.begin(), second.end(), recorded.begin(), recorded.end()))
        failures.emplace(name, "the replayed stream differs (" + std::to_string(recorded.length()) + " bytes recorded)");
    } catch (const QvError& error) {
      failures.emplace(name, "error " + std::to_string(error.code()));
    }
  }

  static std::string narrow(const QvString& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i) out += char(text.c_str()[i]);
    return out;
  }

  // Every live entity of every block of the drawing (proxies apart: they replay what they keep).
  void checkDrawing(const std::string& file) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(file);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    QvSmartPtr<QvDbSymbolTable> blocks(database->blockTableId().safeOpenObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
      QvDbBlockTableRecordPtr block = QvDbBlockTableRecordPtr::cast(it->getRecord().get());
      if (!block) continue;
      for (QvDbObjectIteratorPtr entities = block->newEntityIterator(); !entities->done(); entities->step()) {
        QvSmartPtr<QvDbEntity> entity = QvSmartPtr<QvDbEntity>::cast(entities->entity(kQvDbForRead).get());
        if (entity && dynamic_cast<QvDbProxyEntity*>(entity.get()) == nullptr) check(*entity);
      }
    }
  }
};

TEST_F(RecordReplayCorpusTest, ReplayedRecordingsGiveBackWhatTheEntitiesDrew) {
  for (const char* file : {"r2000-sample.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                           "r2000-polyline.dwg", "r2000-multiline.dwg"}) {
    SCOPED_TRACE(file);
    failures.clear();
    checkDrawing(file);
    for (const auto& [name, what] : failures) ADD_FAILURE() << name << ": " << what;
  }
  // The kinds these drawings hold draw something (a recording of nothing would pass above).
  for (const char* drawn : {"AcDbLine", "AcDbCircle", "AcDbArc", "AcDbPolyline", "AcDb3dPolyline", "AcDbPolyFaceMesh",
                            "AcDbMline", "AcDbEllipse", "AcDbSpline", "AcDbBlockReference", "AcDbFace",
                            "AcDbSolid"})
    EXPECT_GT(recordedBytes[drawn], 0u) << drawn;
}

}  // namespace
