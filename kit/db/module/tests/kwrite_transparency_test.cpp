// An entity's transparency through saves: a file of R2004 or later keeps it; one up to R2000
// (DWG and DXF alike, R12 too) has no place for it, and each save tells the entities saved
// without one once, with their count, not once per entity. A layer's transparency, kept in its
// extended data, goes through both writers (of R13 and later: an R12 file keeps no extended
// data of a table record).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/layer_table_record.h"

namespace {

constexpr std::uint32_t kByValueHalf = 0x02000080;
constexpr std::uint32_t kByBlock = 0x01000000;
constexpr std::uint32_t kByLayer = 0;
constexpr const char16_t* kLayerApp = u"AcCmTransparency";

class KwriteTransparencyTest : public KwriteTest {
 protected:
  // A new drawing whose model space holds a line of each transparency, and whose layer "0"
  // keeps a transparency in its extended data.
  QvDbDatabasePtr drawingWith(const std::vector<std::uint32_t>& transparencies) {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    for (const std::uint32_t transparency : transparencies) {
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->applyDatabaseDefaults(database.get());
      line->assignEndPoint({1, 1, 0});
      line->assignTransparency(transparency);
      model->appendEntity(line.get());
    }
    database->registerApplication(kLayerApp);
    QvSmartPtr<QvDbLayerTableRecord> layer(database->layerZeroId().safeOpenObject(kQvDbForWrite));
    QvResBufPtr app = QvResBuf::create(1001);
    app->setString(kLayerApp);
    QvResBufPtr value = QvResBuf::create(1071);
    value->setInt32(std::int32_t(kByValueHalf));
    app->setNext(value.get());
    layer->setXData(app.get());
    return database;
  }

  // The lines of the model space of database, in order, by their transparencies.
  static std::vector<std::uint32_t> lineTransparencies(QvDbDatabase& database) {
    std::vector<std::uint32_t> found;
    QvDbBlockTableRecordPtr model(database.modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
      const QvDbObjectPtr entity = it->entity(kQvDbForRead);
      if (const auto line = QvSmartPtr<QvDbLine>::cast(entity.get())) found.push_back(line->transparency());
    }
    return found;
  }

  // The transparency layer "0" of database keeps in its extended data; 0 for none.
  static std::uint32_t layerTransparency(QvDbDatabase& database) {
    QvSmartPtr<QvDbLayerTableRecord> layer(database.layerZeroId().safeOpenObject(kQvDbForRead));
    const QvResBufPtr chain = layer->xData(kLayerApp);
    for (QvResBufPtr item = chain; item; item = item->next())
      if (item->typeCode() == 1071) return std::uint32_t(item->getInt32());
    return 0;
  }

  // The warnings told that name a transparency.
  std::vector<std::u16string> transparencyWarnings() const {
    return kwriteWarningsHolding(services_.warnings, u"transparency");
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteTransparencyTest, AnOlderVersionTellsTheEntitiesSavedWithoutTheirTransparencyOncePerSave) {
  const std::u16string two = u"2 entities saved without their transparency: a file of this version has no place for it";
  const std::u16string one = u"1 entity saved without its transparency: a file of this version has no place for it";
  const struct {
    const char* name;
    int version;
    int fileType;  // 0 DWG, 1 DXF
    std::vector<std::uint32_t> transparencies;
    std::u16string told;  // empty: none told, every transparency kept
  } cases[] = {
      {"R2000 DWG", kQvDwgVersionR2000, 0, {kByValueHalf, kByBlock, kByLayer}, two},
      {"R2000 DXF", kQvDwgVersionR2000, 1, {kByValueHalf, kByBlock, kByLayer}, two},
      {"R14 DWG, one entity", kQvDwgVersionR14, 0, {kByLayer, kByValueHalf}, one},
      {"R12 DXF", kQvDwgVersionR12, 1, {kByValueHalf, kByBlock}, two},
      {"none but by layer", kQvDwgVersionR2000, 0, {kByLayer}, u""},
      {"R2004 DWG", kQvDwgVersionR2004, 0, {kByValueHalf, kByBlock, kByLayer}, u""},
      {"R2004 DXF", kQvDwgVersionR2004, 1, {kByValueHalf, kByBlock, kByLayer}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = drawingWith(c.transparencies);
    std::vector<std::uint8_t> bytes =
        kwriteFileBytes(*database, c.version, c.fileType);
    kwriteBytes(*database, kQvDwgVersionR2000);  // a second save tells its own count
    std::vector<std::u16string> expected;
    if (!c.told.empty()) expected.push_back(c.told);
    const auto withOne = std::count_if(c.transparencies.begin(), c.transparencies.end(),
                                       [](std::uint32_t t) { return (t >> 24) != 0; });
    if (withOne > 0) expected.push_back(withOne == 1 ? one : two);  // the second save's, as R2000
    EXPECT_EQ(transparencyWarnings(), expected);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    if (c.version > kQvDwgVersionR12) EXPECT_EQ(layerTransparency(*copy), kByValueHalf);  // R12 keeps no record's
    if (c.version >= kQvDwgVersionR2004) EXPECT_EQ(lineTransparencies(*copy), c.transparencies);
  }
}

}  // namespace
