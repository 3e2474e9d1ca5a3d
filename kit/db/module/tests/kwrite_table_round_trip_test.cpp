// Table records and dictionaries through R14 and R2000 files: what the version has no field for
// (a layer's true colour and material, a dimension style's newer variables, a view's camera, an
// entry name longer than R14 holds) travels in the "ACAD_XREC_ROUNDTRIP" xrecord and comes back
// when the file is read, the xrecord left emptied under its handle for the next save to fill.
#include "kit/db/core/database/database_impl.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using DimStylePtr = QvSmartPtr<QvDbDimStyleTableRecord>;


class KwriteTableRoundTripTest : public KwriteTest, public testing::WithParamInterface<int> {
 protected:
  // Saves the database as the version under test, has the toolkit check the file and reads
  // it back.
  QvDbDatabasePtr savedAndRead(const char* fileName) {
    bytes_ = kwriteBytes(*database_, GetParam());
    std::string check;
    EXPECT_EQ(kwriteToolkitCheck(bytes_, fileName, &check), 0) << check;
    return loaderRead(bytes_, false);
  }
  static QvDbObjectPtr openBack(QvDbDatabase& database, QvDbHandle handle) {
    return database.idFromHandle(handle).safeOpenObject(kQvDbForRead);
  }
  // An object of the drawing a layer can name as its material (R2000 has no material class).
  QvDbObjectId standInMaterial() {
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
    named->putEntry(u"MIREVAL_LONG_NAMES", QvDbDictionary::newInstance().get());
    QvDbDictionaryPtr notes(named->openEntry(u"MIREVAL_LONG_NAMES", kQvDbForWrite));
    return notes->putEntry(u"SURFACE", QvDbDictionary::newInstance().get());
  }

  // The handle of back's round-trip xrecord, which the load has emptied (null when there is
  // none).
  static QvDbHandle emptiedRoundTrip(QvDbObject& back) {
    if (back.extensionDictionary().isNull()) return QvDbHandle();
    QvDbDictionaryPtr dictionary(back.extensionDictionary().safeOpenObject(kQvDbForRead));
    const QvDbObjectId id = dictionary->lookupId(QvString(u"ACAD_XREC_ROUNDTRIP"));
    if (id.isNull()) return QvDbHandle();
    QvDbXrecordPtr xrecord(id.safeOpenObject(kQvDbForRead));
    EXPECT_FALSE(xrecord->dataAsResBufChain()) << "the items are taken back out";
    return xrecord->objectId().handle();
  }

  std::vector<std::uint8_t> bytes_;  // the file read back, kept while its objects load
};

QvCmColor meadowGreen() {
  QvCmColor color;
  color.setRGB(10, 200, 30);
  color.setNames(u"Meadow", QvString());
  return color;
}

}  // namespace

TEST_P(KwriteTableRoundTripTest, LayerKeepsTrueColourMaterialLineweightAndPlotting) {
  kwriteBuild();
  const QvDbObjectId material = standInMaterial();
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  layer->setColor(meadowGreen());
  layer->setLineWeight(50);
  layer->setIsPlottable(false);
  layer->layerImpl()->storeMaterialId(material);
  const QvDbHandle handle = kwriteRecord(database_->layerTableId(), layer.get(), u"Lit").handle();
  layer.release();

  QvDbDatabasePtr read = savedAndRead("kwrite_layer_round_trip.dwg");
  QvDbLayerTableRecordPtr back(openBack(*read, handle));
  EXPECT_EQ(back->color().entityColor(), meadowGreen().entityColor());
  EXPECT_EQ(qvText(back->color().colorName()), u"Meadow");
  EXPECT_EQ(back->lineWeight(), 50);
  EXPECT_FALSE(back->isPlottable());
  EXPECT_EQ(back->layerImpl()->storedMaterialId().handle(), material.handle());
  EXPECT_NE(emptiedRoundTrip(*back), QvDbHandle());
}

