// A raster image the kit keeps as a proxy carries its data in the layout of the drawing it came
// from; the toolkit, which decodes images, reads a 2010 image's data in the 2010 layout (a clip
// mode before the clip boundary) from the R2000 copy. The copy of every shared DWG drawing of
// R13 to 2010 loads in the toolkit with every entity the kit holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

// DWG data bits, written first bit first from the high bit of each byte.
class DataBits {
 public:
  void bit(bool value) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (value) bytes_.back() |= std::uint8_t(0x80 >> (count_ % 8));
    ++count_;
  }
  void bits(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  void rawChar(std::uint8_t value) { bits(value, 8); }
  void rawBytes(const void* data, int size) {
    for (int i = 0; i < size; ++i) rawChar(static_cast<const std::uint8_t*>(data)[i]);
  }
  void rawDouble(double value) { rawBytes(&value, 8); }
  // Bit short and bit long: a small value as a raw char (code 01).
  void bitShort(std::uint8_t value) {
    bits(1, 2);
    rawChar(value);
  }
  void bitLong(std::uint8_t value) { bitShort(value); }
  // Bit double: always the full value (code 00).
  void bitDouble(double value) {
    bits(0, 2);
    rawDouble(value);
  }
  void bitPoint(double x, double y, double z) {
    bitDouble(x);
    bitDouble(y);
    bitDouble(z);
  }
  QvArray<std::uint8_t> bytes() const {
    QvArray<std::uint8_t> array;
    for (std::uint8_t b : bytes_) array.append(b);
    return array;
  }
  std::uint32_t count() const { return count_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t count_ = 0;
};

// The class data of a 2010 raster image of 994 × 965 pixels at (0, 15), clipped (inside or,
// inverted, outside) by the rectangle of two corners or the polygon of more.
DataBits image2010(bool inverted, const std::vector<std::pair<double, double>>& corners) {
  DataBits data;
  data.bitLong(0);  // class version
  data.bitPoint(0, 15, 0);
  data.bitPoint(0.010416667, 0, 0);
  data.bitPoint(0, 0.010416667, 0);
  data.rawDouble(994);
  data.rawDouble(965);
  data.bitShort(7);  // shown, shown unaligned, clipped
  data.bit(true);    // clipping on
  data.rawChar(50);  // brightness, contrast, fade
  data.rawChar(50);
  data.rawChar(0);
  data.bit(inverted);  // the clip mode 2010 files add
  const bool rectangle = corners.size() == 2;
  data.bitShort(rectangle ? 1 : 2);
  if (!rectangle) data.bitLong(std::uint8_t(corners.size()));
  for (const auto& [x, y] : corners) {
    data.rawDouble(x);
    data.rawDouble(y);
  }
  return data;
}

class ResaveProxyImage : public ::testing::Test {
 protected:
  void SetUp() override { session_.start(); }
  void TearDown() override { session_.stop(); }
  QvKitHostSession session_;
};

// The shared 2010 drawing's image (handle 8C6, a proxy in the kit) given clip boundaries: each
// copy is one the toolkit loads, its --check agreeing with the plain read.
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
      QvDbProxyEntityPtr image(database->idFromHandle(QvDbHandle(0x8C6)).safeOpenObject(kQvDbForWrite));
      ASSERT_TRUE(image);
      ASSERT_EQ(image->originalClassName(), QvString(u"AcDbRasterImage"));
      ASSERT_EQ(image->proxyImpl()->formatVersion & 0xFFFF, 29);
      const DataBits data = image2010(c.inverted, c.corners);
      image->proxyImpl()->data = data.bytes();
      image->proxyImpl()->dataBitCount = data.count();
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
