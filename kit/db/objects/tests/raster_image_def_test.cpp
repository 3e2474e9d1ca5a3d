// Raster image definitions and their reactors: the DWG and DXF records, the unit factors, the
// pixel size an image's facts give (and the facts that give none), the class-version audit
// and the file's registration through erase and unerase.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/raster_image_def_reactor.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Keeps the text of each warning the database raises instead of showing it, so that a test can
// count how many one call gave.
class ImageWarnings : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};

class RasterImageDefTest : public ObjectTest {
 protected:
  // The base set-up runs first, so the assignment here is the last one to database_. From then on
  // every object the test adds lives in a database whose host services are warnings_.
  void SetUp() override {
    ObjectTest::SetUp();
    database_ = qvCreateDatabase(&warnings_, true, 0);
  }
  // Gives a definition whose values all differ from the defaults. With unit code 5 the factor is
  // 25.4, so at a resolution of 96 the pixel size is 25.4 / 96, about 0.2646, on both axes.
  QvDbRasterImageDefPtr definition() {
    QvDbRasterImageDefPtr made = add<QvDbRasterImageDef>();
    made->setSourceFileName(u".\\image.JPG");
    QvRasterImageFacts facts;
    facts.pixelWidth = 994;
    facts.pixelHeight = 965;
    facts.resolution = QvGeVector2d(96, 96);
    facts.resolutionUnits = 5;
    EXPECT_TRUE(made->setImageFacts(facts));
    return made;
  }
  QvStaticRxObject<ImageWarnings> warnings_;
};