TEST_P(KwriteTableRoundTripTest, DimensionStyleKeepsTheVariablesOlderFilesLack) {
  kwriteBuild();
  DimStylePtr style = QvDbDimStyleTableRecord::newInstance();
  QvDbDimStyleTableRecordImpl& impl = *style->dimStyleImpl();
  impl.dimtxtdirection = 1;
  impl.dimmzf = 50.0;
  impl.dimmzs = u"cm";
  impl.dimaltmzf = 25.0;
  impl.dimaltmzs = u"mm";
  impl.dimazin = 2;
  impl.dimaltrnd = 0.5;
  impl.dimadec = 3;
  impl.dimlunit = 4;
  impl.dimdsep = 44;
  impl.dimatfit = 1;
  impl.dimlwd = 30;
  impl.dimlwe = -1;
  const QvDimensionInfo expected = impl;
  const QvDbHandle handle = kwriteRecord(database_->dimStyleTableId(), style.get(), u"Metric").handle();
  style.release();

  QvDbDatabasePtr read = savedAndRead("kwrite_dim_style_round_trip.dwg");
  DimStylePtr back(openBack(*read, handle));
  const QvDbDimStyleTableRecordImpl& got = *back->dimStyleImpl();
  EXPECT_EQ(got.dimtxtdirection, expected.dimtxtdirection);
  EXPECT_EQ(got.dimmzf, expected.dimmzf);
  EXPECT_EQ(qvText(got.dimmzs), u"cm");
  EXPECT_EQ(got.dimaltmzf, expected.dimaltmzf);
  EXPECT_EQ(qvText(got.dimaltmzs), u"mm");
  EXPECT_EQ(got.dimazin, expected.dimazin);
  EXPECT_EQ(got.dimaltrnd, expected.dimaltrnd);
  EXPECT_EQ(got.dimadec, expected.dimadec);
  EXPECT_EQ(got.dimlunit, expected.dimlunit);
  EXPECT_EQ(got.dimdsep, expected.dimdsep);
  EXPECT_EQ(got.dimatfit, expected.dimatfit);
  EXPECT_EQ(got.dimlwd, expected.dimlwd);
  EXPECT_EQ(got.dimlwe, expected.dimlwe);
  EXPECT_NE(emptiedRoundTrip(*back), QvDbHandle());
}

TEST_P(KwriteTableRoundTripTest, ViewsKeepTheirCameraUcsAndRenderMode) {
  kwriteBuild();
  QvDbViewTableRecordPtr view = QvDbViewTableRecord::newInstance();
  QvDbViewTableRecordImpl& impl = *view->namedViewImpl();
  impl.cameraPlottable = true;
  impl.ucsSaved = true;
  impl.origin = {1, 2, 3};
  impl.xAxis = {0, 1, 0};
  impl.yAxis = {-1, 0, 0};
  impl.elevation = 4.5;
  impl.orthoType = 2;
  impl.renderMode = 3;
  const QvDbHandle viewHandle = kwriteRecord(database_->viewTableId(), view.get(), u"Camera").handle();
  view.release();
  QvDbViewportTableRecordPtr active = QvDbViewportTableRecord::newInstance();
  active->viewportImpl()->iconFlag4 = true;
  active->viewportImpl()->renderMode = 2;
  active->viewportImpl()->elevation = 7.0;
  const QvDbHandle activeHandle = kwriteRecord(database_->viewportTableId(), active.get(), u"*Active").handle();
  active.release();

  QvDbDatabasePtr read = savedAndRead("kwrite_view_round_trip.dwg");
  QvDbViewTableRecordPtr back(openBack(*read, viewHandle));
  const QvDbViewTableRecordImpl& got = *back->namedViewImpl();
  EXPECT_TRUE(got.cameraPlottable);
  EXPECT_TRUE(got.ucsSaved);
  EXPECT_EQ(got.origin, QvGePoint3d(1, 2, 3));
  EXPECT_EQ(got.xAxis, QvGeVector3d(0, 1, 0));
  EXPECT_EQ(got.yAxis, QvGeVector3d(-1, 0, 0));
  EXPECT_EQ(got.elevation, 4.5);
  EXPECT_EQ(got.orthoType, 2);
  EXPECT_EQ(got.renderMode, 3);
  const QvDbHandle xrecordHandle = emptiedRoundTrip(*back);
  EXPECT_NE(xrecordHandle, QvDbHandle());
  QvDbViewportTableRecordPtr activeBack(openBack(*read, activeHandle));
  EXPECT_TRUE(activeBack->viewportImpl()->iconFlag4);
  EXPECT_EQ(activeBack->viewportImpl()->renderMode, 2);
  EXPECT_EQ(activeBack->viewportImpl()->elevation, 7.0);
  if (GetParam() > kQvDwgVersionR14)
    EXPECT_EQ(emptiedRoundTrip(*activeBack), QvDbHandle()) << "R2000 holds the record's fields";
  else
    EXPECT_NE(emptiedRoundTrip(*activeBack), QvDbHandle()) << "R14 keeps the record's UCS and render mode";
  back.release();
  activeBack.release();

  // Saved again, the view fills the xrecord it had under the same handle.
  std::vector<std::uint8_t> again = kwriteBytes(*read, GetParam());
  QvDbDatabasePtr readAgain = loaderRead(again, false);
  QvDbViewTableRecordPtr backAgain(openBack(*readAgain, viewHandle));
  EXPECT_TRUE(backAgain->namedViewImpl()->cameraPlottable);
  EXPECT_EQ(backAgain->namedViewImpl()->renderMode, 3);
  EXPECT_EQ(emptiedRoundTrip(*backAgain), xrecordHandle);
}

