// Table record decoding from bit streams written with our bit writer (R13 to R2000) and
// from fixed-size records (older layout): flag words, dashes, names, alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/codec/bit_writer.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/dwg/detail/table_frame.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dwg/tests/version_index.h"

namespace {

using bit_test::MemoryReader;
using bit_test::written;


HctHandle h(uint32_t value) { return hctHandleFromU32(value); }

// Writes the record frame: name, xref-dependent bit, xref index + 1, resolved bit.
void writeFrame(const char* name, int16_t xrefIndexPlusOne = 0) {
  hctWriteBitText(name);
  hctWriteBit(0);
  hctWriteBitShort(xrefIndexPlusOne);
  hctWriteBit(0);
}

// Writes the handle tail without reactors: owner, extension dictionary, xref block.
void writeTail(uint32_t xrefBlock = 0) {
  const HctHandle owner = h(2), none{}, xref = h(xrefBlock);
  hctWriteBitHandle(&owner, 0x40);
  hctWriteBitHandle(&none, 0x30);
  hctWriteBitHandle(&xref, 0x50);
}

// Reads the frame from the current reader as the object start would have left it.
HctTableFrame frameOf(uint16_t type, uint32_t handle) {
  HctTableFrame frame;
  EXPECT_EQ(hctReadTableFrame(type, h(handle), 0, &frame), kHctFrameRead);
  return frame;
}

class TableReaders : public ::testing::Test {
 protected:
  file_test::ScopedContext context_;
};

// R2000 layer flag words: frozen, off, frozen in new viewports, locked, plot, line weight.
TEST_F(TableReaders, R2000LayerFlagWord) {
  struct Case {
    int16_t word;
    int16_t colour;
    uint8_t flags;
    int16_t lineWeight;
    int16_t plotFlag;
  };
  const Case cases[] = {
      {12, 7, 6, 0, 0},          // frozen in new viewports and locked
      {14, -7, 6, 0, 0},         // and off: the colour is negated
      {0x160, 7, 0, 50, 0},      // line-weight index 11, plot flag clear
      {0x11, 7, 1, 0, 1},        // frozen, plotted
      {0x3F0, 7, 0, -3, 1},      // index 31: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const HctHandle linetype = h(0x16), plotStyle = h(0x0F);
    const std::vector<uint8_t> bytes = written([&] {
      writeFrame("Walls");
      hctWriteBitShort(c.word);
      hctWriteBitShort(7);
      writeTail();
      hctWriteBitHandle(&plotStyle, 0x50);
      hctWriteBitHandle(&linetype, 0x50);
    });
    MemoryReader reader(bytes);
    HctLayerRecord layer{};
    ASSERT_EQ(hctDecodeLayer(kR2000, frameOf(51, 0x10), &layer), 1);
    EXPECT_STREQ(layer.name, "Walls");
    EXPECT_EQ(layer.colour, c.colour);
    EXPECT_EQ(layer.flags, c.flags);
    EXPECT_EQ(layer.lineWeight, c.lineWeight);
    EXPECT_EQ(layer.plotFlag, c.plotFlag);
    EXPECT_EQ(layer.plotStyle, plotStyle);
    EXPECT_EQ(layer.linetype, linetype);
    EXPECT_EQ(layer.handle, h(0x10));
    EXPECT_EQ(layer.xrefIndex, -1);
  }
}

// R14 layers: four bits, default line weight, always plotted.
TEST_F(TableReaders, R14LayerBits) {
  const HctHandle linetype = h(0x16);
  const std::vector<uint8_t> bytes = written([&] {
    writeFrame("Off", 3);
    for (uint32_t bit : {1u, 1u, 0u, 1u}) hctWriteBit(bit);  // frozen, off, -, locked
    hctWriteBitShort(5);
    writeTail();
    hctWriteBitHandle(&linetype, 0x50);
  });
  MemoryReader reader(bytes);
  HctLayerRecord layer{};
  ASSERT_EQ(hctDecodeLayer(kR14, frameOf(51, 0x11), &layer), 1);
  EXPECT_EQ(layer.colour, -5);
  EXPECT_EQ(layer.flags, kHctLayerFrozen | kHctLayerLocked);
  EXPECT_EQ(layer.lineWeight, -3);
  EXPECT_EQ(layer.plotFlag, 1);
  EXPECT_EQ(layer.xrefIndex, 2);
  EXPECT_EQ(layer.linetype, linetype);
}

// A linetype with more dashes than the record keeps: every dash and style handle is
// consumed (the xref block handle after them is still found), the first fifteen are
// kept, and a text dash moves its shape code into the text offset.
TEST_F(TableReaders, LinetypeKeepsFifteenDashesAndStaysAligned) {
  const int fileDashes = 17;
  const std::vector<uint8_t> bytes = written([&] {
    writeFrame("MANY");
    hctWriteBitText("many dashes");
    hctWriteBitDouble(8.5);
    hctWriteRawChar('A');
    hctWriteRawChar(static_cast<uint8_t>(fileDashes));
    for (int i = 0; i < fileDashes; ++i) {
      hctWriteBitDouble(i % 2 == 0 ? 0.5 : -0.25);
      hctWriteBitShort(i == 0 ? 3 : 0);  // shape code / text offset
      uint8_t raw[8];
      hctDoubleToBytes(0.1 * i, raw);
      hctWriteRawBytes(raw, 8);
      hctDoubleToBytes(0.0, raw);
      hctWriteRawBytes(raw, 8);
      hctWriteBitDouble(1.0);
      hctWriteBitDouble(0.0);
      hctWriteBitShort(i == 0 ? kHctDashText : 0);
    }
    std::vector<uint8_t> area(256, 0);
    std::memcpy(area.data() + 3, "GAS", 3);
    hctWriteRawBytes(area.data(), 256);
    writeTail(0x77);
    for (int i = 0; i < fileDashes; ++i) {
      const HctHandle style = h(0x30 + i);
      hctWriteBitHandle(&style, 0x50);
    }
  });
  MemoryReader reader(bytes);
  HctLinetypeRecord linetype{};
  ASSERT_EQ(hctDecodeLinetype(kR2000, frameOf(57, 0x12), &linetype), 1);
  EXPECT_STREQ(linetype.description, "many dashes");
  EXPECT_EQ(linetype.patternLength, 8.5);
  EXPECT_EQ(linetype.alignment, 'A');
  EXPECT_EQ(linetype.dashCount, kHctMaxDashes);
  EXPECT_EQ(linetype.dashes[0].textOffset, 3);
  EXPECT_EQ(linetype.dashes[0].shapeNumber, 0);
  EXPECT_EQ(linetype.dashes[1].length, -0.25);
  EXPECT_DOUBLE_EQ(linetype.dashes[14].xOffset, 1.4);
  EXPECT_EQ(linetype.dashes[14].shapeStyle, h(0x30 + 14));
  EXPECT_STREQ(linetype.textArea + 3, "GAS");
  EXPECT_EQ(linetype.xrefBlock, h(0x77));
}

// A name longer than the record's field is cut to 511 bytes; the fields after it are read
// from their own place.
TEST_F(TableReaders, LongNameIsCutAndTheReaderStaysAligned) {
  const std::string longName(700, 'N');
  const std::vector<uint8_t> bytes = written([&] {
    writeFrame(longName.c_str(), 9);
    hctWriteRawChar(0);  // the application id's byte
    writeTail();
  });
  MemoryReader reader(bytes);
  HctTableFrame frame = frameOf(67, 0x2A);
  EXPECT_EQ(std::strlen(frame.name), kHctRecordNameCapacity - 1);
  EXPECT_EQ(frame.xrefIndex, 8);
  HctAppIdRecord appId{};
  EXPECT_EQ(hctDecodeAppId(frame, &appId), 1);
}

// An application id without a name is given one built from its handle.
TEST_F(TableReaders, AppIdWithoutNameIsNamedByItsHandle) {
  const std::vector<uint8_t> bytes = written([&] {
    writeFrame("");
    hctWriteRawChar(0);
    writeTail();
  });
  MemoryReader reader(bytes);
  HctAppIdRecord appId{};
  ASSERT_EQ(hctDecodeAppId(frameOf(67, 0x2A), &appId), 1);
  EXPECT_STREQ(appId.name, "$HCT_AUDIT_REPAIR(2A)");
  EXPECT_EQ(appId.plainRecord, 0);
}

// Data that end inside a record fail it rather than fill it from nothing.
TEST_F(TableReaders, RecordCutShortFails) {
  std::vector<uint8_t> bytes = written([&] {
    writeFrame("Cut");
    hctWriteBitShort(0x1234);
  });
  MemoryReader reader(bytes);
  HctLayerRecord layer{};
  EXPECT_EQ(hctDecodeLayer(kR2000, frameOf(51, 0x10), &layer), 0);
  EXPECT_EQ(layer.reactors, nullptr);
}

// R2000 block records: the counted insert handles and the layout are read after the
// entity handles; a record whose BLOCK and ENDBLK entities are the same fails; an external
// reference has no first and last entity.
TEST_F(TableReaders, BlockRecordEntityHandles) {
  struct Case {
    uint32_t block, end;
    bool xref;
    int result;
  };
  for (const Case& c : {Case{0x20, 0x21, false, 1}, Case{0x20, 0x20, false, 0}, Case{0x20, 0x21, true, 1}}) {
    SCOPED_TRACE(c.end);
    const std::vector<uint8_t> bytes = written([&] {
      writeFrame("PART");
      for (uint32_t bit : {1u, 0u, c.xref ? 1u : 0u, 0u, 1u}) hctWriteBit(bit);  // anonymous, ..., loaded
      hctWriteBitPoint3d(1.0, 2.0, 0.0);
      hctWriteBitText(c.xref ? "parts.dwg" : "");
      hctWriteRawChar(1);  // two inserts
      hctWriteRawChar(1);
      hctWriteRawChar(0);
      hctWriteBitText("a part");
      hctWriteBitLong(3);
      const uint8_t preview[3] = {7, 8, 9};
      hctWriteRawBytes(preview, 3);
      writeTail();
      const HctHandle block = h(c.block), first = h(0x40), last = h(0x41), end = h(c.end);
      hctWriteBitHandle(&block, 0x30);
      if (!c.xref) {
        hctWriteBitHandle(&first, 0x40);
        hctWriteBitHandle(&last, 0x40);
      }
      hctWriteBitHandle(&end, 0x30);
      const HctHandle insert1 = h(0x50), insert2 = h(0x51), layout = h(0x99);
      hctWriteBitHandle(&insert1, 0x40);
      hctWriteBitHandle(&insert2, 0x40);
      hctWriteBitHandle(&layout, 0x50);
    });
    MemoryReader reader(bytes);
    HctDwgBlockWalk walk;
    HctBlockRecord record;
    ASSERT_EQ(hctDecodeBlockRecord(kR2000, frameOf(49, 0x1F), &walk, &record), c.result);
    if (c.result == 0) {
      EXPECT_EQ(record.preview, nullptr);
      continue;
    }
    EXPECT_STREQ(record.name, "PART");
    EXPECT_EQ(record.flags, c.xref ? kHctBlockAnonymous | kHctBlockXref : kHctBlockAnonymous);
    EXPECT_EQ(record.loaded, 1);
    EXPECT_STREQ(record.description, "a part");
    EXPECT_EQ(hctBlobSize(record.preview), 3);
    EXPECT_EQ(record.layout, h(0x99));
    EXPECT_EQ(walk.basePoint[1], 2.0);
    EXPECT_STREQ(walk.xrefPath, c.xref ? "parts.dwg" : "");
    EXPECT_EQ(walk.firstEntity, c.xref ? HctHandle{} : h(0x40));
    EXPECT_EQ(walk.endBlockEntity, h(c.end));
    hctFreeBlockRecordBlobs(&record);
  }
}

// --- Older layout ------------------------------------------------------------------------

// An older-layout linetype record: flags, name, xref index ("AC1009"), description,
// alignment, dash count, pattern length, then dash lengths.
std::vector<uint8_t> oldLinetype(int dashCount, int dashSlots) {
  std::vector<uint8_t> record(1 + 32 + 2 + 48 + 1 + 1 + 8 + 8 * dashSlots, 0);
  std::memcpy(record.data() + 1, "DASHED", 6);
  std::memcpy(record.data() + 35, "__ __", 5);
  record[83] = 'A';
  record[84] = static_cast<uint8_t>(dashCount);
  hctDoubleToBytes(2.0, record.data() + 85);
  for (int i = 0; i < dashSlots; ++i) hctDoubleToBytes(i + 1.0, record.data() + 93 + 8 * i);
  return record;
}

TEST_F(TableReaders, OlderLinetypeDashesBoundedByFifteenAndByTheRecord) {
  struct Case {
    int dashCount, dashSlots, kept;
  };
  for (const Case& c : {Case{20, 20, 15}, Case{15, 12, 12}, Case{2, 12, 2}}) {
    SCOPED_TRACE(c.dashCount);
    const std::vector<uint8_t> record = oldLinetype(c.dashCount, c.dashSlots);
    HctLinetypeRecord linetype{};
    ASSERT_EQ(hctR12DecodeLinetype(record.data(), static_cast<uint32_t>(record.size()), 4, &linetype), 1);
    EXPECT_STREQ(linetype.name, "DASHED");
    EXPECT_STREQ(linetype.description, "__ __");
    EXPECT_EQ(linetype.patternLength, 2.0);
    EXPECT_EQ(linetype.dashCount, c.kept);
    EXPECT_EQ(linetype.dashes[c.kept - 1].length, c.kept);
  }
}

TEST_F(TableReaders, OlderRecordsMarkedAbsentOrTooShort) {
  std::vector<uint8_t> record = oldLinetype(1, 1);
  record[0] = 0x80;
  HctLinetypeRecord linetype{};
  ASSERT_EQ(hctR12DecodeLinetype(record.data(), static_cast<uint32_t>(record.size()), 4, &linetype), 1);
  EXPECT_EQ(linetype.deleted, 1);
  EXPECT_EQ(linetype.dashCount, 0);
  // Shorter than flags and name: refused.
  HctLayerRecord layer{};
  int16_t index = 0;
  EXPECT_EQ(hctR12DecodeLayer(record.data(), 32, 4, &layer, &index), 0);
  // A layer record cut after its name: colour and index read as 0, nothing past the end.
  std::vector<uint8_t> shortLayer(35, 0);
  shortLayer[1] = '0';
  ASSERT_EQ(hctR12DecodeLayer(shortLayer.data(), 35, 4, &layer, &index), 1);
  EXPECT_STREQ(layer.name, "0");
  EXPECT_EQ(layer.colour, 0);
  EXPECT_EQ(index, 0);
}

}  // namespace
