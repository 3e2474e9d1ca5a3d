// The round trip of newer proxy data through R13 and R14 files: an R14 copy of a proxy of R2000
// data gives back its class, data version, form and data, also of a class the class map lacked,
// and the drawing saved keeps its proxy and class map as they were; the record names its class
// by the number the DWG or DXF file gives it, whatever the class map holds before it; an R13
// drawing saved from an R2000 one gives its proxies' classes back; a round-trip record is taken
// back only when it names a class of the drawing's class map of the proxy's kind in items of the
// kinds it is written in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/db/proxy/proxy_round_trip.h"
#include "kit/db/proxy/tests/proxy_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/memory_stream.h"

namespace {

constexpr std::int32_t kR2000Data = 0x60000 | 23;  // R2000 data of maintenance release 6

class ProxyRoundTripTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    exClass_ = newClass(u"ExThing", u"EX_THING");
    exShape_ = newClass(u"ExShape", u"EX_SHAPE");
    exShape_->setEntity(true);
    makeDatabase();
  }
  // A new drawing whose class map lists ExThing and ExShape after the classes it starts with.
  void makeDatabase() {
    database_ = qvCreateDatabase(nullptr, true, 0);
    database_->registerDrawingClass(exClass_.get(), false);
    database_->registerDrawingClass(exShape_.get(), false);
  }
  static QvProxyClassPtr newClass(const char16_t* name, const char16_t* record) {
    QvProxyClassPtr made = QvProxyClass::newInstance();
    made->setClassName(name);
    made->setDxfRecordName(record);
    return made;
  }
  void TearDown() override {
    database_.release();
    exClass_.release();
    exShape_.release();
    LoaderTest::TearDown();
  }
  // A proxy of ExThing's R2000 data (37 bits) under name in the named objects dictionary.
  QvDbObjectId addProxy(const char16_t* name) {
    QvDbProxyObjectPtr proxy = QvDbProxyObject::newInstance();
    QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
    stuff.setOriginalClass(exClass_.get());
    stuff.formatVersion = kR2000Data;
    stuff.data = proxyBytes({0xDE, 0xAD, 0xBE, 0xEF, 0xA8});
    stuff.dataBitCount = 37;
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    return named->putEntry(name, proxy.get());
  }
  // The drawing saved as fileType (0 DWG, 1 ASCII DXF) of version.
  std::vector<std::uint8_t> writtenFile(int version, int fileType = 0) {
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    database_->writeFile(stream.get(), fileType, QvDbFileVersion(version), false);
    std::vector<std::uint8_t> bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  }
  // The "ACAD" extended data of the proxy a round-trip record is given to: a text before it and
  // one after it, the record's items of the codes given.
  static QvResBufPtr acadItems(std::int32_t classNumber, int numberCode, int formCode) {
    QvResBufPtr app = QvResBuf::create(1001);
    app->setString(u"ACAD");
    QvResBuf* last = app.get();
    const auto append = [&last](int code) {
      QvResBufPtr made = QvResBuf::create(code);
      last = last->setNext(made.get());
      return last;
    };
    const auto appendWhole = [&append](int code, std::int32_t value) {
      QvResBuf* made = append(code);
      code == 1070 ? made->setInt16(std::int16_t(value)) : made->setInt32(value);
    };
    append(1000)->setString(u"before");
    append(1000)->setString(u"AcadProxyRoundTripData");
    appendWhole(numberCode, classNumber);
    appendWhole(1071, kR2000Data);
    appendWhole(formCode, 0);
    append(1000)->setString(u"after");
    return app;
  }
  // The texts of the 1000 items of object's "ACAD" extended data, in order.
  static std::vector<std::string> acadTexts(const QvDbObject& object) {
    std::vector<std::string> texts;
    for (QvResBufPtr item = object.xData(u"ACAD"); item; item = item->next())
      if (item->typeCode() == 1000) texts.push_back(narrowOf(item->getString()));
    return texts;
  }
  // The names of the drawing's class map, in order.
  std::vector<std::string> classNames() const {
    const QvRxClassesDictionaryImpl& map = database_->databaseImpl()->classMap();
    std::vector<std::string> names;
    for (std::int32_t index = 0; index < map.entryCount(); ++index) names.push_back(narrowOf(map.nameAtIndex(index)));
    return names;
  }
  static void expectR2000ExThing(const QvDbProxyObjectImpl& stuff) {
    ASSERT_NE(stuff.originalClass(), nullptr);
    EXPECT_EQ(narrowOf(stuff.originalClass()->className()), "ExThing");
    EXPECT_EQ(stuff.formatVersion, kR2000Data);
    EXPECT_FALSE(stuff.dataIsDxf);
    EXPECT_FALSE(stuff.isWrapper);
  }
  QvProxyClassPtr exClass_;
  QvProxyClassPtr exShape_;
};

