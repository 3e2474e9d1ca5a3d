#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_file_loader.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/tests/database_classes_fixture.h"

namespace {

// A loader whose stream facts a test can take.
class FactsLoader : public QvDwgFileLoader {
 public:
  using QvDwgFileLoader::facts;
  // Binds the loader to database as a read does, without reading a file.
  void bindDatabase(QvDbDatabase* database) { QvDbFilerController::attachDatabase(database, nullptr); }
};

// A record stream bound with a loader's facts answers the version and the maintenance release
// the loader holds from its file, asked with a place for the release and without (which leaves
// the place alone), and has the loader for its controller and the drawing's code page.
TEST(DwgFileLoader, RecordStreamsAnswerTheFilesVersion) {
  const struct {
    const char* name;
    int version;
    int maintenance;
  } cases[] = {
      {"R13, release 0", kQvDwgVersionR13, 0},
      {"R2000, release 3", kQvDwgVersionR2000, 3},
      {"2004, release 4", kQvDwgVersionR2004, 4},
      {"2007, release 107", kQvDwgVersionR2007, 107},
      {"2010, release 6", kQvDwgVersionNewest, 6},
  };
  QvArray<std::uint8_t> bytes;
  bytes.resize(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<FactsLoader> loader;
    loader.setDwgVersion(c.version, c.maintenance);
    QvDwgFileSplitStream stream;
    stream.initFor(&bytes, loader.facts());
    int place = -1;
    EXPECT_EQ(stream.dwgVersion(&place), c.version);
    EXPECT_EQ(place, c.maintenance);
    place = -1;
    EXPECT_EQ(stream.dwgVersion(), c.version);
    EXPECT_EQ(place, -1);
    EXPECT_EQ(stream.controller(), &loader);
    EXPECT_EQ(stream.textCodePage(), loader.drawingCodePage());
  }
}

// A record stream asks its controller for the version each time unless its facts hold the
// version for good (or name no controller): then it answers the facts' own, whatever the
// controller answers by then.
TEST(DwgFileLoader, RecordStreamsAskTheControllerUnlessTheirFactsHoldTheVersion) {
  const struct {
    const char* name;
    bool controller;
    bool fixed;
    int version;
    int maintenance;
  } cases[] = {
      {"a controller, the version not held", true, false, kQvDwgVersionR2007, 107},
      {"a controller, the version held", true, true, kQvDwgVersionR2000, 3},
      {"no controller", false, false, kQvDwgVersionR2000, 3},
  };
  QvArray<std::uint8_t> bytes;
  bytes.resize(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<FactsLoader> loader;
    loader.setDwgVersion(kQvDwgVersionR2004, 4);
    const QvDwgFileFacts facts{kQvDwgVersionR2000, 3, kQvCodePageAnsi1252, c.controller ? &loader : nullptr,
                               c.fixed};
    QvDwgFileSplitStream stream;
    stream.initFor(&bytes, facts);
    loader.setDwgVersion(kQvDwgVersionR2007, 107);
    int place = -1;
    EXPECT_EQ(stream.dwgVersion(&place), c.version);
    EXPECT_EQ(place, c.maintenance);
  }
}

class DwgFileLoaderDatabase : public DwgDatabaseTest {};

// A record stream bound with a loader's facts answers the loader's database, without a
// database before one is attached, so that the references it reads are looked up there; one
// bound with facts that only name the loader as controller asks the loader each time.
TEST_F(DwgFileLoaderDatabase, RecordStreamsAnswerTheAttachedDatabase) {
  QvArray<std::uint8_t> bytes;
  bytes.resize(4);
  const auto loaderFacts = [](FactsLoader& loader) { return loader.facts(); };
  const auto controllerOnly = [](FactsLoader& loader) {
    return QvDwgFileFacts{kQvDwgVersionR2004, 4, kQvCodePageAnsi1252, &loader};
  };
  const struct {
    const char* name;
    std::function<QvDwgFileFacts(FactsLoader&)> facts;
  } cases[] = {{"the loader's facts", loaderFacts}, {"the loader as controller", controllerOnly}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<FactsLoader> loader;
    loader.setDwgVersion(kQvDwgVersionR2004, 4);
    QvDwgFileSplitStream stream;
    stream.initFor(&bytes, c.facts(loader));
    EXPECT_EQ(stream.database(), nullptr);
    QvDbDatabasePtr database = newDatabase();
    loader.bindDatabase(database.get());
    stream.initFor(&bytes, c.facts(loader));
    EXPECT_EQ(stream.database(), database.get());
    database->databaseImpl()->fileController.release();
  }
}

}  // namespace
