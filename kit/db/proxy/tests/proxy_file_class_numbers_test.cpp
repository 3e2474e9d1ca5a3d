// The numbers an R14 DWG save gives the classes its proxies stand for: worked out once for each
// state of the save's class map, however many proxies ask, and each proxy's record naming its class.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/memory_stream.h"

namespace {

class ProxyFileClassNumbersTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    exClass_ = QvProxyClass::newInstance();
    exClass_->setClassName(u"ExThing");
    exClass_->setDxfRecordName(u"EX_THING");
    database_ = qvCreateDatabase(nullptr, true, 0);
    database_->registerDrawingClass(exClass_.get(), false);
  }
  void TearDown() override {
    database_.release();
    exClass_.release();
    LoaderTest::TearDown();
  }
  // A proxy of ExThing's R2000 data under name in the named objects dictionary.
  QvDbObjectId addProxy(const std::u16string& name) {
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(exClass_.get());
    stuff.formatVersion = 0x60000 | kQvDwgVersionR2000;
    stuff.data = proxyBytes({0xDE, 0xAD, 0xBE, 0xEF, 0xA8});
    stuff.dataBitCount = 37;
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    return named->putEntry(QvString(name.c_str()), proxy.get());
  }
  // The times the save worked the numbers out, and the file it wrote.
  std::uint64_t listingsOfR14Save(std::vector<std::uint8_t>& bytes) {
    const std::uint64_t before = database_->databaseImpl()->fileClassNumbers.listings;
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database_->writeFile(stream.get(), 0, QvDbFileVersion(kQvDwgVersionR14), false);
    bytes.resize(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return database_->databaseImpl()->fileClassNumbers.listings - before;
  }
  QvProxyClassPtr exClass_;
};

// A save of eight proxies works the numbers out as often as a save of two (again once the first
// proxy's wrapper class enters the map); read back, every proxy stands for ExThing again.
TEST_F(ProxyFileClassNumbersTest, TheNumbersAreWorkedOutOncePerSaveWhateverTheProxies) {
  std::vector<QvDbObjectId> ids{addProxy(u"P0"), addProxy(u"P1")};
  std::vector<std::uint8_t> bytes;
  const std::uint64_t ofTwo = listingsOfR14Save(bytes);
  EXPECT_GE(ofTwo, 1u);
  for (char16_t n = u'2'; n < u'8'; ++n) ids.push_back(addProxy(std::u16string(u"P") + n));
  EXPECT_EQ(listingsOfR14Save(bytes), ofTwo);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  for (const QvDbObjectId& id : ids) {
    QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
    const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(read.get());
    ASSERT_TRUE(proxy);
    ASSERT_NE(proxy->proxyImpl()->originalClass(), nullptr);
    EXPECT_TRUE(proxy->proxyImpl()->originalClass()->className() == QvString(u"ExThing"));
  }
}

}  // namespace
