// Block records of DXF drawings keep the preview image, the extension dictionary and the
// extended data of their BLOCK_RECORD entry (or, without one, of their BLOCK), and the
// applications and layers
// that extended data names resolve once the whole file is read, although the block gets
// its final handle only after its extended data was read.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/table_passes.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/dxf/tests/dxf_fixture.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/failing_allocations.h"

namespace {

// Writes an R2000 drawing with ezdxf: application MYAPP, layer WALLS, block DOOR whose
// block record has extended data, *Model_Space's block record too; an INSERT of DOOR.
constexpr const char* kEzdxfScript = R"(
import sys, ezdxf
doc = ezdxf.new('R2000')
doc.appids.new('MYAPP')
doc.layers.add('WALLS')
door = doc.blocks.new('DOOR')
door.add_line((0, 0), (1, 1))
door.block_record.set_xdata('MYAPP', [(1000, 'door'), (1003, 'WALLS'), (1003, 'NOSUCH')])
doc.block_records.get('*Model_Space').set_xdata('MYAPP', [(1070, 3)])
doc.modelspace().add_blockref('DOOR', (0, 0))
doc.saveas(sys.argv[1])
)";

// Writes an R2000 drawing with ezdxf in which model space and block DOOR each have a draw
// order, kept in their block records' extension dictionaries.
constexpr const char* kDrawOrderScript = R"(
import sys, ezdxf
doc = ezdxf.new('R2000')
door = doc.blocks.new('DOOR')
a = door.add_line((0, 0), (1, 1))
b = door.add_line((1, 0), (0, 1))
door.set_redraw_order([(b.dxf.handle, '1'), (a.dxf.handle, '2')])
msp = doc.modelspace()
c = msp.add_blockref('DOOR', (0, 0))
d = msp.add_line((0, 0), (2, 2))
msp.set_redraw_order([(d.dxf.handle, '1'), (c.dxf.handle, '2')])
doc.saveas(sys.argv[1])
)";

// DOOR's BLOCK_RECORD entry also gets a preview image (ezdxf writes none): two 310 groups
// before its extended data.
constexpr const char* kPreviewGroups = "310\n0102A0\n310\nFF\n";

// An AC1009 drawing whose DOOR block carries extended data on its BLOCK (older files
// have no BLOCK_RECORD table; the block gets a new handle after it was read).
std::string olderDrawing() {
  return dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",
                  "0", "SECTION", "2", "TABLES",
                  "0", "TABLE", "2", "LAYER", "70", "2", "0", "LAYER", "2", "0", "70", "0", "62", "7", "6", "CONTINUOUS",
                  "0", "LAYER", "2", "WALLS", "70", "0", "62", "1", "6", "CONTINUOUS", "0", "ENDTAB",
                  "0", "TABLE", "2", "APPID", "70", "1", "0", "APPID", "2", "MYAPP", "70", "0", "0", "ENDTAB",
                  "0", "ENDSEC",
                  "0", "SECTION", "2", "BLOCKS",
                  "0", "BLOCK", "8", "0", "2", "DOOR", "70", "0", "10", "0.0", "20", "0.0", "30", "0.0", "3", "DOOR",
                  "1001", "MYAPP", "1000", "door", "1003", "WALLS", "1003", "NOSUCH",
                  "0", "LINE", "8", "0", "10", "0.0", "20", "0.0", "30", "0.0", "11", "1.0", "21", "1.0", "31", "0.0",
                  "0", "ENDBLK", "8", "0", "0", "ENDSEC",
                  "0", "SECTION", "2", "ENTITIES",
                  "0", "INSERT", "8", "0", "2", "DOOR", "10", "0.0", "20", "0.0", "30", "0.0", "0", "ENDSEC",
                  "0", "EOF"});
}

// All bytes of a file (empty when it cannot be read).
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


class DxfBlockRecordEntriesTest : public BothReadersTest {
 protected:
  void TearDown() override {
    hctFreeDrawing(drawing_);
    BothReadersTest::TearDown();
  }

  // The ezdxf drawing with DOOR's preview; empty when ezdxf cannot write it.
  std::string ezdxfDrawing() {
    const std::string script = folder_.write("write.py", kEzdxfScript);
    const std::string out = folder_.path() + "/door.dxf";
    int status = 0;
    runCommand("/usr/bin/python3 " + script + " " + out + " 2>&1", &status);
    const std::vector<uint8_t> bytes = fileBytes(out);
    std::string text(bytes.begin(), bytes.end());
    const size_t door = text.find("1001\nMYAPP\n1000\ndoor\n");
    if (status != 0 || door == std::string::npos) return {};
    text.insert(door, kPreviewGroups);
    return folder_.write("door-preview.dxf", text);
  }

  HctBlockRecord block(const char* name) {
    HctBlockRecord record{};
    HctHandle handle;
    EXPECT_EQ(hctFindBlockByName(drawing_, name, &handle), 1) << name;
    EXPECT_EQ(hctGetBlockByHandle(drawing_, handle, &record), 1) << name;
    return record;
  }
  HctHandle named(const char* name, int (*find)(HctDrawing*, const char*, HctHandle*)) {
    HctHandle handle = kHctNullHandle;
    EXPECT_EQ(find(drawing_, name, &handle), 1) << name;
    return handle;
  }

  // DOOR's extended data: MYAPP, "door", WALLS, and the unknown layer as the null handle.
  void expectDoorXdata(const HctBlockRecord& door) {
    const std::vector<HctXdataItem> items = xdataItems(door.xdata);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].code, 1001);
    EXPECT_EQ(items[0].value.handle, named("MYAPP", hctFindAppIdByName));
    EXPECT_STREQ(items[1].value.text, "door");
    EXPECT_EQ(items[2].value.handle, named("WALLS", hctFindLayerByName));
    EXPECT_EQ(items[3].code, 1003);
    EXPECT_EQ(items[3].value.handle, kHctNullHandle);
  }

  TempFolder folder_;
  HctDrawing* drawing_ = nullptr;
};

