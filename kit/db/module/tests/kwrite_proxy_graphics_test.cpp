// Graphics of proxy entities in a DWG save: stored graphics that draw something come back
// drawing the same, empty ones are recorded as the empty stream, and an entity whose
// recording fails goes out without graphics, reported, while the save goes on. Stored graphics
// go out as they are unless the drawing's file is newer than the one written or was DXF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/graphics_to_write.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/rx/rx_messages.h"

namespace {

class KwriteProxyGraphicsTest : public KwriteTest {
 protected:
  // A drawing whose model space holds one proxy entity of class ExShape with graphics.
  QvDbDatabasePtr drawingWithProxy(const std::vector<std::uint8_t>& graphics) {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvDbProxyEntityPtr proxy = kwriteProxyEntity(graphics);
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(proxy.get());
    return database;
  }
  // The first proxy entity in database's model space, open for read.
  static QvDbProxyEntityPtr firstProxy(QvDbDatabase& database) {
    QvDbBlockTableRecordPtr model(database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      QvDbProxyEntityPtr proxy = QvDbProxyEntityPtr::cast(it->entity(kQvDbForRead).get());
      if (!proxy.isNull()) return proxy;
    }
    return QvDbProxyEntityPtr();
  }
  // The graphics of the first proxy entity in model space of a drawing read from bytes.
  std::vector<std::uint8_t> graphicsReadBack(std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr read = loaderRead(bytes, false);
    QvDbProxyEntityPtr proxy = firstProxy(*read);
    if (!proxy.isNull()) return {proxy->proxyImpl()->graphics.begin(), proxy->proxyImpl()->graphics.end()};
    ADD_FAILURE() << "no proxy entity read back";
    return {};
  }
  static std::vector<std::string> drawn(std::vector<std::uint8_t> graphics) {
    RecordingDraw draw;
    qvReplayGraphicsStream(graphics, draw, QvGrStreamReferences());
    return draw.lines;
  }
  QvStaticRxObject<RecordingServices> services_;
};

std::vector<std::uint8_t> squareGraphics() {
  StreamBuilder s;
  s.open(14).int32(3).close();
  s.open(6).int32(3).point(0, 0, 0).point(4, 0, 0).point(4, 4, 0).close();
  return s.bytes;
}

TEST_F(KwriteProxyGraphicsTest, StoredGraphicsComeBackDrawingTheSame) {
  QvDbDatabasePtr database = drawingWithProxy(squareGraphics());
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  EXPECT_EQ(drawn(graphicsReadBack(bytes)), drawn(squareGraphics()));
  EXPECT_TRUE(services_.warnings.empty());
}

TEST_F(KwriteProxyGraphicsTest, EmptyGraphicsAreRecordedAsTheEmptyStream) {
  QvDbDatabasePtr database = drawingWithProxy({});
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  EXPECT_EQ(graphicsReadBack(bytes), (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(KwriteProxyGraphicsTest, ARecordingThatFailsLeavesTheEntityWithoutGraphicsAndIsReported) {
  QvDbDatabasePtr database = drawingWithProxy(squareGraphics());
  QvDbServices failing = qvDbServices();
  failing.graphicsToWrite = [](const QvDbObject&, int, QvArray<std::uint8_t>&) -> bool { throw QvError(eQvInvalidKey); };
  std::vector<std::uint8_t> bytes;
  {
    QvDbServicesScope scope(failing);
    bytes = kwriteBytes(*database, 23);
  }
  EXPECT_TRUE(graphicsReadBack(bytes).empty());
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_NE(services_.warnings[0].find(u"Object of class AcDbProxyEntity, handle "), std::u16string::npos)
      << std::string(services_.warnings[0].begin(), services_.warnings[0].end());
}

TEST_F(KwriteProxyGraphicsTest, StoredGraphicsGoOutAsTheyAreUnlessTheDrawingsFileIsNewerOrDxf) {
  // How the drawing was read (its database's source format): 0 from DWG, 1 from DXF.
  constexpr std::int8_t kDwg = 0;
  constexpr std::int8_t kDxf = 1;
  const struct {
    const char* name;
    int original;
    int written;
    std::int8_t source;
    bool kept;
  } cases[] = {
      {"a file of the version written", kQvDwgVersionR2000, kQvDwgVersionR2000, kDwg, true},
      {"an older file", kQvDwgVersionR14, kQvDwgVersionR2000, kDwg, true},
      {"a file up to 2000 written older", kQvDwgVersionR2000, kQvDwgVersionR14, kDwg, true},
      {"a newer file", kQvDwgVersionR2004, kQvDwgVersionR2000, kDwg, false},
      {"a newer file written as R14", kQvDwgVersionR2004, kQvDwgVersionR14, kDwg, false},
      {"a DXF file of the version written", kQvDwgVersionR2000, kQvDwgVersionR2000, kDxf, false},
      {"an older DXF file", kQvDwgVersionR14, kQvDwgVersionR2000, kDxf, false},
  };
  for (const auto& c : cases) {
    QvDbDatabasePtr database = drawingWithProxy(squareGraphics());
    database->databaseImpl()->originalVersion = QvDbFileVersion(c.original);
    database->databaseImpl()->sourceFormat = c.source;
    QvDbProxyEntityPtr proxy = firstProxy(*database);
    ASSERT_FALSE(proxy.isNull()) << c.name;
    QvArray<std::uint8_t> recorded;
    // The service answers false where the entity's own graphics go out.
    EXPECT_EQ(!qvGraphicsToWrite(*proxy, c.written, recorded), c.kept) << c.name;
  }
}

}  // namespace
