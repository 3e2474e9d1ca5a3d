// Layout constants and in-memory records of the toolkit's init data file (cvt.dat).
//
// File layout (little-endian):
//   version text ending in 'H', then NUL
//   38 signed 32-bit offsets of the code-page character tables (negative: no table)
//   100 SIMPLEX index entries (u16 shape number, u32 data position), ascending
//   4,998 bytes of SIMPLEX shape definitions
//   103 GDT index entries, ascending
//   4,832 bytes of GDT shape definitions
//   character tables: 128 u16 values for bytes 128..255, u16 count n,
//                     n ascending u16 double-byte codes, n u16 Unicode values
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mireval::init_data {

inline constexpr int kSlotCount = 38;
inline constexpr int kFirstTableSlot = 2;  // slots 0 and 1 are built in memory by the reader
inline constexpr std::size_t kIndexEntrySize = 6;
inline constexpr int kSimplexShapeCount = 100;
inline constexpr std::size_t kSimplexBlockSize = 4998;
inline constexpr int kGdtShapeCount = 103;
inline constexpr std::size_t kGdtBlockSize = 4832;
inline constexpr int kHighByteCount = 128;     // single-byte codes 128..255
inline constexpr std::size_t kMaxLeadBytes = 128;  // the reader's lead-byte list holds 128
inline constexpr std::string_view kVersionMark = "MIREVAL INIT DATA 1.0 H";

// Metrics both built-in fonts carry in shape 0 (the reader assumes them too).
inline constexpr int kFontAbove = 21;
inline constexpr int kFontBelow = 6;

// One glyph index entry: shape number and offset of its definition in the block.
struct ShapeIndexEntry {
  std::uint16_t number = 0;
  std::uint32_t position = 0;
};

// A built-in font as stored: its index and its fixed-size definition block.
struct FontBlock {
  std::vector<ShapeIndexEntry> index;
  std::vector<std::uint8_t> data;
};

// The character table of one code-page slot.
struct CharacterTable {
  std::array<std::uint16_t, kHighByteCount> highBytes{};  // Unicode of bytes 128..255, 0 = none
  std::vector<std::uint16_t> codes;   // double-byte codes, lead byte high, ascending
  std::vector<std::uint16_t> values;  // Unicode value of each code
};

// Everything the file holds, before serialisation.
struct InitData {
  FontBlock simplex;
  FontBlock gdt;
  std::array<std::optional<CharacterTable>, kSlotCount> tables;  // empty: offset -1
};

}  // namespace mireval::init_data
