#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/rx/rx_class.h"
#include "kit/db/module/tests/loader_test_support.h"

namespace {

// The stubs of database still waiting for their objects, and all of them.
struct LoaderStubCounts {
  int pending = 0;
  int all = 0;
};

LoaderStubCounts loaderCountStubs(QvDbDatabase& database) {
  LoaderStubCounts counts;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    ++counts.all;
    if (it.currentStub()->hasFlags(kQvStubLoadPending)) ++counts.pending;
  }
  return counts;
}

}  // namespace

TEST_F(LoaderTest, OpeningReadsTheStructureAndEachObjectOnceWhenOpened) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  database_->readFile(loaderStream(bytes).get(), true);
  auto* loader = dynamic_cast<QvDwgInController*>(database_->fileController());
  ASSERT_NE(loader, nullptr) << "a partial load keeps its loader";
  const LoaderStubCounts opened = loaderCountStubs(*database_);
  EXPECT_GT(opened.all, 50);
  // The open reads the block table, the model space record (to refuse a drawing without one)
  // and what the layout repair pass walks (the layout dictionary, its layouts, the block
  // records), each once; the rest waits.
  const std::int64_t readOnOpen = loader->objectsRead();
  EXPECT_EQ(opened.pending, opened.all - readOnOpen);
  EXPECT_LT(readOnOpen, opened.all / 10);
  EXPECT_EQ(database_->originalFileVersion(), 23);

  const QvDbObjectId layerTable = database_->idFromHandle(2);
  QvDbObjectPtr first = layerTable.safeOpenObject(kQvDbForRead);
  first.release();
  QvDbObjectPtr again = layerTable.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(loader->loadDepth(), 0);
  const std::int64_t readByOne = loader->objectsRead() - readOnOpen;
  EXPECT_GE(readByOne, 1);
  EXPECT_EQ(loaderCountStubs(*database_).pending, opened.pending - readByOne)
      << "the second open reads nothing";
  again.release();

  const QvResultCode finish = loaderCodeOf([&] { database_->closeFileController(); });
  EXPECT_EQ(finish, eQvOk) << "objects of classes the kit does not build finish as proxies";
  int loadedBuilt = 0;
  for (QvStubBTreeIterator it(database_->databaseImpl()->idTable()); !it.isDone(); it.advance())
    if (QvDbObjectPtr object = QvDbObjectId(it.currentStub()).openObject(kQvDbForRead)) ++loadedBuilt;
  EXPECT_GT(loadedBuilt, 10);
  EXPECT_EQ(loaderCountStubs(*database_).pending, 0) << "the finish tried every object";
}

// The open that reads an object hands out one reference beside the stub's, whether the object
// is read by that open or by the completed load (where objects read others while they are
// read): once let go, every object read is held by its stub alone.
TEST_F(LoaderTest, AnObjectReadOnDemandIsHeldByItsStubAloneOnceLetGo) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  database_->readFile(loaderStream(bytes).get(), true);
  std::vector<QvDbStub*> pending;
  for (QvStubBTreeIterator it(database_->databaseImpl()->idTable()); !it.isDone(); it.advance())
    if (it.currentStub()->hasFlags(kQvStubLoadPending)) pending.push_back(it.currentStub());
  const QvDbObjectId layerTable = database_->idFromHandle(2);
  ASSERT_TRUE(layerTable.stub()->hasFlags(kQvStubLoadPending));
  QvDbObjectPtr opened = layerTable.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(opened->referenceCount(), 2);
  opened.release();
  EXPECT_EQ(layerTable.stub()->object()->referenceCount(), 1);

  ASSERT_EQ(loaderCodeOf([&] { database_->closeFileController(); }), eQvOk);
  int held = 0;
  for (const QvDbStub* stub : pending) {
    if (stub->object() == nullptr) continue;
    ++held;
    EXPECT_EQ(stub->object()->referenceCount(), 1) << std::hex << stub->handle();
  }
  EXPECT_GT(held, 50);
}

