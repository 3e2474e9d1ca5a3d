// The entity walk over a small R14 file made in a temporary folder: chains that end, a
// cycle in the next links, a handle missing from the object map, and sequences.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/dwg/detail/entity_chain_walk.h"
#include "toolkit/dwg/detail/object_map.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/version_index.h"

namespace {

using bit_test::written;

const HctHandle kWalkLayer = hctHandleFromU32(0x0F);

// An R14 LINE (type 19) or another simple entity with its links.
struct FakeEntity {
  uint32_t handle;
  uint32_t next;  // 0: null link
  uint16_t type = 19;
  std::function<void()> body = nullptr;          // type data (null: a LINE's)
  std::function<void()> extraHandles = nullptr;  // handles after the common ones
};

void writeHandle(uint32_t value, uint8_t code) {
  const HctHandle h = hctHandleFromU32(value);
  hctWriteBitHandle(&h, code);
}

// The object bytes (size word, data, CRC) of one entity; the bit size names the start of
// its handle data.
std::vector<uint8_t> objectBytes(const FakeEntity& e) {
  auto body = [&](uint32_t bitSize) {
    hctWriteBitShort(static_cast<int16_t>(e.type));
    writeHandle(e.handle, 0x00);
    hctWriteBitShort(0);  // no extended data
    hctWriteBit(0);       // no proxy graphics
    for (int i = 0; i < 4; ++i) hctWriteRawChar(static_cast<uint8_t>(bitSize >> (8 * i)));
    hctWriteBit(1);       // entity mode: model space (bits 1 0)
    hctWriteBit(0);
    hctWriteBitLong(0);   // reactors
    hctWriteBit(1);       // BYLAYER linetype
    hctWriteBit(0);       // links present
    hctWriteBitShort(7);
    hctWriteBitDouble(1.0);
    hctWriteBitShort(0);
    if (e.body) {
      e.body();
      return;
    }
    hctWriteBitPoint3d(e.handle, 0, 0);  // start
    hctWriteBitPoint3d(e.handle, 1, 0);  // end
    hctWriteBitDouble(0.0);              // thickness
    hctWriteBitPoint3d(0, 0, 1);         // extrusion
  };
  uint32_t bitSize = 0;
  written([&] { body(0); }, &bitSize);
  const std::vector<uint8_t> data = written([&] {
    body(bitSize);
    writeHandle(0, 0x30);                // extension dictionary
    hctWriteBitHandle(&kWalkLayer, 0x50);
    writeHandle(0, 0x40);                // previous
    writeHandle(e.next, 0x40);           // next
    if (e.extraHandles) e.extraHandles();
  });
  std::vector<uint8_t> out = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0);
  out.push_back(0);  // CRC (not checked)
  return out;
}

