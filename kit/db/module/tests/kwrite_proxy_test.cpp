// Objects of a class the kit does not register, written by the kit and read back as proxies:
// R2000 data goes out again under its own class number with the data unchanged, data of a
// newer version as a proxy record naming the original class, with every reference kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/symtab/xrecord.h"

namespace {

const std::vector<std::uint8_t> kDataBytes = {0xDE, 0xAD, 0xBE, 0xEF, 0xA8};
constexpr std::uint32_t kDataBits = 37;

class KwriteProxyTest : public KwriteTest {
 protected:
  // A new database holding, in the named-object dictionary under "EX_THING", a proxy of the
  // unregistered class ExThing with data of formatVersion: one reference of each kind (the
  // hard owner an xrecord the proxy owns) and the dictionary among its reactors.
  QvDbDatabasePtr drawingWithProxy(std::int32_t formatVersion) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(u"ExThing");
    cls->setDxfRecordName(u"EX_THING");
    cls->setApplicationName(u"ExApp");
    cls->setVersions(23, 0);
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(cls.get());
    stuff.formatVersion = formatVersion;
    for (std::uint8_t b : kDataBytes) stuff.data.append(b);
    stuff.dataBitCount = kDataBits;
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectId proxyId = named->putEntry(u"EX_THING", proxy.get());
    proxy->addPersistentReactor(named->objectId());
    QvDbXrecordPtr owned = QvDbXrecord::newInstance();
    database->addObject(owned.get(), proxyId);
    stuff.references = {{database->layerTableId(), kQvProxySoftPointer},
                        {database->textStyleTableId(), kQvProxyHardPointer},
                        {database->blockTableId(), kQvProxySoftOwner},
                        {owned->objectId(), kQvProxyHardOwner}};
    return database;
  }
  static QvDbProxyObjectPtr proxyOf(const QvDbDatabase& database) {
    QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    return QvDbProxyObjectPtr(named->openEntry(u"EX_THING", kQvDbForRead));
  }
  // The proxy's facts that must survive a re-save: class, data and references by handle.
  struct Kept {
    QvString className;
    std::vector<std::uint8_t> data;
    std::uint32_t bits = 0;
    std::vector<std::pair<QvDbHandle, int>> references;
    QvDbHandle owner = 0;
    std::vector<QvDbHandle> reactors;
    bool operator==(const Kept&) const = default;
  };
  static Kept keptOf(const QvDbProxyObject& proxy) {
    Kept kept;
    kept.className = proxy.originalClassName();
    const QvDbProxyObjectImpl& stuff = *proxy.proxyImpl();
    kept.data.assign(stuff.data.begin(), stuff.data.end());
    kept.bits = stuff.dataBitCount;
    for (const QvProxyReference& reference : proxy.references())
      kept.references.emplace_back(reference.id.handle(), int(reference.kind));
    kept.owner = proxy.ownerId().handle();
    for (const QvDbObjectId& reactor : proxy.persistentReactorIds()) kept.reactors.push_back(reactor.handle());
    return kept;
  }
};

// A maintenance release of the data no file has: a record read without a proxy header takes
// the file's instead, one with a header keeps it.
constexpr std::int32_t kMarkedMaintenance = 0x77;