// The read of an object opens it for write through its overrules: a veto of that open refuses
// the read with the veto's code, the object made is closed once and dropped, and objects of
// other classes read as before.
TEST_F(LoaderTest, AVetoOfTheReadsOpenRefusesTheObjectAndClosesItOnce) {
  class VetoingOverrule : public QvStaticRxObject<QvDbObjectOverrule> {
   public:
    QvResultCode checkOpen(const QvDbObject& object, QvDbOpenMode mode) override {
      calls.push_back(mode == kQvDbForWrite ? "write open" : "open");
      return mode == kQvDbForWrite ? QvResultCode(77) : QvDbObjectOverrule::checkOpen(object, mode);
    }
    void onClose(QvDbObject& object) override {
      calls.push_back("close");
      QvDbObjectOverrule::onClose(object);
    }
    std::vector<std::string> calls;
  } overrule;
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  database_->readFile(loaderStream(bytes).get(), true);
  const QvDbObjectId layerTable = database_->idFromHandle(2);
  ASSERT_TRUE(layerTable.stub()->hasFlags(kQvStubLoadPending));
  qvRxAddOverrule(QvDbLayerTable::staticClass(), QvRxOverruleFamily::kObject, &overrule);
  qvRxSetOverruling(true);
  QvDbObjectPtr object;
  const QvResultCode refused = loaderCodeOf([&] { layerTable.openObjectWithResult(object, kQvDbForRead); });
  const std::vector<std::string> calls = overrule.calls;
  const bool dropped = layerTable.stub()->object() == nullptr && layerTable.isErased();
  const QvResultCode other = loaderCodeOf([&] { database_->textStyleTableId().safeOpenObject(kQvDbForRead); });
  qvRxSetOverruling(false);
  qvRxRemoveOverrule(QvDbLayerTable::staticClass(), QvRxOverruleFamily::kObject, &overrule);
  EXPECT_EQ(refused, 77u);
  EXPECT_EQ(calls, (std::vector<std::string>{"write open", "close"}));
  EXPECT_TRUE(dropped);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(other, eQvOk);
}

// Objects of classes the kit does not build (tables, multileaders, meshes, images...) open as
// proxies standing for their class: no open of the sample answers 4 or throws.
TEST_F(LoaderTest, ObjectsOfClassesNotBuiltOpenAsProxiesOfTheirClass) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  database_->readFile(loaderStream(bytes).get(), true);
  std::vector<QvDbStub*> stubs;
  for (QvStubBTreeIterator it(database_->databaseImpl()->idTable()); !it.isDone(); it.advance())
    stubs.push_back(it.currentStub());
  int proxies = 0;
  for (QvDbStub* stub : stubs) {
    const QvDbObjectId id(stub);
    QvDbObjectPtr object;
    QvResultCode code = eQvOk;
    EXPECT_NO_THROW(code = id.openObjectWithResult(object, kQvDbForRead)) << stub->handle();
    EXPECT_NE(code, eQvNotApplicable) << stub->handle();
    if (dynamic_cast<QvDbProxyObject*>(object.get()) || dynamic_cast<QvDbProxyEntity*>(object.get()))
      ++proxies;
  }
  EXPECT_GT(proxies, 0) << "the sample holds tables, multileaders and images";
}

// An on-demand open answers with the header the drawing had when saved: the values an R14
// file keeps for later versions in its round-trip records are there before the load
// completes, as after a whole read.
TEST_F(LoaderTest, AnOnDemandOpenTakesTheHeadersRoundTripValues) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r14-sample.dwg");
  QvDbDatabasePtr whole = loaderRead(bytes, false);
  QvDbDatabasePtr opened = loaderRead(bytes, true);
  ASSERT_NE(opened->fileController(), nullptr) << "still open on demand";
  const QvDbDatabaseImpl& full = *whole->databaseImpl();
  const QvDbDatabaseImpl& partial = *opened->databaseImpl();
  EXPECT_EQ(partial.header.insunits, full.header.insunits);
  EXPECT_EQ(partial.header.fingerprintguid, full.header.fingerprintguid);
  EXPECT_EQ(partial.dimlwd, full.dimlwd);
  EXPECT_NE(full.dimlwd, -2) << "the drawing keeps a later value than its version's";
  opened->closeFileController();
  EXPECT_EQ(partial.dimlwd, full.dimlwd) << "the completed load takes nothing twice";
}
