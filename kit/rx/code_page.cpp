#include "kit/rx/code_page.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstring>
#include <vector>

#include "kit/rx/code_page_table.h"
#include "kit/rx/iconv_converter.h"
#include "kit/rx/resolved_code_page.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/text_escapes.h"
#include "kit/rx/windows_1252.h"

namespace {

// The character of a "\M+dXXXX" escape in the code page its digit names; the escape's eight
// bytes as eight characters when that code page has none.
char16_t* decodeCodePageEscape(const char* escape, char16_t* units) {
  char16_t unit = 0;
  const QvCodePageId id = qvCodePageOfEscapeDigit(escape[3] - '0');
  if (qvCharToWide(std::uint32_t(qvHexQuad(escape + 4)), id, unit) == eQvOk && unit != 0) {
    *units++ = unit;
    return units;
  }
  for (int i = 0; i < 8; ++i) *units++ = char16_t((unsigned char)escape[i]);
  return units;
}

// One character from a byte 0x80-0xFF at bytes[at] (with its trail byte when it is a lead
// byte followed by another byte). A code the code page lacks is written as itself, or for a
// double-byte code of an East-Asian code page as a "\M+dXXXX" escape.
char16_t* decodeMultiByte(QvCodePageId id, const char* bytes, int& at, int count,
                          char16_t* units) {
  const std::uint8_t lead = (unsigned char)bytes[at];
  const bool twoBytes = at + 1 < count && qvIsLeadByte(lead, id);
  const std::uint32_t code = twoBytes ? std::uint32_t(lead) << 8 | (unsigned char)bytes[at + 1]
                                      : lead;
  at += twoBytes ? 2 : 1;
  char16_t unit = 0;
  if (qvCharToWide(code, id, unit) == eQvOk && unit != 0 && unit != u'?') {
    *units++ = unit;
    return units;
  }
  const int digit = qvCodePageEscapeDigit(id);
  if (!twoBytes || digit == 0) {
    *units++ = char16_t(code);
    return units;
  }
  char escape[8] = {'\\', 'M', '+', char('0' + digit)};
  qvWriteHexQuad(escape + 4, code);
  for (char byte : escape) *units++ = char16_t(byte);
  return units;
}

char* writeUnicodeEscape(char* out, char16_t unit) {
  return out + qvWriteUnicodeEscape(unit, out, 7);
}

// Fills out with what convert writes through a pointer into room for bound units, then a
// final 0. The room comes from the kit's hooks: 9 when it cannot be had; out is then unchanged.
template <class C, class Convert>
void convertInto(QvArray<C>& out, std::uint64_t bound, Convert convert) {
  if (bound >= UINT32_MAX) qvRaise(eQvOutOfMemory);
  QvArray<C> result;
  result.resize(std::uint32_t(bound + 1));
  C* begin = result.mutableData();
  C* end = convert(begin);
  *end = 0;
  result.resize(std::uint32_t(end - begin + 1));
  out = std::move(result);
}

// Units of text before its first 0 unit and below count; a count of 0 or below means no limit
// when wholeOnZero is set, and an empty text otherwise.
template <class C>
int unitsUpToZero(const C* text, int count, bool wholeOnZero) {
  if (count <= 0 && !wholeOnZero) return 0;
  int n = 0;
  while ((count <= 0 || n < count) && text[n] != 0) ++n;
  return n;
}

// The open iconv conversions of this thread, both ways, by Windows code page.
struct PlatformConverters {
  std::uint32_t windowsCodePage;
  QvIconv toWide;
  QvIconv toBytes;
};

const PlatformConverters* convertersFor(std::uint32_t windowsCodePage) {
  thread_local std::vector<PlatformConverters> open;
  for (const PlatformConverters& converters : open)
    if (converters.windowsCodePage == windowsCodePage) return &converters;
  const char* name = qvIconvName(windowsCodePage);
  if (name == nullptr) return nullptr;
  open.push_back({windowsCodePage, QvIconv("UTF-16LE", name), QvIconv(name, "UTF-16LE")});
  return &open.back();
}

// The one UTF-16 unit the bytes make in the code page, as the platform converts them (1252 by
// the kit's own table, to the same units).
bool platformToWide(std::uint32_t windowsCodePage, const char* bytes, int count, char16_t& unit) {
  if (windowsCodePage == 1252) return count == 1 && qvWindows1252ToWide(std::uint8_t(bytes[0]), unit);
  const PlatformConverters* converters = convertersFor(windowsCodePage);
  unsigned char out[8];
  if (converters == nullptr ||
      converters->toWide.convert(bytes, std::size_t(count), reinterpret_cast<char*>(out),
                                 sizeof out) != 2)
    return false;
  unit = char16_t(out[0] | (out[1] << 8));
  return true;
}

// The one or two bytes the platform writes for the unit (the first in the high 8 bits); a lone
// question mark counts as no character. 1252 by the kit's own table, to the same bytes.
bool platformToChar(std::uint32_t windowsCodePage, char16_t unit, std::uint32_t& code) {
  if (windowsCodePage == 1252) {
    std::uint8_t byte = 0;
    if (!qvWideToWindows1252(unit, byte)) return false;
    code = byte;
    return byte != '?';
  }
  const PlatformConverters* converters = convertersFor(windowsCodePage);
  const char in[2] = {char(unit & 0xFF), char(unit >> 8)};
  unsigned char out[2];
  const int written =
      converters == nullptr
          ? -1
          : converters->toBytes.convert(in, 2, reinterpret_cast<char*>(out), sizeof out);
  if (written == 2) code = std::uint32_t(out[0]) << 8 | out[1];
  if (written == 1) code = out[0];
  return written == 2 || (written == 1 && out[0] != '?');
}

// The payload of the continuation bytes bytes[at + 1 .. at + extra], or -1 when one of them is
// missing (past count) or not a continuation byte.
long utf8Payload(const char* bytes, int at, int extra, int count) {
  long value = 0;
  for (int i = 1; i <= extra; ++i) {
    if (at + i >= count || (bytes[at + i] & 0xC0) != 0x80) return -1;
    value = value << 6 | (bytes[at + i] & 0x3F);
  }
  return value;
}

// One character of UTF-8 at bytes[at]: a well-formed sequence of two to four bytes gives its
// character (four bytes a surrogate pair); anything else (a lone continuation byte, a truncated
// or overlong sequence, a byte 0xF8-0xFF) gives the byte's own value and uses one byte.
char16_t* decodeUtf8(const char* bytes, int& at, int count, char16_t* units) {
  const unsigned lead = (unsigned char)bytes[at];
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  const long payload = extra == 0 || lead >= 0xF8 ? -1 : utf8Payload(bytes, at, extra, count);
  const long leadBits = long(lead & (0x3F >> extra));
  const long value = payload < 0 ? -1 : leadBits << (6 * extra) | payload;
  constexpr long smallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < smallest[extra] || value > 0x10FFFF) {
    *units++ = char16_t(lead);
    at += 1;
    return units;
  }
  at += extra + 1;
  if (value > 0xFFFF) {
    *units++ = char16_t(0xD800 + ((value - 0x10000) >> 10));
    *units++ = char16_t(0xDC00 + ((value - 0x10000) & 0x3FF));
  } else {
    *units++ = char16_t(value);
  }
  return units;
}

}  // namespace

