// Character tables of the toolkit's code-page slots, built from glibc iconv.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// One code-page slot that carries a table: the slot, its Windows code page (0 for
// mac-roman), the iconv names tried in order, and whether it has double-byte codes.
struct CodePageSlot {
  int slot;
  std::uint32_t windowsCodePage;
  std::array<const char*, 2> iconvNames;  // second may be null
  bool doubleByte;
};

// Slots 2..37 in slot order.
const std::vector<CodePageSlot>& codePageSlots();

// Builds a slot's table: bytes 128..255 that convert alone to one UTF-16 unit keep it
// (others 0); for a double-byte slot every pair of lead byte 0x80..0xFF and trail byte
// 0x01..0xFF that converts, whole, to exactly one UTF-16 unit becomes a code, ascending.
// Returns nullopt (and the reason in note) when iconv knows none of the slot's names.
std::optional<CharacterTable> buildCharacterTable(const CodePageSlot& slot, std::string* note = nullptr);

}  // namespace mireval::init_data
