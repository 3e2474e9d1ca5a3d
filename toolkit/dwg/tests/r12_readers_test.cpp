// Older-layout DWG files ("AC1002" to "AC1009") through the load driver: the real
// drawings open with their tables, blocks and entities; JUMP records are followed only
// forward; damaged copies fail with an error code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/detail/r12_entity_walk.h"
#include "toolkit/dwg/detail/r12_readers.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/core/entity_records.h"

namespace {

using file_test::drawing;
using file_test::putU16;
using file_test::putU32;
using file_test::readAll;

class R12Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context_.started());
    hctRegisterDwgReaders();
    hctInstallDwgReaders();
  }
  void TearDown() override { hctSysFailAllocationAfter(-1); }

  // Opens bytes written to a private file; null with the error in *error.
  HctDrawing* openBytes(const std::vector<uint8_t>& bytes, int32_t* error) {
    const std::string path = folder_.write("copy.dwg", bytes);
    HctDrawing* d = hctOpenDrawing(path.c_str(), 1, 1);
    *error = hctGetLastError();
    return d;
  }

  file_test::ScopedContext context_;
  TempFolder folder_;
};

// Entities of each block by name, counted through the entity API (BLOCK and ENDBLK included).
std::map<std::string, int32_t> blockCounts(HctDrawing* d) {
  std::map<std::string, int32_t> counts;
  HctBlockRecord block;
  hctRewindBlocks(d);
  while (hctNextBlock(d, &block)) counts[block.name] = hctCountBlockEntities(d, block.handle);
  return counts;
}

// Entity types of a list in order.
std::vector<int> typesOf(HctList* list) {
  std::vector<int> types;
  auto h = std::make_unique<HctEntityHeader>();
  hctRewindEntities(list);
  while (hctNextEntity(list, h.get(), nullptr) == 1) types.push_back(h->type);
  return types;
}

TEST_F(R12Readers, RealDrawingsOpenWithTheirBlocksAndEntities) {
  // Counts verified by hand from the record heads of each file: model space holds the
  // entity section less erased records, with each simple polyline (POLYLINE, 3 VERTEX,
  // SEQEND) made one LWPOLYLINE; a block holds BLOCK, its entities and ENDBLK.
  struct Case {
    const char* name;
    int16_t version;
    int32_t model;
    int32_t anonymous;  // block "*D" of the dimension
  };
  const Case cases[] = {{"dwg/r2.6-entities.dwg", 1, 17, 11},
                        {"dwg/r9-entities.dwg", 2, 18, 11},
                        {"dwg/r10-entities.dwg", 3, 18, 11},
                        {"dwg/r11-entities-2d.dwg", 4, 15, 10},
                        {"dwg/r11-entities-3d.dwg", 4, 16, 10}};
  for (const Case& c : cases) {
    HctDrawing* d = hctOpenDrawing(drawing(c.name).c_str(), 1, 1);
    ASSERT_NE(d, nullptr) << c.name << " error " << hctGetLastError();
    EXPECT_EQ(hctFileVersionIndex(d), c.version) << c.name;
    EXPECT_EQ(hctLayerCount(d), 2) << c.name;
    HctHandle found;
    EXPECT_EQ(hctFindLayerByName(d, "DEFPOINTS", &found), 1) << c.name;
    EXPECT_EQ(hctFindLinetypeByName(d, "CONTINUOUS", &found), 1) << c.name;
    const std::map<std::string, int32_t> counts = blockCounts(d);
    EXPECT_EQ(counts.at("*Model_Space"), c.model) << c.name;
    EXPECT_EQ(counts.at("*Paper_Space"), 0) << c.name;
    EXPECT_EQ(counts.at("BLOCK1"), 3) << c.name;
    EXPECT_EQ(counts.at("BLOCK2"), 3) << c.name;
    EXPECT_EQ(counts.at("*D"), c.anonymous) << c.name;
    EXPECT_EQ(hctR12LastWalkCounts().erased, 2u) << c.name;
    EXPECT_EQ(hctR12LastWalkCounts().skipped, 0u) << c.name;
    EXPECT_EQ(d->file, nullptr);
    hctFreeDrawing(d);
  }
}