namespace {

// What a one-character conversion gave: its result and the value it wrote, if it wrote one.
struct Answer {
  enum State : std::uint8_t { kUnknown, kFound, kNotFoundWritten, kNotFound };
  State state = kUnknown;
  std::uint16_t value = 0;
};

// The answers of one-character conversions already made in this thread, by code page (its
// table and the Windows code page it stands for, which may follow the locale) and by the
// character's 16 bits, in pages of 256 made on first use. Conversions go through iconv, at
// thousands of instructions a character, and texts repeat their characters.
class AnswerMemo {
 public:
  template <class Find>
  Answer answer(QvCodePageId id, std::uint16_t key, Find find) {
    return answer(tableKey(id), key, find);
  }
  // The same with the code page's table key (tableKey) worked out beforehand.
  template <class Find>
  Answer answer(std::uint64_t table, std::uint16_t key, Find find) {
    std::unique_ptr<Page>& page = pagesOf(table)[key >> 8];
    if (page == nullptr) page = std::make_unique<Page>();
    Answer& known = (*page)[key & 0xFF];
    if (known.state == Answer::kUnknown) known = find();
    return known;
  }

 private:
  using Page = std::array<Answer, 256>;
  static std::uint64_t tableKey(QvCodePageId id) { return qvResolvedCodePage(id).table; }
  struct CodePage {
    std::uint64_t key;
    std::array<std::unique_ptr<Page>, 256> pages;
  };