// Every layer of an older file takes the "Global" material when read, so a layer naming it keeps
// no material in its round-trip xrecord (an R2000 layer at its defaults gets none at all):
// re-saves of R2000 drawings add no objects.
TEST_P(KwriteTableRoundTripTest, ALayerOfTheGlobalMaterialKeepsNoMaterial) {
  kwriteBuild();
  database_->databaseImpl()->globalMaterialCache = standInMaterial();
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  const QvDbHandle handle = kwriteRecord(database_->layerTableId(), layer.get(), u"Plain").handle();
  EXPECT_EQ(layer->layerImpl()->materialId(), database_->globalMaterialId());
  layer.release();
  QvDbDatabasePtr read = savedAndRead("kwrite_layer_global_material.dwg");
  std::string dump;
  EXPECT_EQ(kwriteRunHctdump(kwriteSaved(bytes_, "kwrite_layer_global_material.dwg"), &dump), 0);
  EXPECT_EQ(dump.find("\"MATERIAL\""), std::string::npos);
  if (GetParam() == 23) EXPECT_TRUE(openBack(*read, handle)->extensionDictionary().isNull());
}

// A view whose values R2000 holds, or which are at their defaults, gets no round-trip xrecord
// in an R2000 file (R14 files keep every view's UCS in one): saves then add no objects.
TEST_P(KwriteTableRoundTripTest, AViewAtItsDefaultsGetsNoRoundTripRecord) {
  kwriteBuild();
  const QvDbHandle handle =
      kwriteRecord(database_->viewTableId(), QvDbViewTableRecord::newInstance().get(), u"Plain").handle();
  QvDbDatabasePtr read = savedAndRead("kwrite_view_defaults.dwg");
  QvDbViewTableRecordPtr back(openBack(*read, handle));
  EXPECT_FALSE(back->namedViewImpl()->cameraPlottable);
  if (GetParam() > kQvDwgVersionR14) EXPECT_EQ(emptiedRoundTrip(*back), QvDbHandle());
}

// A dictionary entry named with 40 characters: R14 files hold 31 at most, so the file names the
// entry short and the round-trip xrecord keeps the long name, which the read gives back.
TEST_P(KwriteTableRoundTripTest, ADictionaryEntryKeepsItsFortyCharacterName) {
  kwriteBuild();
  const QvString longName(u"MIREVAL_A_DICTIONARY_ENTRY_OF_FORTY_CHRS");
  ASSERT_EQ(longName.length(), 40);
  QvDbHandle notesHandle;
  QvDbHandle entryHandle;
  {
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
    named->putEntry(u"MIREVAL_LONG_NAMES", QvDbDictionary::newInstance().get());
    QvDbDictionaryPtr notes(named->openEntry(u"MIREVAL_LONG_NAMES", kQvDbForWrite));
    entryHandle = notes->putEntry(longName, QvDbDictionary::newInstance().get()).handle();
    notesHandle = notes->objectId().handle();
  }

  QvDbDatabasePtr read = savedAndRead("kwrite_dictionary_long_name.dwg");
  QvDbDictionaryPtr back(openBack(*read, notesHandle));
  EXPECT_EQ(back->entryCount(), 1);
  EXPECT_EQ(back->lookupId(longName).handle(), entryHandle);
  QvDbDictionaryIteratorPtr entries = back->createIterator(kQvDictionaryItemOrder);
  ASSERT_FALSE(entries->done());
  EXPECT_STREQ(entries->name().narrowText(), longName.narrowText());
  const QvDbHandle xrecordHandle = emptiedRoundTrip(*back);
  if (GetParam() > kQvDwgVersionR14) EXPECT_EQ(xrecordHandle, QvDbHandle()) << "the name fits the file";
  if (GetParam() <= kQvDwgVersionR14) EXPECT_NE(xrecordHandle, QvDbHandle());
}