TEST_F(KwriteProxyTest, R2000DataGoesOutUnderItsOwnClassBitForBit) {
  QvDbDatabasePtr original = drawingWithProxy(23 | kMarkedMaintenance << 16);
  const Kept written = keptOf(*proxyOf(*original));
  std::vector<std::uint8_t> first = kwriteBytes(*original, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(first, "o01a-proxy-first.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(first, "o01a-proxy-first-dump.dwg"), &dump), 0) << dump;
  EXPECT_NE(dump.find("OBJECT EX_THING"), std::string::npos) << dump;

  QvDbDatabasePtr reread = loaderRead(first, false);
  QvDbProxyObjectPtr proxy = proxyOf(*reread);
  ASSERT_FALSE(proxy.isNull());
  EXPECT_EQ(keptOf(*proxy), written);
  EXPECT_EQ(proxy->proxyImpl()->formatVersion & 0xFFFF, 23);
  EXPECT_NE(proxy->proxyImpl()->formatVersion >> 16, kMarkedMaintenance) << "read with a proxy header";
  EXPECT_FALSE(proxy->proxyImpl()->dataIsDxf);
  proxy.release();

  std::vector<std::uint8_t> second = kwriteBytes(*reread, 23);
  QvDbDatabasePtr again = loaderRead(second, false);
  EXPECT_EQ(keptOf(*proxyOf(*again)), written);
}

TEST_F(KwriteProxyTest, NewerDataGoesOutAsAProxyRecordNamingItsClass) {
  QvDbDatabasePtr original = drawingWithProxy(25);
  const Kept written = keptOf(*proxyOf(*original));
  std::vector<std::uint8_t> bytes = kwriteBytes(*original, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "o01a-proxy-2004.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "o01a-proxy-2004-dump.dwg"), &dump), 0) << dump;
  // The toolkit reads the proxy header and names the record by the class it stands for.
  EXPECT_NE(dump.find("OBJECT EX_THING"), std::string::npos) << dump;

  QvDbDatabasePtr reread = loaderRead(bytes, false);
  QvDbProxyObjectPtr proxy = proxyOf(*reread);
  ASSERT_FALSE(proxy.isNull());
  EXPECT_EQ(keptOf(*proxy), written);
  // The data version comes from the proxy header: the record was no record of ExThing itself.
  EXPECT_EQ(proxy->proxyImpl()->formatVersion, 25);
  EXPECT_EQ(proxy->originalDxfName(), QvString(u"EX_THING"));
}

// A new database whose DWG R2000 class list is count long, ending in proxy classes of its own
// (added, in order), with a proxy object of the first of them under "FIRST" and of the last
// under "LAST" in the named-object dictionary. The writer alone writes it, here and in the test
// below: a save's preparation adds classes of its own for the time of the save.
QvDbDatabasePtr drawingListing(std::size_t count, std::vector<QvProxyClassPtr>& added) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  kwriteWriterBytes(*database, 23);  // the classes of the drawing's objects enter the map
  const std::size_t listed = QvDbDwgClassMap().fileClassesForWrite(qvDatabaseFileClasses(*database), 23).classes().size();
  for (std::size_t k = listed; k < count; ++k) {
    std::u16string name = u"ExMany";
    for (const char digit : std::to_string(k)) name.push_back(char16_t(digit));
    QvProxyClassPtr cls = QvProxyClass::newInstance();
    cls->setClassName(QvString(name.c_str()));
    cls->setDxfRecordName(QvString(name.c_str()));
    database->registerDrawingClass(cls.get(), false);
    added.push_back(cls);
  }
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  for (const auto& [key, cls] : {std::pair(u"FIRST", added.front()), std::pair(u"LAST", added.back())}) {
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    proxy->proxyImpl()->setOriginalClass(cls.get());
    proxy->proxyImpl()->formatVersion = 23;
    named->putEntry(key, proxy.get());
  }
  return database;
}

// A class list as long as a file numbers: the objects of its first and its last class (number
// 32767) read back as theirs. One class more is refused before anything is written: its number
// would not fit the file's 16 bits and would name another class, or none.
TEST_F(KwriteProxyTest, AFileListsAtMostTheClassesItNumbers) {
  std::vector<QvProxyClassPtr> added;
  QvDbDatabasePtr database = drawingListing(QvDwgFileClasses::kMostClasses, added);
  std::vector<std::uint8_t> bytes = kwriteWriterBytes(*database, 23);
  QvDbDatabasePtr reread = loaderRead(bytes, false);
  QvDbDictionaryPtr named(reread->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  for (const auto& [key, cls] : {std::pair(u"FIRST", added.front()), std::pair(u"LAST", added.back())}) {
    QvDbProxyObjectPtr proxy(named->openEntry(key, kQvDbForRead));
    ASSERT_FALSE(proxy.isNull()) << (cls.get() == added.front().get() ? "first" : "last");
    EXPECT_EQ(proxy->originalClassName(), cls->className());
  }

  std::vector<QvProxyClassPtr> more;
  database = drawingListing(QvDwgFileClasses::kMostClasses + 1, more);
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  QvSmartPtr<QvDwgFileWriter> writer = QvSmartPtr<QvDwgFileWriter>::adopt(new QvRxObjectImpl<QvDwgFileWriter>(23));
  writer->setStream(stream.get());
  EXPECT_EQ(qvCodeThrownBy([&] { writer->writeDatabase(database.get()); }), eQvTooManyDwgClasses);
  EXPECT_EQ(stream->length(), 0u);
}

}  // namespace