// An R14 file keeps the class, version and form of newer data in the proxy's extended data:
// read back, the proxy has them again (an R2000 save writes it under its own class again) and
// the record is gone; the drawing saved keeps its proxy untouched and its class map as it was.
TEST_F(ProxyRoundTripTest, AnR14CopyKeepsTheVersionAndFormOfNewerData) {
  const QvDbObjectId id = addProxy(u"THING");
  writtenFile(kQvDwgVersionR2000);  // lists the classes every drawing saved has
  const std::vector<std::string> classesBefore = classNames();
  std::vector<std::uint8_t> bytes = writtenFile(kQvDwgVersionR14);
  EXPECT_EQ(classNames(), classesBefore);
  {
    QvDbObjectPtr saved = id.safeOpenObject(kQvDbForRead);
    expectR2000ExThing(*QvDbProxyObjectPtr::cast(saved.get())->proxyImpl());
    EXPECT_FALSE(saved->xData(u"ACAD"));
  }
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
  const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(read.get());
  ASSERT_TRUE(proxy) << narrowOf(read->runtimeClass()->className());
  const QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
  expectR2000ExThing(stuff);
  EXPECT_EQ(stuff.dataBitCount, 37u);
  EXPECT_EQ(std::vector<std::uint8_t>(stuff.data.begin(), stuff.data.end()),
            (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF, 0xA8}));
  EXPECT_FALSE(read->xData(u"ACAD"));
}

// Proxies standing for classes the class map lacks at an R14 save: each class enters the map
// and the record names it, so the copy read stands for it again; with no class known the copy
// is a wrapper and keeps no record, which no reading could take back. After the save the
// drawing's class list keeps the classes entered and no wrapper class, also when a proxy's
// class entered it after the wrapper class.
TEST_F(ProxyRoundTripTest, AnR14CopyNamesAClassTheMapLackedOrKeepsNoRecord) {
  const QvProxyClassPtr late = newClass(u"ExLate", u"EX_LATE");
  const QvProxyClassPtr lateA = newClass(u"ExLateA", u"EX_LATE_A");
  const QvProxyClassPtr lateB = newClass(u"ExLateB", u"EX_LATE_B");
  const struct {
    const char* what;
    std::vector<QvRxClass*> classes;  // of the proxies added, one each
    std::vector<std::string> readClasses;
    std::int32_t readVersion;
  } cases[] = {{"a class the map lacks", {late.get()}, {"ExLate"}, kR2000Data},
               {"no class known", {nullptr}, {"AcDbProxyObjectWrapper"}, 0},  // an R14 record tells no version
               {"two proxies of classes the map lacked", {lateA.get(), lateB.get()}, {"ExLateA", "ExLateB"}, kR2000Data}};
  std::u16string name = u"LATE@";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QvDbObjectId> ids;
    for (QvRxClass* cls : c.classes) {
      ++name.back();
      ids.push_back(addProxy(name.c_str()));
      QvDbProxyObjectPtr::cast(ids.back().safeOpenObject(kQvDbForWrite).get())->proxyImpl()->setOriginalClass(cls);
    }
    std::vector<std::uint8_t> bytes = writtenFile(kQvDwgVersionR14);
    const std::vector<std::string> listed = classNames();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "AcDbProxyObjectWrapper"), 0);
    std::vector<std::string> standFor, stayed;  // the classes the proxies stand for stay listed, in order
    for (const QvRxClass* cls : c.classes)
      if (cls != nullptr) standFor.push_back(narrowOf(cls->className()));
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(stayed), [&standFor](const std::string& listedName) {
      return std::find(standFor.begin(), standFor.end(), listedName) != standFor.end();
    });
    EXPECT_EQ(stayed, standFor);
    QvDbDatabasePtr copy = loaderRead(bytes, false);
    for (std::size_t at = 0; at < ids.size(); ++at) {
      QvDbObjectPtr read = copy->idFromHandle(ids[at].handle()).safeOpenObject(kQvDbForRead);
      const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(read.get());
      ASSERT_TRUE(proxy);
      EXPECT_EQ(narrowOf(proxy->originalClassName()), c.readClasses[at]);
      EXPECT_EQ(proxy->proxyImpl()->formatVersion & 0xFFFF, c.readVersion & 0xFFFF);
      EXPECT_EQ(acadTexts(*read), std::vector<std::string>{});
    }
  }
}