TEST_F(R12Readers, R10ModelSpaceTypesAndReferences) {
  HctDrawing* d = hctOpenDrawing(drawing("dwg/r10-entities.dwg").c_str(), 1, 1);
  ASSERT_NE(d, nullptr) << hctGetLastError();
  const uint16_t lw = hctClassLwPolyline(d);
  // The file's order: the second polyline's header lies in the extra-entity section and is
  // reached through a JUMP; the 3DLINE arrives as a LINE.
  const std::vector<int> expected = {kHctEntPoint,  kHctEntLine,   kHctEntArc,       kHctEntCircle,  kHctEntText,
                                     kHctEntTrace,  kHctEntInsert, kHctEntShape,     kHctEntSolid,   kHctEntAttdef,
                                     kHctEntInsert, kHctEntAttrib, kHctEntSeqEnd,    lw,             lw,
                                     kHctEntDimension, kHctEntLine, kHctEnt3dFace};
  EXPECT_EQ(typesOf(d->modelSpace), expected);
  // References: inserts name BLOCK1 and BLOCK2, the dimension its "*D" block; the second
  // polyline (its header in the extra section) is closed; the attribute has tag and value.
  auto h = std::make_unique<HctEntityHeader>();
  auto e = std::make_unique<HctEntityData>();
  std::vector<std::string> blocks;
  int closed = 0;
  hctRewindEntities(d->modelSpace);
  while (hctNextEntity(d->modelSpace, h.get(), e.get()) == 1) {
    HctBlockRecord block;
    if (h->type == kHctEntInsert && hctGetBlockByHandle(d, e->insert.block, &block)) blocks.push_back(block.name);
    if (h->type == kHctEntDimension && hctGetBlockByHandle(d, e->dimension.block, &block)) blocks.push_back(block.name);
    if (h->type == lw && (e->lwPolyline.flags & kHctLwClosed) != 0) ++closed;
    if (h->type == kHctEntAttrib) {
      EXPECT_STREQ(e->attrib.tag, "ATTR2");
      EXPECT_STREQ(e->attrib.value, "4");
    }
    if (h->type == kHctEntAttdef) {
      EXPECT_STREQ(e->attdef.defaultValue, "3");
      EXPECT_STREQ(e->attdef.prompt, "PROMPT");
      EXPECT_STREQ(e->attdef.tag, "ATTR1");
    }
    if (h->type == kHctEntText) {
      EXPECT_STREQ(e->text.text, "FOO");
      HctTextStyleRecord style;
      EXPECT_EQ(hctGetTextStyleByHandle(d, e->text.style, &style), 1);
    }
    HctLayerRecord layer;
    EXPECT_EQ(hctGetLayerByHandle(d, h->layer, &layer), 1);
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"BLOCK1", "BLOCK2", "*D"}));
  EXPECT_EQ(closed, 1);
  // The attribute definition of BLOCK2 carries the tag its insert's attribute has.
  HctHandle block2;
  ASSERT_EQ(hctFindBlockByName(d, "BLOCK2", &block2), 1);
  HctList* list = hctSearchBlockByHandle(d, block2);
  std::string definitionTag;
  hctRewindEntities(list);
  while (hctNextEntity(list, h.get(), e.get()) == 1)
    if (h->type == kHctEntAttdef) definitionTag = e->attdef.tag;
  EXPECT_EQ(definitionTag, "ATTR2");
  hctFreeDrawing(d);
}

// Walks the entity section and every block of an older file directly: each record must be
// read to its end (nothing left but the CRC of "AC1009" records).
TEST_F(R12Readers, EveryRecordIsReadToItsEnd) {
  for (const char* name : {"dwg/r2.6-entities.dwg", "dwg/r9-entities.dwg", "dwg/r10-entities.dwg",
                           "dwg/r11-entities-2d.dwg", "dwg/r11-entities-3d.dwg"}) {
    const std::vector<uint8_t> bytes = readAll(drawing(name));
    const int16_t version = static_cast<int16_t>(bytes[5] == '9' ? 4 : bytes[5] == '6' ? 3 : bytes[5] - '2');
    HctR12FileHeader header;
    ASSERT_EQ(hctReadR12FileHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), version,
                                   static_cast<uint32_t>(bytes.size()), &header),
              1);
    HctFile* file = hctSysFopen(drawing(name).c_str());
    ASSERT_NE(file, nullptr);
    HctR12EntityWalk walk;
    ASSERT_EQ(hctR12BeginEntityWalk(&walk, file, version, header.sections), 1);
    auto h = std::make_unique<HctEntityHeader>();
    auto e = std::make_unique<HctEntityData>();
    HctR12EntityRefs refs;
    const uint32_t crc = version == 4 ? 2 : 0;
    auto readAllOf = [&]() {
      int n = 0;
      HctR12Step step;
      while ((step = hctR12NextEntity(&walk, &refs, h.get(), e.get())) == HctR12Step::kEntity) {
        EXPECT_EQ(refs.trailing, crc) << name << " at " << walk.position;
        ++n;
        if (walk.inBlock && h->type == kHctEntEndBlk) break;
      }
      EXPECT_NE(step, HctR12Step::kFailed) << name;
      return n;
    };
    hctR12RewindEntities(&walk);
    EXPECT_GT(readAllOf(), 15) << name;
    const HctR12TableDescriptor& blocks = header.tables[kHctR12Blocks];
    for (int32_t i = 0; i < blocks.count; ++i) {
      HctBlockRecord record;
      int32_t offset = 0;
      ASSERT_EQ(hctR12DecodeBlock(bytes.data() + blocks.start + i * blocks.recordSize,
                                  static_cast<uint32_t>(blocks.recordSize), version, &record, &offset),
                1);
      hctR12BeginBlockEntities(&walk, offset);
      EXPECT_GE(readAllOf(), 3) << name << " block " << i;
      EXPECT_EQ(h->type, kHctEntEndBlk) << name << " block " << i;
    }
    EXPECT_EQ(walk.skipped, 0u) << name;
    hctR12EndEntityWalk(&walk);
    hctSysFclose(file);
  }
}

