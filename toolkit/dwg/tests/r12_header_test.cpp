// The fixed header block of the older layout: sections, table descriptors and header
// variables by their places in the header table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/core/header.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/dwg/tests/file_test_support.h"

namespace {

using file_test::drawing;
using file_test::putU16;
using file_test::putU32;
using file_test::readAll;

TEST(R12FileHeader, SectionsAndTablesOfARealFile) {
  const std::vector<uint8_t> bytes = readAll(drawing("dwg/r11-entities-2d.dwg"));
  HctR12FileHeader header;
  ASSERT_EQ(hctReadR12FileHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), 4,
                                 static_cast<uint32_t>(bytes.size()), &header), 1);
  const uint32_t entities = static_cast<uint32_t>(header.sections.entitiesStart);
  ASSERT_EQ(entities, 1743u);
  ASSERT_EQ(hctReadR12ExtensionTables(bytes.data() + kHctR12FixedBlockSize, entities - kHctR12FixedBlockSize,
                                      4, &header), 1);
  EXPECT_EQ(header.sections.entitiesEnd, 2860);
  EXPECT_EQ(header.sections.blockStart, 4559);
  EXPECT_EQ(header.sections.blockSize, 639);
  EXPECT_EQ(header.sections.extraStart, 5230);
  EXPECT_EQ(header.truncated, 0);
  // The same descriptors the damage check validated.
  ASSERT_EQ(hctCheckFile(drawing("dwg/r11-entities-2d.dwg").c_str()), 0);
  for (int t = 0; t < kHctR12TableCount; ++t) {
    EXPECT_EQ(header.tables[t].recordSize, hctFileCheckState()->r12Tables[t].recordSize) << t;
    EXPECT_EQ(header.tables[t].count, hctFileCheckState()->r12Tables[t].count) << t;
    EXPECT_EQ(header.tables[t].start, hctFileCheckState()->r12Tables[t].start) << t;
  }
  // A block section that runs past the end of a cut file.
  ASSERT_EQ(hctReadR12FileHeader(bytes.data(), 879, 4, 5000, &header), 1);
  EXPECT_EQ(header.truncated, 1);
  EXPECT_EQ(hctReadR12FileHeader(bytes.data(), 878, 4, 5000, &header), 0);
}

TEST(R12FileHeader, OldCountsAndLayoutValue) {
  std::vector<uint8_t> block(879, 0);
  putU16(block, 17, 100);
  putU16(block, 54, 37);
  putU32(block, 56, 0x80010002);  // flags in the high half of the count
  putU32(block, 60, 2221);
  HctR12FileHeader header;
  ASSERT_EQ(hctReadR12FileHeader(block.data(), 879, 1, 4000, &header), 1);
  EXPECT_EQ(header.tables[kHctR12Layers].count, 2);
  EXPECT_EQ(header.tables[kHctR12Layers].start, 2221);
  ASSERT_EQ(hctReadR12FileHeader(block.data(), 879, 3, 4000, &header), 1);
  EXPECT_EQ(header.layoutValue, 160);  // "AC1006": below 160 counts as 160
  EXPECT_EQ(header.tables[kHctR12Layers].count, static_cast<int32_t>(0x80010002));
}

TEST(R12HeaderVars, RealFileValues) {
  const std::vector<uint8_t> bytes = readAll(drawing("dwg/r11-entities-2d.dwg"));
  auto header = std::make_unique<HctHeader>();
  hctSetDefaultHeader(header.get());
  HctR12HeaderExtras extras;
  ASSERT_EQ(hctReadR12HeaderVars(bytes.data(), 1743, 4, static_cast<int16_t>(file_test::u16At(bytes, 17)),
                                 header.get(), &extras), 1);
  EXPECT_STREQ(header->acadver, "AC1009");
  EXPECT_GT(header->ltscale, 0.0);
  EXPECT_GT(header->limmax.x, header->limmin.x);
  EXPECT_EQ(extras.nextHandleSet, 1);
  EXPECT_GE(header->treedepth, 1);
}

// Values planted at their places in a synthetic block.
TEST(R12HeaderVars, PlacesVersionsAndLayoutValues) {
  std::vector<uint8_t> block(1800, 0);
  std::memcpy(block.data(), "AC1009", 6);
  uint8_t real[8];
  hctDoubleToBytes(2.5, real);
  std::memcpy(block.data() + 306, real, 8);  // LTSCALE
  putU16(block, 118, 1);                     // PLINEGEN from version index 4
  putU16(block, 879 + 0, 7);                 // USERI1 in the extension
  putU16(block, 879 + 126, 0);               // MIRRTEXT (layout 81 and above)
  putU16(block, 879 + 844, 0);               // VISRETAIN (layout above 204)
  putU16(block, 344, 0);                     // TREEDEPTH 0
  putU16(block, 797, 256);                   // linetype index: the old BYLAYER code
  std::memcpy(block.data() + 404, "ACAD-MENU-HEAD-", 15);
  std::memcpy(block.data() + 508, "TAIL", 4);
  struct Case {
    int16_t version;
    int16_t layout;
    uint32_t length;
    double ltscale;
    int16_t plinegen, useri1, mirrtext, visretain, linetypeIndex;
  };
  const Case cases[] = {
      {4, 205, 1800, 2.5, 1, 7, 0, 0, 256},
      {4, 204, 1800, 2.5, 1, 7, 0, 1, 256},     // VISRETAIN not carried
      {2, 80, 1800, 2.5, 0, 7, 1, 1, 256},      // MIRRTEXT not carried, PLINEGEN neither
      {0, 100, 1800, 2.5, 0, 0, 1, 1, 32767},   // no extension: USERI1 0
      {4, 205, 879 + 1, 2.5, 1, 0, 1, 1, 256},  // extension cut by the entity start
  };
  for (const Case& c : cases) {
    auto header = std::make_unique<HctHeader>();
    hctSetDefaultHeader(header.get());
    header->useri1 = 99;
    HctR12HeaderExtras extras;
    ASSERT_EQ(hctReadR12HeaderVars(block.data(), c.length, c.version, c.layout, header.get(), &extras), 1);
    SCOPED_TRACE(testing::Message() << "version " << c.version << " layout " << c.layout);
    EXPECT_EQ(header->ltscale, c.ltscale);
    EXPECT_EQ(header->plinegen, c.plinegen);
    EXPECT_EQ(header->useri1, c.length > 881 || c.version == 0 ? c.useri1 : 99);
    EXPECT_EQ(header->mirrtext, c.mirrtext);
    EXPECT_EQ(header->visretain, c.visretain);
    EXPECT_EQ(header->treedepth, 3020);
    EXPECT_EQ(extras.value118, 1);
    EXPECT_EQ(extras.linetypeIndex, c.version <= 3 ? 32767 : c.linetypeIndex);
    EXPECT_STREQ(header->menu, "ACAD-MENU-HEAD-TAIL");
  }
  auto header = std::make_unique<HctHeader>();
  HctR12HeaderExtras extras;
  EXPECT_EQ(hctReadR12HeaderVars(block.data(), 878, 4, 205, header.get(), &extras), 0);
}

}  // namespace
