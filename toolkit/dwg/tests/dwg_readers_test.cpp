// The DWG operation table driven by the load driver: real R13, R14 and R2000 drawings
// open with their tables, blocks and entities; damaged files return null with a code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/codec/crc.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

std::string drawingPath(const std::string& name) { return file_test::drawing("dwg/" + name); }

using file_test::readAll;
using file_test::DwgReadersTest;


TEST_F(DwgReadersTest, OpensR13ToR2000Drawings) {
  struct Case {
    const char* name;
    int16_t version;
  };
  const Case cases[] = {{"r13-example.dwg", 5},       {"r14-example.dwg", 6},    {"r14-sample.dwg", 6},
                        {"r2000-sample.dwg", 7},      {"r2000-entities-2d.dwg", 7}, {"r2000-polyline.dwg", 7}};
  for (const Case& c : cases) {
    HctDrawing* drawing = hctOpenDrawing(drawingPath(c.name).c_str(), 1, 1);
    ASSERT_NE(drawing, nullptr) << c.name << " error " << hctGetLastError();
    EXPECT_EQ(hctFileVersionIndex(drawing), c.version) << c.name;
    EXPECT_EQ(hctSourceFormat(drawing), 0) << c.name;
    EXPECT_GT(hctLayerCount(drawing), 0) << c.name;
    EXPECT_GE(hctBlockCount(drawing), 2) << c.name;
    HctHandle found;
    EXPECT_EQ(hctFindLinetypeByName(drawing, "ByLayer", &found), 1) << c.name;
    EXPECT_FALSE(hctHandleIsNull(drawing->modelSpaceBlock)) << c.name;
    EXPECT_GT(hctCountBlockEntities(drawing, drawing->modelSpaceBlock) +
                  hctCountBlockEntities(drawing, drawing->paperSpaceBlock),
              0)
        << c.name;
    EXPECT_EQ(drawing->file, nullptr);
    EXPECT_EQ(hctFreeDrawing(drawing), 1);
  }
}

TEST_F(DwgReadersTest, AnonymousBlocksKeepTheirOwnEntities) {
  // R14 files name every dimension block "*D": each must receive its own entities.
  HctDrawing* drawing = hctOpenDrawing(drawingPath("r14-sample.dwg").c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  int filled = 0, named = 0;
  HctBlockRecord block;
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, &block)) {
    if (std::string(block.name) != "*D") continue;
    ++named;
    if (hctCountBlockEntities(drawing, block.handle) > 0) ++filled;
  }
  EXPECT_GT(named, 2);
  EXPECT_EQ(filled, named);
  hctFreeDrawing(drawing);
}

