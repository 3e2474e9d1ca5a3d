// After each object the loader reads, the object is given its after-load step once, told the
// file's format and version, whether the whole file is read or objects load when opened: what
// a save in an older version stored away comes back, and the stored data goes.
#include <array>
#include <string>

#include "kit/db/core/ids/stub.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/file_path.h"

namespace {

// The raw keepers resident in database, and a line for each whose after-load steps were not
// exactly one with format 0 and version.
struct AfterLoadTally {
  int keepers = 0;
  std::string wrong;
};

AfterLoadTally afterLoadTally(QvDbDatabase& database, int version) {
  AfterLoadTally tally;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    const QvDbStub* stub = it.currentStub();
    if (stub->hasFlags(kQvStubLoadPending)) continue;
    const auto* keeper = dynamic_cast<const KwriteRawKeeper*>(stub->object());
    if (keeper == nullptr) continue;
    ++tally.keepers;
    const KwriteRawKeeperImpl& impl = keeper->keeperImpl();
    if (impl.afterLoadSteps != 1 || impl.lastContext != 0 || impl.lastVersion != version)
      tally.wrong += std::to_string(stub->handle()) + ": " + std::to_string(impl.afterLoadSteps) + " steps, last (" +
                     std::to_string(impl.lastContext) + ", " + std::to_string(impl.lastVersion) + ")\n";
  }
  return tally;
}

template <class Record>
QvSmartPtr<Record> afterLoadRecord(QvDbObjectId table, const char16_t* name, QvDbOpenMode mode) {
  QvDbSymbolTablePtr opened(table.safeOpenObject(kQvDbForRead));
  const QvDbObjectId id = opened->lookupRecordId(name);
  EXPECT_FALSE(id.isNull()) << qvPathToUtf8(QvString(name));
  return id.isNull() ? QvSmartPtr<Record>() : QvSmartPtr<Record>::cast(id.safeOpenObject(mode).get());
}

}  // namespace

TEST_F(KwriteTest, EveryObjectReadGetsOneAfterLoadStepWithTheFileVersion) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  // A built layer table among the keepers: the loader gives its records their step, so the
  // table must not hand it on while loading (nor read its records when it is opened).
  for (const KwriteInstalledKeeper& entry : keeperClasses_)
    if (entry.cls == QvDbLayerTable::staticClass()) entry.cls->setCreationFunction(entry.before);
  std::vector<std::uint8_t> drawing = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(drawing);
  for (const bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "whole file");
    QvDbDatabasePtr read = loaderRead(drawing, onDemand);
    if (onDemand) {
      auto* loader = dynamic_cast<QvDwgInController*>(read->fileController());
      ASSERT_NE(loader, nullptr);
      const std::int64_t readByTheOpen = loader->objectsRead();
      QvDbObjectPtr layers = read->layerTableId().safeOpenObject(kQvDbForRead);
      EXPECT_EQ(loader->objectsRead(), readByTheOpen + 1) << "the layer table alone";
      layers.release();
      read->closeFileController();
    }
    const AfterLoadTally tally = afterLoadTally(*read, 23);
    EXPECT_GT(tally.keepers, 50);
    EXPECT_EQ(tally.wrong, "");
  }
  kwriteForgetFileClasses(kept);
}

// The arc symbol and the text fill have no place in an R2000 file but the extended data that
// the save adds; loading takes them back and drops the data, so that the next save (of the
// loaded database, loaded again on demand) finds them as before.
TEST_F(KwriteTest, LaterDimensionVariablesSurviveR2000SavesAndLoadsInTurn) {
  kwriteBuild();
  QvCmColor fill;
  fill.setRGB(10, 20, 30);
  {
    auto style = afterLoadRecord<QvDbDimStyleTableRecord>(database_->dimStyleTableId(), u"Standard", kQvDbForWrite);
    ASSERT_TRUE(style);
    style->assignDIMARCSYM(2);
    style->assignDIMTFILL(2);
    style->assignDIMTFILLCLR(fill);
  }
  std::array<std::vector<std::uint8_t>, 2> files;
  QvDbDatabasePtr current = database_;
  for (std::size_t round = 0; round < files.size(); ++round) {
    SCOPED_TRACE(round);
    files[round] = kwriteBytes(*current, 23);
    current = loaderRead(files[round], round == 1);
    auto style = afterLoadRecord<QvDbDimStyleTableRecord>(current->dimStyleTableId(), u"Standard", kQvDbForRead);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->valueDIMARCSYM(), 2);
    EXPECT_EQ(style->valueDIMTFILL(), 2);
    EXPECT_TRUE(style->valueDIMTFILLCLR() == fill);
    EXPECT_FALSE(style->xData(u"ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL")) << "the data is removed";
    EXPECT_FALSE(style->xData(u"ACAD_DSTYLE_DIMTEXT_FILL")) << "the data is removed";
  }
}

// Versions up to 2004 cannot hold a layer name beginning with "*": the lights layer is saved
// without it (frozen and locked) and gets it back when the file is loaded.
TEST_F(KwriteTest, TheLightsLayerGetsItsStarBackWhenAnOlderFileIsLoaded) {
  kwriteBuild();
  kwriteRecord(database_->layerTableId(), QvDbLayerTableRecord::newInstance().get(), u"*ADSK_SYSTEM_LIGHTS");
  std::array<std::vector<std::uint8_t>, 2> files;
  QvDbDatabasePtr source = database_;
  const int versions[] = {21, 23};
  for (std::size_t at = 0; at < files.size(); ++at) {
    files[at] = kwriteBytes(*source, versions[at]);
    for (const bool onDemand : {false, true}) {
      SCOPED_TRACE(std::to_string(versions[at]) + (onDemand ? " on demand" : " whole file"));
      QvDbDatabasePtr read = loaderRead(files[at], onDemand);
      auto layer = afterLoadRecord<QvDbLayerTableRecord>(read->layerTableId(), u"*ADSK_SYSTEM_LIGHTS", kQvDbForRead);
      ASSERT_TRUE(layer);
      EXPECT_FALSE(layer->isFrozen());
      EXPECT_FALSE(layer->isLocked());
      layer.release();
      QvDbSymbolTablePtr layers(read->layerTableId().safeOpenObject(kQvDbForRead));
      EXPECT_FALSE(layers->hasRecordName(u"ADSK_SYSTEM_LIGHTS"));
      if (!onDemand) source = read;  // the next version is saved from what was loaded
    }
  }
}
