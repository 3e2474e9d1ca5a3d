// Character tables built from iconv, checked against known code-page characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/make_init_data/code_page_tables.h"

namespace mireval::init_data {
namespace {

// Builds character tables for code-page slots and compares chosen entries with known Unicode
// values. A slot found by its number goes into buildCharacterTable, which yields one value for
// each byte from 0x80 up and, for double-byte pages, parallel lists of codes and values.
// doubleByteValue searches those lists by halving, so its answers depend on the codes being in
// ascending order, which a test checks as well.
const CodePageSlot& slotNumber(int n) {
  const auto& slots = codePageSlots();
  // The number must be one of the listed slots, since the search result is dereferenced directly.
  return *std::find_if(slots.begin(), slots.end(), [&](const CodePageSlot& s) { return s.slot == n; });
}

// Returns 0 for a code that is not in the table. The search stops at the first code not below the
// wanted one, so that neighbour still has to be compared for equality.
std::uint16_t doubleByteValue(const CharacterTable& table, std::uint16_t code) {
  const auto it = std::lower_bound(table.codes.begin(), table.codes.end(), code);
  if (it == table.codes.end() || *it != code) return 0;
  // A code and its value share the same position in the two lists.
  return table.values[static_cast<std::size_t>(it - table.codes.begin())];
}

TEST(CodePageTables, CoverSlotsTwoToThirtySevenInOrder) {
  const auto& slots = codePageSlots();
  ASSERT_EQ(slots.size(), static_cast<std::size_t>(kSlotCount - kFirstTableSlot));
  // Tables start at slot 2, so index 25 must hold slot 27.
  for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].slot, static_cast<int>(i) + kFirstTableSlot);
  EXPECT_EQ(slotNumber(27).windowsCodePage, 1252u);
  EXPECT_EQ(slotNumber(34).windowsCodePage, 932u);
  EXPECT_EQ(slotNumber(23).windowsCodePage, 1361u);
}

// A unicode value of 0 means that the byte stands for no character on its own.
struct SingleByteCase {
  int slot;
  std::uint8_t byte;
  std::uint16_t unicode;
};

TEST(CodePageTables, SingleBytesMapToTheirUnicodeValueOrZero) {
  const std::vector<SingleByteCase> cases = {
      {27, 0x80, 0x20AC},  // cp1252 euro
      {27, 0x81, 0},       // cp1252 hole
      {2, 0xE9, 0x00E9},   // latin-1
      {11, 0xB0, 0x2591},  // cp437 light shade
      {26, 0xC0, 0x0410},  // cp1251 capital A
      {30, 0xE0, 0x05D0},  // cp1255 alef: the converter holds it back until flushed
      {22, 0x80, 0x00C4},  // mac-roman
      {34, 0xB1, 0xFF71},  // cp932 half-width katakana
      {34, 0x82, 0},       // cp932 lead byte alone
  };
  for (const SingleByteCase& c : cases) {
    const auto table = buildCharacterTable(slotNumber(c.slot));
    ASSERT_TRUE(table) << "slot " << c.slot;
    // The array starts at byte 128, so 0xE9 (233) is found at index 105.
    EXPECT_EQ(table->highBytes[c.byte - 128u], c.unicode) << "slot " << c.slot << " byte " << int(c.byte);
    // Slot 34 is double-byte and does have codes, so the check for an empty list is limited to the
    // other slots.
    if (!slotNumber(c.slot).doubleByte) {
      EXPECT_TRUE(table->codes.empty()) << "slot " << c.slot;
    }
  }
}

struct DoubleByteCase {
  int slot;
  std::uint16_t code;
  std::uint16_t unicode;
};

TEST(CodePageTables, DoubleByteCodesAreAscendingAndConvertToOneUnit) {
  const std::vector<DoubleByteCase> cases = {
      {34, 0x82A0, 0x3042},  // cp932 hiragana a
      {35, 0xB0A1, 0x554A},  // gbk
      {36, 0xB0A1, 0xAC00},  // cp949 hangul ga
      {37, 0xA440, 0x4E00},  // cp950 one
      {23, 0x8861, 0xAC00},  // johab hangul ga
  };
  for (const DoubleByteCase& c : cases) {
    const auto table = buildCharacterTable(slotNumber(c.slot));
    ASSERT_TRUE(table) << "slot " << c.slot;
    ASSERT_EQ(table->codes.size(), table->values.size());
    EXPECT_TRUE(std::is_sorted(table->codes.begin(), table->codes.end()));
    // Sorting alone would allow equal neighbours; together with this check the codes are strictly
    // ascending.
    EXPECT_EQ(std::adjacent_find(table->codes.begin(), table->codes.end()), table->codes.end());
    EXPECT_EQ(doubleByteValue(*table, c.code), c.unicode) << "slot " << c.slot;
    std::set<std::uint16_t> leads;
    // The lead byte is the upper half of the code: 0x82A0 gives 0x82. The set counts each lead
    // once.
    for (std::uint16_t code : table->codes) leads.insert(code >> 8);
    EXPECT_LE(leads.size(), kMaxLeadBytes);
    // The set is ordered, so its first element is the smallest lead; it must lie above the ASCII
    // range.
    EXPECT_GE(*leads.begin(), 0x80);
  }
}

TEST(CodePageTables, ASingleByteCharacterBeforeAsciiIsNoDoubleByteCode) {
  // In cp932, 0xB1 is a half-width katakana on its own: 0xB1 0x41 is two characters.
  const auto table = buildCharacterTable(slotNumber(34));
  ASSERT_TRUE(table);
  EXPECT_EQ(doubleByteValue(*table, 0xB141), 0);
  // Bytes 0xA1 to 0xDF are complete half-width characters in cp932, so none of them may appear as
  // a lead.
  EXPECT_EQ(std::count_if(table->codes.begin(), table->codes.end(),
                          [](std::uint16_t code) { return (code >> 8) >= 0xA1 && (code >> 8) <= 0xDF; }),
            0);
}

TEST(CodePageTables, AnUnknownConverterLeavesTheSlotEmpty) {
  std::string note;
  // No converter has this name, so the build must return no table and name the slot in the note.
  const CodePageSlot missing{5, 12345, {"NO-SUCH-CODE-PAGE", nullptr}, false};
  EXPECT_FALSE(buildCharacterTable(missing, &note));
  EXPECT_NE(note.find("slot 5"), std::string::npos) << note;
}

}  // namespace
}  // namespace mireval::init_data
