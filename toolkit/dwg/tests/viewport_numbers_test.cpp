// Real R13, R14 and R2000 drawings: after loading, the paper-space viewports carry the
// numbers, on flags and chain positions of the viewport entity headers that name them,
// checked against the VIEWPORT entities' own header references and against ezdxf's reading
// of the AC1015 DXF twin; a header naming a viewport the paper-space list lacks is passed
// over and the drawing still opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/preview.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"

namespace {

HctHandle handleOf(const char* text) {
  HctHandle handle{};
  hctHexToHandle(text, &handle);
  return handle;
}

struct Viewport {
  HctHandle handle;
  HctViewportData data;
};

// The VIEWPORT entities of the drawing's paper-space list, in list order.
std::vector<Viewport> paperViewports(HctDrawing* drawing) {
  std::vector<Viewport> out;
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(drawing->paperSpace);
  while (hctNextEntity(drawing->paperSpace, &header, data.get()) != 0)
    if (header.type == kHctEntViewport) out.push_back({header.handle, data->viewport});
  return out;
}

HctHandle firstIndexed(const HctDrawing* drawing) {
  const HctListNode* head = hctListHead(drawing->viewportIndex);
  return head != nullptr ? reinterpret_cast<const HctViewportIndexEntry*>(hctNodePayload(head))->entity
                         : kHctNullHandle;
}

class ViewportNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context_.started());
    hctRegisterDwgReaders();
    hctInstallDwgReaders();
  }
  HctDrawing* open(const std::string& path) {
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    EXPECT_NE(drawing, nullptr) << path << " error " << hctGetLastError();
    return drawing;
  }
  file_test::ScopedContext context_;
};

TEST_F(ViewportNumbers, PaperViewportsTakeTheirHeadersValues) {
  struct Expect {
    const char* handle;
    int16_t number, on, chain;
  };
  struct Case {
    const char* file;
    std::vector<Expect> viewports;
  };
  const Case cases[] = {
      {"r13-example.dwg", {{"88", 1, 1, 1}}},
      {"r14-example.dwg", {{"88", 1, 1, 1}}},
      {"r14-sample.dwg", {{"267", 1, 1, 1}, {"26B", 2, 1, 2}}},
      {"r2000-sample.dwg", {{"267", 1, 1, 1}, {"26B", 2, 1, 2}}},
  };
  for (const Case& c : cases) {
    HctDrawing* drawing = open(file_test::drawing(std::string("dwg/") + c.file));
    if (drawing == nullptr) continue;
    const std::vector<Viewport> viewports = paperViewports(drawing);
    ASSERT_EQ(viewports.size(), c.viewports.size()) << c.file;
    for (size_t i = 0; i < viewports.size(); ++i) {
      const Expect& e = c.viewports[i];
      const HctViewportData& v = viewports[i].data;
      EXPECT_EQ(viewports[i].handle, handleOf(e.handle)) << c.file;
      EXPECT_EQ(v.number, e.number) << c.file << " " << e.handle;
      EXPECT_EQ(v.on, e.on) << c.file << " " << e.handle;
      EXPECT_EQ(v.chainPosition, e.chain) << c.file << " " << e.handle;
      EXPECT_EQ(v.xrefIndex, -1) << c.file << " " << e.handle;
      EXPECT_FALSE(hctHandleIsNull(v.vpEntHeader)) << c.file << " " << e.handle;
      // R13 and R14 VIEWPORT entities name their header themselves: the resolution must
      // have found the same one.
      if (drawing->versionIndex < 7) {
        EXPECT_EQ(v.vpEntHeader, v.viewportEntity) << c.file << " " << e.handle;
      }
    }
    EXPECT_EQ(firstIndexed(drawing), viewports.front().handle) << c.file;
    hctFreeDrawing(drawing);
  }
}

// The AC1015 DXF of the same drawing gives each VIEWPORT its id (group 69) and status
// (group 68: 0 off, else its place among the active viewports); ezdxf reads them.
TEST_F(ViewportNumbers, AgreeWithEzdxfOnTheDxfTwin) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::string dxf = file_test::drawing("dxf/sample_AC1015_ascii.dxf");
  const std::string script =
      "import ezdxf,sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.blocks.get('*Paper_Space').query('VIEWPORT'):\n"
      "    print(e.dxf.handle, e.dxf.id, e.dxf.status)\n";
  TempFolder folder;
  const std::string scriptPath = folder.write("viewports.py", script);
  int status = 0;
  const std::string output = runCommand("/usr/bin/python3 " + scriptPath + " '" + dxf + "'", &status);
  ASSERT_EQ(status, 0) << output;
  std::map<std::string, std::pair<int, int>> oracle;
  std::istringstream lines(output);
  std::string handle;
  int id = 0, state = 0;
  while (lines >> handle >> id >> state) oracle[handle] = {id, state};
  ASSERT_EQ(oracle.size(), 2u) << output;

  HctDrawing* drawing = open(file_test::drawing("dwg/r2000-sample.dwg"));
  ASSERT_NE(drawing, nullptr);
  const std::vector<Viewport> viewports = paperViewports(drawing);
  ASSERT_EQ(viewports.size(), oracle.size());
  for (const Viewport& v : viewports) {
    char text[17] = {};
    hctBytesToHex(v.handle.bytes, 8, text);
    std::string name(text);
    name.erase(0, name.find_first_not_of('0'));
    ASSERT_EQ(oracle.count(name), 1u) << name;
    EXPECT_EQ(v.data.number, oracle[name].first) << name;
    EXPECT_EQ(v.data.on != 0, oracle[name].second != 0) << name;
    EXPECT_EQ(v.data.chainPosition, oracle[name].second) << name;
  }
  hctFreeDrawing(drawing);
}