  std::array<std::unique_ptr<Page>, 256>& pagesOf(std::uint64_t key) {
    for (const std::unique_ptr<CodePage>& codePage : codePages_)
      if (codePage->key == key) return codePage->pages;
    codePages_.push_back(std::make_unique<CodePage>());
    codePages_.back()->key = key;
    return codePages_.back()->pages;
  }

  std::vector<std::unique_ptr<CodePage>> codePages_;
};

AnswerMemo& charToWideMemo() {
  thread_local AnswerMemo memo;
  return memo;
}

AnswerMemo& wideToCharMemo() {
  thread_local AnswerMemo memo;
  return memo;
}

QvResultCode findCharToWide(std::uint32_t code, QvCodePageId id, char16_t& unit) {
  const std::uint32_t windowsCodePage = qvWindowsCodePage(id);
  const std::uint8_t lead = std::uint8_t(code >> 8);
  char bytes[2] = {char(lead), char(code & 0xFF)};
  const bool twoBytes = lead != 0 && qvIsLeadByte(lead, id);
  // A code above one byte is a character only when its high byte leads a double-byte one.
  if (code > 0xFFFF || (lead != 0 && !twoBytes)) return eQvCodepageNotFound;
  char16_t converted = 0;
  if (platformToWide(windowsCodePage, twoBytes ? bytes : bytes + 1, twoBytes ? 2 : 1, converted)) {
    unit = converted;
    return eQvOk;
  }
  if (code <= 0x7F) {
    unit = char16_t(code);
    return eQvOk;
  }
  const char16_t* table = qvKitCodeTable(id);
  if (table != nullptr && code <= 0xFF) {
    unit = table[code - 0x80];
    return eQvOk;
  }
  return eQvCodepageNotFound;
}

QvResultCode findWideToChar(char16_t unit, QvCodePageId id, std::uint32_t& code) {
  std::uint32_t converted = 0;
  char16_t back = 0;
  if (platformToChar(qvWindowsCodePage(id), unit, converted) &&
      qvCharToWide(converted, id, back) == eQvOk && back == unit) {
    code = converted;
    return eQvOk;
  }
  if (unit < 0x80) {
    code = unit;
    return eQvCodepageNotFound;
  }
  if (const char16_t* table = qvKitCodeTable(id)) {
    const char16_t* hit = std::find(table, table + 128, unit);
    const std::uint32_t byte = std::uint32_t(0x80 + (hit - table));
    // Only a byte that reads back as the unit stands for it.
    if (hit != table + 128 && qvCharToWide(byte, id, back) == eQvOk && back == unit) {
      code = byte;
      return eQvOk;
    }
  }
  return eQvCodepageNotFound;
}

}  // namespace

QvResultCode qvCharToWide(std::uint32_t code, QvCodePageId id, char16_t& unit) {
  if (code > 0xFFFF) return eQvCodepageNotFound;
  const Answer answer = charToWideMemo().answer(id, std::uint16_t(code), [&] {
    char16_t found = 0;
    if (findCharToWide(code, id, found) == eQvOk) return Answer{Answer::kFound, found};
    return Answer{Answer::kNotFound, 0};
  });
  if (answer.state != Answer::kFound) return eQvCodepageNotFound;
  unit = answer.value;
  return eQvOk;
}

QvResolvedCodePage qvResolvedCodePage(QvCodePageId id) {
  return {id, std::uint64_t(qvResolveCodePageId(id)) << 32 | qvWindowsCodePage(id)};
}