// Reads the record back field by field rather than through the class's own reader, so a writer and
// a reader that are wrong in the same way can't hide each other's mistake.
TEST_F(RasterImageDefTest, ANewDefinitionFilesItsDefaultsInDwgOrder) {
  QvDbRasterImageDefPtr made = add<QvDbRasterImageDef>();
  KindedCopyFiler filer(kQvFileFiler, kR2000);
  ASSERT_EQ(made->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  QvDbRasterImageDefPtr probe = add<QvDbRasterImageDef>();
  // The qualified call reads the common object part and no more, which leaves the filer at the
  // first field of the definition itself. A DWG record carries no field codes, so the reads below
  // must follow the written order and types exactly.
  ASSERT_EQ(probe->QvDbObject::readDwgFields(&filer), 0u);
  EXPECT_EQ(filer.readInt32(), 0);
  EXPECT_EQ(filer.readVector2d(), QvGeVector2d(1, 1));
  EXPECT_TRUE(filer.readString().isEmpty());
  EXPECT_TRUE(filer.readBoolean());
  EXPECT_EQ(filer.readUInt8(), 0);
  EXPECT_EQ(filer.readVector2d(), QvGeVector2d(1, 1));
}

TEST_F(RasterImageDefTest, DwgAndDxfRecordsCarryEveryField) {
  QvDbRasterImageDefPtr made = definition();
  // The same checks run on a copy that went through the DWG record and on one that went through
  // DXF items, so a field lost in either form fails here.
  for (QvDbRasterImageDefPtr copy : {dwgRecordCopy(*made, kR2000), dxfObject<QvDbRasterImageDef>(dxfItems(*made))}) {
    EXPECT_EQ(copy->sourceFileName(), QvString(u".\\image.JPG"));
    EXPECT_EQ(copy->size(), QvGeVector2d(994, 965));
    EXPECT_EQ(copy->pixelSize(), made->pixelSize());
    EXPECT_EQ(copy->resolutionUnits(), 5);
    EXPECT_TRUE(copy->isLoaded());
  }
  EXPECT_EQ(ownCodes(dxfItems(*made)), (std::vector<int>{90, 1, 10, 11, 280, 281}));
}

// The flag is a byte in the record: 0 gives false and 7 gives true, so a reader that compared with
// 1 would fail.
TEST_F(RasterImageDefTest, DxfReadsAnyNonZeroLoadedByteAsLoadedAndNothingWithoutItsMarker) {
  RecordedItem marker{100};
  marker.text = u"AcDbRasterImageDef";
  RecordedItem loaded{280};
  loaded.integer = 0;
  EXPECT_FALSE(dxfObject<QvDbRasterImageDef>({marker, loaded})->isLoaded());
  loaded.integer = 7;
  EXPECT_TRUE(dxfObject<QvDbRasterImageDef>({marker, loaded})->isLoaded());
  RecordedItem units{281};
  units.integer = 2;
  // The item says 2, but without the subclass marker before it the new definition keeps its
  // default unit code 0.
  EXPECT_EQ(dxfObject<QvDbRasterImageDef>({units})->resolutionUnits(), 0) << "no marker: nothing read";
}

// A pixel's size is this factor over the resolution. EXPECT_EQ compares doubles exactly, so
// literals such as 304.79999999999995 hold the very value the function returns; rounding them to
// 304.8 would fail.
TEST(RasterUnitsScale, FactorsByUnitCode) {
  const std::pair<int, double> cases[] = {
      {2, 10.0},     {3, 1000.0},    {4, 1000000.0},       {5, 25.4},      {6, 304.79999999999995},
      {9, 2.5399999999999997e-05},   {12, 1e-06},          {14, 100.0},    {15, 10000.0},
      {16, 100000.0}, {1, 1.0},      {7, 1.0},             {20, 1.0},      {255, 1.0},
  };
  for (const auto& [code, factor] : cases) EXPECT_EQ(qvRasterUnitsScale(code), factor) << "code " << code;
  // Code 0 throws, unlike codes 1, 7, 20 and 255, which give a factor of 1. setImageFacts still
  // accepts unit 0, as the next test shows, so it can't simply pass that code on and let the error
  // out.
  EXPECT_EQ(qvCodeThrownBy([] { qvRasterUnitsScale(0); }), eQvInvalidInput);
}

// Two rules give a size. With a unit and a resolution it is factor over resolution per axis: unit
// 2 at 100 by 50 gives 10 / 100 = 0.1 and 10 / 50 = 0.2. Otherwise it is 1 / width on both axes: 1
// / 800 = 0.00125.
TEST_F(RasterImageDefTest, PixelSizesFromAnImagesFactsAndFactsThatGiveNoneKeepTheStoredSize) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double width, height, resolutionX, resolutionY;
    int units;
    bool taken;
    double pixelX, pixelY;
  };
  const Case cases[] = {
      {800, 600, 100, 100, 5, true, 0.254, 0.254},
      {800, 600, 100, 50, 2, true, 0.1, 0.2},
      {800, 600, 100, 100, 0, true, 0.00125, 0.00125},    // no unit: one drawing unit wide
      {800, 600, 0, 100, 5, true, 0.00125, 0.00125},      // no resolution either
      {800, 600, kNaN, kNaN, 5, true, 0.00125, 0.00125},
      {0, 600, 0, 0, 5, false, 0.5, 0.25},                // nothing to size by: kept
      {kNaN, 600, 0, 0, 0, false, 0.5, 0.25},
      {800, 600, 1e-320, 1e-320, 5, false, 0.5, 0.25},    // a factor over almost nothing
      {800, 600, 100, 100, 99, false, 0.5, 0.25},         // no such unit code
      {800, 600, 100, 100, -1, false, 0.5, 0.25},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    QvDbRasterImageDefPtr made = add<QvDbRasterImageDef>();
    // The stored size and unit code 3 match neither a default nor a result in the table, so a kept
    // value can be told from one worked out anew.
    made->imageDefImpl()->pixelSize = QvGeVector2d(0.5, 0.25);
    made->imageDefImpl()->resolutionUnits = 3;
    // The list is shared by all the cases, so it is emptied before each one; a refused case must
    // then add exactly one warning.
    warnings_.warnings.clear();
    QvRasterImageFacts facts;
    facts.pixelWidth = c.width;
    facts.pixelHeight = c.height;
    facts.resolution = QvGeVector2d(c.resolutionX, c.resolutionY);
    facts.resolutionUnits = c.units;
    EXPECT_EQ(made->setImageFacts(facts), c.taken) << "case " << i;
    EXPECT_NEAR(made->pixelSize().x, c.pixelX, 1e-12) << "case " << i;
    EXPECT_NEAR(made->pixelSize().y, c.pixelY, 1e-12) << "case " << i;
    // Unit code and pixel size change together or not at all: a refused case keeps code 3 beside
    // its old size.
    EXPECT_EQ(made->resolutionUnits(), c.taken ? c.units : 3) << "case " << i;
    EXPECT_EQ(warnings_.warnings.size(), c.taken ? 0u : 1u) << "case " << i;
    EXPECT_TRUE(made->isLoaded());
  }
}

// The limit is 127 itself: 127 stays, 128 becomes 0, and a negative version such as -5 is left
// alone. Only a changed version gets a line in the log.
TEST_F(RasterImageDefTest, AuditResetsClassVersionsAbove127) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{127, 127}, {128, 0}, {-5, -5}};
  for (const auto& [stored, audited] : cases) {
    QvDbRasterImageDefPtr made = add<QvDbRasterImageDef>();
    made->imageDefImpl()->classVersion = stored;
    EntityAuditLog log(true);
    made->audit(&log);
    EXPECT_EQ(made->imageDefImpl()->classVersion, audited);
    EXPECT_EQ(log.lines.size(), stored == audited ? 0u : 1u);
    if (stored != audited) EXPECT_EQ(log.lines.front(), "Class version 128 -> Set to 0");
  }
}

