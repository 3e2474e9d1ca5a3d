// Saving prepares the database for the version: the classes section lists the classes the
// version needs, and the once-per-save marks are gone once the file is written.
#include "kit/db/core/file_class_registration.h"
#include "kit/db/core/conversion_meter.h"
#include "kit/db/core/stub.h"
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
      {23, {"AcDbPlaceHolder", "AcDbLayout"}},
      {21, {"AcDbPlaceHolder", "AcDbLayout", "AcDbXrecord", "AcDbPolyline", "AcDbHatch"}},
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

namespace {

// Host services whose progress meter counts what it is told.
class KwriteMeterServices : public QvDbHostAppServices {
 public:
  QvDbHostAppProgressMeter* progressMeter() override { return &meter; }
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override {
    return qvFormatMessageFromTable(code, args);
  }
  struct Meter : QvDbHostAppProgressMeter {
    void startMeter(const QvString& text) override { this->text = text; ++starts; }
    void stopMeter() override { ++stops; }
    void stepMeter() override { ++steps; }
    void setMeterLimit(std::int32_t value) override { limit = value; }
    QvString text;
    int starts = 0, stops = 0, steps = 0, limit = 0;
  } meter;
};

}  // namespace

TEST_F(KwriteTest, TheSavePreparationDrivesTheHostMeterOncePerObjectPass) {
  kwriteBuild();
  QvStaticRxObject<KwriteMeterServices> services;
  database_->databaseImpl()->hostServices = &services;
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  KwriteMeterServices::Meter& meter = services.meter;
  EXPECT_EQ(meter.starts, 1);
  EXPECT_EQ(meter.stops, 1);
  EXPECT_EQ(meter.limit, 100);
  EXPECT_EQ(meter.text, QvString(u"Database conversion : "));
  // The tables, their records and the dictionaries are prepared: fewer objects than the id
  // table holds, so the first pass (66 steps) is not filled.
  EXPECT_GT(meter.steps, 10);
  EXPECT_LT(meter.steps, 66);
  EXPECT_FALSE(qvIsDatabaseConverting(database_.get()));
  database_->databaseImpl()->hostServices = nullptr;

  // The same objects read back are prepared as fully: marks the load left are no save's.
  const int builtSteps = meter.steps;
  meter.steps = 0;
  QvDbDatabasePtr read = loaderRead(bytes, false);
  read->databaseImpl()->hostServices = &services;
  kwriteBytes(*read);
  read->databaseImpl()->hostServices = nullptr;
  EXPECT_EQ(meter.steps, builtSteps);
}