QvResultCode qvWideToChar(char16_t unit, QvCodePageId id, std::uint32_t& code) {
  return qvWideToChar(unit, qvResolvedCodePage(id), code);
}

QvResultCode qvWideToChar(char16_t unit, const QvResolvedCodePage& codePage, std::uint32_t& code) {
  const QvCodePageId id = codePage.id;
  const Answer answer = wideToCharMemo().answer(codePage.table, unit, [&] {
    constexpr std::uint32_t kUnset = 0x10000;
    std::uint32_t found = kUnset;
    if (findWideToChar(unit, id, found) == eQvOk) return Answer{Answer::kFound, std::uint16_t(found)};
    if (found == kUnset) return Answer{Answer::kNotFound, 0};
    return Answer{Answer::kNotFoundWritten, std::uint16_t(found)};
  });
  if (answer.state != Answer::kNotFound) code = answer.value;
  return answer.state == Answer::kFound ? eQvOk : eQvCodepageNotFound;
}

void qvMultiByteToWide(QvCodePageId id, const char* bytes, int count, QvArray<char16_t>& out) {
  const int n = bytes == nullptr ? 0 : unitsUpToZero(bytes, count, false);
  if (qvReadsAsAscii(bytes, n)) {
    convertInto(out, std::uint64_t(n), [&](char16_t* units) {
      for (int at = 0; at < n; ++at) *units++ = char16_t(bytes[at]);
      return units;
    });
    return;
  }
  convertInto(out, 8 * std::uint64_t(n), [&](char16_t* units) {
    for (int at = 0; at < n;) {
      const int escaped = qvUnicodeEscapeAt(bytes, at, n);
      if (escaped >= 0) {
        *units++ = char16_t(escaped);
        at += 7;
      } else if (qvIsCodePageEscapeAt(bytes, at, n)) {
        units = decodeCodePageEscape(bytes + at, units);
        at += 8;
      } else if ((unsigned char)bytes[at] <= 0x7F) {
        *units++ = char16_t(bytes[at++]);
      } else {
        units = decodeMultiByte(id, bytes, at, n, units);
      }
    }
    return units;
  });
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kEveryHighBit = 0x8080808080808080ull;

// Whether one of the eight bytes of word is 0 (exact: the borrow reaches no byte above it).
bool holdsZeroByte(std::uint64_t word) { return ((word - kEveryByte) & ~word & kEveryHighBit) != 0; }

// The bytes' facts for qvReadsAsAscii, eight bytes a step: whether one is 0 or 128 and above,
// and whether one is a backslash.
struct AsciiSurvey {
  bool outside = false;
  bool backslash = false;
};

AsciiSurvey surveyAscii(const char* bytes, int count) {
  AsciiSurvey survey;
  int at = 0;
  for (; count - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    survey.outside |= (word & kEveryHighBit) != 0 || holdsZeroByte(word);
    survey.backslash |= holdsZeroByte(word ^ (kEveryByte * '\\'));
  }
  for (; at < count; ++at) {
    const auto byte = (unsigned char)bytes[at];
    survey.outside |= byte == 0 || byte > 0x7F;
    survey.backslash |= byte == '\\';
  }
  return survey;
}

}  // namespace

bool qvReadsAsAscii(const char* bytes, int count) {
  // Most texts hold no backslash, and then no escape either.
  const AsciiSurvey survey = surveyAscii(bytes, count);
  if (survey.outside) return false;
  if (!survey.backslash) return true;
  for (int at = 0; at < count; ++at) {
    const auto byte = (unsigned char)bytes[at];
    if (byte == 0 || byte > 0x7F) return false;
    if (byte == '\\' && (qvUnicodeEscapeAt(bytes, at, count) >= 0 || qvIsCodePageEscapeAt(bytes, at, count)))
      return false;
  }
  return true;
}

