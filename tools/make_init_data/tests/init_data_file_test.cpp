// The whole init data file: its layout as written, and --verify on damaged copies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tools/make_init_data/init_data_file.h"
#include "tools/make_init_data/init_data_verify.h"

namespace mireval::init_data {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Serialises the complete init data once, checks where its parts lie, and then runs verifyInitData
// on damaged or shortened copies. The offset constants follow the file order: mark, NUL, slot
// offsets, SIMPLEX index and block, GDT index and block, then the character tables. Each constant
// builds on the one before, so a changed size moves all that follow. The helpers read and write
// little-endian numbers at those places, and tests alter copies, leaving the shared bytes as they
// were.
const Bytes& soundFile() {
  static const Bytes bytes = serializeInitData(buildInitData(MIREVAL_HERSHEY_SIMPLEX));
  return bytes;
}

// Offsets of the file's fixed parts.
constexpr std::size_t kMarkNul = kVersionMark.size();
constexpr std::size_t kOffsetsAt = kMarkNul + 1;
// There is one 4-byte offset per slot, 38 × 4 = 152 bytes in all.
constexpr std::size_t kSimplexIndexAt = kOffsetsAt + 4 * kSlotCount;
// An index entry has 6 bytes: a 2-byte shape number and then a 4-byte position counted from the
// start of the font's block.
constexpr std::size_t kSimplexBlockAt = kSimplexIndexAt + kIndexEntrySize * kSimplexShapeCount;
constexpr std::size_t kGdtIndexAt = kSimplexBlockAt + kSimplexBlockSize;
constexpr std::size_t kGdtBlockAt = kGdtIndexAt + kIndexEntrySize * kGdtShapeCount;
constexpr std::size_t kFontsEnd = kGdtBlockAt + kGdtBlockSize;

std::uint32_t u32At(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
  // would be shifted into the sign bit. Four 0xFF bytes read as -1 once cast to signed.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void u32Put(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t u16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
void u16Put(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Unlike shape positions, the stored offset of a character table counts from the start of the
// file.
std::size_t tableAt(const Bytes& b, int slot) { return u32At(b, kOffsetsAt + 4 * static_cast<std::size_t>(slot)); }
// A table opens with its 16-bit high-byte values and a 2-byte count; the codes come after both, at
// 2 × 128 + 2 = 258 bytes.
std::size_t firstCodeAt(const Bytes& b, int slot) { return tableAt(b, slot) + 2 * kHighByteCount + 2; }

TEST(InitDataFile, IsWrittenInTheReadersLayout) {
  const Bytes& b = soundFile();
  EXPECT_EQ(std::memcmp(b.data(), kVersionMark.data(), kVersionMark.size()), 0);
  EXPECT_EQ(b[kMarkNul - 1], 'H');
  EXPECT_EQ(b[kMarkNul], 0);
  // Slots 0 and 1 have no table and carry -1 as their offset.
  EXPECT_EQ(static_cast<std::int32_t>(u32At(b, kOffsetsAt)), -1);
  EXPECT_EQ(static_cast<std::int32_t>(u32At(b, kOffsetsAt + 4)), -1);
  EXPECT_EQ(tableAt(b, 2), kFontsEnd);  // the first table follows the fonts
  EXPECT_EQ(u16At(b, kSimplexIndexAt), 0);             // font header first
  EXPECT_EQ(u16At(b, kSimplexIndexAt + 6), 32);        // then the space
  // The entries are 6 bytes each, so the last one starts 6 × (count - 1) bytes into the index.
  EXPECT_EQ(u16At(b, kGdtIndexAt + 6 * (kGdtShapeCount - 1)), 258);
  const std::size_t cp1252 = tableAt(b, 27);
  EXPECT_EQ(u16At(b, cp1252), 0x20AC);                  // byte 128 is the euro
  EXPECT_EQ(u16At(b, cp1252 + 2 * kHighByteCount), 0);  // and no double-byte codes
  const std::size_t cp932 = tableAt(b, 34);
  const std::size_t n = u16At(b, cp932 + 2 * kHighByteCount);
  EXPECT_GT(n, 7000u);
  // Each double-byte character takes 4 bytes, 2 for its code and 2 for its value, and the next
  // table follows without a gap. With n = 7000 the table would be 258 + 28000 = 28258 bytes long.
  EXPECT_EQ(cp932 + 2 * kHighByteCount + 2 + 4 * n, tableAt(b, 35));
  EXPECT_EQ(verifyInitData(b), "");
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* message;  // expected part of the first violation
};

TEST(InitDataVerify, NamesTheFirstViolation) {
  const std::vector<Damage> cases = {
      {"cut inside the mark", [](Bytes& b) { b.resize(5); }, "no NUL byte ends the version mark"},
      {"mark ends in G", [](Bytes& b) { b[kMarkNul - 1] = 'G'; }, "does not end in \"H\""},
      {"empty mark", [](Bytes& b) { b[0] = 0; }, "does not end in \"H\""},
      {"cut inside the offsets", [](Bytes& b) { b.resize(kOffsetsAt + 10); }, "ends inside the 38 slot offsets"},
      {"cut inside the SIMPLEX index", [](Bytes& b) { b.resize(kSimplexIndexAt + 100); },
       "SIMPLEX font: the file ends inside the glyph index"},
      {"cut inside the GDT block", [](Bytes& b) { b.resize(kGdtBlockAt + 100); },
       "GDT font: the file ends inside the shape block"},
      {"SIMPLEX numbers out of order", [](Bytes& b) { u16Put(b, kSimplexIndexAt + 12, 31); }, "is not above"},
      {"SIMPLEX shape outside its block",
       [](Bytes& b) { u32Put(b, kSimplexIndexAt + 6 * 5 + 2, kSimplexBlockSize); }, "starts outside"},
      {"GDT last shape never ends",
       [](Bytes& b) {
         // Adding 2 skips the shape number of the last entry and reads its position.
         const std::size_t last = u32At(b, kGdtIndexAt + 6 * (kGdtShapeCount - 1) + 2);
         // The byte at the shape's start is kept and everything up to the end of the block is
         // overwritten with a non-zero value, so no 0 is left to end the shape. Being the last
         // shape, it is the only one touched.
         std::fill(b.begin() + static_cast<std::ptrdiff_t>(kGdtBlockAt + last + 1),
                   b.begin() + static_cast<std::ptrdiff_t>(kFontsEnd), 0x21);
       },
       "not terminated by a 0 byte inside its block"},
      {"GDT header without its 0",
       [](Bytes& b) {
         // The header opens the block, so the first 0 byte from there ends the font name.
         std::size_t nul = kGdtBlockAt;
         while (b[nul] != 0) ++nul;
         b[nul + 4] = 7;  // behind name NUL, above, below and modes
       },
       "font header is not terminated"},
      {"table past the end", [](Bytes& b) { u32Put(b, kOffsetsAt + 4 * 27, static_cast<std::uint32_t>(b.size() + 10)); },
       "slot 27 character table at offset"},
      {"table over the fonts", [](Bytes& b) { u32Put(b, kOffsetsAt + 4 * 27, 10); }, "overlaps the header or the fonts"},
      {"last table cut", [](Bytes& b) { b.resize(b.size() - 3); }, "slot 37 character table"},
      {"codes out of order",
       [](Bytes& b) {
         // Swapping the first two codes puts the larger one first. Both keep their lead bytes, so
         // the order check is the one that reports.
         const std::size_t at = firstCodeAt(b, 34);
         const std::uint16_t first = u16At(b, at);
         u16Put(b, at, u16At(b, at + 2));
         u16Put(b, at + 2, first);
       },
       "is not above the code before it"},
      {"code without lead byte", [](Bytes& b) { u16Put(b, firstCodeAt(b, 34), 0x41); }, "has no lead byte"},
  };
  for (const Damage& d : cases) {
    // Each case starts from a fresh copy, so one damage cannot mask or cause the message of
    // another.
    Bytes b = soundFile();
    d.apply(b);
    const std::string message = verifyInitData(b);
    EXPECT_NE(message.find(d.message), std::string::npos) << d.name << ": got \"" << message << "\"";
  }
}

TEST(InitDataVerify, SurvivesEveryTruncation) {
  // Cut at every byte of the fixed part (and a stride through the tables): always a
  // clear message, never a read past the end (the sanitizer build checks that).
  const Bytes& sound = soundFile();
  // The stride of 997 is odd, so later cuts fall on both odd and even offsets and also split
  // 16-bit values. The full size is left out because the complete file has no violation to name.
  for (std::size_t size = 0; size < sound.size(); size += (size < kFontsEnd + 600 ? 1 : 997)) {
    // A vector of exactly the cut size lets the sanitizer see a read beyond it, which a longer
    // buffer with a smaller length would hide.
    const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(verifyInitData(cut), "") << size;
  }
}

}  // namespace
}  // namespace mireval::init_data
