/*
 * Translates between code-page indexes, names and Windows code-page numbers, and converts
 * characters between a code page and Unicode. The position in the name table is the index, and the
 * slot beside it picks the loaded character table, which several indexes may share. The
 * conversions and the lead-byte test reach their table through slotOf, whose null for an index
 * outside the table makes them return 0. The current code page is just a number kept in the
 * context: the conversions take their index as an argument and do not consult it.
 */
#include "toolkit/core/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/locales/windows_code_page.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/initdata.h"

// The position of an entry is its index, so the order must not change. Index and slot differ from
// 22 on: dos932 is index 22 with slot 34, which ansi_932 at index 38 uses too. Entries sharing a
// slot must carry the same Windows code page, because slotWindowsCodePage stops at the first.
const HctCodePageName hctCodePageNames[kHctCodePageCount] = {
    {"undefined", 0, 0},       {"ascii", 1, 0},           {"iso8859-1", 2, 28591},
    {"iso8859-2", 3, 28592},   {"iso8859-3", 4, 28593},   {"iso8859-4", 5, 28594},
    {"iso8859-5", 6, 28595},   {"iso8859-6", 7, 28596},   {"iso8859-7", 8, 28597},
    {"iso8859-8", 9, 28598},   {"iso8859-9", 10, 28599},  {"dos437", 11, 437},
    {"dos850", 12, 850},       {"dos852", 13, 852},       {"dos855", 14, 855},
    {"dos857", 15, 857},       {"dos860", 16, 860},       {"dos861", 17, 861},
    {"dos863", 18, 863},       {"dos864", 19, 864},       {"dos865", 20, 865},
    {"dos869", 21, 869},       {"dos932", 34, 932},       {"mac-roman", 22, 0},
    {"big5", 37, 950},         {"ksc5601", 36, 949},      {"johab", 23, 1361},
    {"dos866", 24, 866},       {"ansi_1250", 25, 1250},   {"ansi_1251", 26, 1251},
    {"ansi_1252", 27, 1252},   {"gb2312", 35, 936},       {"ansi_1253", 28, 1253},
    {"ansi_1254", 29, 1254},   {"ansi_1255", 30, 1255},   {"ansi_1256", 31, 1256},
    {"ansi_1257", 32, 1257},   {"ansi_874", 33, 874},     {"ansi_932", 34, 932},
    {"ansi_936", 35, 936},     {"ansi_949", 36, 949},     {"ansi_950", 37, 950},
};

namespace {

// The loaded table of a code-page index; null when it has none.
const HctCodePageSlot* slotOf(int32_t index) {
  if (index < 0 || index >= kHctCodePageCount) return nullptr;
  return hctLoadCodePageSlot(hctCodePageNames[index].slot);
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (upperAscii(*a) != upperAscii(*b)) return false;
  }
  // The loop stops at the first terminator, so this holds only when both strings end together:
  // "dos85" does not match "dos850".
  return *a == *b;
}

// The Windows code page of a slot (that of any index using it).
int32_t slotWindowsCodePage(int32_t slot) {
  for (const HctCodePageName& page : hctCodePageNames) {
    if (page.slot == slot) return page.windowsCodePage;
  }
  return -1;
}

// The highest index whose slot is slot.
int32_t highestIndexOfSlot(int32_t slot) {
  // Going down from the top settles shared slots: slot 35 belongs to 31 (gb2312) and 39 (ansi_936)
  // and gives 39.
  for (int32_t index = kHctCodePageCount - 1; index >= 0; --index) {
    if (hctCodePageNames[index].slot == slot) return index;
  }
  return 0;
}

}  // namespace

void hctSetCodePage(int32_t index) {
  // The index is stored without a range check; -1 is kept as 65535, which slotOf later refuses.
  if (HctContext* context = hctContext()) context->codePage = static_cast<uint16_t>(index);
}

uint16_t hctCurrentCodePage() {
  HctContext* context = hctContext();
  return context != nullptr ? context->codePage : 0;
}

int32_t hctCodePageFromWindows(int32_t windowsCodePage) {
  int32_t result = 0;
  for (int32_t slot = 0; slot < kHctCodePageSlotCount; ++slot) {
    if (slotWindowsCodePage(slot) == windowsCodePage) result = highestIndexOfSlot(slot);
  }
  return result;
}

int16_t hctCodePageFromName(const char* name, int16_t* index) {
  for (int16_t i = 0; name != nullptr && i < kHctCodePageCount; ++i) {
    if (equalNoCase(name, hctCodePageNames[i].name)) {
      if (index != nullptr) *index = i;
      return 1;
    }
  }
  if (index != nullptr) *index = 0;
  return 0;
}

int16_t hctConvertChar(int32_t index, uint16_t code, uint16_t* result) {
  const HctCodePageSlot* slot = slotOf(index);
  if (slot == nullptr || result == nullptr) return 0;
  if (code < 256) {
    *result = slot->map[code];
    return 1;
  }
  const uint16_t* end = slot->dbcsCodes + slot->dbcsCount;
  // The binary search needs dbcsCodes in ascending order, with dbcsValues parallel to it. The end
  // test below must come before the found code is read.
  const uint16_t* found = std::lower_bound(static_cast<const uint16_t*>(slot->dbcsCodes), end, code);
  if (slot->dbcsCount == 0 || found == end || *found != code) {
    *result = code;
    return 0;
  }
  *result = slot->dbcsValues[found - slot->dbcsCodes];
  return 1;
}

int16_t hctConvertDbcsChar(uint16_t unicode, int32_t index, uint16_t* result) {
  const HctCodePageSlot* slot = slotOf(index);
  if (slot == nullptr || result == nullptr) return 0;
  for (int code = 0; code < 256; ++code) {
    if (slot->map[code] == unicode) {
      *result = static_cast<uint16_t>(code);
      return 1;
    }
  }
  // The values stand in the order of their codes, not sorted by Unicode value, so this is a linear
  // search.
  for (uint16_t i = 0; i < slot->dbcsCount; ++i) {
    if (slot->dbcsValues[i] == unicode) {
      *result = slot->dbcsCodes[i];
      return 1;
    }
  }
  return 0;
}

int16_t hctIsLeadByte(uint8_t byte, int32_t index) {
  const HctCodePageSlot* slot = slotOf(index);
  // leadBytes is sorted ascending, so its first entry is the lowest lead byte and most plain text
  // is turned away here. The count is tested first because an empty list has no first entry.
  if (slot == nullptr || slot->leadByteCount == 0 || byte < slot->leadBytes[0]) return 0;
  return std::binary_search(slot->leadBytes, slot->leadBytes + slot->leadByteCount, byte) ? 1 : 0;
}

void hctStrUpperMbcs(char* text, int32_t index) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) {
    if (hctIsLeadByte(static_cast<uint8_t>(*text), index)) {
      // The second byte may lie in "a" to "z": in code page 932 the pair 0x83 0x61 would become
      // 0x83 0x41, another character. If the text ends after a lead byte, returning here keeps the
      // loop from stepping past the terminator.
      if (*++text == '\0') return;
    } else {
      *text = upperAscii(*text);
    }
  }
}

uint16_t hctWindowsCodePageFromLocale(const char* localeName) {
  return windowsCodePageOfLocale(localeName);
}

uint16_t hctSystemWindowsCodePage() { return windowsCodePageOfLocale(localeOfEnvironment()); }

int hctHexDigitOrNone(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
