#include "toolkit/core/names.h"

#include <algorithm>
#include <array>

#include "toolkit/core/codepage.h"

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

struct ArrowName {
  std::string_view name;
  int16_t index;
};

constexpr std::array<ArrowName, 7> kArrowNames{{
    {"_CLOSED", 1},
    {"_OPEN", 2},
    {"_DOT", 3},
    {"_ORIGIN", 4},
    {"_OPEN90", 5},
    {"_NONE", 6},
    {"_OBLIQUE", 7},
}};

// The arrowheads a line runs on through to its tip; a leader's are the first
// kLeaderTipKeepingArrows of them.
constexpr std::array<std::string_view, 6> kTipKeepingArrows{"_NONE",     "_OBLIQUE", "_ARCHTICK",
                                                            "_DOTSMALL", "_INTEGRAL", "_SMALL"};
constexpr size_t kLeaderTipKeepingArrows = 5;

// True when text holds marker (case as given or lower), "+" and digits hexadecimal
// digits; never reads past a NUL (it is not a hexadecimal digit).
bool isEscape(const char* text, char marker, int digits) {
  if ((text[0] != marker && text[0] != marker + ('a' - 'A')) || text[1] != '+') return false;
  for (int i = 0; i < digits; ++i)
    if (!hctIsHexDigit(static_cast<unsigned char>(text[2 + i]))) return false;
  return true;
}

constexpr int16_t kClosedFilledArrow = 0;
constexpr int16_t kUserBlockArrow = 8;

}  // namespace

unsigned char hctLowerAscii(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

int hctCharCmpNoCase(char a, char b) {
  unsigned char la = hctLowerAscii(a), lb = hctLowerAscii(b);
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

int hctStrCmpNoCase(const char* a, const char* b) {
  a = orEmpty(a);
  b = orEmpty(b);
  for (;; ++a, ++b) {
    int order = hctCharCmpNoCase(*a, *b);
    if (order != 0 || *a == '\0') return order;
  }
}

int hctStrNCmpNoCase(const char* a, const char* b, size_t count) {
  a = orEmpty(a);
  b = orEmpty(b);
  int difference = 0;
  for (size_t i = 0; i < count; ++i) {
    difference = int{hctLowerAscii(a[i])} - int{hctLowerAscii(b[i])};
    if (difference != 0 || a[i] == '\0') break;
  }
  return difference;
}

bool hctNameEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (hctLowerAscii(a[i]) != hctLowerAscii(b[i])) return false;
  return true;
}

bool hctArrowheadKeepsTip(const char* name, HctArrowTipRule rule) {
  std::string_view text = orEmpty(name);
  if (rule == HctArrowTipRule::leader) {
    const auto* end = kTipKeepingArrows.begin() + kLeaderTipKeepingArrows;
    return std::any_of(kTipKeepingArrows.begin(), end,
                       [&](std::string_view kept) { return hctNameEqualsNoCase(text, kept); });
  }
  if (!text.empty() && text.front() == '_') text.remove_prefix(1);
  return std::any_of(kTipKeepingArrows.begin(), kTipKeepingArrows.end(),
                     [&](std::string_view kept) { return hctNameEqualsNoCase(text, kept.substr(1)); });
}

bool hctIsHexDigit(int character) {
  return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
         (character >= 'A' && character <= 'F');
}

void hctArrowNameToIndex(const char* name, int16_t* index) {
  const std::string_view text = orEmpty(name);
  if (text.empty()) {
    *index = kClosedFilledArrow;
    return;
  }
  for (const ArrowName& arrow : kArrowNames) {
    if (hctNameEqualsNoCase(text, arrow.name)) {
      *index = arrow.index;
      return;
    }
  }
  *index = kUserBlockArrow;
}

uint16_t hctNextTextChar(const char** cursor, int32_t codePage) {
  const auto* text = reinterpret_cast<const unsigned char*>(*cursor);
  if (text[0] == '\0') return 0;
  if (text[1] != '\0' && hctIsLeadByte(text[0], codePage)) {
    *cursor += 2;
    return static_cast<uint16_t>(text[0] << 8 | text[1]);
  }
  *cursor += 1;
  return text[0];
}

int32_t hctTextCharCount(const char* text, int32_t codePage) {
  if (text == nullptr) return 0;
  int32_t count = 0;
  while (*text != '\0') {
    if (*text == '\\') {
      // "\M+" and five digits is 8 bytes, "\U+" and four is 7; a lone backslash is 1.
      if (isEscape(text + 1, 'M', 5)) text += 8;
      else if (isEscape(text + 1, 'U', 4)) text += 7;
      else text += 1;
    } else {
      hctNextTextChar(&text, codePage);
    }
    ++count;
  }
  return count;
}
