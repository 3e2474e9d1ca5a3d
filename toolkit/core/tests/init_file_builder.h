// Builds small init data files for tests, laid out as the toolkit reads them: version
// mark, 38 slot offsets, the two glyph directories with their shape blocks, then the
// character tables of the slots that have one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The character table of one code-page slot.
struct SlotTable {
  std::array<uint16_t, 128> high{};                       // Unicode of codes 128..255
  std::vector<std::pair<uint16_t, uint16_t>> doubleByte;  // (code, Unicode), as written
};

struct InitFileSpec {
  std::string mark = "mireval init data 1 H";  // written with a NUL after it
  std::map<int, SlotTable> slots;              // slot -> table; other slots get -1
  std::map<int, int32_t> offsetOverrides;      // slot -> offset written instead
  std::vector<std::pair<uint16_t, uint32_t>> simplexGlyphs;  // default: 100 ascending
  std::vector<std::pair<uint16_t, uint32_t>> gdtGlyphs;      // default: 103 ascending
};

class InitFileBuilder {
 public:
  static constexpr int kFixedPartSize = 38 * 4 + 100 * 6 + 4998 + 103 * 6 + 4832;

  static std::vector<uint8_t> build(const InitFileSpec& layout) {
    std::vector<uint8_t> out(layout.mark.begin(), layout.mark.end());
    out.push_back(0);
    size_t tablesStart = out.size() + kFixedPartSize;
    std::array<int32_t, 38> offsets;
    offsets.fill(-1);
    std::vector<uint8_t> tables;
    for (const auto& [slot, table] : layout.slots) {
      offsets[slot] = static_cast<int32_t>(tablesStart + tables.size());
      appendTable(tables, table);
    }
    for (const auto& [slot, offset] : layout.offsetOverrides) offsets[slot] = offset;
    for (int32_t offset : offsets) put32(out, static_cast<uint32_t>(offset));
    appendFont(out, layout.simplexGlyphs, 100, 4998, 0x10);
    appendFont(out, layout.gdtGlyphs, 103, 4832, 0x20);
    out.insert(out.end(), tables.begin(), tables.end());
    return out;
  }

  // Glyph i of a default directory: shape number i + 1 at position i * 40; its shape
  // data bytes are all `fill`.
  static std::vector<std::pair<uint16_t, uint32_t>> defaultGlyphs(int count) {
    std::vector<std::pair<uint16_t, uint32_t>> glyphs;
    for (int i = 0; i < count; ++i) glyphs.emplace_back(static_cast<uint16_t>(i + 1), i * 40);
    return glyphs;
  }

 private:
  static void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
  }
  static void appendFont(std::vector<uint8_t>& out, std::vector<std::pair<uint16_t, uint32_t>> glyphs,
                         int count, int dataSize, uint8_t fill) {
    if (glyphs.empty()) glyphs = defaultGlyphs(count);
    glyphs.resize(count);
    for (const auto& [number, position] : glyphs) {
      put16(out, number);
      put32(out, position);
    }
    out.insert(out.end(), dataSize, fill);
  }
  static void appendTable(std::vector<uint8_t>& out, const SlotTable& table) {
    for (uint16_t v : table.high) put16(out, v);
    put16(out, static_cast<uint16_t>(table.doubleByte.size()));
    for (const auto& entry : table.doubleByte) put16(out, entry.first);
    for (const auto& entry : table.doubleByte) put16(out, entry.second);
  }
};
