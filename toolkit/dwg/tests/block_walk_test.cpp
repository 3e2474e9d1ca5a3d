// The block walk over a real file's block control object, and the viewport entity
// header chain of the older layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/header.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"

namespace {

using file_test::drawing;

class BlockWalk : public ::testing::Test {
 protected:
  file_test::ScopedContext context_;
};

// Sequential steps come from one read of the control object; an index outside the cache
// (as the 201st block of a larger table) reads the control object again and finds the
// same handle.
TEST_F(BlockWalk, CacheAndControlReread) {
  ASSERT_TRUE(context_.started());
  HctFile* file = hctSysFopen(drawing("dwg/r2000-sample.dwg").c_str());
  ASSERT_NE(file, nullptr);
  HctDwgFile dwg;
  auto header = std::make_unique<HctHeader>();
  hctSetDefaultHeader(header.get());
  HctDwgWalk walk;
  ASSERT_EQ(hctDwgFileBegin(&dwg, file, 7), 1);
  ASSERT_EQ(hctWalkDwgFile(&dwg, header.get(), &walk), 1);

  HctDwgBlockWalk blocks;
  hctResetBlockWalk(&blocks, walk.handles.controls[kHctControlBlocks], walk.tableCounts[kHctControlBlocks]);
  ASSERT_GT(blocks.blockCount, 3u);
  std::vector<HctHandle> handles;
  std::vector<std::string> names;
  HctBlockRecord record;
  while (hctDwgNextBlock(&dwg, &blocks, &record, nullptr) == 1) {
    handles.push_back(record.handle);
    names.push_back(record.name);
    EXPECT_FALSE(hctHandleIsNull(blocks.blockEntity));
    EXPECT_FALSE(hctHandleIsNull(blocks.endBlockEntity));
    hctFreeBlockRecordBlobs(&record);
  }
  EXPECT_EQ(handles.size(), blocks.blockCount);
  EXPECT_EQ(blocks.recordsRead, blocks.blockCount);
  EXPECT_EQ(blocks.controlReads, 1u);

  // Jump past the cache: the control object is read again from the index on.
  hctResetBlockWalk(&blocks, walk.handles.controls[kHctControlBlocks], walk.tableCounts[kHctControlBlocks]);
  blocks.nextIndex = blocks.blockCount - 2;
  HctHandle handle;
  ASSERT_EQ(hctDwgNextBlockHandle(&dwg, &blocks, &handle), 1);
  EXPECT_EQ(handle, handles[blocks.blockCount - 2]);
  EXPECT_EQ(blocks.controlReads, 1u);
  EXPECT_EQ(blocks.cacheFirst, blocks.blockCount - 2);
  EXPECT_EQ(hctDwgNextBlock(&dwg, &blocks, &record, nullptr), 1);
  EXPECT_EQ(hctDwgNextBlock(&dwg, &blocks, &record, nullptr), 1);
  EXPECT_EQ(std::string(record.name), names.back());
  hctFreeBlockRecordBlobs(&record);
  EXPECT_EQ(hctDwgNextBlock(&dwg, &blocks, &record, nullptr), 0);  // end of the walk
  EXPECT_EQ(blocks.controlReads, 1u);

  // The model-space block record, read directly: BLOCK and ENDBLK differ.
  ASSERT_EQ(hctReadBlockRecord(&dwg, &blocks, walk.handles.modelSpaceBlock, &record, nullptr), 1);
  EXPECT_STREQ(record.name, "*Model_Space");
  EXPECT_FALSE(hctHandleIsNull(record.layout));
  EXPECT_NE(blocks.blockEntity, blocks.endBlockEntity);
  hctFreeBlockRecordBlobs(&record);

  hctFreePreview(&walk.preview);
  hctDwgFileEnd(&dwg);
  hctSysFclose(file);
}

// The viewport entity header chain of real files: built from the header's current header,
// without repeats; every listed header read with its chain position.
TEST_F(BlockWalk, ViewportHeaderChainOfRealFiles) {
  ASSERT_TRUE(context_.started());
  struct Case {
    const char* name;
    int16_t version;
  };
  for (const Case& c : {Case{"dwg/r14-sample.dwg", 6}, Case{"dwg/r2000-sample.dwg", 7}, Case{"dwg/r13-example.dwg", 5}}) {
    SCOPED_TRACE(c.name);
    HctFile* file = hctSysFopen(drawing(c.name).c_str());
    ASSERT_NE(file, nullptr);
    HctDwgFile dwg;
    auto header = std::make_unique<HctHeader>();
    hctSetDefaultHeader(header.get());
    HctDwgWalk walk;
    ASSERT_EQ(hctDwgFileBegin(&dwg, file, c.version), 1);
    ASSERT_EQ(hctWalkDwgFile(&dwg, header.get(), &walk), 1);
    HctVpEntHdrChain chain;
    ASSERT_EQ(hctDwgBuildVpEntHdrChain(&dwg, walk.handles.currentVportEntityHeader, &chain), 1);
    EXPECT_GE(chain.count, 1);
    EXPECT_LE(chain.count, static_cast<int>(walk.tableCounts[kHctControlVpEntHeaders]));
    EXPECT_EQ(chain.handles[0], walk.handles.currentVportEntityHeader);
    for (int i = 0; i < chain.count; ++i)
      for (int j = i + 1; j < chain.count; ++j) EXPECT_NE(chain.handles[i], chain.handles[j]);
    // Each header of the chain read again: the first gets 0, later "on" ones their place.
    for (int i = 0; i < chain.count; ++i) {
      HctVpEntHdrRecord record;
      ASSERT_EQ(hctDwgNextVpEntHdr(&dwg, &chain, chain.handles[i], &record), 1);
      EXPECT_EQ(record.absent, 0);
      EXPECT_EQ(record.handle, chain.handles[i]);
      EXPECT_EQ(record.chainPosition, i == 0 || record.on == 0 ? 0 : i + 1);
    }
    hctFreePreview(&walk.preview);
    hctDwgFileEnd(&dwg);
    hctSysFclose(file);
  }
}

// Older-layout viewport entity header records of 41 bytes: flags, name, xref index,
// entity position, next index at offset 39.
std::vector<uint8_t> oldHeaders(const std::vector<int16_t>& nextIndexes, uint8_t flags) {
  std::vector<uint8_t> bytes(static_cast<size_t>(100 + 41 * nextIndexes.size()), 0);
  for (size_t i = 0; i < nextIndexes.size(); ++i) {
    const size_t at = 100 + 41 * i;
    bytes[at] = flags;
    file_test::putU16(bytes, at + 39, static_cast<uint16_t>(nextIndexes[i]));
  }
  return bytes;
}

TEST_F(BlockWalk, OlderViewportHeaderChain) {
  ASSERT_TRUE(context_.started());
  TempFolder folder;
  struct Case {
    std::vector<int16_t> next;
    int16_t start;
    int result;
    int count;
  };
  const Case cases[] = {
      {{1, 2, 0}, 0, 1, 3},        // 0 → 1 → 2, ended by 0
      {{1, 2, 1}, 1, 1, 2},        // 1 → 2 → back to the first index
      {{0, 1, 0}, 1, 1, 1},        // a record naming itself ends the chain
      {{1, 3000, 0}, 0, 0, 2},     // an index beyond 2,000 fails
      {{1, -4, 0}, 0, 0, 2},       // and so does a negative one
      {{1, 2, 9}, 0, 0, 3},        // an index past the table's end cannot be read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string path = folder.write("vp.dwg", oldHeaders(c.next, 1));
    HctFile* file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    HctR12TableDescriptor table;
    table.recordSize = 41;
    table.count = static_cast<int32_t>(c.next.size());
    table.start = 100;
    HctVpEntHdrChain chain;
    EXPECT_EQ(hctR12BuildVpEntHdrChain(file, table, c.start, &chain), c.result);
    EXPECT_EQ(chain.count, c.count);
    if (c.result == 1) {
      // The first record read after the chain gets 0; an "on" record its place; an "off"
      // record 0; an "on" record outside the chain -1.
      HctVpEntHdrRecord record{};
      record.on = 1;
      hctSetVpChainPosition(&chain, true, chain.positions[0], &record);
      EXPECT_EQ(record.chainPosition, 0);
      hctSetVpChainPosition(&chain, true, chain.positions[chain.count - 1], &record);
      EXPECT_EQ(record.chainPosition, chain.count);
      hctSetVpChainPosition(&chain, true, 99999, &record);
      EXPECT_EQ(record.chainPosition, -1);
      record.on = 0;
      hctSetVpChainPosition(&chain, true, chain.positions[0], &record);
      EXPECT_EQ(record.chainPosition, 0);
    }
    hctSysFclose(file);
  }
}

}  // namespace
