// The load driver with scripted reader tables: the sniff, each step's error code, the
// clean-up after every failure (ASan finds what is left), forced allocation failures and
// the external-reference cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/failing_allocations.h"
#include "toolkit/core/tests/started_toolkit.h"

namespace {

// --- A scripted reader -------------------------------------------------------------------

struct Script {
  int failSlot = -1;        // this slot fails (returns 0 with error 77)
  int linetypesLeft = 0;
  int layersLeft = 0;
  int entitiesLeft = 0;
  int endCalls = 0;
  std::vector<int16_t> progress;
};
Script g_loadScript;
constexpr int32_t kReaderError = 77;

bool failing(int slot) {
  if (g_loadScript.failSlot != slot) return false;
  hctSetLastError(kReaderError);
  return true;
}

int32_t readHeader(HctDrawing*, void*, void*, void*) { return failing(kHctSlotReadHeader) ? 0 : 1; }
int32_t begin(HctDrawing*, void*, void*, void*) { return 1; }
int32_t nextLinetype(HctDrawing*, void* record, void*, void*) {
  if (failing(kHctSlotNextLinetype) || g_loadScript.linetypesLeft == 0) return 0;
  auto* out = static_cast<HctLinetypeRecord*>(record);
  std::snprintf(out->name, sizeof out->name, "DASHED%d", g_loadScript.linetypesLeft--);
  return 1;
}
int32_t nextLayer(HctDrawing*, void* record, void*, void*) {
  if (failing(kHctSlotNextLayer) || g_loadScript.layersLeft == 0) return 0;
  auto* out = static_cast<HctLayerRecord*>(record);
  std::snprintf(out->name, sizeof out->name, "L%d", g_loadScript.layersLeft--);
  return 1;
}
int32_t nextEntity(HctDrawing* drawing, void* header, void* data, void*) {
  if (failing(kHctSlotNextEntity) || g_loadScript.entitiesLeft == 0) return 0;
  auto* h = static_cast<HctEntityHeader*>(header);
  hctInitNewEntity(drawing, kHctEntLine, h, static_cast<HctEntityData*>(data));
  hctNewHandle(drawing, &h->handle);  // R13 and later files carry their handles
  if (--g_loadScript.entitiesLeft % 2 == 0) h->flags |= kHctEntFlagPaperSpace;
  return kHctEntLine;
}
int32_t endReading(HctDrawing*, void*, void*, void*) {
  ++g_loadScript.endCalls;
  return 1;
}
void recordProgress(int16_t percent) { g_loadScript.progress.push_back(percent); }

HctReaderTable scriptedTable() {
  HctReaderTable table{};
  table.ops[kHctSlotReadHeader] = readHeader;
  table.ops[kHctSlotBeginLinetypes] = begin;
  table.ops[kHctSlotNextLinetype] = nextLinetype;
  table.ops[kHctSlotBeginLayers] = begin;
  table.ops[kHctSlotNextLayer] = nextLayer;
  table.ops[kHctSlotBeginEntities] = begin;
  table.ops[kHctSlotNextEntity] = nextEntity;
  table.ops[kHctSlotEndReading] = endReading;
  return table;
}

class LoadDriverTest : public StartedToolkitTest {
 protected:
  void SetUp() override {
    StartedToolkitTest::SetUp();
    if (HasFatalFailure()) return;
    const HctReaderTable table = scriptedTable();
    hctRegisterReaders(HctReaderKind::Dwg, &table);
    hctRegisterReaders(HctReaderKind::Dxf, &table);
    hctInstallDwgReaders();
    hctInstallDxfReaders();
    hctSetProgressProc(recordProgress);
    g_loadScript = Script{};
    g_loadScript.linetypesLeft = 2;
    g_loadScript.layersLeft = 2;
    g_loadScript.entitiesLeft = 5;
    dwg_ = folder_.write("a.dwg", std::string("AC1015") + std::string(200, '\0'));
  }
  TempFolder folder_;
  std::string dwg_;
};

// --- The sniff ----------------------------------------------------------------------------

TEST(SniffTest, ClassifiesFormatsAndVersions) {
  struct Case {
    std::string bytes;
    uint8_t isDxf, format, section, ac1013;
    int16_t version;
  };
  const std::string padding(20, ' ');
  const Case cases[] = {
      {"AC1015" + padding, 0, 0, 0, 0, 7},
      {"AC1012" + padding, 0, 0, 0, 0, 5},
      {"AC1013" + padding, 0, 0, 0, 1, 6},
      {"AC1500" + padding, 0, 0, 0, 0, 7},
      {"AC2.10" + padding, 0, 0, 0, 0, -1},
      {"AutoCAD Binary DXF\r\n\x1a" + padding, 1, 2, 0, 0, -1},
      {"999\ncomment only" + padding, 1, 1, 1, 0, -1},
      {"  0\nSECTION\n  9\n$ACADVER\n  1\nAC1009\n  9", 1, 1, 1, 0, 4},
      // A version text needs two bytes after it: at the very end it is not seen.
      {"  0\nSECTION\n  1\nAC1009", 1, 1, 1, 0, -1},
      {"  0\nSECTION\n  1\nAC1009\r\n", 1, 1, 1, 0, 4},
      // The earliest version of the list that occurs wins, wherever it is.
      {"AC1015 AC1009  ", 0, 0, 0, 0, 4},
      {"", 1, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    const HctSniffResult r = hctSniffDrawing(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(r.isDxf, c.isDxf) << c.bytes;
    EXPECT_EQ(r.sourceFormat, c.format) << c.bytes;
    EXPECT_EQ(r.sectionFound, c.section) << c.bytes;
    EXPECT_EQ(r.ac1013Seen, c.ac1013) << c.bytes;
    EXPECT_EQ(r.versionIndex, c.version) << c.bytes;
  }
}

TEST(SniffTest, LooksOnlyAtTheFirstTwoThousandBytes) {
  std::string bytes(3000, ' ');
  bytes.replace(2500, 7, "SECTION");
  const HctSniffResult r = hctSniffDrawing(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(r.sectionFound, 0);
}

// --- Loading --------------------------------------------------------------------------------

TEST_F(LoadDriverTest, LoadsTablesAndRoutesEntitiesToTheirSpace) {
  HctDrawing* drawing = hctOpenDrawing(dwg_.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  EXPECT_EQ(hctGetLastError(), 0);
  EXPECT_EQ(hctFileVersionIndex(drawing), 7);
  EXPECT_EQ(hctSourceFormat(drawing), 0);
  EXPECT_EQ(drawing->file, nullptr);
  EXPECT_EQ(drawing->loading, 0);
  EXPECT_STREQ(drawing->path, dwg_.c_str());
  // Two file linetypes plus ByBlock and ByLayer; the two layers; the defaults.
  EXPECT_EQ(hctLinetypeCount(drawing), 4);
  EXPECT_EQ(hctLayerCount(drawing), 2);
  HctHandle found;
  EXPECT_EQ(hctFindVportByName(drawing, "*ACTIVE", &found), 1);
  EXPECT_EQ(hctFindAppIdByName(drawing, "ACAD", &found), 1);
  EXPECT_EQ(hctDimStyleCount(drawing), 1);
  EXPECT_EQ(hctCountBlockEntities(drawing, drawing->modelSpaceBlock), 2);
  EXPECT_EQ(hctCountBlockEntities(drawing, drawing->paperSpaceBlock), 3);
  EXPECT_EQ(g_loadScript.endCalls, 1);
  ASSERT_FALSE(g_loadScript.progress.empty());
  EXPECT_EQ(g_loadScript.progress.front(), 0);
  EXPECT_EQ(g_loadScript.progress.back(), 100);
  // The header's handle seed lies beyond every handle given out.
  EXPECT_FALSE(drawing->header->handseed < drawing->nextHandle);
  EXPECT_EQ(hctFreeDrawing(drawing), 1);
}

TEST_F(LoadDriverTest, EachFailingStepLeavesItsCodeAndReturnsNull) {
  struct Case {
    int failSlot;
    int32_t code;
  };
  // A reader that gives its own code keeps it; the driver's codes otherwise.
  const Case cases[] = {
      {kHctSlotReadHeader, kReaderError},
      {kHctSlotNextLinetype, kReaderError},
      {kHctSlotNextLayer, kReaderError},
      {kHctSlotNextEntity, kReaderError},
  };
  for (const Case& c : cases) {
    g_loadScript = Script{};
    g_loadScript.linetypesLeft = g_loadScript.layersLeft = g_loadScript.entitiesLeft = 3;
    g_loadScript.failSlot = c.failSlot;
    EXPECT_EQ(hctOpenDrawing(dwg_.c_str(), 1, 1), nullptr) << c.failSlot;
    EXPECT_EQ(hctGetLastError(), c.code) << c.failSlot;
    EXPECT_EQ(g_loadScript.endCalls, 1) << c.failSlot;
  }
}

TEST_F(LoadDriverTest, FileAndSniffFailures) {
  EXPECT_EQ(hctOpenDrawing((folder_.path() + "/missing.dwg").c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctGetLastError(), 3);
  // A text file without "SECTION" that does not start with "999".
  const std::string noSection = folder_.write("n.dxf", std::string("  0\nLINE\n  8\n0\n"));
  EXPECT_EQ(hctOpenDrawing(noSection.c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctGetLastError(), 5);
  // "AC1013" without permission.
  const std::string ac1013 = folder_.write("b.dwg", std::string("AC1013") + std::string(40, '\0'));
  EXPECT_EQ(hctOpenDrawing(ac1013.c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctGetLastError(), 286);
  hctAllowAC1013();
  HctDrawing* allowed = hctOpenDrawing(ac1013.c_str(), 1, 1);
  ASSERT_NE(allowed, nullptr);
  EXPECT_EQ(hctFileVersionIndex(allowed), 6);
  hctFreeDrawing(allowed);
  // A DWG whose version the sniff cannot place (and the reader leaves unknown).
  const std::string unknown = folder_.write("c.dwg", std::string("AC9999") + std::string(40, '\0'));
  EXPECT_EQ(hctOpenDrawing(unknown.c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctGetLastError(), 22);
  // A path longer than the drawing keeps is refused, not cut.
  EXPECT_EQ(hctOpenDrawing(std::string(400, 'a').c_str(), 1, 1), nullptr);
  EXPECT_EQ(hctFreeDrawing(nullptr), 0);
}

TEST_F(LoadDriverTest, LoadModeTwoKeepsOnlyFilteredTypes) {
  HctDrawing* drawing = hctOpenDrawing(dwg_.c_str(), 2, 1);
  ASSERT_NE(drawing, nullptr);
  // The start-up filter keeps VIEWPORTs only: the LINEs are dropped.
  EXPECT_EQ(hctCountBlockEntities(drawing, drawing->modelSpaceBlock), 0);
  hctFreeDrawing(drawing);
}

TEST_F(LoadDriverTest, AllocationFailuresReturnNullAndLeakNothing) {
  // Every allocation of a load fails once in turn; each open either succeeds or returns
  // null with an error code, and ASan finds nothing left behind.
  const int failures = reader_test::openUnderFailingAllocations(dwg_, 400, 1, [] {
    g_loadScript = Script{};
    g_loadScript.linetypesLeft = g_loadScript.layersLeft = g_loadScript.entitiesLeft = 3;
  });
  EXPECT_GT(failures, 10);
}

// --- External references -------------------------------------------------------------------

TEST_F(LoadDriverTest, ExternalReferencesAreCachedAndCyclesRefused) {
  HctDrawing* parent = hctOpenDrawing(dwg_.c_str(), 1, 1);
  ASSERT_NE(parent, nullptr);
  const std::string other = folder_.write("x.dwg", std::string("AC1014") + std::string(40, '\0'));
  g_loadScript.entitiesLeft = 0;
  HctDrawing* child = hctOpenXrefDrawing(parent, other.c_str());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(hctOpenXrefDrawing(parent, other.c_str()), child);
  EXPECT_EQ(parent->xrefCount, 1);
  // The child naming its parent, or itself, is a cycle.
  EXPECT_EQ(hctOpenXrefDrawing(child, dwg_.c_str()), nullptr);
  EXPECT_EQ(hctOpenXrefDrawing(child, other.c_str()), nullptr);
  // A missing file is not cached; the next request tries again.
  const std::string missing = folder_.path() + "/none.dwg";
  EXPECT_EQ(hctOpenXrefDrawing(parent, missing.c_str()), nullptr);
  EXPECT_EQ(parent->xrefCount, 1);
  hctFreeDrawing(parent);  // frees the child too
}

TEST_F(LoadDriverTest, ExternalReferenceChainsStopAtTheDepthLimit) {
  HctDrawing* top = hctOpenDrawing(dwg_.c_str(), 1, 1);
  ASSERT_NE(top, nullptr);
  HctDrawing* current = top;
  int opened = 0;
  for (int i = 0; i < kHctMaxXrefDepth + 4; ++i) {
    const std::string path = folder_.write("d" + std::to_string(i) + ".dwg", std::string("AC1015") + std::string(40, '\0'));
    HctDrawing* next = hctOpenXrefDrawing(current, path.c_str());
    if (next == nullptr) break;
    current = next;
    ++opened;
  }
  EXPECT_EQ(opened, kHctMaxXrefDepth - 1);
  hctFreeDrawing(top);
}

TEST_F(LoadDriverTest, TheCacheRefusesOnceFull) {
  HctDrawing* parent = hctOpenDrawing(dwg_.c_str(), 1, 1);
  ASSERT_NE(parent, nullptr);
  // Fill the cache with one drawing under every slot (as the renderer would, one per path).
  HctDrawing* child = hctOpenXrefDrawing(parent, folder_.write("c.dwg", std::string("AC1015") + std::string(40, '\0')).c_str());
  ASSERT_NE(child, nullptr);
  for (int i = parent->xrefCount; i < kHctMaxXrefDrawings; ++i) parent->xrefDrawings[i] = child;
  parent->xrefCount = kHctMaxXrefDrawings;
  const std::string extra = folder_.write("e.dwg", std::string("AC1015") + std::string(40, '\0'));
  EXPECT_EQ(hctOpenXrefDrawing(parent, extra.c_str()), nullptr);
  EXPECT_EQ(parent->xrefCount, kHctMaxXrefDrawings);
  parent->xrefCount = 1;  // the cache holds one real drawing
  hctFreeDrawing(parent);
}

}  // namespace