// A layer named with 40 characters: an R14 save names it short in capitals and keeps the pair
// (EXTNAMES, the short name, the long one) in its round-trip xrecord, which the toolkit accepts
// and the read takes back out, restoring the long name; R2000 holds the name itself.
TEST_P(KwriteTableRoundTripTest, ALayerKeepsItsFortyCharacterName) {
  kwriteBuild();
  const QvString longName(u"Mireval layer with a forty-character nam");
  ASSERT_EQ(longName.length(), 40);
  const QvDbHandle handle =
      kwriteRecord(database_->layerTableId(), QvDbLayerTableRecord::newInstance().get(), longName.c_str()).handle();
  bytes_ = kwriteBytes(*database_, GetParam());
  std::string check;
  EXPECT_EQ(kwriteToolkitCheck(bytes_, "kwrite_layer_long_name.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunTool("hctdump", "'" + kwriteSaved(bytes_, "kwrite_layer_long_name.dwg") + "'", &dump), 0);
  const bool shortened = GetParam() <= kQvDwgVersionR14;
  EXPECT_EQ(dump.find("\"EXTNAMES\"") != std::string::npos, shortened) << dump;
  EXPECT_EQ(dump.find("MIREVAL_LAYER_WITH_A_FORTY") != std::string::npos, shortened);
  QvDbDatabasePtr read = loaderRead(bytes_, false);
  QvDbLayerTableRecordPtr back(openBack(*read, handle));
  EXPECT_STREQ(back->recordImpl()->name().narrowText(), longName.narrowText());
  QvSmartPtr<QvDbSymbolTable> layers(read->layerTableId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(layers->lookupRecordId(longName).handle(), handle);
  if (shortened) EXPECT_NE(emptiedRoundTrip(*back), QvDbHandle());
}

INSTANTIATE_TEST_SUITE_P(R14AndR2000, KwriteTableRoundTripTest, testing::Values(21, 23));

TEST_F(KwriteTest, WithoutSaveRoundTripAnOlderFileKeepsOnlyWhatItsFieldsHold) {
  kwriteBuild();
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(false);
  database_->databaseImpl()->hostServices = &services;
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  layer->setColor(meadowGreen());
  const QvDbHandle handle = kwriteRecord(database_->layerTableId(), layer.get(), u"Lit").handle();
  layer.release();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  database_->databaseImpl()->hostServices = nullptr;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbLayerTableRecordPtr back(read->idFromHandle(handle).safeOpenObject(kQvDbForRead));
  EXPECT_NE(back->color().colorMethod(), kQvColorByColor);
  EXPECT_TRUE(back->extensionDictionary().isNull());
}

// A 2010 drawing's active viewport keeps its visual style, grid, lighting, brightness,
// contrast and sun in the viewport table's round-trip xrecord of an R2000 copy (which the
// toolkit accepts); the kit's read of the copy gives them back to the record.
TEST_F(KwriteTest, A2010ViewportsDisplaySettingsSurviveAnR2000Copy) {
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2010-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(original, false);
  QvDbHandle handle, style, sun;
  bool lighting = false;
  {
    QvSmartPtr<QvDbViewportTable> table(drawing->viewportTableId().safeOpenObject(kQvDbForRead));
    QvDbViewportTableRecordPtr active(table->activeRecordId().safeOpenObject(kQvDbForWrite));
    handle = active->objectId().handle();
    QvDbViewportTableRecordImpl& impl = *active->viewportImpl();
    ASSERT_FALSE(impl.visualStyleId.isNull()) << "the drawing's viewport names a visual style";
    // Values off their defaults, so that their return shows.
    impl.gridFlags = 5;
    impl.gridMajor = 7;
    impl.brightness = 12.5;
    impl.contrast = -3.0;
    style = impl.visualStyleId.handle();
    sun = impl.sunId.handle();
    lighting = impl.defaultLightingOn;
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*drawing, 23);
  std::string check;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_viewport_display.dwg", &check), 0) << check;
  QvDbDatabasePtr read = loaderRead(copy, false);
  QvDbViewportTableRecordPtr back(read->idFromHandle(handle).safeOpenObject(kQvDbForRead));
  const QvDbViewportTableRecordImpl& impl = *back->viewportImpl();
  EXPECT_EQ(impl.visualStyleId.handle(), style);
  EXPECT_EQ(impl.gridFlags, 5);
  EXPECT_EQ(impl.gridMajor, 7);
  EXPECT_EQ(impl.brightness, 12.5);
  EXPECT_EQ(impl.contrast, -3.0);
  EXPECT_EQ(impl.defaultLightingOn, lighting);
  EXPECT_EQ(impl.sunId.handle(), sun);
}