// File position of the object with handle in an R13-and-later file; 0 when not found.
uint32_t objectPosition(const std::string& path, const HctHandle& handle) {
  HctFile* file = hctSysFopen(path.c_str());
  if (file == nullptr) return 0;
  HctDwgFile dwg;
  auto header = std::make_unique<HctHeader>();
  hctSetDefaultHeader(header.get());
  HctDwgWalk walk;
  struct Search {
    HctHandle handle;
    uint32_t position = 0;
  } search{handle};
  if (hctDwgFileBegin(&dwg, file, 6) == 1 && hctWalkDwgFile(&dwg, header.get(), &walk) == 1)
    hctForEachMapEntry(
        &dwg.map,
        [](const HctHandle& h, uint32_t position, void* context) {
          auto* s = static_cast<Search*>(context);
          if (!(h == s->handle)) return 1;
          s->position = position;
          return 0;
        },
        &search);
  hctFreePreview(&walk.preview);
  hctDwgFileEnd(&dwg);
  hctSysFclose(file);
  return search.position;
}

int viewportBit(const std::vector<uint8_t>& bytes, size_t bit) { return (bytes[bit >> 3] >> (7 - (bit & 7))) & 1; }

// Bit offsets in [from, to) bytes where the bytes of pattern start (bit streams run from
// each byte's high bit).
std::vector<size_t> findBits(const std::vector<uint8_t>& bytes, size_t from, size_t to,
                             const std::vector<uint8_t>& pattern) {
  std::vector<size_t> found;
  const size_t bits = pattern.size() * 8;
  for (size_t start = from * 8; start + bits <= to * 8; ++start) {
    size_t k = 0;
    while (k < bits && viewportBit(bytes, start + k) == ((pattern[k >> 3] >> (7 - (k & 7))) & 1)) ++k;
    if (k == bits) found.push_back(start);
  }
  return found;
}

void putByteAtBit(std::vector<uint8_t>& bytes, size_t bit, uint8_t value) {
  for (size_t k = 0; k < 8; ++k) {
    const size_t at = bit + k;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (at & 7));
    if ((value >> (7 - k)) & 1) bytes[at >> 3] |= mask;
    else bytes[at >> 3] = static_cast<uint8_t>(bytes[at >> 3] & ~mask);
  }
}

// Header 1 of r14-sample.dwg (E47) made to name VIEWPORT 240, an entity of another block
// that the paper-space viewport list does not hold: the header is passed over, the other
// header still numbers its viewport, and the drawing opens.
TEST_F(ViewportNumbers, AHeaderNamingAViewportOutsideTheListIsPassedOver) {
  const std::string source = file_test::drawing("dwg/r14-sample.dwg");
  std::vector<uint8_t> bytes = file_test::readAll(source);
  const uint32_t at = objectPosition(source, handleOf("E47"));
  ASSERT_GT(at, 0u);
  std::vector<size_t> places;
  uint8_t code = 0;
  for (uint8_t c = 2; c <= 5 && places.empty(); ++c) {
    places = findBits(bytes, at, std::min<size_t>(at + 64, bytes.size()), {uint8_t(c << 4 | 2), 0x02, 0x67});
    code = c;
  }
  ASSERT_EQ(places.size(), 1u) << "the reference to 267 in header E47 (code " << int(code) << ")";
  putByteAtBit(bytes, places.front() + 16, 0x40);
  TempFolder folder;
  HctDrawing* drawing = open(folder.write("patched.dwg", bytes));
  ASSERT_NE(drawing, nullptr);
  const std::vector<Viewport> viewports = paperViewports(drawing);
  ASSERT_EQ(viewports.size(), 2u);
  EXPECT_EQ(viewports[0].handle, handleOf("267"));
  EXPECT_EQ(viewports[0].data.number, 0);
  EXPECT_TRUE(hctHandleIsNull(viewports[0].data.vpEntHeader));
  EXPECT_EQ(viewports[1].data.number, 2);
  EXPECT_EQ(viewports[1].data.vpEntHeader, handleOf("E48"));
  // VIEWPORT 240 stays as its block holds it.
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  ASSERT_EQ(hctGetEntityByHandle(drawing, hctSearchBlockByHandle(drawing, handleOf("58")), handleOf("240"), &header,
                                 data.get()),
            1);
  EXPECT_EQ(data->viewport.number, 0);
  hctFreeDrawing(drawing);
}

// The headers kept for slots 33 and 18: given back in order, never more than a viewport
// number can count, and none when their room cannot be had.
TEST(KeptViewportHeaders, AreBoundedAndGivenBackInOrder) {
  HctVpEntHdrStore store;
  ASSERT_EQ(hctReserveVpEntHdrs(&store, 40000), 1);
  EXPECT_EQ(store.capacity, kHctMaxVpEntHeaderRecords);
  HctVpEntHdrRecord record{};
  for (uint32_t i = 0; i < 40000; ++i) {
    record.handle = hctHandleFromU32(i + 1);
    hctKeepVpEntHdr(&store, record);
  }
  EXPECT_EQ(store.count, kHctMaxVpEntHeaderRecords);
  for (int pass = 0; pass < 2; ++pass) {
    hctRewindVpEntHdrs(&store);
    uint32_t read = 0;
    while (hctNextKeptVpEntHdr(&store, &record) == 1) ASSERT_EQ(record.handle, hctHandleFromU32(++read));
    EXPECT_EQ(read, kHctMaxVpEntHeaderRecords);
  }
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(hctReserveVpEntHdrs(&store, 3), 0);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(store.records, nullptr);
  EXPECT_EQ(hctNextKeptVpEntHdr(&store, &record), 0);
  hctFreeVpEntHdrs(&store);
}

}  // namespace
