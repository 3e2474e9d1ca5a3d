// A database's drawing context as the plot styles, the options word, the viewport
// descriptions and the raster image loading of a drawing see it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream_impl.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_scratch.h"

namespace {

// A style that fills the record with its own colour and a lineweight index.
class TestStyle : public QvPsPlotStyle {
 public:
  // The second argument is not a width but a position in the table's lineweight list, held as a
  // double because it goes out through the record's lineweight field.
  TestStyle(std::uint32_t color, double lineweightIndex) : color_(color), lineweightIndex_(lineweightIndex) {}
  void fillPlotStyleData(QvPlotStyleData& data) const override {
    // Only these three fields are written, so the rest of the record keeps what the caller put
    // there before the call.
    data.colorWord = color_;
    data.screen = 50;
    data.lineweight = lineweightIndex_;
  }

 private:
  std::uint32_t color_;
  double lineweightIndex_;
};

// Two styles, "Red" (lineweight 2, 0.5 mm) and "Thin" (no lineweight of its own); two lineweights.
class TestTable : public QvPsPlotStyleTable {
 public:
  QvSmartPtr<QvPsPlotStyle> styleAt(std::int32_t index) const override {
    // The styles are members of the table, so a pointer handed out here must not be used after the
    // table is gone.
    if (index == 0) return QvSmartPtr<QvPsPlotStyle>(&red_);
    if (index == 1) return QvSmartPtr<QvPsPlotStyle>(&thin_);
    // An index past the two styles, or the -1 that styleIndex gives for an unknown name, yields
    // null, which the context turns into the record of no style.
    return nullptr;
  }
  std::int32_t styleIndex(const QvString& name) const override {
    return name == QvString(u"Red") ? 0 : name == QvString(u"Thin") ? 1 : -1;
  }
  std::int32_t lineweightCount() const override { return 2; }
  double lineweightAt(std::int32_t index) const override { return index == 0 ? 0.25 : 0.5; }

 private:
  // Mutable because styleAt is const yet hands out non-const pointers to these members.
  mutable QvStaticRxObject<TestStyle> red_{0xC2FF0000u, 2.0}, thin_{0xC200FF00u, 0.0};
};

// Stands in for the service that reads tables: it ignores the stream, counts the calls and returns
// its one member table, so a test can compare addresses.
class TestPlotStyleServices : public QvPsPlotStyleServices {
 public:
  QvSmartPtr<QvPsPlotStyleTable> loadPlotStyleTable(QvStreamBuf&) override {
    ++loads;
    return QvSmartPtr<QvPsPlotStyleTable>(&table);
  }
  QvStaticRxObject<TestTable> table;
  int loads = 0;
};

// Raster services that keep the names they are asked for and load nothing.
class TestRasterServices : public QvRxRasterServices {
 public:
  QvSmartPtr<QvGiRasterImage> loadImage(const QvString& fileName) override {
    // The name is kept before the null return, so a request shows up in the list although no image
    // comes back.
    asked.push_back(fileName);
    return nullptr;
  }
  std::vector<QvString> asked;
};

using DrawingContextTest = EntityTest;

// Walks one context through its plot style modes: colour without a table, colour with one, then
// named styles. The same record is reused throughout, so values left over from the previous lookup
// would show.
TEST_F(DrawingContextTest, PlotStyleDataComeFromTheAttachedTableElseTheRecordOfNoStyle) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  const QvPlotStyleData none;
  EXPECT_EQ(none.colorWord, 0xC2FFFFFFu);
  EXPECT_EQ(none.screen, 100);
  EXPECT_EQ(none.physicalPen, 0xFFFF);
  EXPECT_EQ(none.linetype, 31);
  EXPECT_EQ(none.fillStyle, 73);
  EXPECT_EQ(none.endStyle, 4);
  EXPECT_EQ(none.joinStyle, 5);
  EXPECT_EQ(none.lineweight, -1.0);

  database_->databaseImpl()->header.pstylemode = 1;
  EXPECT_EQ(context.plotStyleMode(), 0u) << "no table attached";
  QvPlotStyleData data;
  // A value that differs from the default of 100, so the comparison below proves that the lookup
  // resets the record even without a table.
  data.screen = 7;
  context.plotStyleDataByColor(7, data);
  EXPECT_EQ(data, none);

  QvStaticRxObject<TestTable> table;
  context.attachPlotStyleTable(QvSmartPtr<QvPsPlotStyleTable>(&table));
  EXPECT_EQ(context.plotStyleMode(), 1u);
  // Colours count from 1 and styles from 0: colour 1 reaches style 0, "Red", colour 2 reaches
  // "Thin", and colour 3 asks for style 2, which the table lacks.
  context.plotStyleDataByColor(1, data);
  EXPECT_EQ(data.colorWord, 0xC2FF0000u);
  EXPECT_EQ(data.screen, 50);
  EXPECT_EQ(data.lineweight, 0.5) << "index 2 of the table's lineweights";
  context.plotStyleDataByColor(2, data);
  EXPECT_EQ(data.lineweight, -1.0) << "no lineweight of its own: the object's";
  context.plotStyleDataByColor(3, data);
  EXPECT_EQ(data, none) << "no style at that index";

