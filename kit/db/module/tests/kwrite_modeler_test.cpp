// Solids, regions and bodies re-saved as R2000: the corpus drawings' SAT texts reach the copy
// byte for byte and the toolkit reads the same entities; a solid holding SAB data of a newer
// version is saved without its body, with one warning naming it, and the copy stays sound.
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/modeler_module.h"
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

// A solid whose faces lie on procedural spline surfaces (a tube, a net of section curves and
// a pipe) read from SAT 700 goes into the R2000 copy as SAT 400: the toolkit parses the copy,
// and the body read back holds the same surfaces as their classes, written as the body writes
// them at 400.
TEST_F(KwriteModelerTest, ASolidOnSplineSurfacesReachesTheR2000CopyAsSat400) {
  QvStaticRxObject<ModelerModule> module;
  module.startModule();
  const std::string net = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 10 0 0 0 10 0 10 10 0";
  const std::string breaks = "0 0 0 0 0 0";
  const std::string line = "straight 0 0 0 1 0 0 I I";
  const std::string lineY = "straight 0 0 0 0 1 0 I I";
  const std::string laws = "@8 null_law @8 null_law @8 null_law @8 null_law";
  const std::string head = "spline-surface $-1 -1 $-1 forward { ";
  const std::string text =
      "700 0 1 0\n4 seed 12 ACIS 7.00 NT 3 now\n1 1e-06 1e-10\n"
      "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\nshell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
      "face $-1 -1 $-1 $4 $-1 $2 $-1 $6 forward single #\nface $-1 -1 $-1 $5 $-1 $2 $-1 $7 forward single #\n"
      "face $-1 -1 $-1 $-1 $-1 $2 $-1 $8 forward single #\n" +
      head + "tubesur full " + net + " 0 " + breaks + " 2 " + line + " } I I I I #\n" + head + "netsur 1 0 " + line +
      " 1 0.5 " + lineY + " 0 1 " + laws + " full " + net + " 0 " + breaks + " } I I I I #\n" + head + "pipesur 2 " +
      line + " " + lineY + " F -1 F 1 none F -1 F 1 F 0 F 2 OPEN OPEN NON_SINGULAR NON_SINGULAR " + breaks +
      " } I I I I #\nEnd-of-ACIS-data\n";
  std::vector<QvModelerGeometryPtr> bodies;
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  stream->putBytes(text.data(), std::uint32_t(text.size()));
  stream->rewind();
  ASSERT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, stream.get(), true), eQvOk);
  ASSERT_EQ(bodies.size(), 1u);
  QvMemoryStreamPtr at400 = QvMemoryStream::newStream();
  ASSERT_EQ(bodies[0]->writeToStream(at400.get(), kQvAcisSat | 400, true), eQvOk);

  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
  const QvDbObjectId solidId = space->appendEntity(solid.get());
  solid->setBody(bodies[0].get());
  solid.release();
  space.release();
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_modeler_splines.dwg", &out), 0) << out;
  EXPECT_EQ(kwriteTextCount(kwriteSatTexts(testScratchPath("kwrite_modeler_splines.dwg"))), 1u);

  QvDbDatabasePtr back = loaderRead(copy, false);
  QvDb3dSolidPtr read(back->idFromHandle(QvDbHandle(solidId.handle())).safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(read);
  ASSERT_NE(read->body(), nullptr);
  QvMemoryStreamPtr kept = QvMemoryStream::newStream();
  ASSERT_EQ(read->body()->writeToStream(kept.get(), kQvAcisSat | 400, true), eQvOk);
  // The records' words: the header names the time of writing, and the drawing's SAT encoding
  // keeps no tabs.
  const auto textOf = [](QvMemoryStream& bytes) {
    std::string all(std::size_t(bytes.length()), '\0');
    bytes.rewind();
    if (!all.empty()) bytes.getBytes(all.data(), std::uint32_t(all.size()));
    std::istringstream in(all.substr(all.find("body ")));
    std::string word, words;
    while (in >> word) words += word + " ";
    return words;
  };
  EXPECT_EQ(textOf(*kept), textOf(*at400));
  ACIS::File model;
  kept->rewind();
  ASSERT_TRUE(model.readFromStream(kept.get(), nullptr, true, false));
  EXPECT_FALSE(model.keepsUnreadRecords());
  std::vector<std::string> kinds;
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (auto* spline = dynamic_cast<ACIS::Spline*>(model.entityAt(std::int64_t(i)))) {
      const ACIS::Spl_sur* surface = spline->definition().splineSurface();
      kinds.push_back(surface != nullptr ? surface->typeName(400) : "none");
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"tubesur", "netsur", "pipesur"}));
  module.stopModule();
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