// An R2000 file keeps one block record per layout. The file names every layout block
// "*Paper_Space" (and anonymous blocks "*D", "*U", "*T" without a number: the numbers are
// what a DXF writer adds); each record must receive its own layout's viewports from its own
// first/last entity handles. Handles and viewports as the AC1015 DXF of the same drawing
// holds them (*Paper_Space, *Paper_Space0, *Paper_Space1).
TEST_F(DwgReadersTest, EachLayoutBlockKeepsItsOwnViewports) {
  HctDrawing* drawing = hctOpenDrawing(drawingPath("r2000-sample.dwg").c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  struct Layout {
    const char* block;
    const char* layout;
    std::vector<std::string> viewports;
  };
  const Layout layouts[] = {{"259", "25A", {"267", "26B"}}, {"58", "59", {"240", "245"}}, {"5D", "5E", {"252", "256"}}};
  auto handleOf = [](const char* text) {
    HctHandle handle{};
    hctHexToHandle(text, &handle);
    return handle;
  };
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  for (const Layout& l : layouts) {
    HctBlockRecord block;
    ASSERT_EQ(hctGetBlockByHandle(drawing, handleOf(l.block), &block), 1) << l.block;
    EXPECT_STREQ(block.name, "*Paper_Space") << l.block;
    EXPECT_EQ(block.layout, handleOf(l.layout)) << l.block;
    HctList* list = hctSearchBlockByHandle(drawing, handleOf(l.block));
    ASSERT_NE(list, nullptr) << l.block;
    std::vector<HctHandle> viewports, expected;
    for (const std::string& text : l.viewports) expected.push_back(handleOf(text.c_str()));
    hctRewindEntities(list);
    while (hctNextEntity(list, header.get(), data.get()) != 0) {
      if (header->type == kHctEntViewport) viewports.push_back(header->handle);
    }
    EXPECT_TRUE(viewports == expected) << l.block << ": " << viewports.size() << " viewports";
  }
  EXPECT_EQ(drawing->paperSpaceBlock, handleOf("259"));
  hctFreeDrawing(drawing);
}

TEST_F(DwgReadersTest, DamagedFilesReturnNullWithTheStepCode) {
  TempFolder folder;
  const std::vector<uint8_t> whole = readAll(drawingPath("r2000-sample.dwg"));
  ASSERT_GT(whole.size(), 4096u);
  // Cut at several places: inside the file header, the header variables, the object data.
  for (size_t size : {size_t{30}, size_t{200}, whole.size() / 3, whole.size() - 100}) {
    const std::string path = folder.write("cut.dwg", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    if (drawing != nullptr) {
      // A cut in the object data may only lose entities; the file must still be sound.
      EXPECT_GT(size, whole.size() / 2) << size;
      hctFreeDrawing(drawing);
      continue;
    }
    EXPECT_NE(hctGetLastError(), 0) << size;
  }
  // An older-layout file is handed to its own reader (r12_readers_test.cpp covers it).
  HctDrawing* older = hctOpenDrawing(drawingPath("r11-entities-2d.dwg").c_str(), 1, 1);
  EXPECT_NE(older, nullptr) << hctGetLastError();
  hctFreeDrawing(older);
}

// The bytes of an R2000 file whose first class record carries number instead (the record's
// number written as a full 16-bit bit short, as the sample writes 500), the classes section's
// check value set right again.
std::vector<uint8_t> withFirstClassNumbered(std::vector<uint8_t> bytes, uint16_t number) {
  const size_t sizeAt = file_test::u32At(bytes, 25 + 9 + 1) + 16;
  const uint32_t size = file_test::u32At(bytes, sizeAt);
  uint8_t* data = &bytes[sizeAt + 4];
  EXPECT_EQ(data[0] >> 6, 0) << "the first number is no full bit short";
  // The number's 16 bits, low byte first, follow the two code bits.
  const uint32_t bits = uint32_t{uint8_t(number)} << 8 | number >> 8;
  const uint32_t kept = (uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2]) & 0xC0003F;
  const uint32_t packed = kept | bits << 6;
  data[0] = uint8_t(packed >> 16);
  data[1] = uint8_t(packed >> 8);
  data[2] = uint8_t(packed);
  file_test::putU16(bytes, sizeAt + 4 + size, hctCrc16(0xC0C1, &bytes[sizeAt], size + 4));
  return bytes;
}

// A class numbered below 500 would stand for a fixed object type (77 the lightweight
// polyline's, 42 the dictionary's): the file is refused as damaged, with the class code.
TEST_F(DwgReadersTest, AClassNumberedBelowTheFirstClassNumberIsRefused) {
  TempFolder folder;
  const std::vector<uint8_t> whole = readAll(drawingPath("r2000-sample.dwg"));
  const struct {
    uint16_t number;
    bool opens;
  } kCases[] = {{500, true}, {0, false}, {42, false}, {77, false}, {499, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    const std::string path = folder.write("renumbered.dwg", withFirstClassNumbered(whole, c.number));
    hctSetLastError(0);
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    EXPECT_EQ(drawing != nullptr, c.opens);
    EXPECT_EQ(hctGetLastError(), c.opens ? 0 : 202);
    if (drawing != nullptr) hctFreeDrawing(drawing);
  }
}

TEST_F(DwgReadersTest, AllocationFailuresDuringARealLoadLeakNothing) {
  EXPECT_GT(
      reader_test::openUnderFailingAllocations(drawingPath("r2000-entities-2d.dwg"), 3000, 7), 0);
}

}  // namespace