// The class map may hold entries a file's class list passes over or repeats, or a built-in class
// it lists, before the class a proxy stands for: the record of an R14 DWG or DXF copy names that
// class by the number the file gives it, so the copy read stands for it again with its data.
TEST_F(ProxyRoundTripTest, AnR14CopyNamesItsClassPastEntriesTheFileListsOtherwise) {
  const QvProxyClassPtr padded = newClass(u"ExPadded", u"EX_PADDED");
  const QvProxyClassPtr removed = newClass(u"ExRemoved", u"EX_REMOVED");
  const auto map = [this]() -> QvRxClassesDictionaryImpl& { return database_->databaseImpl()->classMap(); };
  const struct {
    const char* what;
    std::function<void()> enter;
  } cases[] = {
      {"a class the version numbers itself",
       [&] { database_->registerDrawingClass(qvFindRegisteredClass(u"AcDbGroup"), false); }},
      {"a built-in class the version lists",
       [&] { database_->registerDrawingClass(qvFindRegisteredClass(u"AcDbPolyline"), false); }},
      {"a proxy class", [&] { database_->registerDrawingClass(qvFindRegisteredClass(u"AcDbProxyEntity"), false); }},
      {"a class entered again", [&] { database_->registerDrawingClass(exShape_.get(), true); }},
      {"a padding entry",
       [&] { database_->registerDrawingClassAt(kQvFirstDrawingClassNumber + map().entryCount() + 1, padded.get()); }},
      {"a removed entry",
       [&] {
         database_->registerDrawingClass(removed.get(), false);
         database_->registerDrawingClass(padded.get(), false);
         map().removeByName(removed->className());
       }},
  };
  const QvProxyClassPtr late = newClass(u"ExLate", u"EX_LATE");
  for (const auto& c : cases) {
    for (int fileType : {0, 1}) {  // DWG, DXF
      SCOPED_TRACE(std::string(c.what) + (fileType == 0 ? ", DWG" : ", DXF"));
      makeDatabase();
      c.enter();
      const QvDbObjectId id = addProxy(u"THING");
      QvDbProxyObjectPtr::cast(id.safeOpenObject(kQvDbForWrite).get())->proxyImpl()->setOriginalClass(late.get());
      std::vector<std::uint8_t> bytes = writtenFile(kQvDwgVersionR14, fileType);
      QvDbDatabasePtr copy = loaderRead(bytes, false);
      QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
      const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(read.get());
      ASSERT_TRUE(proxy);
      const QvDbProxyObjectImpl& stuff = *proxy->proxyImpl();
      EXPECT_EQ(narrowOf(proxy->originalClassName()), "ExLate");
      EXPECT_EQ(stuff.formatVersion, kR2000Data);
      EXPECT_EQ(std::vector<std::uint8_t>(stuff.data.begin(), stuff.data.end()),
                (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF, 0xA8}));
      EXPECT_EQ(acadTexts(*read), std::vector<std::string>{});
    }
  }
}

// A save takes its preparation back and leaves nothing for a redo to replay: after an R14
// save, redo leaves the proxies unwrapped, without records, and the class list as it was; a
// change undone before the save is what a redo after it brings back.
TEST_F(ProxyRoundTripTest, ARedoAfterASaveReplaysNoneOfItsPreparation) {
  database_->adjustNestingCount(false);  // recording on, as for a drawing read
  const char16_t* const names[] = {u"ExLateA", u"ExLateB"};
  std::vector<QvDbObjectId> ids;
  for (const char16_t* name : names) {
    QvProxyClassPtr late = QvProxyClass::newInstance();
    late->setClassName(name);
    ids.push_back(addProxy(name));
    QvDbProxyObjectPtr::cast(ids.back().safeOpenObject(kQvDbForWrite).get())->proxyImpl()->setOriginalClass(late.get());
  }
  const auto formatVersion = [&ids] {
    QvDbObjectPtr proxy = ids[0].safeOpenObject(kQvDbForRead);
    return QvDbProxyObjectPtr::cast(proxy.get())->proxyImpl()->formatVersion;
  };
  database_->startUndoMark();
  {
    QvDbObjectPtr proxy = ids[0].safeOpenObject(kQvDbForWrite);
    proxy->requireWriteAccess();
    QvDbProxyObjectPtr::cast(proxy.get())->proxyImpl()->formatVersion = kR2000Data + 1;
  }
  database_->undo();
  ASSERT_EQ(formatVersion(), kR2000Data);
  writtenFile(kQvDwgVersionR14);
  const std::vector<std::string> classesSaved = classNames();
  database_->redo();
  EXPECT_EQ(formatVersion(), kR2000Data + 1) << "the change undone before the save";
  EXPECT_EQ(classNames(), classesSaved);
  for (std::size_t at = 0; at < ids.size(); ++at) {
    QvDbObjectPtr proxy = ids[at].safeOpenObject(kQvDbForRead);
    const QvDbProxyObjectImpl& stuff = *QvDbProxyObjectPtr::cast(proxy.get())->proxyImpl();
    EXPECT_FALSE(stuff.isWrapper);
    ASSERT_NE(stuff.originalClass(), nullptr);
    EXPECT_EQ(narrowOf(stuff.originalClass()->className()), narrowOf(names[at]));
    EXPECT_FALSE(proxy->xData(u"ACAD"));
  }
}