// r10-entities.dwg: a JUMP at 2119 (bit 31, offset 0) leads to the extra-entity section at
// 4288, whose POLYLINE is followed by a JUMP at 4297 back to 2127.
constexpr size_t kR10FirstJump = 2119, kR10SecondJump = 4297;
// Its block BLOCK1: BLOCK at 3699 (the block section start), LINE at 3723 (40 bytes),
// ENDBLK at 3763.
constexpr size_t kR10BlockStart = 3699, kR10Block1Line = 3723;

TEST_F(R12Readers, JumpsAreFollowedOnlyForward) {
  const std::vector<uint8_t> r10 = readAll(drawing("dwg/r10-entities.dwg"));
  // The LINE of BLOCK1 turned into a 40-byte JUMP to (block section start + offset).
  auto blockJump = [](uint32_t address) {
    return [address](std::vector<uint8_t>& b) {
      b[kR10Block1Line] = 18;
      putU32(b, kR10Block1Line + 4, address);
    };
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> patch;
    int32_t error;  // 0: opens
    int32_t model, block1;
  };
  const Case cases[] = {
      {"as saved", [](std::vector<uint8_t>&) {}, 0, 18, 3},
      {"jump back to bytes already read", [](std::vector<uint8_t>& b) { putU32(b, kR10SecondJump + 4, 2000); }, 283,
       0, 0},
      {"jump onto itself", [](std::vector<uint8_t>& b) { putU32(b, kR10SecondJump + 4, kR10SecondJump); }, 283, 0, 0},
      {"jump beyond the end of the file", [](std::vector<uint8_t>& b) { putU32(b, kR10FirstJump + 4, 0x80001000); },
       283, 0, 0},
      {"block jump, bit 31, to the ENDBLK", blockJump(0x80000000u | 64), 0, 18, 2},
      {"block jump, absolute, to the ENDBLK", blockJump(64), 0, 18, 2},
      {"block jump back to the BLOCK", blockJump(0x80000000u), 283, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = r10;
    c.patch(bytes);
    int32_t error = 0;
    HctDrawing* d = openBytes(bytes, &error);
    if (c.error != 0) {
      EXPECT_EQ(d, nullptr) << c.name;
      EXPECT_EQ(error, c.error) << c.name;
      hctFreeDrawing(d);
      continue;
    }
    ASSERT_NE(d, nullptr) << c.name << " error " << error;
    const std::map<std::string, int32_t> counts = blockCounts(d);
    EXPECT_EQ(counts.at("*Model_Space"), c.model) << c.name;
    EXPECT_EQ(counts.at("BLOCK1"), c.block1) << c.name;
    hctFreeDrawing(d);
  }
  static_assert(kR10BlockStart + 64 == 3763, "BLOCK1's ENDBLK");
}

TEST_F(R12Readers, DamagedCopiesFailWithACode) {
  const std::vector<uint8_t> r10 = readAll(drawing("dwg/r10-entities.dwg"));
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> patch;
    int32_t error;
  };
  const Case cases[] = {
      {"record length below its head", [](std::vector<uint8_t>& b) { putU16(b, 1322 + 2, 3); }, 187},
      {"record running past the entity section", [](std::vector<uint8_t>& b) { putU16(b, 2369 + 2, 200); }, 187},
      {"record fields past its length", [](std::vector<uint8_t>& b) { putU16(b, 1410 + 6, 1); }, 187},
      {"block record length below its head", [](std::vector<uint8_t>& b) { putU16(b, kR10Block1Line + 2, 2); }, 198},
      {"layer records shorter than a name", [](std::vector<uint8_t>& b) { putU16(b, 54, 20); }, 189},
      {"linetype table past the end", [](std::vector<uint8_t>& b) { putU32(b, 74 + 6, 100000); }, 191},
      {"entity section past the end", [](std::vector<uint8_t>& b) { putU32(b, 24, 90000); }, 186},
      {"entity section inside the header", [](std::vector<uint8_t>& b) { putU32(b, 20, 100); }, 186},
      {"cut inside the fixed header", [](std::vector<uint8_t>& b) { b.resize(500); }, 22},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = r10;
    c.patch(bytes);
    int32_t error = 0;
    HctDrawing* d = openBytes(bytes, &error);
    EXPECT_EQ(d, nullptr) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    hctFreeDrawing(d);
  }
  // A record of unknown type is passed over with a warning; the rest loads.
  std::vector<uint8_t> unknown = r10;
  unknown[1666] = 5;  // the SHAPE
  int32_t error = 0;
  HctDrawing* d = openBytes(unknown, &error);
  ASSERT_NE(d, nullptr) << error;
  EXPECT_EQ(blockCounts(d).at("*Model_Space"), 17);
  EXPECT_EQ(hctR12LastWalkCounts().skipped, 1u);
  hctFreeDrawing(d);
}

