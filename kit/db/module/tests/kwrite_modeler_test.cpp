// Solids, regions and bodies re-saved as R2000: the corpus drawings' SAT texts reach the copy
// byte for byte and the toolkit reads the same entities; a solid holding SAB data of a newer
// version is saved without its body, with one warning naming it, and the copy stays sound.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// hctsat's output of its arguments (exit status checked).
std::string kwriteSatTexts(const std::string& path) {
  const std::string command = std::string(testBinDir()) + "/hctsat --text " + path + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
  return out;
}

// The entities of a dump holding ACIS data, in their order.
std::vector<std::string> kwriteModelerRecords(const std::string& dump) {
  std::vector<std::string> records;
  for (const char* head : {"ENTITY 3DSOLID ", "ENTITY REGION ", "ENTITY BODY "})
    for (const std::string& record : kwriteRecords(dump, head)) records.push_back(record);
  return records;
}

// The texts hctsat prints: each starts with a line naming its entity.
std::size_t kwriteTextCount(const std::string& texts) {
  std::size_t count = 0;
  for (const char* head : {"3DSOLID ", "REGION ", "BODY "})
    count += kwriteRecords("\n" + texts, head).size();
  return count;
}

class KwriteModelerTest : public KwriteTest {};

TEST_F(KwriteModelerTest, R2000SolidsAndRegionsKeepTheirSatTextsExactly) {
  struct Case {
    const char* drawing;
    std::size_t texts;  // solids, regions and bodies
  };
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const Case& c : {Case{"r2000-sample.dwg", 3}, Case{"r2000-entities-3d.dwg", 0}}) {
    SCOPED_TRACE(c.drawing);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(c.drawing);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    {
      // The kit's own classes read them.
      QvDbDatabasePtr database = loaderRead(bytes, false);
      if (c.texts > 0) {
        EXPECT_TRUE(QvDb3dSolidPtr(database->idFromHandle(QvDbHandle(0xD65)).safeOpenObject(kQvDbForRead)));
        EXPECT_TRUE(QvDbRegionPtr(database->idFromHandle(QvDbHandle(0xD69)).safeOpenObject(kQvDbForRead)));
      }
      const std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
      std::string out;
      ASSERT_EQ(kwriteToolkitCheck(copy, std::string("kwrite_modeler_") + c.drawing, &out), 0) << out;
    }
    kwriteForgetFileClasses(kept);
    const std::string copyPath = testScratchPath("kwrite_modeler_") + c.drawing;
    const std::string originalPath = std::string(testDrawingsDir()) + "/dwg/" + c.drawing;
    const std::string texts = kwriteSatTexts(originalPath);
    EXPECT_EQ(kwriteTextCount(texts), c.texts);
    EXPECT_EQ(kwriteSatTexts(copyPath), texts);
    std::string copyDump, originalDump;
    ASSERT_EQ(kwriteRunHctdump(copyPath, &copyDump), 0);
    ASSERT_EQ(kwriteRunHctdump(originalPath, &originalDump), 0);
    EXPECT_EQ(kwriteModelerRecords(copyDump).size(), c.texts);
    EXPECT_EQ(kwriteModelerRecords(copyDump), kwriteModelerRecords(originalDump));
  }
}

// Host services keeping every warning.
class KwriteModelerWarnings : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};

TEST_F(KwriteModelerTest, ASolidOfNewerSabDataIsSavedWithoutItsBodyAndOneWarning) {
  QvStaticRxObject<KwriteModelerWarnings> host;
  QvDbDatabasePtr database = qvCreateDatabase(&host, true, 0);
  std::string sab = "ACIS BinaryFile";
  sab += std::string("\xFC\x53\x00\x00", 4);  // 21500
  sab += "\x0E\x04" "body" "End-of-ACIS-data";
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  stream->putBytes(sab.data(), std::uint32_t(sab.size()));
  stream->rewind();
  QvSmartPtr<QvDummyModelerGeometry> body = QvDummyModelerGeometry::newInstance();
  body->readFromStream(stream.get(), nullptr, true);
  ASSERT_EQ(body->heldFormVersion(), 0x020053FC);

  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
  const QvDbObjectId solidId = space->appendEntity(solid.get());
  solid->setBody(body.get());
  solid.release();
  space.release();

  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_modeler_sab.dwg", &out), 0) << out;
  char line[96];
  std::snprintf(line, sizeof line, "3DSOLID %llX: its solid model could not be kept in the converted drawing",
                static_cast<unsigned long long>(solidId.handle()));
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], qvText(QvString(line, kQvCodePageUndefined)));
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_modeler_sab.dwg"), &dump), 0) << dump;
  EXPECT_EQ(kwriteRecords(dump, "ENTITY 3DSOLID ").size(), 1u);
  EXPECT_EQ(kwriteSatTexts(testScratchPath("kwrite_modeler_sab.dwg")), "");

  // Read back: the solid is there, without body (the empty flag).
  QvDbDatabasePtr back = loaderRead(copy, false);
  QvDb3dSolidPtr read(back->idFromHandle(QvDbHandle(solidId.handle())).safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->body(), nullptr);
}

// The corpus's 2004, 2007 and 2010 samples hold SAB data in each of their two solids and their
// region: what a save as R2000 leaves out until the modeler can make it older.
TEST_F(KwriteModelerTest, NewerSamplesHoldSabInEverySolidAndRegion) {
  for (const char* drawing : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(drawing);
    QvDbDatabasePtr database = loaderRead(bytes, true);  // objects load on demand
    std::size_t sab = 0;
    for (const std::uint64_t handle : {0xD65, 0xD69, 0xD6A}) {
      QvDbObjectPtr object;
      const QvResultCode code = database->idFromHandle(QvDbHandle(handle)).openObjectWithResult(object, kQvDbForRead);
      ASSERT_EQ(code, 0u) << handle;
      QvModelerGeometry* body = nullptr;
      if (QvDb3dSolidPtr solid = QvDb3dSolidPtr::cast(object.get())) body = solid->body();
      if (QvDbRegionPtr region = QvDbRegionPtr::cast(object.get())) body = region->body();
      ASSERT_NE(body, nullptr) << handle;
      std::uint32_t word = 0;
      body->readFromStream(nullptr, &word, true);
      if (qvAcisFormOf(word) == kQvAcisSab) ++sab;
    }
    EXPECT_EQ(sab, 3u);
  }
}

}  // namespace