// An R13 drawing saved from an R2000 one holds wrapper proxies with round-trip records: read,
// each stands for its own class again, with R2000 data.
TEST_F(ProxyRoundTripTest, TheProxiesOfAnR13DrawingSavedFromR2000StandForTheirClasses) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r13-example.dwg");
  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbObjectPtr network = read->idFromHandle(0x38E).safeOpenObject(kQvDbForRead);
  const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(network.get());
  ASSERT_TRUE(proxy);
  EXPECT_EQ(narrowOf(proxy->originalClassName()), "AcDbAssocNetwork");
  EXPECT_EQ(proxy->proxyImpl()->formatVersion & 0xFFFF, kQvDwgVersionR2000);
  EXPECT_FALSE(proxy->proxyImpl()->dataIsDxf);
  EXPECT_EQ(acadTexts(*proxy), std::vector<std::string>{});
}

// Data of 2007 whose texts lie apart loses them in an R14 file: what is left no longer reads as
// its class's record, and no record claims it does.
TEST_F(ProxyRoundTripTest, DataAnR14CopyCutsTheTextsOffGetsNoRecord) {
  const QvDbObjectId id = addProxy(u"THING");
  {
    QvDbObjectPtr proxy = id.safeOpenObject(kQvDbForWrite);
    QvDbProxyObjectImpl& stuff = *QvDbProxyObjectPtr::cast(proxy.get())->proxyImpl();
    stuff.formatVersion = kQvDwgVersionR2007;
    stuff.strings = proxyBytes({0x00, 0x02, 0x41, 0x00, 0x42, 0x00});
    stuff.stringBitCount = 48;
  }
  std::vector<std::uint8_t> bytes = writtenFile(kQvDwgVersionR14);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  QvDbObjectPtr read = copy->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead);
  const QvDbProxyObjectPtr proxy = QvDbProxyObjectPtr::cast(read.get());
  ASSERT_TRUE(proxy);
  EXPECT_TRUE(proxy->proxyImpl()->dataIsDxf);
  EXPECT_NE(proxy->proxyImpl()->formatVersion, kQvDwgVersionR2007);
  EXPECT_FALSE(read->xData(u"ACAD"));
}

// The record is taken back, and cut out of the items around it, only when its class number
// names a class of the map of the proxy's kind and its items have the kinds it is written in.
TEST_F(ProxyRoundTripTest, ARoundTripRecordIsTakenOnlyWhenItNamesAClassOfTheMap) {
  const QvRxClassesDictionaryImpl& map = database_->databaseImpl()->classMap();
  const std::int32_t exNumber = kQvFirstDrawingClassNumber + map.indexOfName(u"ExThing");
  const std::int32_t shapeNumber = kQvFirstDrawingClassNumber + map.indexOfName(u"ExShape");
  const struct {
    const char* what;
    std::int32_t classNumber;
    int numberCode;
    int formCode;
    bool taken;
  } cases[] = {{"a class of the map", exNumber, 1071, 1070, true},
               {"a number past the map", exNumber + 50, 1071, 1070, false},
               {"an entity class for a proxy object", shapeNumber, 1071, 1070, false},
               {"the class number as a short", exNumber, 1070, 1070, false},
               {"the form as a long", exNumber, 1071, 1071, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbObjectPtr proxy = addProxy(u"").safeOpenObject(kQvDbForWrite);
    QvDbProxyObjectImpl& stuff = *QvDbProxyObjectPtr::cast(proxy.get())->proxyImpl();
    stuff.markAsWrapper();
    stuff.dataIsDxf = true;
    stuff.formatVersion = kQvDwgVersionR14;
    proxy->setXData(acadItems(c.classNumber, c.numberCode, c.formCode).get());
    EXPECT_EQ(qvTakeProxyRoundTrip(*proxy, stuff), c.taken);
    if (c.taken) {
      expectR2000ExThing(stuff);
      EXPECT_EQ(acadTexts(*proxy), (std::vector<std::string>{"before", "after"}));
    } else {
      EXPECT_TRUE(stuff.isWrapper);
      EXPECT_EQ(acadTexts(*proxy), (std::vector<std::string>{"before", "AcadProxyRoundTripData", "after"}));
    }
  }
}

}  // namespace