  // Named styles: the name of the id in the drawing's plot style name dictionary.
  database_->databaseImpl()->header.pstylemode = 0;
  EXPECT_EQ(context.plotStyleMode(), 2u);
  QvDbObjectId red, unnamed;
  {
    // The inner scope ends this write access to the dictionary before the context looks names up
    // in it.
    QvSmartPtr<QvDbDictionary> names(database_->plotStyleNameDictionaryId(true).openObject(kQvDbForWrite));
    ASSERT_FALSE(names.isNull());
    red = names->putEntry(u"Red", QvDbPlaceHolder::newInstance().get());
    unnamed = names->putEntry(u"Blue", QvDbPlaceHolder::newInstance().get());
  }
  context.plotStyleDataByName(red.stub(), data);
  EXPECT_EQ(data.colorWord, 0xC2FF0000u);
  // The dictionary does hold "Blue", but styleIndex answers -1 for it.
  context.plotStyleDataByName(unnamed.stub(), data);
  EXPECT_EQ(data, none) << "a name the table does not know";
  context.plotStyleDataByName(database_->textStyleTableId().stub(), data);
  EXPECT_EQ(data, none) << "an id the dictionary does not hold";
  // The table is declared after the context and so destroyed before it; detaching keeps the
  // context from holding a dead table.
  context.attachPlotStyleTable(nullptr);
}

TEST_F(DrawingContextTest, APlotStyleTableIsReadThroughItsService) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvStaticRxObject<QvMemoryStreamImpl> stream(1024);
  context.loadPlotStyleTable(stream);
  EXPECT_TRUE(context.plotStyleTable().isNull()) << "no service: nothing changes";

  // An object of another class under the service's name makes the load throw instead of being
  // passed over like a missing service.
  QvStaticRxObject<TestRasterServices> wrong;
  qvServiceDictionary()->setItem(u"PlotStyleServices", &wrong);
  EXPECT_EQ(qvCodeThrownBy([&] { context.loadPlotStyleTable(stream); }), eQvNotThatKindOfClass);

  QvStaticRxObject<TestPlotStyleServices> services;
  qvServiceDictionary()->setItem(u"PlotStyleServices", &services);
  context.loadPlotStyleTable(stream);
  EXPECT_EQ(services.loads, 1);
  EXPECT_EQ(context.plotStyleTable().get(), &services.table);
  // The service is a local object, so its entry has to leave the dictionary before the test
  // returns.
  qvServiceDictionary()->removeByName(u"PlotStyleServices");
  context.attachPlotStyleTable(nullptr);
}

TEST_F(DrawingContextTest, TheOptionsWordAndTheViewportDescription) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  EXPECT_FALSE(context.databaseFlag24());
  EXPECT_FALSE(context.cacheOption());
  context.setDatabaseFlag24(true);
  EXPECT_TRUE(context.databaseFlag24());
  EXPECT_FALSE(context.cacheOption()) << "bit 0 alone";
  context.setCacheOption(true);
  // Clearing one option must leave the other set, so the two are checked in both directions.
  context.setDatabaseFlag24(false);
  EXPECT_FALSE(context.databaseFlag24());
  EXPECT_TRUE(context.cacheOption());

  QvGiViewportInfo info;
  info.number = 3;
  // Starts non-zero to show that the call clears it, while number and flags come back as they were
  // set.
  info.reserved = 9;
  info.flags = 2;
  context.fillViewportInfo(database_->viewportTableId().stub(), info);
  EXPECT_EQ(info.number, 3);
  EXPECT_EQ(info.reserved, 0);
  EXPECT_EQ(info.viewport, database_->viewportTableId().stub());
  EXPECT_EQ(info.flags, 2);
}

TEST_F(DrawingContextTest, TheClassMakesCountedContextsThatLoadRasterImagesForTheirDrawing) {
  ASSERT_NE(QvGiContextForDbDatabase::staticClass(), nullptr);
  const QvSmartPtr<QvGiContextForDbDatabase> made = QvGiContextForDbDatabase::newInstance();
  // A count of 1 means that the returned pointer is the sole owner.
  EXPECT_EQ(made->referenceCount(), 1);
  EXPECT_EQ(qvCastToGiContextForDbDatabase(made.get()), made.get());
  EXPECT_EQ(qvCastToGiContextForDbDatabase(qvGiDummyContext()), nullptr);

  const std::filesystem::path picture = testScratchPath("picture.png");
  // The temporary stream closes the file at the end of this statement. The content need not be a
  // picture, since the raster services here only note the name.
  std::ofstream(picture) << "not read";
  QvStaticRxObject<QvDbHostAppServices> host;
  database_->setAppServices(&host);
  made->attachDatabase(database_.get());
  QvStaticRxObject<TestRasterServices> raster;
  const QvSmartPtr<QvGiRasterImageLoader> loader = QvGiRasterImageLoader::newInstance();
  // Without raster services nothing loads; with them the file found is read.
  EXPECT_TRUE(loader->loadRasterImage(QvString(picture.u16string().c_str()), made.get(), 4).isNull());
  qvServiceDictionary()->setItem(u"RxRasterServices", &raster);
  loader->loadRasterImage(QvString(picture.u16string().c_str()), made.get(), 4);
  loader->loadRasterImage(u"missing.png", made.get(), 4);
  ASSERT_EQ(raster.asked.size(), 1u) << "a file not found is not asked for";
  EXPECT_EQ(std::u16string(raster.asked[0].c_str()), picture.u16string());
  // The raster services and the host are locals while the database belongs to the fixture, so both
  // are unhooked before they go out of scope.
  qvServiceDictionary()->removeByName(u"RxRasterServices");
  made->attachDatabase(nullptr);
  database_->setAppServices(nullptr);
}

}  // namespace
