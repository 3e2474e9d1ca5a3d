/*
 * Checks code-page number lookups, character conversion and lead bytes against small tables made
 * up for the purpose. The number tests call the lookups without starting the toolkit. The others
 * use the fixture: a layout of slot tables becomes bytes, the bytes become cvt.dat in a temporary
 * folder, and hctInit starts from that file, so the fixture's start must run before a conversion.
 * Callers pass a code-page index while tables are stored by slot, and two indexes may share one
 * slot. A damaged slot table does not stop hctInit; it shows later, when a conversion asks for
 * that slot.
 */
#include "toolkit/core/codepage.h"

#include <gtest/gtest.h>

#include "toolkit/core/context.h"
#include "toolkit/core/tests/init_file_builder.h"
#include "toolkit/core/tests/temp_folder.h"

namespace {

constexpr int kAnsi1252 = 30;  // slot 27
constexpr int kAnsi932 = 38;   // slot 34, shared with "dos932" (22)
constexpr int kIso8859_1 = 2;  // slot 2, no table in these files

// Byte 0x80 + i maps to 0x100 + i, so a result shows which entry was read: 0xFF is entry 127 and
// gives 0x17F. These are not the real characters of the code page, apart from 0x80.
SlotTable table1252() {
  SlotTable table;
  for (int i = 0; i < 128; ++i) table.high[i] = static_cast<uint16_t>(0x100 + i);
  table.high[0] = 0x20AC;  // 0x80
  return table;
}

// The pairs are in ascending order of code, which the loader requires, and their high bytes make
// 0x81, 0x88 and 0xE0 the lead bytes.
SlotTable table932() {
  SlotTable table;
  table.high[0xB1 - 128] = 0xFF71;
  table.doubleByte = {{0x8140, 0x3000}, {0x8141, 0x3001}, {0x889F, 0x4E9C}, {0xE040, 0x6F3E}};
  return table;
}

// Starts the toolkit from a file holding the given slot tables; ends it afterwards.
class CodePages : public ::testing::Test {
 protected:
  // cutFromEnd drops that many bytes from the end of the built file and must not exceed its size.
  // The start must succeed even then.
  void start(const InitFileSpec& layout, size_t cutFromEnd = 0) {
    std::vector<uint8_t> bytes = InitFileBuilder::build(layout);
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(cutFromEnd), bytes.end());
    ASSERT_EQ(hctInit(folder_.write("cvt.dat", bytes).c_str(), nullptr), 1);
  }
  void startWithGoodTables() {
    InitFileSpec layout;
    layout.slots[27] = table1252();
    layout.slots[34] = table932();
    start(layout);
  }
  void TearDown() override { hctTerm(); }
  TempFolder folder_;
};

}  // namespace

// An unknown number such as 12345 gives 0, which is also the index of "undefined".
TEST(CodePageNumbers, FromWindows) {
  const std::pair<int32_t, int32_t> cases[] = {
      {1252, 30}, {932, 38}, {12345, 0}, {437, 11}, {1250, 28}, {1251, 29}, {1253, 32},
      {1257, 36}, {874, 37}, {936, 39}, {949, 40}, {950, 41}, {28591, 2}, {28599, 10},
      {850, 12}, {866, 27}, {1361, 26},
  };
  for (auto [windows, index] : cases) EXPECT_EQ(hctCodePageFromWindows(windows), index) << windows;
}

// Case is ignored but the whole name must match, so one character too few or too many fails.
// "undefined" succeeds with index 0, so only the result tells it from a failure.
TEST(CodePageNumbers, FromName) {
  struct Case {
    const char* name;
    int16_t result;
    int16_t index;
  };
  const Case cases[] = {
      {"ANSI_1252", 1, 30}, {"ansi_1252", 1, 30}, {"Dos932", 1, 22}, {"ANSI_932", 1, 38},
      {"undefined", 1, 0},  {"GB2312", 1, 31},    {"ansi_125", 0, 0}, {"ansi_12522", 0, 0},
      {"", 0, 0},           {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 proves that a failed lookup writes 0, even for a null name.
    int16_t index = -1;
    EXPECT_EQ(hctCodePageFromName(c.name, &index), c.result) << (c.name ? c.name : "null");
    EXPECT_EQ(index, c.index) << (c.name ? c.name : "null");
  }
}

// The encoding suffix is not needed, and "ru" does without a country. "jam_XX" must not pass for
// Japanese because it begins with "ja", and zh_HK falls back to 1252.
TEST(CodePageNumbers, FromLocale) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950}, {"ja_JP.UTF-8", 932}, {"ko_KR", 949},
      {"ru_RU.UTF-8", 1251}, {"ru", 1251},        {"de_DE.UTF-8", 1252}, {"C", 1252},
      {"POSIX", 1252},       {"jam_XX", 1252},    {"zh_HK.UTF-8", 1252}, {nullptr, 1252},
  };
  for (auto [name, codePage] : cases) {
    EXPECT_EQ(hctWindowsCodePageFromLocale(name), codePage) << (name ? name : "null");
  }
  // LC_ALL outranks the other locale variables, so the result does not depend on the environment
  // of the test run.
  ScopedEnv all("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(hctSystemWindowsCodePage(), 932);
}