namespace {

// True when the backslash at units[at] and the ASCII units after it would read back as an
// escape: such a backslash is written as an escape itself, so the text comes back as it was.
bool startsEscapeText(const char16_t* units, int at, int count) {
  char ascii[8];
  int length = 0;
  while (length < 8 && at + length < count && units[at + length] <= 0x7F) {
    ascii[length] = char(units[at + length]);
    ++length;
  }
  return qvUnicodeEscapeAt(ascii, 0, length) >= 0 || qvIsCodePageEscapeAt(ascii, 0, length);
}

// True when each of the count units is below 128 and none is 0 or a backslash: each is then
// written as the byte of the same value in any code page.
bool isPlainAscii(const char16_t* units, int count) {
  for (int at = 0; at < count; ++at)
    if (units[at] == 0 || units[at] > 0x7F || units[at] == u'\\') return false;
  return true;
}

}  // namespace

void qvWideToMultiByte(QvCodePageId id, const char16_t* units, int count, QvArray<char>& out) {
  const int n = units == nullptr ? 0 : unitsUpToZero(units, count, false);
  if (isPlainAscii(units, n)) {
    convertInto(out, std::uint64_t(n), [&](char* bytes) {
      for (int at = 0; at < n; ++at) *bytes++ = char(units[at]);
      return bytes;
    });
    return;
  }
  convertInto(out, 7 * std::uint64_t(n), [&](char* bytes) {
    for (int at = 0; at < n; ++at) {
      std::uint32_t code = 0;
      if (units[at] == u'\\' && startsEscapeText(units, at, n)) {
        bytes = writeUnicodeEscape(bytes, units[at]);
      } else if (units[at] <= 0x7F) {
        *bytes++ = char(units[at]);
      } else if (qvWideToChar(units[at], id, code) == eQvOk) {
        if (code > 0xFF) *bytes++ = char(code >> 8);
        *bytes++ = char(code & 0xFF);
      } else {
        bytes = writeUnicodeEscape(bytes, units[at]);
      }
    }
    return bytes;
  });
}

void qvUtf8ToWide(const char* bytes, int count, QvArray<char16_t>& out) {
  const int n = bytes == nullptr ? 0 : unitsUpToZero(bytes, count, true);
  convertInto(out, std::uint64_t(n), [&](char16_t* units) {
    for (int at = 0; at < n;) units = decodeUtf8(bytes, at, n, units);
    return units;
  });
}

void qvWideToUtf8(const char16_t* units, int count, QvArray<char>& out) {
  const int n = units == nullptr ? 0 : unitsUpToZero(units, count, true);
  QvArray<char> encoded;
  convertInto(encoded, 3 * std::uint64_t(n), [&](char* bytes) {
    for (int at = 0; at < n; ++at) {
      const unsigned u = units[at];
      if (u < 0x80) {
        *bytes++ = char(u);
      } else if (u < 0x800) {
        *bytes++ = char(0xC0 | (u >> 6));
        *bytes++ = char(0x80 | (u & 0x3F));
      } else if (qvIsHighSurrogate(u) && at + 1 < n && qvIsLowSurrogate(units[at + 1])) {
        // A surrogate pair is the one character beyond U+FFFF it stands for, in four bytes.
        const unsigned c = 0x10000 + ((u - 0xD800) << 10) + (units[++at] - 0xDC00u);
        *bytes++ = char(0xF0 | (c >> 18));
        *bytes++ = char(0x80 | ((c >> 12) & 0x3F));
        *bytes++ = char(0x80 | ((c >> 6) & 0x3F));
        *bytes++ = char(0x80 | (c & 0x3F));
      } else {
        // Three bytes, a surrogate without its partner too (read back as that unit).
        *bytes++ = char(0xE0 | (u >> 12));
        *bytes++ = char(0x80 | ((u >> 6) & 0x3F));
        *bytes++ = char(0x80 | (u & 0x3F));
      }
    }
    return bytes;
  });
  out.insertRange(out.end(), encoded.begin(), encoded.end());
}

std::u16string qvMultiByteToWideText(QvCodePageId id, const char* bytes, int count) {
  QvArray<char16_t> units;
  qvMultiByteToWide(id, bytes, count, units);
  return std::u16string(units.begin(), units.end() - 1);
}

std::string qvWideToMultiByteText(QvCodePageId id, const char16_t* units, int count) {
  QvArray<char> bytes;
  qvWideToMultiByte(id, units, count, bytes);
  return std::string(bytes.begin(), bytes.end() - 1);
}
