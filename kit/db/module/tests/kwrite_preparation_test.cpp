// Saving prepares the database for the version: the classes section lists the classes the
// version needs, and the once-per-save marks are gone once the file is written.
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

// The class names of the classes section of a written file, as the kit reads it back.
std::vector<std::string> kwriteClassNames(std::vector<std::uint8_t>& bytes) {
  QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
  read->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), true);
  std::vector<std::string> names;
  for (const QvRxClass* cls : qvDatabaseFileClasses(*read))
    if (cls != nullptr) names.push_back(cls->className().narrowText());
  return names;
}

}  // namespace

TEST_F(KwriteTest, TheClassesSectionListsWhatTheVersionNeedsAndNoSaveMarkStays) {
  kwriteBuild();
  struct Case {
    int version;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {23, {"AcDbPlaceHolder", "AcDbLayout", "AcDbDictionaryVar"}},
      {21, {"AcDbPlaceHolder", "AcDbLayout", "AcDbXrecord", "AcDbPolyline", "AcDbHatch", "AcDbDictionaryVar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, c.version);
    std::vector<std::string> names = kwriteClassNames(bytes);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.classes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (QvStubBTreeIterator it(database_->databaseImpl()->idTable()); !it.isDone(); it.advance())
      EXPECT_FALSE(it.currentStub()->hasFlags(kQvStubVisited)) << it.currentStub()->handle();
  }
}

// An object of a class the kit does not build (a kept class standing for it) enters the
// drawing's classes again when it is written, though the classes lost it since the object was
// added: once, however many objects of the class there are.
TEST_F(KwriteTest, AnObjectOfAClassOutsideTheKitEntersTheClassesSectionOnce) {
  constexpr const char16_t* kName = u"AcDbSomethingCustom";
  QvProxyClassPtr record = QvProxyClass::newInstance();
  record->setClassName(kName);
  record->setDxfRecordName(u"SOMETHINGCUSTOM");
  record->setApplicationName(u"CustomApp");
  QvSmartPtr<KwriteKeptClass> kept = QvSmartPtr<KwriteKeptClass>::adopt(new QvRxObjectImpl<KwriteKeptClass>());
  kept->assignFrom(record.get());
  qvClassDictionary()->setItem(kName, kept.get());
  for (const int objects : {1, 3}) {
    SCOPED_TRACE(objects);
    database_ = qvCreateDatabase(nullptr, false, 0);
    kwriteBuild();
    for (int i = 0; i < objects; ++i) database_->addObject(QvDbObjectPtr::adopt(new KwriteRawKeeper(kept.get())).get());
    ASSERT_TRUE(database_->databaseImpl()->classMap().removeByName(kName));
    for (const int version : {23, 21}) {
      SCOPED_TRACE(version);
      std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
      const std::vector<std::string> names = kwriteClassNames(bytes);
      EXPECT_EQ(std::count(names.begin(), names.end(), "AcDbSomethingCustom"), 1);
    }
    database_.release();
  }
  qvClassDictionary()->removeByName(kName);
}

namespace {

// Host services whose progress meter notes each run: its text, limit and steps.
class KwriteMeterServices : public QvDbHostAppServices {
 public:
  QvDbHostAppProgressMeter* progressMeter() override { return &meter; }
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override {
    return qvFormatMessageFromTable(code, args);
  }
  struct Run {
    std::string text;
    int limit = 0;
    int steps = 0;
  };
  struct Meter : QvDbHostAppProgressMeter {
    void startMeter(const QvString& text) override { runs.push_back({text.narrowText(), limit, 0}); }
    void stopMeter() override { ++stops; }
    void stepMeter() override { ++runs.back().steps; }
    void setMeterLimit(std::int32_t value) override { limit = value; }
    std::vector<Run> runs;
    int stops = 0, limit = 0;
  } meter;
};

}  // namespace

// The preparation runs the meter over its passes (100 parts, the first pass 66 of them), the
// writer over the objects it writes, one step each.
TEST_F(KwriteTest, TheSavePreparationAndTheWriterDriveTheHostMeter) {
  kwriteBuild();
  QvStaticRxObject<KwriteMeterServices> services;
  database_->databaseImpl()->hostServices = &services;
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  KwriteMeterServices::Meter& meter = services.meter;
  ASSERT_EQ(meter.runs.size(), 2u);
  EXPECT_EQ(meter.stops, 2);
  EXPECT_EQ(meter.runs[0].text, "Database conversion : ");
  EXPECT_EQ(meter.runs[0].limit, 100);
  // Every object the id table holds is prepared once: the first pass is filled. The spaces
  // have no markers yet; their preparation makes four, prepared in a second pass (22 parts,
  // two thirds of the 34 left).
  EXPECT_EQ(meter.runs[0].steps, 66 + 22);
  EXPECT_EQ(meter.runs[1].text.rfind("Saving to MemoryStream", 0), 0u) << meter.runs[1].text;
  EXPECT_GT(meter.runs[1].limit, 20);
  EXPECT_EQ(meter.runs[1].steps, meter.runs[1].limit);
  EXPECT_FALSE(qvIsDatabaseConverting(database_.get()));
  database_->databaseImpl()->hostServices = nullptr;

  // The same objects read back are prepared and written as fully: marks the load left are no
  // save's.
  const std::vector<KwriteMeterServices::Run> built = meter.runs;
  meter.runs.clear();
  QvDbDatabasePtr read = loaderRead(bytes, false);
  read->databaseImpl()->hostServices = &services;
  kwriteBytes(*read);
  read->databaseImpl()->hostServices = nullptr;
  ASSERT_EQ(meter.runs.size(), 2u);
  EXPECT_EQ(meter.runs[0].steps, 66) << "the markers are there";
  EXPECT_EQ(meter.runs[1].steps, built[1].steps);
}

namespace {

constexpr char16_t kLongEntry[] = u"AnEntryNameLongerThanThirtyOneChars";
constexpr char16_t kShortEntry[] = u"ANENTRYNAMELONGERTHANTHIRT";

// A dictionary of database that no container holds, holding one dictionary under the long
// entry name.
QvDbObjectId kwriteLooseLongNamed(QvDbDatabase& database) {
  const QvDbObjectId id = database.addObject(QvDbDictionary::newInstance().get());
  QvDbDictionaryPtr(id.openObject(kQvDbForWrite))->putEntry(kLongEntry, QvDbDictionary::newInstance().get());
  return id;
}

QvString kwriteOnlyEntryName(QvDbDatabase& database, QvDbHandle handle) {
  QvDbDictionaryPtr dictionary(database.idFromHandle(handle).openObject(kQvDbForRead));
  EXPECT_EQ(dictionary->entryCount(), 1);
  QvDbDictionaryIteratorPtr entries = dictionary->createIterator(kQvDictionaryItemOrder);
  return entries->done() ? QvString() : entries->name();
}

}  // namespace

// Not only the tables and the named-object dictionary are prepared: an object no container
// reaches and an object's extension dictionary are too, before the writer writes them.
TEST_F(KwriteTest, EveryObjectIsPreparedBeforeTheRealWriterWritesIt) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId starred = kwriteRecord(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), u"*Foo");
  const QvDbObjectId lights =
      kwriteRecord(impl.layerTableId, QvDbLayerTableRecord::newInstance().get(), u"*ADSK_SYSTEM_LIGHTS");
  const QvDbObjectId loose = kwriteLooseLongNamed(*database_);
  QvDbHandle extensionHandle = 0;
  {
    QvDbObjectPtr walls = QvDbSymbolTablePtr(impl.layerTableId.openObject(kQvDbForRead))
                              ->lookupRecordId(u"Walls").openObject(kQvDbForWrite);
    walls->createExtensionDictionary();
    QvDbDictionaryPtr extension(walls->extensionDictionary().openObject(kQvDbForWrite));
    extension->putEntry(kLongEntry, QvDbDictionary::newInstance().get());
    extensionHandle = walls->extensionDictionary().handle();
  }

  // As R2000 the starred layers lose their star in the file and the after-load step gives
  // the lights layer its star back.
  std::vector<std::uint8_t> r2000 = kwriteBytes(*database_, 23);
  QvDbDatabasePtr read = loaderRead(r2000, false);
  struct Layer {
    QvDbHandle handle;
    const char16_t* name;
  };
  for (const Layer& layer : {Layer{starred.handle(), u"Foo"}, Layer{lights.handle(), u"*ADSK_SYSTEM_LIGHTS"}}) {
    QvDbSymbolTableRecordPtr record(read->idFromHandle(layer.handle).openObject(kQvDbForRead));
    ASSERT_TRUE(record) << layer.handle;
    EXPECT_STREQ(record->recordName().narrowText(), QvString(layer.name).narrowText());
  }
  EXPECT_EQ(kwriteToolkitCheck(r2000, "prepared.dwg"), 0);

  // As R14 long dictionary entry names are cut short, whoever holds the dictionary (without
  // SAVEROUNDTRIP no round-trip record brings them back when the file is read).
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(false);
  impl.hostServices = &services;
  std::vector<std::uint8_t> r14 = kwriteBytes(*database_, 21);
  impl.hostServices = nullptr;
  QvDbDatabasePtr readR14 = loaderRead(r14, false);
  for (QvDbHandle handle : {loose.handle(), extensionHandle}) {
    SCOPED_TRACE(handle);
    EXPECT_STREQ(kwriteOnlyEntryName(*readR14, handle).narrowText(), QvString(kShortEntry).narrowText());
  }
}
