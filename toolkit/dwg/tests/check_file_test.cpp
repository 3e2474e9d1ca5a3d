// The header damage check: sound drawings pass, every kind of damage is named by its code,
// and cut or patched copies never crash the check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/tests/damaged_copy.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "tests/fixtures/shifted_object_map.h"

namespace {

using file_test::drawing;
using file_test::putU16;
using file_test::putU32;
using file_test::readAll;
using file_test::u16At;
using file_test::u32At;

TEST(Crc16, MatchesTheArcCheckValueAndStoresMasked) {
  const std::string text = "123456789";
  EXPECT_EQ(hctCrc16(0, reinterpret_cast<const uint8_t*>(text.data()), 9), 0xBB3D);
  // A seed continues a running CRC: two halves give the same value as the whole.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(hctCrc16(hctCrc16(0xC0C1, bytes, 4), bytes + 4, 5), hctCrc16(0xC0C1, bytes, 9));

  std::vector<uint8_t> block = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
  EXPECT_EQ(hctStoreCrc16(block.data(), 11, 0x6718), 0xBB3D ^ 0x6718);
  EXPECT_EQ(u16At(block, 9), 0xBB3D ^ 0x6718);
  uint8_t tiny[1] = {7};
  EXPECT_EQ(hctStoreCrc16(tiny, 1, 0xFFFF), 0);
  EXPECT_EQ(tiny[0], 7);
}

class CheckFile : public testing::Test {
 protected:
  // Checks bytes written to a temporary file.
  int16_t check(const std::vector<uint8_t>& bytes) {
    return hctCheckFile(folder_.write("copy.dwg", bytes).c_str());
  }
  TempFolder folder_;
};

struct Verdict {
  const char* name;
  int16_t result;
};

TEST_F(CheckFile, RealDrawingsPassOrAreNotChecked) {
  const Verdict cases[] = {
      {"dwg/r13-example.dwg", 0},         {"dwg/r14-example.dwg", 0},
      {"dwg/r14-sample.dwg", 0},          {"dwg/r2000-sample.dwg", 0},
      {"dwg/r2000-ellipse.dwg", 0},       {"dwg/r2000-entities-2d.dwg", 0},
      {"dwg/r2000-entities-3d.dwg", 0},   {"dwg/r2000-leader.dwg", 0},
      {"dwg/r2000-multiline.dwg", 0},     {"dwg/r2000-polyline.dwg", 0},
      {"dwg/r2000-spline.dwg", 0},        {"dwg/r2000-text.dwg", 0},
      {"dwg/r11-entities-2d.dwg", 0},     {"dwg/r11-entities-3d.dwg", 0},
      {"dwg/r10-entities.dwg", -1},       {"dwg/r9-entities.dwg", -1},
      {"dwg/r2.6-entities.dwg", -1},      {"dwg/r2004-sample.dwg", -1},
      {"dwg/r2007-arc.dwg", -1},          {"dwg/r2010-text.dwg", -1},
      {"dxf/ASCII_R12.dxf", -1},          {"dxf/bin_dxf_r2000.dxf", -1},
      {"dxf/Minimal_DXF_AC1009.dxf", -1}, {"dxf/sample_AC1015_ascii.dxf", -1},
  };
  for (const Verdict& c : cases) {
    hctSetLastError(99);
    EXPECT_EQ(hctCheckFile(drawing(c.name).c_str()), c.result) << c.name;
    EXPECT_EQ(hctGetLastError(), 0) << c.name;
  }
}

TEST_F(CheckFile, MissingFileFailsWithThree) {
  EXPECT_EQ(hctCheckFile((folder_.path() + "/absent.dwg").c_str()), 1);
  EXPECT_EQ(hctGetLastError(), 3);
  EXPECT_EQ(hctCheckFile(nullptr), 1);
  EXPECT_EQ(hctGetLastError(), 3);
}

// One flipped byte in an R2000 file and the code it must give.
struct Damage {
  const char* what;
  uint64_t (*offset)(const std::vector<uint8_t>&);
  int32_t code;
};

using damaged_copy::FirstObjectCrcOffset;
using damaged_copy::FirstObjectOffset;

TEST_F(CheckFile, FlippedBytesOfR2000FileAreNamed) {
  const std::vector<uint8_t> sample = readAll(drawing("dwg/r2000-sample.dwg"));
  ASSERT_EQ(sample.size(), 1297511u);
  const Damage cases[] = {
      {"object data", [](const std::vector<uint8_t>& b) -> uint64_t { return FirstObjectOffset(b) + 9; }, 201},
      {"object CRC", [](const std::vector<uint8_t>& b) -> uint64_t { return FirstObjectCrcOffset(b); }, 201},
      // The object at 639,506 is 150,111 bytes long, more than the read buffer holds.
      {"far end of a large object", [](const std::vector<uint8_t>&) -> uint64_t { return 639506 + 4 + 150000; }, 201},
      {"class data", [](const std::vector<uint8_t>& b) -> uint64_t { return u32At(b, 35) + 16 + 4 + 20; }, 202},
      {"class data size", [](const std::vector<uint8_t>& b) -> uint64_t { return u32At(b, 35) + 16; }, 202},
  };
  for (const Damage& c : cases) {
    std::vector<uint8_t> copy = sample;
    copy[c.offset(copy)] ^= 0x10;
    EXPECT_EQ(check(copy), 1) << c.what;
    EXPECT_EQ(hctGetLastError(), c.code) << c.what;
  }
}

// The last byte of each object's CRC in an R2000 file, in file order.
std::vector<uint64_t> objectCrcEnds(const std::vector<uint8_t>& bytes) {
  const uint32_t mapPosition = u32At(bytes, 44);
  std::vector<uint64_t> crcEnds;
  for (uint64_t p = FirstObjectOffset(bytes); p < mapPosition;) {
    uint64_t size = u16At(bytes, p), words = 2;
    if ((size & 0x8000) != 0) size = (size & 0x7FFF) + uint64_t{u16At(bytes, p + 2)} * 32768, words = 4;
    p += words + size + 2;
    crcEnds.push_back(p - 1);
  }
  return crcEnds;
}

// The check value of any one object broken, wherever it lies among the objects (those read
// with the ones before them, past a run of them, or after a large one), is found. Each copy
// is read from memory.
TEST_F(CheckFile, EveryObjectsBrokenCheckValueIsFound) {
  std::vector<uint8_t> copy = readAll(drawing("dwg/r2000-sample.dwg"));
  const std::vector<uint64_t> crcEnds = objectCrcEnds(copy);
  ASSERT_GT(crcEnds.size(), 1000u);
  for (const uint64_t at : crcEnds) {
    copy[at] ^= 0x01;
    FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(hctCheckFileHeader(file, kHctCheckFull), 1) << "CRC ending at " << at;
    EXPECT_EQ(hctGetLastError(), 201) << "CRC ending at " << at;
    std::fclose(file);
    copy[at] ^= 0x01;
  }
}

// The same in a file small enough for the check to hold whole, whose objects it reads where
// the stream holds them: the first object, the last before the map and each between.
TEST_F(CheckFile, EveryObjectsBrokenCheckValueIsFoundInAFileHeldWhole) {
  std::vector<uint8_t> copy = readAll(drawing("dwg/r2000-entities-2d.dwg"));
  const std::vector<uint64_t> crcEnds = objectCrcEnds(copy);
  ASSERT_EQ(crcEnds.size(), 74u);
  for (const uint64_t at : crcEnds) {
    copy[at] ^= 0x40;
    EXPECT_EQ(check(copy), 1) << "CRC ending at " << at;
    EXPECT_EQ(hctGetLastError(), 201) << "CRC ending at " << at;
    copy[at] ^= 0x40;
  }
  EXPECT_EQ(check(copy), 0);
}

// A map whose handle step was raised, its check value written anew, passes every check
// value, yet names handles its objects do not carry: the objects' own handles tell.
TEST_F(CheckFile, ObjectMapNamingOtherHandlesIsABadObject) {
  const struct {
    const char* name;
    uint64_t handle;  // the first handle shifted, in the map's last piece
  } cases[] = {{"dwg/r2000-entities-2d.dwg", 0x52}, {"dwg/r14-example.dwg", 0xE32}, {"dwg/r13-example.dwg", 0x1FA8}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> shifted = shifted_map::WithShiftedHandleStep(readAll(drawing(c.name)), c.handle);
    ASSERT_FALSE(shifted.empty()) << c.name;
    EXPECT_EQ(check(shifted), 1) << c.name;
    EXPECT_EQ(hctGetLastError(), 201) << c.name;
  }
}

TEST_F(CheckFile, R2000SectionsOutsideTheFileAreABadSectionTable) {
  const std::vector<uint8_t> sample = readAll(drawing("dwg/r2000-entities-2d.dwg"));
  for (size_t locator : {26u, 35u, 44u}) {
    std::vector<uint8_t> copy = sample;
    putU32(copy, locator, static_cast<uint32_t>(copy.size() + 5));
    EXPECT_EQ(check(copy), 1) << locator;
    EXPECT_EQ(hctGetLastError(), 186) << locator;
  }
  // A header section whose size passes the end of the file.
  std::vector<uint8_t> copy = sample;
  putU32(copy, u32At(copy, 26) + 16, 0x7FFFFFF0);
  EXPECT_EQ(check(copy), 1);
  EXPECT_EQ(hctGetLastError(), 186);
}

// R11/R12: the header block is sealed with its own CRC, so a patched header value needs a
// new CRC to reach the later checks.
void resealR12Header(std::vector<uint8_t>& b) {
  const uint16_t h = u16At(b, 20);
  putU16(b, h - 18, static_cast<uint16_t>(hctCrc16(0, b.data(), h - 18) ^ 0x6718));
}

struct R12Damage {
  const char* what;
  void (*patch)(std::vector<uint8_t>&);
  int16_t result;
  int32_t code;
  uint16_t headerDetail;
  uint16_t recordDetail;
};

TEST_F(CheckFile, R12DamageIsNamed) {
  const std::vector<uint8_t> sample = readAll(drawing("dwg/r11-entities-2d.dwg"));
  ASSERT_EQ(sample.size(), 5416u);
  const R12Damage cases[] = {
      {"no check values", [](std::vector<uint8_t>& b) { b[17] = 0; b[3000] ^= 1; }, 0, 0, 0, 0},
      {"header size 3000", [](std::vector<uint8_t>& b) { putU16(b, 20, 3000); }, 1, 184, 0, 0},
      {"header size 10", [](std::vector<uint8_t>& b) { putU16(b, 20, 10); }, 1, 184, 0, 0},
      {"header size negative", [](std::vector<uint8_t>& b) { putU16(b, 20, 0x8001); }, 1, 184, 0, 0},
      {"header byte", [](std::vector<uint8_t>& b) { b[300] ^= 4; }, 1, 185, 0, 0},
      {"entities end past the end", [](std::vector<uint8_t>& b) { putU32(b, 24, 9000); resealR12Header(b); }, 1, 186, 2, 0},
      {"block start past the end", [](std::vector<uint8_t>& b) { putU32(b, 28, 5416); resealR12Header(b); }, 1, 186, 3, 0},
      {"extra start past the end", [](std::vector<uint8_t>& b) { putU32(b, 36, 6000); resealR12Header(b); }, 1, 186, 5, 0},
      {"layer table past the end", [](std::vector<uint8_t>& b) { putU32(b, 56, 100000); resealR12Header(b); }, 1, 186, 8, 0},
      {"text styles with short records", [](std::vector<uint8_t>& b) { putU16(b, 64, 1); resealR12Header(b); }, 1, 186, 9, 0},
      {"entity data", [](std::vector<uint8_t>& b) { b[1743 + 6] ^= 1; }, 1, 187, 0, 3},
      {"entity type", [](std::vector<uint8_t>& b) { b[1743] = 30; }, 1, 187, 0, 1},
      {"entity length 0", [](std::vector<uint8_t>& b) { putU16(b, 1743 + 2, 0); }, 1, 187, 0, 2},
      {"entity length 20000", [](std::vector<uint8_t>& b) { putU16(b, 1743 + 2, 20000); }, 1, 187, 0, 2},
      {"block header record", [](std::vector<uint8_t>& b) { b[2892 + 3] ^= 1; }, 1, 188, 0, 0},
      {"layer record", [](std::vector<uint8_t>& b) { b[3059 + 45] ^= 1; }, 1, 189, 0, 0},
      {"application id record", [](std::vector<uint8_t>& b) { b[4426 + 5] ^= 1; }, 1, 195, 0, 0},
      {"block entity", [](std::vector<uint8_t>& b) { b[4559 + 6] ^= 1; }, 1, 198, 0, 3},
      {"second header", [](std::vector<uint8_t>& b) { b[b.size() - 154 + 7] ^= 1; }, 1, 200, 0, 0},
  };
  for (const R12Damage& c : cases) {
    std::vector<uint8_t> copy = sample;
    c.patch(copy);
    EXPECT_EQ(check(copy), c.result) << c.what;
    EXPECT_EQ(hctGetLastError(), c.code) << c.what;
    EXPECT_EQ(hctFileCheckState()->headerDetail, c.headerDetail) << c.what;
    EXPECT_EQ(hctFileCheckState()->recordDetail, c.recordDetail) << c.what;
  }
}

TEST_F(CheckFile, HeaderOnlyModeLeavesTheHeaderInTheBuffer) {
  const std::string path = drawing("dwg/r2000-entities-2d.dwg");
  const std::vector<uint8_t> bytes = readAll(path);
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(hctCheckFileHeader(file, kHctCheckHeaderOnly), 0);
  hctSysFclose(file);
  // Size, data and CRC of the header-variables section.
  const uint32_t at = u32At(bytes, 26) + 16;
  const uint32_t size = u32At(bytes, at);
  ASSERT_EQ(hctFileCheckState()->loaded, size + 6);
  EXPECT_EQ(std::vector<uint8_t>(hctCheckReadBuffer(), hctCheckReadBuffer() + size + 6),
            std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + size + 6));