TEST_F(RasterImageDefTest, ErasingTakesTheFilesRegistrationAwayAndUnerasingGivesItBack) {
  QvDbRasterImageDefPtr made = definition();
  const QvDbObjectId id = made->objectId();
  // Letting go of the pointer closes the definition. The file must count as registered when the
  // object is next opened, which is checked before the erase.
  made = QvDbRasterImageDefPtr();
  QvDbObjectPtr opened = id.safeOpenObject(kQvDbForWrite);
  auto* image = static_cast<QvDbRasterImageDef*>(opened.get());
  EXPECT_TRUE(image->isFileRegistered());
  // Kept in the database after its erase, as in a transaction.
  image->impl()->setState(kQvOpenEnlisted);
  ASSERT_EQ(image->erase(true), 0u);
  EXPECT_FALSE(image->isFileRegistered());
  opened = QvDbObjectPtr();
  // The second argument lets an erased object be opened. The raw pointer image is taken again
  // afterwards, because it is good only as long as opened holds the object.
  opened = id.safeOpenObject(kQvDbForWrite, true);
  image = static_cast<QvDbRasterImageDef*>(opened.get());
  EXPECT_FALSE(image->isFileRegistered()) << "closing an erased definition registers nothing";
  ASSERT_EQ(image->erase(false), 0u);
  EXPECT_TRUE(image->isFileRegistered());
}

// Without a database the lookup throws; with one that has no such dictionary it gives a null id.
// The id found later must be the one putEntry returned for the key.
TEST_F(RasterImageDefTest, TheImageDictionaryOfTheNamedObjects) {
  EXPECT_EQ(qvCodeThrownBy([] { QvDbRasterImageDef::imageDictionaryId(nullptr); }), eQvNoDatabase);
  EXPECT_TRUE(QvDbRasterImageDef::imageDictionaryId(database_.get()).isNull());
  QvDbObjectPtr named = database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite);
  const QvDbObjectId entered =
      QvDbDictionaryPtr::cast(named.get())->putEntry(u"ACAD_IMAGE_DICT", QvDbDictionary::newInstance().get());
  EXPECT_EQ(QvDbRasterImageDef::imageDictionaryId(database_.get()), entered);
}

using RasterImageDefReactorTest = ObjectTest;

// Shows that nothing else is written by comparing lengths: the whole record must end where the
// common object part plus one 32-bit integer ends.
TEST_F(RasterImageDefReactorTest, ARecordHoldsTheObjectPartAndTheClassVersionOnly) {
  QvDbRasterImageDefReactorPtr made = add<QvDbRasterImageDefReactor>();
  EXPECT_EQ(made->classVersion(), 2);
  KindedCopyFiler whole(kQvFileFiler, kR2000);
  ASSERT_EQ(made->writeDwgFields(&whole), 0u);
  KindedCopyFiler common(kQvFileFiler, kR2000);
  ASSERT_EQ(made->QvDbObject::writeDwgFields(&common), 0u);
  common.writeInt32(2);
  EXPECT_EQ(whole.tell(), common.tell());
  whole.seek(0, 0);
  QvDbRasterImageDefReactorPtr read = add<QvDbRasterImageDefReactor>();
  ASSERT_EQ(read->readDwgFields(&whole), 0u);
  EXPECT_EQ(read->classVersion(), 2);
  EXPECT_EQ(ownCodes(dxfItems(*made)), (std::vector<int>{90, 330}));
  EXPECT_EQ(itemOf(dxfItems(*made), 90)->integer, 2);
}

TEST_F(RasterImageDefReactorTest, TheSubclassOwnerIsTakenOnlyByAReactorWithoutOne) {
  // Both ids belong to plain reactors, whatever the variable is called. The test needs just two
  // different ids of objects in the database.
  QvDbObjectId image = add<QvDbRasterImageDefReactor>()->objectId();
  QvDbObjectId other = add<QvDbRasterImageDefReactor>()->objectId();
  RecordedItem marker{100};
  marker.text = u"AcDbRasterImageDefReactor";
  RecordedItem owner{330};
  // The recorded item carries an object reference as the address of the id's stub, held in its
  // integer.
  owner.integer = std::int64_t(reinterpret_cast<std::uintptr_t>(other.stub()));
  MarkerDxfFiler filer;
  filer.version = kR2000;
  filer.items = {marker, owner};
  QvDbRasterImageDefReactorPtr owned = add<QvDbRasterImageDefReactor>();
  // The owner has to be set before the fields are read, so the filer is built by hand here;
  // dxfObject would read into a new reactor at once.
  owned->impl()->setOwnerIdOfStub(image);
  ASSERT_EQ(owned->readDxfFields(&filer), 0u);
  EXPECT_EQ(owned->ownerId(), image);
}

}  // namespace