TEST_F(DxfBlockRecordEntriesTest, EntriesGiveTheirBlocksPreviewAndResolvedExtendedData) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::string path = ezdxfDrawing();
  ASSERT_FALSE(path.empty());
  drawing_ = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing_, nullptr) << hctGetLastError();
  const HctBlockRecord door = block("DOOR");
  EXPECT_EQ(blobBytes(door.preview), (std::vector<uint8_t>{0x01, 0x02, 0xA0, 0xFF}));
  expectDoorXdata(door);
  // The model-space block keeps its entry's extended data as well.
  HctBlockRecord model{};
  ASSERT_EQ(hctGetBlockByHandle(drawing_, drawing_->modelSpaceBlock, &model), 1);
  const std::vector<HctXdataItem> items = xdataItems(model.xdata);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].value.handle, named("MYAPP", hctFindAppIdByName));
  EXPECT_EQ(items[1].value.int16, 3);

  // Every allocation failure leaves a clean null or a complete drawing (the sanitizer
  // build sees a preview or extended data freed twice or not at all).
  reader_test::openUnderFailingAllocations(path, 600, 2, {}, [](HctDrawing* drawing) {
    HctHandle handle;
    HctBlockRecord record;
    ASSERT_EQ(hctFindBlockByName(drawing, "DOOR", &handle), 1);
    ASSERT_EQ(hctGetBlockByHandle(drawing, handle, &record), 1);
    EXPECT_EQ(hctBlobSize(record.preview), 4);
    EXPECT_EQ(xdataItems(record.xdata).size(), 4u);
  });
}

// The draw order of a block lives in its block record's extension dictionary, under
// "ACAD_SORTENTS"; the blocks of a DXF drawing keep that dictionary.
TEST_F(DxfBlockRecordEntriesTest, EntriesGiveTheirBlocksTheirExtensionDictionaries) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  const std::string script = folder_.write("order.py", kDrawOrderScript);
  const std::string path = folder_.path() + "/order.dxf";
  int status = 0;
  runCommand("/usr/bin/python3 " + script + " " + path + " 2>&1", &status);
  ASSERT_EQ(status, 0);
  drawing_ = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing_, nullptr) << hctGetLastError();
  HctBlockRecord model{};
  ASSERT_EQ(hctGetBlockByHandle(drawing_, drawing_->modelSpaceBlock, &model), 1);
  for (const HctBlockRecord& record : {model, block("DOOR")}) {
    SCOPED_TRACE(record.name);
    HctObjectRecord dictionary{};
    ASSERT_EQ(hctGetObjectByHandle(drawing_, record.extensionDictionary, &dictionary), 1);
    ASSERT_EQ(dictionary.type, kHctObjDictionary);
    EXPECT_EQ(hctDictionaryFind(drawing_, &dictionary.data.dictionary, "ACAD_SORTENTS", nullptr), 1);
  }
}

TEST_F(DxfBlockRecordEntriesTest, OlderBlocksResolveTheirOwnExtendedData) {
  drawing_ = hctOpenDrawing(folder_.write("older.dxf", olderDrawing()).c_str(), 1, 1);
  ASSERT_NE(drawing_, nullptr) << hctGetLastError();
  const HctBlockRecord door = block("DOOR");
  EXPECT_EQ(door.preview, nullptr);
  expectDoorXdata(door);
}

// The passes tools and the fuzzer use without the load driver, over a file in ASCII and in
// binary form.
TEST_F(DxfBlockRecordEntriesTest, TheTablesPassKeepsEntryPreviews) {
  const std::vector<std::string> lines = {
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
      "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "BLOCK_RECORD", "5", "1", "70", "4",
      "0", "BLOCK_RECORD", "5", "1F", "2", "*Model_Space", "310", "0A0B",
      "0", "BLOCK_RECORD", "5", "1B", "2", "*Paper_Space",
      "0", "BLOCK_RECORD", "5", "30", "2", "DOOR", "310", "0102", "310", "FF",
      "0", "BLOCK_RECORD", "5", "31", "2", "door", "310", "EEEE",  // a second DOOR: its preview is dropped
      "0", "ENDTAB", "0", "ENDSEC",
      "0", "SECTION", "2", "BLOCKS",
      "0", "BLOCK", "5", "24", "2", "DOOR", "70", "0", "0", "ENDBLK",
      "0", "BLOCK", "5", "25", "2", "WINDOW", "70", "0", "0", "ENDBLK", "0", "ENDSEC", "0", "EOF"};
  struct Case {
    const char* name;
    std::vector<uint8_t> preview;
  };
  const Case cases[] = {
      {"DOOR", {0x01, 0x02, 0xFF}}, {"WINDOW", {}}, {"*Model_Space", {0x0A, 0x0B}}, {"*Paper_Space", {}}};
  for (const std::string& text : {asciiForm(lines), binaryForm(lines)}) {
    DxfDrawing d = DxfDrawing::fromText(text);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfLoadBlocks(d.get()), 1) << hctGetLastError();
    for (const Case& c : cases) {
      HctHandle handle;
      HctBlockRecord record{};
      ASSERT_EQ(hctFindBlockByName(d.get(), c.name, &handle), 1) << c.name;
      ASSERT_EQ(hctGetBlockByHandle(d.get(), handle, &record), 1) << c.name;
      EXPECT_EQ(blobBytes(record.preview), c.preview) << c.name;
    }
  }
}

}  // namespace