  // Damage to objects is not looked at in this mode.
  std::vector<uint8_t> copy = bytes;
  copy[FirstObjectOffset(copy) + 9] ^= 1;
  file = hctSysFopen(folder_.write("copy.dwg", copy).c_str());
  EXPECT_EQ(hctCheckFileHeader(file, kHctCheckHeaderOnly), 0);
  EXPECT_EQ(hctCheckFileHeader(file, kHctCheckFull), 1);
  EXPECT_EQ(hctGetLastError(), 201);
  hctSysFclose(file);
}

// Cut copies: every length gives a verdict without a crash; a copy cut before the end of
// the data the check needs is never called sound.
TEST_F(CheckFile, TruncatedCopiesNeverCrash) {
  struct Source {
    const char* name;
    uint32_t step;
    uint32_t neededEnd;  // the check reads nothing at or beyond this offset
  };
  const Source sources[] = {{"dwg/r2000-entities-2d.dwg", 61, 23615 + 8},
                            {"dwg/r14-example.dwg", 3989, 437197 + 8},
                            {"dwg/r11-entities-2d.dwg", 7, 5416}};
  for (const Source& s : sources) {
    const std::vector<uint8_t> bytes = readAll(drawing(s.name));
    std::vector<size_t> cuts = {0, 1, 5, 6, 17, 19, 23, 24, 25, 30, 44, 51, 52};
    for (size_t cut = 53; cut < bytes.size(); cut += s.step) cuts.push_back(cut);
    for (size_t cut : cuts) {
      const int16_t result = check(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
      if (cut < 6) {
        EXPECT_EQ(result, -1) << s.name << " cut at " << cut;
      } else if (cut < s.neededEnd) {
        EXPECT_EQ(result, 1) << s.name << " cut at " << cut;
      }
    }
  }
}

}  // namespace