// r11-entities-2d.dwg with its first LINE (58 bytes at 1777) rewritten as a VIEWPORT
// whose record starts with the given extra-flags bytes (none: no flag 0x40), and one
// viewport entity header record (in bytes past the block section that the load does not
// read) naming that position; the header block is sealed again.
std::vector<uint8_t> viewportDrawing(const std::vector<uint8_t>& extra) {
  std::vector<uint8_t> bytes = readAll(drawing("dwg/r11-entities-2d.dwg"));
  constexpr size_t kLine = 1777, kHeaders = 5200, kDescriptor = 879 + 816;
  bytes[kLine] = kHctEntViewport;
  bytes[kLine + 1] = extra.empty() ? 0 : 0x40;
  std::copy(extra.begin(), extra.end(), bytes.begin() + kLine + 8);
  const double values[] = {3.0, 4.0, 0.0, 10.0, 5.0};
  std::memcpy(&bytes[kLine + 8 + extra.size()], values, sizeof values);
  putU16(bytes, kLine + 8 + extra.size() + sizeof values, 2);  // viewport id
  std::fill(bytes.begin() + kHeaders, bytes.begin() + kHeaders + 43, 0);
  bytes[kHeaders] = 0x01;                                       // on
  putU16(bytes, kHeaders + 33, 7);                              // xref index
  putU32(bytes, kHeaders + 35, static_cast<uint32_t>(kLine));  // entity position
  putU16(bytes, kDescriptor, 43);
  putU32(bytes, kDescriptor + 2, 1);
  putU32(bytes, kDescriptor + 6, static_cast<uint32_t>(kHeaders));
  const uint16_t headerEnd = file_test::u16At(bytes, 20);
  putU16(bytes, headerEnd - 18, static_cast<uint16_t>(hctCrc16(0, bytes.data(), headerEnd - 18) ^ 0x6718));
  return bytes;
}

TEST_F(R12Readers, ViewportsFindTheirHeaderAndKeepExtendedData) {
  // Extended data of three bytes: group 1001 naming application 0 ("ACAD").
  int32_t error = 0;
  HctDrawing* d = openBytes(viewportDrawing({0x02, 0x03, 0x00, 0x01, 0x00, 0x00}), &error);
  ASSERT_NE(d, nullptr) << error;
  HctHandle acad;
  ASSERT_EQ(hctFindAppIdByName(d, "ACAD", &acad), 1);
  auto h = std::make_unique<HctEntityHeader>();
  auto e = std::make_unique<HctEntityData>();
  int viewports = 0;
  hctRewindEntities(d->modelSpace);
  while (hctNextEntity(d->modelSpace, h.get(), e.get()) == 1) {
    if (h->type != kHctEntViewport) continue;
    ++viewports;
    EXPECT_EQ(e->viewport.center.x, 3.0);
    EXPECT_EQ(e->viewport.width, 10.0);
    EXPECT_EQ(e->viewport.number, 2);
    EXPECT_EQ(e->viewport.on, 1);
    EXPECT_EQ(e->viewport.xrefIndex, 7);
    EXPECT_EQ(e->viewport.chainPosition, -1);  // a one-record table has no chain
    ASSERT_NE(h->xdata, nullptr);
    HctStream* stream = hctStreamOpenRead(h->xdata);
    auto item = std::make_unique<HctXdataItem>();
    ASSERT_EQ(hctReadXdataItem(stream, item.get()), 1);
    EXPECT_EQ(item->code, 1001);
    EXPECT_EQ(item->value.handle, acad);
    EXPECT_EQ(hctReadXdataItem(stream, item.get()), 0);
    hctStreamFree(stream);
  }
  EXPECT_EQ(viewports, 1);
  hctFreeDrawing(d);
  // The same viewport in paper space (extra flag 0x04, paper-space word 1) without
  // extended data is refused by the loader.
  EXPECT_EQ(openBytes(viewportDrawing({0x04, 0x01, 0x00}), &error), nullptr);
  EXPECT_EQ(error, 287);
}