// A code absent from a loaded table, such as 0x8142, returns 0 but still hands the code back as
// the value. Index 0 passes 0xC0 through unchanged, while index 1 turns it into 0 and reports
// success.
TEST_F(CodePages, ConvertThroughLoadedTables) {
  startWithGoodTables();
  struct Case {
    int32_t index;
    uint16_t code;
    int16_t result;
    uint16_t value;
  };
  const Case cases[] = {
      {kAnsi1252, 0x41, 1, 0x41},   {kAnsi1252, 0x80, 1, 0x20AC}, {kAnsi1252, 0xFF, 1, 0x17F},
      {kAnsi932, 0x7F, 1, 0x7F},    {kAnsi932, 0xB1, 1, 0xFF71},  {kAnsi932, 0x8140, 1, 0x3000},
      {kAnsi932, 0xE040, 1, 0x6F3E}, {kAnsi932, 0x8142, 0, 0x8142}, {kAnsi932, 0xFFFF, 0, 0xFFFF},
      {22, 0x889F, 1, 0x4E9C},      {0, 0xC0, 1, 0xC0},           {1, 0xC0, 1, 0},
      {1, 0x41, 1, 0x41},
  };
  for (const Case& c : cases) {
    uint16_t value = 0xABCD;
    EXPECT_EQ(hctConvertChar(c.index, c.code, &value), c.result) << c.index << " " << c.code;
    EXPECT_EQ(value, c.value) << c.index << " " << c.code;
  }
  // With no table to consult, the output is left untouched, unlike the case of a missing code
  // above.
  for (int32_t index : {kIso8859_1, 42, -1}) {
    uint16_t value = 0xABCD;
    EXPECT_EQ(hctConvertChar(index, 0x41, &value), 0) << index;
    EXPECT_EQ(value, 0xABCD) << index;
  }
}

TEST_F(CodePages, ConvertBackAndLeadBytes) {
  startWithGoodTables();
  const std::tuple<uint16_t, int32_t, int16_t, uint16_t> back[] = {
      {0x20AC, kAnsi1252, 1, 0x80}, {0x41, kAnsi1252, 1, 0x41},  {0x4E9C, kAnsi932, 1, 0x889F},
      {0xFF71, kAnsi932, 1, 0xB1},  {0x1234, kAnsi1252, 0, 0},   {0x41, kIso8859_1, 0, 0},
  };
  for (auto [unicode, index, result, code] : back) {
    uint16_t value = 0;
    EXPECT_EQ(hctConvertDbcsChar(unicode, index, &value), result) << unicode;
    EXPECT_EQ(value, code) << unicode;
  }
  for (int byte = 0; byte < 256; ++byte) {
    bool lead = byte == 0x81 || byte == 0x88 || byte == 0xE0;
    EXPECT_EQ(hctIsLeadByte(static_cast<uint8_t>(byte), kAnsi932), lead ? 1 : 0) << byte;
    EXPECT_EQ(hctIsLeadByte(static_cast<uint8_t>(byte), kAnsi1252), 0) << byte;
  }
  // The literals are split because a hex escape would take the following letters as more digits.
  // In code page 932 the "a" after 0x81 is a trail byte and keeps its case, though that pair is
  // not in the table. The last 0x81 has only the terminator after it, which must not be skipped as
  // a trail byte.
  char text[] = "ab\x81" "a" "cd\x81";
  hctStrUpperMbcs(text, kAnsi932);
  EXPECT_STREQ(text, "AB\x81" "a" "CD\x81");
  char plain[] = "ab\x81" "a";
  hctStrUpperMbcs(plain, kAnsi1252);
  EXPECT_STREQ(plain, "AB\x81" "A");
}

TEST_F(CodePages, CurrentCodePageIsStored) {
  startWithGoodTables();
  EXPECT_EQ(hctCurrentCodePage(), 0);
  hctSetCodePage(kAnsi932);
  EXPECT_EQ(hctCurrentCodePage(), kAnsi932);
}

TEST_F(CodePages, MalformedTablesGiveNoSlot) {
  InitFileSpec layout;
  SlotTable unordered = table932();
  // The codes now run 0x8140, 0x889F, 0x8141, 0xE040, which breaks the ascending order.
  std::swap(unordered.doubleByte[1], unordered.doubleByte[2]);
  layout.slots[34] = unordered;
  SlotTable manyLeads;
  // The codes rise from 0x5040 to 0xD040, so their order is not what gets this table refused.
  for (int lead = 0x50; lead <= 0xD0; ++lead) manyLeads.doubleByte.push_back({lead << 8 | 0x40, 0x4E00});
  layout.slots[35] = manyLeads;  // 129 lead bytes
  layout.slots[36] = table932();  // written last: its arrays are cut short below
  layout.offsetOverrides[25] = 0x7FFFFF00;  // past the end of the file
  layout.offsetOverrides[26] = 3;           // inside the fixed part: read as garbage, bounded
  start(layout, 2);
  for (int32_t index : {kAnsi932, 39 /* slot 35 */, 40 /* slot 36 */, 28 /* slot 25 */}) {
    uint16_t value = 0xABCD;
    EXPECT_EQ(hctConvertChar(index, 0x41, &value), 0) << index;
    EXPECT_EQ(hctIsLeadByte(0x81, index), 0) << index;
    EXPECT_EQ(hctConvertChar(index, 0x41, &value), 0) << index;  // not retried
  }
  uint16_t value = 0;
  hctConvertChar(29, 0x8140, &value);  // whatever slot 26 reads, it stays in bounds
}
