#include <gtest/gtest.h>

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/rx/host_app_services.h"

namespace {

struct LoaderStampCase {
  const char* lead;
  QvResultCode code;
};

}  // namespace

TEST_F(LoaderTest, TheFirstBytesPickTheReader) {
  const LoaderStampCase cases[] = {
      {"AC1015", 81},    // the R13-R2000 loader: the zeros after the stamp fail the check value
      {"AC1012", 81},
      {"AC9999", 42},    // a stamp of no version
      {"AC", 42},
      {"AC1018", 169},   // the 2004 loader: no header block after the stamp
      {"AC1024", 169},   // the 2010 loader likewise
      {"AC1021", 169},   // the 2007 loader: shorter than its header block
      {"AC701a", 169},   // the 2007 pre-release likewise
      {"AC1009", 83},    // the R12 reader: a file cut inside its header
      {"AC1003", 83},
      {"AC2.10", 317},   // older than R2.6
      {"  0\nSECTION\n", 67},  // DXF: the zeros after the section's name are no group code
      {"AutoCAD Binary DXF\r\n\x1a", 46},  // binary DXF that ends inside its first group
      {"", 46},                   // an empty file is read as DXF and ends at once
  };
  for (const LoaderStampCase& c : cases) {
    std::string text(c.lead);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(std::max<std::size_t>(bytes.size(), 40), 0);
    if (std::string(c.lead).empty()) bytes.clear();
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get()); }), c.code)
        << c.lead;
    EXPECT_EQ(database->fileController(), nullptr) << "a failed read keeps no controller";
  }
  EXPECT_EQ(loaderCodeOf([&] { database_->readFile(nullptr); }), 5);
}

TEST_F(LoaderTest, SavingDispatchesByFileTypeAndVersion) {
  std::vector<std::uint8_t> bytes(16);
  auto stream = loaderStream(bytes);
  EXPECT_EQ(loaderCodeOf([&] { database_->writeFile(nullptr, 0, 23); }), 5);
  EXPECT_EQ(loaderCodeOf([&] { database_->writeFile(stream.get(), 3, 23); }), 5);
  for (QvDbFileVersion version : {22, 24, 26})
    EXPECT_EQ(loaderCodeOf([&] { database_->writeFile(stream.get(), 0, version); }), 42)
        << version;
  EXPECT_EQ(stream->position(), 0u) << "nothing is written for a version without a writer";
}

TEST_F(LoaderTest, TheModuleStopRemovesTheEntryPoints) {
  module_->stopModule();
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  EXPECT_EQ(loaderCodeOf([&] { qvCreateFileController(loaderStream(bytes).get(), false); }), 3);
  QvStaticRxObject<QvDbHostAppServices> services;
  EXPECT_EQ(loaderCodeOf([&] { services.createDatabase(true, 0); }), 254) << "no database without the module";
  module_->startModule();
}

namespace {

// The base services: they make plain databases through the database module.
class LoaderServices : public QvDbHostAppServices {};

// The same, testing check values only when told to.
class CheckValueServices : public LoaderServices {
 public:
  explicit CheckValueServices(bool verify) : verify_(verify) {}
  bool verifyCheckValues() const override { return verify_; }

 private:
  bool verify_;
};

}  // namespace

TEST_F(LoaderTest, TheHostServicesReadADrawingIntoADatabaseOfTheirOwn) {
  QvStaticRxObject<LoaderServices> services;
  // A new database of the services, in the units asked for.
  const QvDbDatabasePtr metric(services.createDatabase(true, 1));
  ASSERT_TRUE(metric);
  EXPECT_EQ(metric->appServices(), &services);
  EXPECT_EQ(metric->valueMEASUREMENT(), 1);
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  QvRxObjectPtr made = services.readDrawingStream(loaderStream(bytes).get(), false, true, QvString());
  QvDbDatabasePtr database(made);
  EXPECT_EQ(database->appServices(), &services);
  EXPECT_NE(database->fileController(), nullptr) << "optionB asks for a partial load";
  EXPECT_EQ(database->originalFileVersion(), 23);
}

// An R12 drawing whose header no longer matches its check value is refused (81) when the
// host services test check values, as they do unless told otherwise, and read when they do not.
TEST_F(LoaderTest, TheHostServicesSayWhetherAnR12ReadTestsCheckValues) {
  constexpr int kCrcDoesNotMatch = 81;
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r11-entities-2d.dwg");
  ASSERT_GT(bytes.size(), 0x100u);
  QvStaticRxObject<LoaderServices> plain;
  EXPECT_NO_THROW(plain.readDrawingStream(loaderStream(bytes).get(), false, false, QvString()));
  bytes[0x100] ^= 0x10;  // a header variable
  EXPECT_EQ(loaderCodeOf([&] { plain.readDrawingStream(loaderStream(bytes).get(), false, false, QvString()); }),
            kCrcDoesNotMatch);
  QvStaticRxObject<CheckValueServices> trusting(false);
  EXPECT_NO_THROW(trusting.readDrawingStream(loaderStream(bytes).get(), false, false, QvString()));
}
