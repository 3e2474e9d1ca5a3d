// Names an R12 or R14 save shortens: each record whose name the file cannot hold as it is (too
// long, or of characters the version has no place for) is renamed before any writer runs, and
// each table of such records is told once with their count; names that shorten alike stay
// apart, so that what refers to a record by name in the file (an R12 DXF's entities name their
// layers) still finds its own record. A name changed only to capitals is no rename.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

constexpr const char16_t* kNorth = u"Walls of the north wing, ground floor";
constexpr const char16_t* kSouth = u"Walls of the north wing, ground floor (south)";

class KwriteShortNamesTest : public KwriteTest {
 protected:
  // A new drawing with the layers kNorth, kSouth and "Doors", a line of model space on each.
  QvDbDatabasePtr drawingOfLongLayerNames() {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    double y = 0;
    for (const char16_t* name : {kNorth, kSouth, u"Doors"}) {
      const QvDbObjectId layer =
          kwriteRecord(database->layerTableId(), QvDbLayerTableRecord::newInstance().get(), name);
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->applyDatabaseDefaults(database.get());
      line->assignLayerId(layer);
      line->assignStartPoint({0, y, 0});
      line->assignEndPoint({1, y, 0});
      model->appendEntity(line.get());
      y += 1;
    }
    return database;
  }

  // The renaming warnings told.
  std::vector<std::u16string> renames() const {
    return kwriteWarningsHolding(services_.warnings, u" renamed");
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteShortNamesTest, ShortenedNamesStayApartAndEachTableIsToldOnce) {
  const std::u16string told =
      u"2 records of the LAYER table renamed: their names are longer than a file of this version holds or hold "
      u"characters it has no place for, each cut or mended and kept unique";
  const struct {
    const char* name;
    int version;
    int fileType;  // 0 DWG, 1 DXF
    bool renamed;
  } cases[] = {
      {"R12 DXF", kQvDwgVersionR12, 1, true},
      {"R12 DWG", kQvDwgVersionR12, 0, true},
      {"R14 DXF", kQvDwgVersionR14, 1, true},
      {"R14 DWG", kQvDwgVersionR14, 0, true},
      {"R2000 DXF", kQvDwgVersionR2000, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = drawingOfLongLayerNames();
    std::vector<std::uint8_t> bytes =
        kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(renames(), c.renamed ? std::vector<std::u16string>{told} : std::vector<std::u16string>{});
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    const std::vector<QvDbEntityPtr> lines = kwriteModelEntities(*copy);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::u16string> layers;
    for (const QvDbEntityPtr& line : lines) layers.push_back(qvText(qvRecordNameOfId(line->layerId())));
    EXPECT_NE(layers[0], layers[1]) << "the two long names shortened alike name two layers";
    EXPECT_EQ(layers[2].size(), 5u);
    if (!c.renamed) EXPECT_EQ(layers, (std::vector<std::u16string>{kNorth, kSouth, u"Doors"}));
  }
}

}  // namespace