TEST_F(R12Readers, BlockWalksShareOneBudget) {
  // A block section of 8,000 LINE records and no ENDBLK: every block record pointing at
  // its start would read it all again. Together the walks read at most four times the
  // section plus 1 MiB, then fail with 198.
  constexpr uint32_t kStart = 1000, kLines = 8000, kLine = 40;
  std::vector<uint8_t> bytes(kStart + kLines * kLine, 0);
  for (uint32_t i = 0; i < kLines; ++i) {
    const size_t at = kStart + i * kLine;
    bytes[at] = kHctEntLine;
    putU16(bytes, at + 2, kLine);
  }
  const std::string path = folder_.write("blocks.dwg", bytes);
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr);
  HctR12Sections sections;
  sections.entitiesStart = sections.entitiesEnd = kStart;
  sections.blockStart = kStart;
  sections.blockEnd = kStart + kLines * kLine;
  sections.extraStart = sections.extraEnd = sections.blockEnd;
  HctR12EntityWalk walk;
  ASSERT_EQ(hctR12BeginEntityWalk(&walk, file, 2, sections), 1);
  auto h = std::make_unique<HctEntityHeader>();
  auto e = std::make_unique<HctEntityData>();
  HctR12EntityRefs refs;
  int complete = 0;
  HctR12Step step = HctR12Step::kEnd;
  for (int block = 0; block < 100 && step != HctR12Step::kFailed; ++block) {
    hctR12BeginBlockEntities(&walk, 0);
    uint32_t read = 0;
    while ((step = hctR12NextEntity(&walk, &refs, h.get(), e.get())) == HctR12Step::kEntity) ++read;
    if (step == HctR12Step::kEnd && read == kLines) ++complete;
  }
  EXPECT_EQ(step, HctR12Step::kFailed);
  EXPECT_EQ(hctGetLastError(), 198);
  EXPECT_EQ(complete, 7);  // 4 x 320,000 + 1 MiB = 2,328,576 bytes: seven whole walks
  hctR12EndEntityWalk(&walk);
  hctSysFclose(file);
}

TEST_F(R12Readers, TruncatedAndFlippedCopiesNeverCrash) {
  std::mt19937 random(12);
  for (const char* name : {"dwg/r2.6-entities.dwg", "dwg/r9-entities.dwg", "dwg/r10-entities.dwg",
                           "dwg/r11-entities-2d.dwg"}) {
    const std::vector<uint8_t> whole = readAll(drawing(name));
    // Every cut before the end of the block section loses data the load needs (what
    // follows it in "AC1009" files is a copy of the header that is not read).
    const size_t blockEnd = file_test::u32At(whole, 28) + (file_test::u32At(whole, 32) & 0x3FFFFFFF);
    ASSERT_LE(blockEnd, whole.size());
    for (size_t size = 0; size < blockEnd; size += 97) {
      int32_t error = 0;
      HctDrawing* d = openBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + size), &error);
      EXPECT_EQ(d, nullptr) << name << " cut at " << size;
      EXPECT_NE(error, 0) << name << " cut at " << size;
      hctFreeDrawing(d);
    }
    // Flipped bytes anywhere after the stamp: the load either succeeds or names a reason.
    for (int round = 0; round < 60; ++round) {
      std::vector<uint8_t> bytes = whole;
      for (int k = 0; k < 4; ++k) bytes[6 + random() % (bytes.size() - 6)] ^= static_cast<uint8_t>(1 + random() % 255);
      int32_t error = 0;
      HctDrawing* d = openBytes(bytes, &error);
      if (d == nullptr) {
        EXPECT_NE(error, 0) << name << " round " << round;
      }
      hctFreeDrawing(d);
    }
  }
}

TEST_F(R12Readers, AllocationFailuresLeakNothing) {
  EXPECT_GT(reader_test::openUnderFailingAllocations(drawing("dwg/r11-entities-2d.dwg"), 1500, 3), 0);
}

}  // namespace
