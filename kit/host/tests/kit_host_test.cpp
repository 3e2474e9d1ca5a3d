#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/module/dwg_module.h"
#include "kit/host/kit_entry_points.h"
#include "kit/host/kit_start.h"
#include "kit/host/static_module_map.h"
#include "kit/rx/file_path.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/system_services.h"

namespace {

class KitHost : public testing::Test {
 protected:
  void SetUp() override {
    qvSystemHooks().staticModuleMap = qvKitStaticModuleMap();
    services = qvNewKitServices();
  }
  void TearDown() override {
    while (qvIsKitRunning()) qvStopDrawingKit();
    qvSystemHooks().staticModuleMap = nullptr;
  }
  QvRxSystemServices* system() { return static_cast<ExSystemServices*>(services.get()); }
  QvKitServicesPtr services;
};

TEST_F(KitHost, StartLoadsTheDatabaseModuleOnceAndTheLastStopUnloadsIt) {
  QvRxModule* module = qvStartDrawingKit(system());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(static_cast<QvRxModule*>(qvDwgModuleObject()), module);
  EXPECT_EQ(qvStartDrawingKit(system()), module);
  qvStopDrawingKit();
  EXPECT_NE(qvDwgModuleObject(), nullptr);
  qvStopDrawingKit();
  EXPECT_FALSE(qvIsKitRunning());
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
}

TEST_F(KitHost, StaticMapHoldsTheBitmapAndRasterModulesOnly) {
  qvStartDrawingKit(system());
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  QvSmartPtr<QvRxModule> bitmap = linker->loadModule(u"WinBitmap.gs", false);
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap->runtimeClass(), qvCoreClass(QvCoreClass::QvGsModule));
  EXPECT_EQ(qvCodeThrownBy([&] { static_cast<BitmapModule*>(bitmap.get())->createDevice(); }),
            eQvNotImplementedYet);
  bitmap.release();
  EXPECT_FALSE(linker->loadApplication(u"RasterProcessor", false).isNull());
  EXPECT_TRUE(linker->loadModule(u"RecomputeDimBlock", true).isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { linker->loadModule(u"ModelerGeometry", false); }),
            eQvFileNotFound);
  linker.release();
  qvStopDrawingKit();
  EXPECT_FALSE(qvIsKitRunning());
}

TEST_F(KitHost, ServicesAnswerAsSystemAndHostAndFindSystemFonts) {
  qvStartDrawingKit(system());
  EXPECT_EQ(qvSystemServices(), system());
  EXPECT_EQ(qvText(services->messageText(eQvFileNotFound)), u"File not found");
  // fonts-dejavu-core is installed with the project.
  EXPECT_FALSE(services->locateFile(u"DejaVuSans.ttf", u"", kQvFindTrueTypeFont).isEmpty());
  QvString file;
  ASSERT_TRUE(services->findTrueTypeFontFile(u"dejavu sans", true, false, file));
  EXPECT_NE(qvText(file).find(u"DejaVuSans-Bold.ttf"), std::u16string::npos);
  QvString substitute;  // the font configuration's own substitute for that family
  ASSERT_TRUE(services->findTrueTypeFontFile(u"Bitstream Vera Sans", false, false, substitute));
  EXPECT_NE(qvText(substitute).find(u"DejaVuSans.ttf"), std::u16string::npos);
  QvString untouched = u"kept";
  EXPECT_FALSE(services->findTrueTypeFontFile(u"No Such Family 42", false, false, untouched));
  EXPECT_EQ(qvText(untouched), u"kept");
}

TEST(KitHostSession, StartsAndStopsTwiceAndRefusesToReadUntilTheReadersExist) {
  QvTestFolder folder;
  std::string drawing = folder.write("in.dwg", "AC1015");
  for (int round = 0; round < 2; ++round) {
    QvKitHostSession session;
    session.start();
    EXPECT_TRUE(qvIsKitRunning());
    try {
      session.readAuditWrite(qvPathFromUtf8(folder / "missing.dwg"), u"out.dwg", 23);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvCantOpenFile);
      EXPECT_NE(qvText(error.description()).find(u"missing.dwg"), std::u16string::npos);
    }
    EXPECT_EQ(qvCodeThrownBy([&] {
                session.readAuditWrite(qvPathFromUtf8(drawing), qvPathFromUtf8(folder / "o.dwg"),
                                       23);
              }),
              169);  // the loader finds the file header cut after its stamp
    session.stop();
    EXPECT_FALSE(qvIsKitRunning());
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "o.dwg"));
  qvSystemHooks().staticModuleMap = nullptr;
}

// A database of the session's host services, bare or with its default contents: two
// references (the caller's and its stub's), gone with the caller's release, before the session
// stops; ASan reports any leak.
TEST(KitHostSession, HostServicesCreateADatabaseThatGoesWithTheCallersRelease) {
  QvKitHostSession session;
  EXPECT_EQ(session.hostServices(), nullptr);
  session.start();
  QvDbHostAppServices* services = session.hostServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->databaseClass(), QvDbDatabase::staticClass());
  int destroyed = 0;
  struct Watcher : QvDbDatabaseReactor {
    int* destroyed;
    void databaseDestroying(QvDbDatabase*) override { ++*destroyed; }
  };
  QvStaticRxObject<Watcher> watcher;
  watcher.destroyed = &destroyed;
  for (bool defaults : {false, true}) {
    QvRxObjectPtr made = services->createDatabase(defaults, 0);
    auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
    made.release();
    ASSERT_FALSE(database.isNull());
    EXPECT_EQ(database->referenceCount(), 2);
    EXPECT_EQ(database->appServices(), services);
    EXPECT_EQ(database->layerTableId().isNull(), !defaults);
    database->addReactor(&watcher);
    database.release();
  }
  EXPECT_EQ(destroyed, 2);
  session.stop();
  EXPECT_EQ(session.hostServices(), nullptr);
}

}  // namespace
