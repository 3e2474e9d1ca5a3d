// A 2010 raster image given any clip boundary, inside or inverted, is written into an R2000
// copy the toolkit loads. The copy of every shared DWG drawing of R13 to 2010 loads in the
// toolkit with every entity the kit holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/raster_image.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

class ResaveProxyImage : public ::testing::Test {
 protected:
  void SetUp() override { session_.start(); }
  void TearDown() override { session_.stop(); }
  QvKitHostSession session_;
};

// The shared 2010 drawing's image (handle 8C6) given clip boundaries: each copy is one the
// toolkit loads, its --check agreeing with the plain read.
TEST_F(ResaveProxyImage, A2010ImageOfEveryClipBoundaryLoadsFromTheCopy) {
  using Corners = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    bool inverted;
    Corners corners;
  };
  const Corners rectangle = {{-0.5, -0.5}, {993.5, 964.5}};
  const Corners inset = {{100, 100}, {800, 700}};
  const Corners pentagon = {{0, 0}, {994, 0}, {994, 500}, {400, 965}, {0, 965}};
  Corners heptagon = pentagon, octagon = pentagon;
  heptagon.insert(heptagon.end(), {{10, 900}, {5, 400}});
  octagon.insert(octagon.end(), {{10, 900}, {5, 400}, {2, 100}});
  const Corners offOctagon = {{0.1, 0.3}, {994.7, 0.1}, {994, 500}, {400, 965}, {0.3, 965}, {10, 900}, {5, 400}, {2, 100}};
  const Corners offTriangle = {{0.1, 0.3}, {994.7, 0.1}, {400, 965}};
  const Corners offRectangle = {{0.1, 0.3}, {994.7, 964.9}};
  const Case cases[] = {
      {"rectangle", false, rectangle}, {"inverted-rectangle", true, rectangle},
      {"inset", false, inset},         {"inverted-inset", true, inset},
      {"pentagon", false, pentagon},   {"inverted-pentagon", true, pentagon},
      {"heptagon", false, heptagon},   {"octagon", false, octagon},
      {"off-octagon", false, offOctagon},   {"off-triangle", false, offTriangle},
      {"off-rectangle", false, offRectangle},   {"inverted-off-rectangle", true, offRectangle},
      {"inverted-off-octagon", true, offOctagon},
  };
  const std::string input = std::string(testDrawingsDir()) + "/dwg/r2010-sample.dwg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(input));
    {
      QvDbRasterImagePtr image(database->idFromHandle(QvDbHandle(0x8C6)).safeOpenObject(kQvDbForWrite));
      QvArray<QvGePoint2d> points;
      for (const auto& [x, y] : c.corners) points.append(QvGePoint2d(x, y));
      if (points.length() > 2) points.append(points[0]);  // a polygon is stored closed
      image->setClipBoundary(points);
      image->setClipInverted(c.inverted);
    }
    const std::string output = testScratchPath(std::string("proxy-image-2010-") + c.name + ".dwg");
    session_.writeReplacing(*database, qvPathFromUtf8(output), 23);
    const KittoolRun dump = kittoolRun("hctdump", output);
    EXPECT_EQ(dump.status, 0) << dump.out.substr(0, 400);
    EXPECT_NE(dump.out.find("ENTITY IMAGE 8C6\n"), std::string::npos);
    const KittoolRun check = kittoolRun("hctdump", "--check " + output);
    EXPECT_EQ(check.status != 0, dump.status != 0) << "the check disagrees with the read: " << check.out;
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

// The ENTITY records of a dump.
std::size_t entityCount(const std::string& dump) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = dump.find("ENTITY ", at)) != std::string::npos; at += 7)
    if (at == 0 || dump[at - 1] == '\n') ++count;
  return count;
}

// Every shared DWG drawing of R13 to 2010 (by the version its file names): the copy kitresave
// writes loads in the toolkit with as many entities as the kit reads in the drawing.
TEST(ResaveCopiesLoad, EverySharedR13To2010CopyLoadsWithTheKitsEntities) {
  std::vector<fs::path> drawings;
  for (const auto& entry : fs::directory_iterator(fs::path(testDrawingsDir()) / "dwg")) {
    char version[7] = {};
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (file == nullptr) continue;
    const std::size_t got = std::fread(version, 1, 6, file);
    std::fclose(file);
    if (got == 6 && std::strcmp(version, "AC1012") >= 0 && std::strcmp(version, "AC1024") <= 0)
      drawings.push_back(entry.path());
  }
  EXPECT_GE(drawings.size(), 18u);
  for (const fs::path& drawing : drawings) {
    SCOPED_TRACE(drawing.filename().string());
    const CorpusCopy copy = corpusCopy(drawing.filename().string());
    ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
    const KittoolRun kit = kittoolRun("kitdump", drawing.string(), false);
    ASSERT_EQ(kit.status, 0);
    const KittoolRun toolkit = kittoolRun("hctdump", copy.path, false);
    EXPECT_EQ(toolkit.status, 0);
    EXPECT_EQ(entityCount(toolkit.out), entityCount(kit.out));
    EXPECT_GT(entityCount(kit.out), 0u);
  }
}

}  // namespace