// Modular chars of the object map: unsigned (handle deltas) and signed (positions).
void putModular(std::vector<uint8_t>* out, uint32_t value, bool isSigned) {
  const uint32_t lastLimit = isSigned ? 64 : 128;
  while (value >= lastLimit) {
    out->push_back(static_cast<uint8_t>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<uint8_t>(value));
}

// A file of the entities followed by their object map.
std::vector<uint8_t> fileBytes(const std::vector<FakeEntity>& entities, uint32_t* mapPosition) {
  std::vector<uint8_t> file(32, 0);
  std::map<uint32_t, uint32_t> positions;
  for (const FakeEntity& e : entities) {
    positions[e.handle] = static_cast<uint32_t>(file.size());
    const std::vector<uint8_t> bytes = objectBytes(e);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> pairs;
  uint32_t handle = 0, position = 0;
  for (const auto& [h, p] : positions) {
    putModular(&pairs, h - handle, false);
    putModular(&pairs, p - position, true);
    handle = h;
    position = p;
  }
  *mapPosition = static_cast<uint32_t>(file.size());
  const uint32_t size = static_cast<uint32_t>(pairs.size() + 2);
  file.push_back(static_cast<uint8_t>(size >> 8));
  file.push_back(static_cast<uint8_t>(size));
  file.insert(file.end(), pairs.begin(), pairs.end());
  file.insert(file.end(), {0, 0, 0, 2, 0, 0});  // CRC, then an empty section and its CRC
  return file;
}

// The file state over a made file, without a file header.
struct MadeFile {
  TempFolder folder;
  HctFile* file = nullptr;
  HctDwgFile dwg;
  HctEntityFileInfo info;

  explicit MadeFile(const std::vector<FakeEntity>& entities) {
    uint32_t mapPosition = 0;
    const std::vector<uint8_t> bytes = fileBytes(entities, &mapPosition);
    file = hctSysFopen(folder.write("made.dwg", bytes).c_str());
    dwg.file = file;
    dwg.versionIndex = kR14;
    dwg.header.fileSize = static_cast<uint32_t>(bytes.size());
    dwg.readBuffer = static_cast<uint8_t*>(hctSysMalloc(kHctReadBufferSize));
    dwg.readBufferSize = kHctReadBufferSize;
    dwg.xdata = static_cast<uint8_t*>(hctSysMalloc(kHctObjectXdataSize));
    hctReadObjectMap(file, mapPosition, dwg.header.fileSize, &dwg.map);
    info.versionIndex = kR14;
  }
  ~MadeFile() {
    hctDwgFileEnd(&dwg);
    if (file != nullptr) hctSysFclose(file);
  }

  // Handles of the entities the walk of model space from first hands over.
  std::vector<uint64_t> walk(uint32_t first, uint32_t last, HctEntityWalk* state) {
    std::vector<uint64_t> seen;
    hctWalkEntityChain(
        &dwg, info, HctEntityChain::kModelSpace, hctHandleFromU32(first), hctHandleFromU32(last),
        [](void* user, const HctEntityRead& read, HctEntityHeader*, HctEntityData*) {
          static_cast<std::vector<uint64_t>*>(user)->push_back(hctHandleToU64(read.handle));
          return 1;
        },
        &seen, state);
    return seen;
  }
};

TEST(EntityWalk, FollowsTheLinksToTheChainsLastEntity) {
  MadeFile f({{0x10, 0x11}, {0x11, 0x12}, {0x12, 0x13}, {0x13, 0}});
  ASSERT_EQ(f.dwg.map.entryCount, 4u);
  HctEntityWalk walk;
  EXPECT_EQ(f.walk(0x10, 0x12, &walk), (std::vector<uint64_t>{0x10, 0x11, 0x12}));
  EXPECT_EQ(f.walk(0x10, 0, &walk), (std::vector<uint64_t>{0x10, 0x11, 0x12, 0x13}));
  EXPECT_EQ(walk.cut, 0u);
}

TEST(EntityWalk, CyclicNextLinkEnds) {
  MadeFile f({{0x10, 0x11}, {0x11, 0x10}});
  HctEntityWalk walk;
  const std::vector<uint64_t> seen = f.walk(0x10, 0, &walk);
  EXPECT_LE(seen.size(), 3u);  // bounded by the object count
  EXPECT_GE(seen.size(), 2u);
}

TEST(EntityWalk, HandleMissingFromTheMapEndsTheChain) {
  MadeFile f({{0x10, 0x11}, {0x11, 0x55}, {0x12, 0}});
  HctEntityWalk walk;
  EXPECT_EQ(f.walk(0x10, 0, &walk), (std::vector<uint64_t>{0x10, 0x11}));
  EXPECT_EQ(walk.cut, 1u);  // the rest of the chain is lost
}

TEST(EntityWalk, UnknownTypeIsSkippedAndTheWalkGoesOn) {
  // Type 42 has no entity decoder; its links are found through its bit size.
  MadeFile f({{0x10, 0x11}, {0x11, 0x12, 42}, {0x12, 0}});
  HctEntityWalk walk;
  EXPECT_EQ(f.walk(0x10, 0, &walk), (std::vector<uint64_t>{0x10, 0x12}));
  EXPECT_EQ(walk.skipped, 1u);
  EXPECT_EQ(walk.cut, 0u);
}

TEST(EntityWalk, EmptyChainsGiveNothing) {
  MadeFile f({{0x10, 0}});
  HctEntityWalk walk;
  walk.paperFirst = kHctNullHandle;
  walk.modelFirst = kHctNullHandle;
  hctRewindEntityWalk(&walk);
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  EXPECT_EQ(hctDecodeEntity(&f.dwg, f.info, &walk, &h, d.get(), nullptr), 0);
}

TEST(EntityWalk, EmptyPaperSpaceStartsWithModelSpace) {
  MadeFile f({{0x10, 0}});
  HctEntityWalk walk;
  walk.modelFirst = hctHandleFromU32(0x10);
  hctRewindEntityWalk(&walk);
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  ASSERT_EQ(hctDecodeEntity(&f.dwg, f.info, &walk, &h, d.get(), nullptr), 1);
  EXPECT_EQ(h.type, kHctEntLine);
  EXPECT_EQ(h.colour, 7);
  EXPECT_EQ(h.flags & kHctEntFlagPaperSpace, 0);
  EXPECT_EQ(d->line.start.x, 16.0);
  EXPECT_EQ(hctDecodeEntity(&f.dwg, f.info, &walk, &h, d.get(), nullptr), 0);
}

// R14 type data of an INSERT with attributes, an ATTRIB, a SEQEND and a 3D POLYLINE.
void insertBody() {
  hctWriteBitPoint3d(0, 0, 0);
  for (int i = 0; i < 4; ++i) hctWriteBitDouble(i == 3 ? 0.0 : 1.0);  // scales, rotation
  hctWriteBitPoint3d(0, 0, 1);
  hctWriteBit(1);  // has attributes
}
void attribBody() {
  hctWriteBitDouble(0);
  for (int i = 0; i < 32; ++i) hctWriteRawChar(0);  // insertion and alignment (2RD each)
  hctWriteBitPoint3d(0, 0, 1);
  for (int i = 0; i < 5; ++i) hctWriteBitDouble(1.0);
  hctWriteBitText("value");
  for (int i = 0; i < 3; ++i) hctWriteBitShort(0);
  hctWriteBitText("TAG");
  hctWriteBitShort(0);
  hctWriteRawChar(0);
}
std::function<void()> sequenceHandles(uint32_t first, uint32_t last, uint32_t seqEnd) {
  return [=] {
    writeHandle(first, 0x40);
    writeHandle(last, 0x40);
    writeHandle(seqEnd, 0x40);
  };
}

TEST(EntityWalk, InsertWithAttributesAtTheChainsEndStillGivesItsSequence) {
  MadeFile f({{0x10, 0x11},
              {0x11, 0x12, 7, insertBody,
               [] {
                 writeHandle(0x30, 0x50);  // block record
                 sequenceHandles(0x20, 0x21, 0x22)();
               }},
              {0x12, 0},
              {0x20, 0x21, 2, attribBody, [] { writeHandle(0x05, 0x50); }},
              {0x21, 0, 2, attribBody, [] { writeHandle(0x05, 0x50); }},
              {0x22, 0, 6, [] {}}});
  HctEntityWalk walk;
  EXPECT_EQ(f.walk(0x10, 0x11, &walk), (std::vector<uint64_t>{0x10, 0x11, 0x20, 0x21, 0x22}));
  EXPECT_EQ(walk.skipped, 0u);
}

TEST(EntityWalk, PolylineWithoutVerticesGoesToItsSeqEndThenItsNextLink) {
  MadeFile f({{0x10, 0x11, 16,
               [] {
                 hctWriteRawChar(0);
                 hctWriteRawChar(1);
               },
               sequenceHandles(0, 0, 0x22)},
              {0x11, 0},
              {0x22, 0x99, 6, [] {}}});
  HctEntityWalk walk;
  EXPECT_EQ(f.walk(0x10, 0, &walk), (std::vector<uint64_t>{0x10, 0x22, 0x11}));
}

}  // namespace
