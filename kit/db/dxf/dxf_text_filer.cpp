#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/core/filers/dxf_structure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/numbers/exact_decimal.h"
#include "common/processor/processor_features.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dxf_real_precision.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/code_page.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/real_digits.h"
#include "kit/rx/real_format.h"
#include "kit/rx/text_escapes.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr std::size_t kCodeLineLimit = 256;
// An unterminated last line is taken whole up to this length (a final "EOF" without its line
// end); a longer one is a file cut short.
constexpr std::size_t kUnterminatedLineLimit = 256;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

// qvHexDigitValue of every byte, looked up by the binary chunks' many digits.
constexpr auto kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) values[std::size_t(c)] = std::uint8_t(qvHexDigitValue(char32_t(c)));
  return values;
}();

// The byte of two digits, by the table.
std::uint8_t hexPairValue(const std::uint8_t* digits) {
  return std::uint8_t(kHexValues[digits[0]] * 16 + kHexValues[digits[1]]);
}

// Sixteen digits at a time when every one of them is a hexadecimal digit (a block holding any
// other byte is read pair by pair from the table, which gives such bytes their value 0); two
// such blocks at once where both are.
constexpr std::size_t kDigitBlock = 16;

#if defined(__SSE2__)
// Which of the sixteen bytes of text are hexadecimal digits (all bits of a byte set), and each
// digit's value in the low four bits of its byte (the other bytes' values are not used).
__m128i hexDigitMask(__m128i text, __m128i& values) {
  // A byte lies in a range of n from a first value when its distance from there, moved by 128,
  // is below n - 128 as a signed byte.
  const __m128i decimal = _mm_cmplt_epi8(_mm_add_epi8(text, _mm_set1_epi8(char(0x80 - '0'))), _mm_set1_epi8(char(-128 + 10)));
  const __m128i lower = _mm_or_si128(text, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(char(0x80 - 'a'))), _mm_set1_epi8(char(-128 + 6)));
  // A digit's value is its low four bits, nine more for a letter.
  values = _mm_add_epi8(_mm_and_si128(text, _mm_set1_epi8(0x0f)), _mm_and_si128(letter, _mm_set1_epi8(9)));
  return _mm_or_si128(decimal, letter);
}

// The eight bytes of sixteen digit values, each in a 16-bit lane: the first digit's value in
// the low byte, the second's in the high one; the byte made sits in the lane's low byte.
__m128i hexPairBytes(__m128i values) {
  return _mm_and_si128(_mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)), _mm_set1_epi16(0x00ff));
}
#endif

// The eight bytes of sixteen hexadecimal digits into out; false, with nothing written, when
// any of them is another byte.
bool hexBlockToBytes(const std::uint8_t* digits, std::uint8_t* out) {
#if defined(__SSE2__)
  __m128i values;
  const __m128i digit = hexDigitMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits)), values);
  if (_mm_movemask_epi8(digit) != 0xffff) return false;
  const __m128i bytes = hexPairBytes(values);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
  return true;
#else
  (void)digits;
  (void)out;
  return false;
#endif
}

// The sixteen bytes of thirty-two hexadecimal digits into out; false, with nothing written,
// when any of them is another byte.
bool hexDoubleBlockToBytes(const std::uint8_t* digits, std::uint8_t* out) {
#if defined(__SSE2__)
  __m128i firstValues;
  __m128i secondValues;
  const __m128i first = hexDigitMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits)), firstValues);
  const __m128i second = hexDigitMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + kDigitBlock)), secondValues);
  if (_mm_movemask_epi8(_mm_and_si128(first, second)) != 0xffff) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(hexPairBytes(firstValues), hexPairBytes(secondValues)));
  return true;
#else
  (void)digits;
  (void)out;
  return false;
#endif
}

#if defined(__x86_64__)
// The sixteen bytes of thirty-two hexadecimal digits into out, with the processor's 32-byte
// instructions; false, with nothing written, when any of them is another byte.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) bool wideHexBlockToBytes(const std::uint8_t* digits,
                                                                                       std::uint8_t* out) {
  const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits));
  // The ranges as hexDigitMask finds them.
  const __m256i decimal = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(-128 + 10)), _mm256_add_epi8(text, _mm256_set1_epi8(char(0x80 - '0'))));
  const __m256i lower = _mm256_or_si256(text, _mm256_set1_epi8(0x20));
  const __m256i letter = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(-128 + 6)), _mm256_add_epi8(lower, _mm256_set1_epi8(char(0x80 - 'a'))));
  if (_mm256_movemask_epi8(_mm256_or_si256(decimal, letter)) != -1) return false;
  const __m256i values = _mm256_add_epi8(_mm256_and_si256(text, _mm256_set1_epi8(0x0f)), _mm256_and_si256(letter, _mm256_set1_epi8(9)));
  // Each pair as the first digit's value times 16 plus the second's, in a 16-bit lane.
  const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x0110));
  // Packed within each half, then the halves' first eight bytes side by side.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs, pairs), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  return true;
}

// The digits from at on decoded into out thirty-two at a time while such a block lies before
// count and is all hexadecimal digits; answers where the first block not decoded starts.
__attribute__((target("avx2"))) std::size_t wideHexBlocks(const std::uint8_t* digits, std::size_t at, std::size_t count,
                                                          std::uint8_t* out) {
  while (count - at >= 2 * kDigitBlock && wideHexBlockToBytes(digits + at, out + at / 2)) at += 2 * kDigitBlock;
  return at;
}

bool hasWideHexBlocks() {
  return Processor().avx2;
}
#endif

// The digits from at on decoded into out as wideHexBlocks decodes them where the processor has
// its instructions; at otherwise.
std::size_t leadingWideHexBlocks(const std::uint8_t* digits, std::size_t at, std::size_t count, std::uint8_t* out) {
#if defined(__x86_64__)
  if (hasWideHexBlocks()) return wideHexBlocks(digits, at, count, out);
#else
  (void)digits;
  (void)count;
  (void)out;
#endif
  return at;
}

// The bytes of sixteen digits into out: at once when all are hexadecimal digits, else pair by
// pair from the table.
void hexBlockOrPairs(const std::uint8_t* digits, std::uint8_t* out) {
  if (hexBlockToBytes(digits, out)) return;
  for (std::size_t pair = 0; pair < kDigitBlock / 2; ++pair) out[pair] = hexPairValue(digits + 2 * pair);
}

// The bytes of an even count of digits into out (count / 2 of them), the digits before at (an
// even place) decoded already. Every digit pair gives the byte the table gives it, however the
// digits are grouped.
void evenHexToBytesFrom(const std::uint8_t* digits, std::size_t count, std::size_t at, std::uint8_t* out) {
  at = leadingWideHexBlocks(digits, at, count, out);
  for (; count - at >= 2 * kDigitBlock; at += 2 * kDigitBlock) {
    if (hexDoubleBlockToBytes(digits + at, out + at / 2)) continue;
    hexBlockOrPairs(digits + at, out + at / 2);
    hexBlockOrPairs(digits + at + kDigitBlock, out + (at + kDigitBlock) / 2);
  }
  if (count - at >= kDigitBlock) {
    hexBlockOrPairs(digits + at, out + at / 2);
    at += kDigitBlock;
  }
  // The last digits as the block of the sixteen digits ending with them, which overlaps the
  // block before it: the bytes written again get the same values.
  if (count != at && at >= kDigitBlock && hexBlockToBytes(digits + count - kDigitBlock, out + (count - kDigitBlock) / 2)) return;
  for (; at < count; at += 2) out[at / 2] = hexPairValue(digits + at);
}

// The bytes of a chunk of count digits (an odd first digit is a byte of its own).
std::size_t chunkLength(std::size_t count) { return (count + 1) / 2; }

// The bytes of the count digits at text into out (chunkLength of them).
void hexToBytes(const char* text, std::size_t count, std::uint8_t* out) {
  const auto* digits = reinterpret_cast<const std::uint8_t*>(text);
  if (count % 2 == 1) {
    *out++ = kHexValues[*digits++];
    --count;
  }
  evenHexToBytesFrom(digits, count, 0, out);
}

// The digits from from on decoded into out a block at a time while each block lies before stop
// and within the first maxDigits and is all hexadecimal digits (so that no line ends in it);
// answers where the first digits not decoded start.
const char* hexBlocksWhileDigits(const char* from, const char* stop, std::size_t maxDigits, std::uint8_t* out) {
  const auto* digits = reinterpret_cast<const std::uint8_t*>(from);
  const std::size_t room = std::min(std::size_t(stop - from), maxDigits);
  std::size_t at = leadingWideHexBlocks(digits, 0, room, out);
  while (room - at >= 2 * kDigitBlock && hexDoubleBlockToBytes(digits + at, out + at / 2)) at += 2 * kDigitBlock;
  if (room - at >= kDigitBlock && hexBlockToBytes(digits + at, out + at / 2)) at += kDigitBlock;
  return from + at;
}

// The first CR or LF of [from, stop), stop when there is none. [from, stop) lies in the read
// block, which has room for a 16-byte load at any place before its end.
const char* lineEnd(const char* from, const char* stop) {
#if defined(__SSE2__)
  static_assert(QvDbCommonDxfFiler::kReadBlockSlack >= 16);
  const __m128i ret = _mm_set1_epi8('\r');
  const __m128i feed = _mm_set1_epi8('\n');
  for (const char* at = from; at < stop; at += 16) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto ends = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(text, ret), _mm_cmpeq_epi8(text, feed))));
    if (ends != 0) return std::min(at + std::countr_zero(ends), stop);
  }
  return stop;
#else
  const auto* feed = static_cast<const char*>(std::memchr(from, '\n', std::size_t(stop - from)));
  const char* const searched = feed != nullptr ? feed : stop;
  const auto* ret = static_cast<const char*>(std::memchr(from, '\r', std::size_t(searched - from)));
  return ret != nullptr ? ret : searched;
#endif
}

bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The bytes of the line end at end (its byte after at hand): CR LF and LF CR end one line.
std::size_t endLength(const char* end) { return (end[1] == '\r' || end[1] == '\n') && end[1] != end[0] ? 2 : 1; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The group code of a code line: blanks, then one to five digits in 16-bit arithmetic, of which
// the ten-thousands place counts only 1 to 3, then only blanks. A code line with anything else
// after its digits ("1O" for "10") is damage: read as the leading digits, it would file the value
// under another group without a word.
int parseGroupCode(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  const std::size_t first = at;
  while (at < line.size() && isDigit(line[at])) ++at;
  const std::size_t digits = at - first;
  if (digits == 0 || digits > 5) qvRaise(eQvInvalidGroupCode);
  const std::size_t last = at;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (at != line.size()) qvRaise(eQvInvalidGroupCode);
  at = last;
  std::uint16_t sum = 0;
  std::uint16_t power = 1;
  for (std::size_t place = 0; place < digits; ++place) {
    const int digit = line[at - 1 - place] - '0';
    if (place < 4 || digit <= 3) sum = std::uint16_t(sum + digit * power);
    power = std::uint16_t(power * 10);
  }
  return std::int16_t(sum);
}

// The code of a code line of spaces and then one to four digits; -1 for any other line.
int plainCodeOf(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t first = at;
  int code = 0;
  for (; at < line.size() && at - first < 4 && isDigit(line[at]); ++at) code = code * 10 + (line[at] - '0');
  return at == line.size() && at > first ? code : -1;
}

// parseGroupCode's code with a short path for most code lines (plainCodeOf's).
int codeOfLine(std::string_view line) {
  const int code = plainCodeOf(line);
  return code >= 0 ? code : parseGroupCode(line);
}

// Where the first byte other than a space lies among the four bytes from at on (4 when all are
// spaces).
std::size_t firstOtherThanSpace(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  const std::uint32_t other = word ^ 0x20202020u;
  return other != 0 ? std::size_t(std::countr_zero(other)) / 8 : 4;
}

// The count of spaces text starts with, eight bytes looked at together while they lie in text,
// then the first four and the last four of the four to seven bytes left, which overlap
// (integers are written right-aligned in columns of six, nine and eighteen).
[[gnu::always_inline]] inline std::size_t leadingSpaces(std::string_view text) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; text.size() - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      if (const std::uint64_t other = word ^ 0x2020202020202020u; other != 0)
        return at + std::size_t(std::countr_zero(other)) / 8;
    }
    if (text.size() - at >= 4) {
      if (const std::size_t first = firstOtherThanSpace(text.data() + at); first != 4) return at + first;
      // The last four bytes hold every byte after the first four.
      const std::size_t lastAt = text.size() - 4;
      return lastAt + firstOtherThanSpace(text.data() + lastAt);
    }
  }
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// A decimal integer: blanks, a sign, digits up to the first other character (0 for none).
// Digits beyond the type's range wrap around, counted unsigned so that no overflow occurs.
template <class T>
T parseInteger(std::string_view text) {
  using Unsigned = std::make_unsigned_t<T>;
  // Spaces first (integers are written right-aligned in their columns), then any blanks.
  std::size_t at = leadingSpaces(text);
  bool negative = false;
  // Most integers have their digits right after their spaces.
  if (at < text.size() && !isDigit(text[at])) {
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  }
  Unsigned value = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) value = Unsigned(value * 10u + Unsigned(text[at] - '0'));
  return T(negative ? Unsigned(Unsigned(0) - value) : value);
}

#if defined(__SSE2__)
// The bytes of text that are 0, from 128 on, a backslash or a caret, one bit a byte.
unsigned notPlainOrCarets(__m128i text) {
  // Signed compares: bytes from 128 on are negative and below 1.
  const __m128i escapes = _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(text, _mm_set1_epi8('^')));
  return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(text, _mm_set1_epi8(1)), escapes)));
}
#endif

// Whether the count bytes at bytes are plain ASCII (no 0, no byte from 128 on, no backslash)
// with no caret, in one pass: sixteen bytes at a time, the last sixteen covering a count that is
// no multiple of them, a shorter count two loads of eight or of four that overlap; nothing
// outside the bytes is read.
bool plainBytesWithoutCarets(const char* bytes, std::size_t count) {
#if defined(__SSE2__)
  if (count >= 16) {
    for (std::size_t at = 0; count - at > 16; at += 16)
      if (notPlainOrCarets(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at))) != 0) return false;
    return notPlainOrCarets(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + count - 16))) == 0;
  }
  if (count >= 8) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + count - 8));
    return notPlainOrCarets(_mm_unpacklo_epi64(first, last)) == 0;
  }
  if (count >= 4) {
    std::int32_t first;
    std::int32_t last;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + count - 4, sizeof last);
    // The eight bytes of the two words; the zero bytes above them are not looked at.
    return (notPlainOrCarets(_mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(last))) & 0xffu) == 0;
  }
#endif
  for (std::size_t at = 0; at < count; ++at) {
    const auto byte = std::uint8_t(bytes[at]);
    if (byte == 0 || byte > 0x7F || byte == '\\' || byte == '^') return false;
  }
  return true;
}

std::uint64_t parseHex(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) value = (value << 4) | std::uint64_t(qvHexDigitValue(char32_t(std::uint8_t(c))));
  return value;
}

// Caret escapes decoded: "^ " is a caret, "^A" to "^_" the control character 64 below the second
// one; "^@" (a text holds no zero character), a caret before any other character and one at the
// end stay as written.
QvString decodeCarets(const QvString& text) {
  if (text.findChar(u'^') < 0) return text;
  std::u16string out;
  const int length = text.length();
  for (int i = 0; i < length; ++i) {
    const char16_t c = text.charAt(i);
    const char16_t next = i + 1 < length ? text.charAt(i + 1) : u'\0';
    if (c == u'^' && next == u' ') {
      out += u'^';
      ++i;
    } else if (c == u'^' && next >= u'A' && next <= u'_') {
      out += char16_t(next - u'@');
      ++i;
    } else {
      out += c;
    }
  }
  return QvString(out.c_str(), int(out.size()));
}

// Whether a text's byte is written escaped: a control byte or a caret.
bool escapedByte(char c) { return std::uint8_t(c) < 32 || c == '^'; }

// Whether one of count bytes below 128 is escapedByte, sixteen looked at together where the
// processor allows.
bool holdsEscapedAscii(const char* bytes, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; count - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i escaped = _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(32)), _mm_cmpeq_epi8(block, _mm_set1_epi8('^')));
    if (_mm_movemask_epi8(escaped) != 0) return true;
  }
#endif
  return std::any_of(bytes + i, bytes + count, escapedByte);
}

// Control bytes written as "^X", a caret as "^ " but before "@", which decodeCarets keeps as
// written (so that "^@" read from a file is written back as it was); double-byte characters of
// codePage passed whole.
std::string encodeCarets(const std::string& bytes, std::uint32_t codePage) {
  // Most texts hold no byte to escape: they are written as they are.
  if (std::none_of(bytes.begin(), bytes.end(), escapedByte)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = std::uint8_t(bytes[i]);
    if (codePage != 0 && qvIsLeadByte(byte, codePage) && i + 1 < bytes.size()) {
      out += bytes[i];
      out += bytes[++i];
    } else if (byte < 32) {
      out += '^';
      out += char(byte + 64);
    } else if (byte == '^') {
      out += i + 1 < bytes.size() && bytes[i + 1] == '@' ? "^" : "^ ";
    } else {
      out += char(byte);
    }
  }
  return out;
}

// The exponential text of a finite value that its rounding took past the largest double (it
// would read back as an infinity) with its last digit lowered, borrowing from the digits before
// it: the largest double at sixteen digits is 1.797693134862315E+308, not ...316E+308.
void keepFinite(std::string& text) {
  const std::size_t e = text.find('E');
  if (e == std::string::npos || std::isfinite(qvTextToReal(text.c_str()))) return;
  for (std::size_t at = e; at-- > 0;) {
    char& digit = text[at];
    if (digit < '0' || digit > '9') continue;
    if (digit != '0') {
      --digit;
      return;
    }
    digit = '9';
  }
}

// Exponential form with digits after the point, an upper-case E, a sign and the formatter's
// three-digit exponent without the leading zeros beyond exponentDigits digits: with two,
// 1e16 gives E+16 and 1e300 keeps its E+300. The text reads back as a finite number.
std::string exponentText(double value, int digits, std::size_t exponentDigits) {
  std::string text = qvFormatExponentText('E', value, digits);
  keepFinite(text);
  const std::size_t e = text.find('E');
  if (e == std::string::npos || e + 2 > text.size()) return text;
  std::size_t first = e + 2;  // the exponent's first digit, after E and its sign
  while (text.size() - first > exponentDigits && text[first] == '0') ++first;
  return text.erase(e + 2, first - (e + 2));
}

void trimZeros(std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  std::size_t end = text.size();
  while (end > point + 2 && text[end - 1] == '0') --end;
  text.resize(end);
}

// The fewest digits that read back as the same double: fixed where that stays short (the
// shortest digits that std::to_chars finds, a point and a 0 after a whole number), with an
// exponent for the very large and very small.
class ShortestReal {
 public:
  explicit ShortestReal(double value) {
    if (value == 0.0 || std::isnan(value)) {
      exponent_ = "0.0";
      return;
    }
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    if (std::fabs(value) < 1e-6 || std::fabs(value) >= 1e16) {
      const QvRealDigits shortest = qvRealDigits(value, 0, 0);
      exponent_ = qvFormatExponentText('E', value, int(shortest.digits.size()) - 1);
      return;
    }
    char* end = std::to_chars(text_, text_ + sizeof text_ - 2, value, std::chars_format::fixed).ptr;
    if (std::find(text_, end, '.') == end) end = std::copy_n(".0", 2, end);
    length_ = std::size_t(end - text_);
  }
  operator std::string_view() const { return length_ != 0 ? std::string_view(text_, length_) : exponent_; }

 private:
  // Below 1e16 the fixed text takes at most 16 digits before the point and, from 1e-6 on, 23
  // after it with the sign; room is kept for ".0".
  char text_[48];
  std::size_t length_ = 0;
  std::string exponent_;
};

// The digits before the point of size, at least 1 and below 1e16: counted against the powers of
// ten, which doubles hold exactly (a logarithm rounds 999.9999999999999 up to 3 and gives 4).
int integerDigits(double size) {
  int digits = 1;
  for (double power = 10.0; digits < 16 && size >= power; power *= 10.0) ++digits;
  return digits;
}

double roundingStep(int precision, int filerPrecision, double filerStep) {
  if (precision > 16) return filerStep;
  return 0.5 * std::pow(10.0, -double(precision < 0 ? filerPrecision : precision));
}

// A code line of spaces and one to four digits whose line end lies in the read block with the
// byte after it: where that end lies, its code, and the line ends found with it.
struct PlainCodeLine {
  const char* end;
  int code;
  // The line ends among the sixteen bytes from start (the line's start), one bit a byte, when
  // they were looked at together (start null otherwise).
  unsigned ends = 0;
  const char* start = nullptr;

  // lineEnd(value, stop) for the value line starting at value, from the ends found with the
  // code line where they reach.
  const char* valueEnd(const char* value, const char* stop) const {
    if (start == nullptr) return lineEnd(value, stop);
    const auto skipped = unsigned(value - start);
    const unsigned later = skipped < kLineWindow ? ends >> skipped : 0;
    if (later != 0) return std::min(value + std::countr_zero(later), stop);
    return lineEnd(std::max(value, start + kLineWindow), stop);
  }
  static constexpr unsigned kLineWindow = 16;
};

// plainCodeLineAt a byte at a time: any count of spaces first.
std::optional<PlainCodeLine> plainCodeLineByBytes(const char* from, const char* stop) {
  const char* at = from;
  while (at != stop && *at == ' ') ++at;
  const char* const digits = at;
  const char* const digitsStop = stop - at > 4 ? at + 4 : stop;
  int code = 0;
  for (; at != digitsStop && isDigit(*at); ++at) code = code * 10 + (*at - '0');
  // The code line ends right after its digits, within its limit, and the byte after its end
  // (which may be the second byte of that end) is in the block.
  if (at == digits || stop - at < 2 || (*at != '\r' && *at != '\n') || std::size_t(at - from) >= kCodeLineLimit)
    return std::nullopt;
  return PlainCodeLine{at, code};
}

// The number of count (1 to 4) decimal digits at digits, the four bytes from digits on read
// as one word: the digits moved to its high bytes, leading zeros filling the low ones, then
// summed in pairs.
int valueOfDigits(const char* digits, unsigned count) {
  std::uint32_t word;
  std::memcpy(&word, digits, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  word = (word - 0x30303030u) << (8 * (4 - count));
  // Each 16-bit lane's first digit times ten plus its second, then the lanes as hundreds and ones.
  const std::uint32_t pairs = (word * 10 + (word >> 8)) & 0x00ff00ffu;
  return int((pairs & 0xffu) * 100 + (pairs >> 16));
}

// The plain code line at from (stop - from at least 2) as plainCodeLineByBytes finds it; the
// sixteen bytes from from on are looked at together when the line's spaces leave room in them
// for its digits and its end. Bytes loaded past stop are never taken.
std::optional<PlainCodeLine> plainCodeLineAt(const char* from, const char* stop) {
#if defined(__SSE2__)
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const auto spaces = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8(' '))));
  const auto decimals = unsigned(_mm_movemask_epi8(
      _mm_cmplt_epi8(_mm_add_epi8(text, _mm_set1_epi8(char(0x80 - '0'))), _mm_set1_epi8(char(-128 + 10)))));
  const auto ends = unsigned(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(text, _mm_set1_epi8('\n')))));
  const auto lead = unsigned(std::countr_zero(~spaces));
  // Four digits and the line end after the spaces lie in the sixteen bytes.
  if (lead + 5 > PlainCodeLine::kLineWindow) return plainCodeLineByBytes(from, stop);
  const auto count = unsigned(std::countr_zero(~(decimals >> lead)));
  const unsigned at = lead + count;
  if (count == 0 || count > 4 || std::size_t(stop - from) < at + 2 || ((ends >> at) & 1) == 0) return std::nullopt;
  return PlainCodeLine{from + at, valueOfDigits(from + lead, count), ends, from};
#else
  return plainCodeLineByBytes(from, stop);
#endif
}

}  // namespace

QvDbAsciiDxfFiler::QvDbAsciiDxfFiler(QvStreamBuf* stream) : QvDbCommonDxfFiler(stream) {
  valueLine_.reserve(1024);
}

void QvDbAsciiDxfFiler::seek(std::int64_t offset, int origin) {
  // The value read stays readable when the read block goes.
  if (value_.data() != valueLine_.data()) {
    valueLine_.assign(value_);
    value_ = valueLine_;
  }
  // An offset from the current position counts from the pending item's start, as tell does.
  if (pending_ && origin == kQvSeekFromCurrent) {
    seekStream(std::int64_t(itemStart_) + offset, kQvSeekFromStart);
  } else {
    seekStream(offset, origin);
  }
  pending_ = false;
}

std::uint64_t QvDbAsciiDxfFiler::tell() const {
  return pending_ ? itemStart_ : position();
}

void QvDbAsciiDxfFiler::setPrecision(int digits) {
  precision_ = digits;
  if (digits == kQvDxfShortestPrecision) return;  // no rounding step: every real exact
  step_ = 5e-17;
  if (digits <= 16) step_ = 0.5 * std::pow(10.0, -double(digits < 0 ? 0 : digits));
  for (int extra = 16; extra < digits; ++extra) step_ *= 0.1;
}

void QvDbAsciiDxfFiler::readLine(std::string& out, std::size_t limit) {
  out.clear();
  if (unread() == 0 && !fillBlock()) qvRaise(eQvUnexpectedEof);
  while (out.size() < limit) {
    if (unread() == 0 && !fillBlock()) {
      if (out.size() > kUnterminatedLineLimit) qvRaise(eQvUnexpectedEof);
      return;
    }
    const char* const from = unreadBytes();
    const char* const stop = from + std::min(unread(), limit - out.size());
    const char* const end = lineEnd(from, stop);
    out.append(from, end);
    skipUnread(std::size_t(end - from));
    if (end == stop) continue;
    const char byte = *end;
    skipUnread(1);
    if (unread() == 0 && !fillBlock()) return;
    const char next = *unreadBytes();
    if ((next == '\r' || next == '\n') && next != byte) skipUnread(1);
    return;
  }
}

inline std::optional<QvDbAsciiDxfFiler::BlockLine> QvDbAsciiDxfFiler::lineInBlockAt(std::size_t offset, std::size_t limit) const {
  // A line's end and the byte after it take two bytes at least.
  if (unread() < offset + 2) return std::nullopt;
  const std::size_t room = unread() - offset;
  const char* const from = unreadBytes() + offset;
  const char* const stop = from + std::min(room, limit);
  const char* const end = lineEnd(from, stop);
  // The byte after the line's end must be at hand too: it may be the second byte of the end.
  if (end == stop || std::size_t(end - from) + 1 >= room) return std::nullopt;
  const std::size_t length = std::size_t(end - from);
  return BlockLine{std::string_view(from, length), length + endLength(end)};
}

std::optional<std::string_view> QvDbAsciiDxfFiler::lineInBlock(std::size_t limit) {
  const std::optional<BlockLine> line = lineInBlockAt(0, limit);
  if (!line) return std::nullopt;
  skipUnread(line->taken);
  return line->text;
}

void QvDbAsciiDxfFiler::readValueLine() {
  if (const std::optional<std::string_view> line = lineInBlock(std::string::npos)) {
    value_ = *line;
    return;
  }
  // Reading fills the read block again: the value left would read other bytes.
  value_ = {};
  readLine(valueLine_, std::string::npos);
  value_ = valueLine_;
}

void QvDbAsciiDxfFiler::readItemByLines() {
  value_ = {};  // the code line's read may fill the read block again
  // Most lines lie within the read block and are taken from it; a line that reaches the
  // block's end is read by readLine.
  if (const std::optional<std::string_view> line = lineInBlock(kCodeLineLimit)) {
    code_ = codeOfLine(*line);
  } else {
    readLine(line_, kCodeLineLimit);
    code_ = parseGroupCode(line_);
  }
  readValueLine();
}

inline bool QvDbAsciiDxfFiler::itemInBlock() {
  const char* const from = unreadBytes();
  const char* const stop = from + unread();
  // A code line's end and the byte after it take two bytes at least.
  if (stop - from < 2) return false;
  const std::optional<PlainCodeLine> line = plainCodeLineAt(from, stop);
  if (!line) return false;
  code_ = line->code;
  const char* const value = line->end + endLength(line->end);
  const char* const end = line->valueEnd(value, stop);
  if (stop - end < 2) {
    skipUnread(std::size_t(value - from));
    readValueLine();
    return true;
  }
  value_ = std::string_view(value, std::size_t(end - value));
  skipUnread(std::size_t(end - from) + endLength(end));
  return true;
}

void QvDbAsciiDxfFiler::readItem() {
  do {
    itemStart_ = position();
    if (!itemInBlock()) readItemByLines();
  } while (code_ == kQvDxfComment);
  pending_ = true;
}

int QvDbAsciiDxfFiler::peekCode() {
  if (!pending_) readItem();
  return code_;
}

int QvDbAsciiDxfFiler::nextGroupCode() {
  if (!pending_) readItem();
  pending_ = false;
  return code_;
}

bool QvDbAsciiDxfFiler::atSubclassDataEnd() {
  const int code = peekCode();
  return code == 0 || code == kQvDxfSubclassMarker || code == kQvDxfExtendedData;
}

bool QvDbAsciiDxfFiler::atObjectEnd() { return peekCode() == 0; }

bool QvDbAsciiDxfFiler::atExtendedData() { return peekCode() == kQvDxfExtendedData; }

bool QvDbAsciiDxfFiler::atSubclassMarker(const QvString& name) {
  return atSubclassMarkerNamed(std::u16string_view(name.c_str(), std::size_t(name.length())));
}

bool QvDbAsciiDxfFiler::atSubclassMarkerNamed(std::u16string_view name) {
  if (peekCode() != kQvDxfSubclassMarker || !valueReadsAs(name)) return false;
  pending_ = false;
  return true;
}

bool QvDbAsciiDxfFiler::valueReadsAs(std::u16string_view text) {
  // Plain ASCII bytes read as the units of the same values.
  if (const std::optional<std::string_view> bytes = plainTextBytes()) {
    return bytes->size() == text.size() &&
           std::equal(bytes->begin(), bytes->end(), text.begin(), [](char byte, char16_t unit) { return char16_t(byte) == unit; });
  }
  QvString read;
  readString(read);
  return std::u16string_view(read.c_str(), std::size_t(read.length())) == text;
}

void QvDbAsciiDxfFiler::readString(QvString& value) {
  bool byteForUnit = false;
  QvString text = textOfBytes(value_.data(), value_.size(), byteForUnit);
  // A text read byte for unit holds a caret only where its bytes do.
  if (byteForUnit && std::memchr(value_.data(), '^', value_.size()) == nullptr) {
    value = std::move(text);
    return;
  }
  value = decodeCarets(text);
}

void QvDbAsciiDxfFiler::readName(QvString& name) {
  bool byteForUnit = false;
  name = textOfBytes(value_.data(), value_.size(), byteForUnit);
}

std::optional<std::string_view> QvDbAsciiDxfFiler::plainTextBytes() {
  if (!plainBytesWithoutCarets(value_.data(), value_.size())) return std::nullopt;
  return std::string_view(value_);
}

bool QvDbAsciiDxfFiler::readBool() { return parseInteger<std::int32_t>(value_) != 0; }
std::int8_t QvDbAsciiDxfFiler::readInt8() { return std::int8_t(parseInteger<std::uint32_t>(value_)); }
std::int16_t QvDbAsciiDxfFiler::readInt16() { return std::int16_t(parseInteger<std::uint32_t>(value_)); }
std::int32_t QvDbAsciiDxfFiler::readInt32() { return std::int32_t(parseInteger<std::uint32_t>(value_)); }
std::int64_t QvDbAsciiDxfFiler::readInt64() { return std::int64_t(parseInteger<std::uint64_t>(value_)); }
std::uint8_t QvDbAsciiDxfFiler::readUInt8() { return std::uint8_t(parseInteger<std::uint32_t>(value_)); }
std::uint16_t QvDbAsciiDxfFiler::readUInt16() { return std::uint16_t(parseInteger<std::uint32_t>(value_)); }
std::uint32_t QvDbAsciiDxfFiler::readUInt32() { return parseInteger<std::uint32_t>(value_); }
std::uint64_t QvDbAsciiDxfFiler::readUInt64() { return parseInteger<std::uint64_t>(value_); }
QvDbHandle QvDbAsciiDxfFiler::readHandle() { return parseHex(value_); }
QvDbObjectId QvDbAsciiDxfFiler::readObjectId() { return idOfHandle(readHandle(), code_); }

double QvDbAsciiDxfFiler::realValue() const {
  if (const std::optional<double> value = exactDecimalValue(value_)) return *value;
  // qvTextToReal reads up to a 0 byte: the value copied with one after it (a short one on the
  // stack).
  char text[64];
  if (value_.size() >= sizeof text) return qvTextToReal(std::string(value_).c_str());
  *std::copy(value_.begin(), value_.end(), text) = '\0';
  return qvTextToReal(text);
}

double QvDbAsciiDxfFiler::readDouble() {
  const double value = realValue();
  return qvDxfFileValueKind(code_) == kQvDxfAngle ? value * kDegreesToRadians : value;
}

double QvDbAsciiDxfFiler::readAngle() {
  double degrees = realValue();
  if (dwgVersion() <= kQvDwgVersionR12 && std::isfinite(degrees))
    degrees -= 360.0 * std::floor(degrees * 0.002777777777777778);
  return degrees * kDegreesToRadians;
}

QvGePoint2d QvDbAsciiDxfFiler::readPoint2d() {
  const int code = code_;
  QvGePoint2d point(realValue(), 0.0);
  if (peekCode() != code + 10) return point;
  point.y = realValue();
  pending_ = false;
  if (peekCode() == code + 20) pending_ = false;
  return point;
}

QvGePoint3d QvDbAsciiDxfFiler::readPoint3d() {
  const int code = code_;
  QvGePoint3d point(realValue(), 0.0, 0.0);
  if (peekCode() != code + 10) return point;
  point.y = realValue();
  pending_ = false;
  if (peekCode() != code + 20) return point;
  point.z = realValue();
  pending_ = false;
  // Old files repeat the y and z of extended-data points.
  if (dwgVersion() > kQvDwgVersionR12 || code + 10 <= 1000 || peekCode() != code + 10) return point;
  point.y = realValue();
  pending_ = false;
  if (peekCode() == code + 20) {
    point.z = realValue();
    pending_ = false;
  }
  return point;
}

QvGeVector2d QvDbAsciiDxfFiler::readVector2d() {
  const int code = code_;
  QvGeVector2d vector(realValue(), 0.0);
  if (peekCode() == code + 10) {
    vector.y = realValue();
    pending_ = false;
  }
  return vector;
}

QvGeVector3d QvDbAsciiDxfFiler::readVector3d() {
  const int code = code_;
  double xyz[3] = {realValue(), 0.0, 0.0};
  for (int axis = 1; axis < 3 && peekCode() == code + 10 * axis; ++axis) {
    xyz[axis] = realValue();
    pending_ = false;
  }
  return {xyz[0], xyz[1], xyz[2]};
}

QvGeScale3d QvDbAsciiDxfFiler::readScale3d() {
  const int code = code_;
  double xyz[3] = {realValue(), 1.0, 1.0};
  for (int axis = 1; axis < 3 && peekCode() == code + 10 * axis; ++axis) {
    xyz[axis] = realValue();
    pending_ = false;
  }
  return QvGeScale3d(xyz[0], xyz[1], xyz[2]);
}

void QvDbAsciiDxfFiler::readBinaryChunk(QvBinaryData& value) {
  value.resize(int(chunkLength(value_.size())));
  hexToBytes(value_.data(), value_.size(), value.mutableData());
}

std::size_t QvDbAsciiDxfFiler::appendBinaryChunk(std::vector<std::uint8_t>& bytes) {
  const std::size_t start = bytes.size();
  const std::size_t length = chunkLength(value_.size());
  bytes.resize(start + length);
  hexToBytes(value_.data(), value_.size(), bytes.data() + start);
  return length;
}

std::size_t QvDbAsciiDxfFiler::appendChunkRun(QvXrecordBytes& bytes, int code) {
  if (pending_) return 0;
  std::size_t taken = 0;
  std::string_view last;
  // Each item made here (its code, its length byte, its bytes), then appended whole.
  std::array<std::uint8_t, 3 + kMaxChunk> item;
  item[0] = std::uint8_t(code);
  item[1] = std::uint8_t(code >> 8);
  for (;;) {
    const std::optional<BlockLine> codeLine = lineInBlockAt(0, kCodeLineLimit);
    if (!codeLine || plainCodeOf(codeLine->text) != code) break;
    const std::optional<ChunkLine> valueLine = chunkLineInBlockAt(codeLine->taken, item.data() + 3);
    if (!valueLine) break;
    const std::size_t length = chunkLength(valueLine->text.size());
    item[2] = std::uint8_t(length);
    bytes.insert(bytes.end(), item.data(), item.data() + 3 + length);
    skipUnread(codeLine->taken + valueLine->taken);
    last = valueLine->text;
    ++taken;
  }
  // The block is not read again above: the last value line is still where it was found.
  if (taken != 0) {
    code_ = code;
    value_ = last;
  }
  return taken;
}

std::optional<QvDbAsciiDxfFiler::ChunkLine> QvDbAsciiDxfFiler::chunkLineInBlockAt(std::size_t offset, std::uint8_t* out) const {
  // A line's end and the byte after it take two bytes at least.
  if (unread() < offset + 2) return std::nullopt;
  const char* const from = unreadBytes() + offset;
  const char* const stop = unreadBytes() + unread();
  // The blocks decoded hold no line end: the line's end is looked for after them.
  const char* const decoded = hexBlocksWhileDigits(from, stop, 2 * kMaxChunk, out);
  const char* const end = lineEnd(decoded, stop);
  const std::size_t count = std::size_t(end - from);
  // The byte after the line's end must be at hand too: it may be the second byte of the end.
  if (stop - end < 2 || chunkLength(count) > kMaxChunk) return std::nullopt;
  if (count % 2 == 1) {
    hexToBytes(from, count, out);
  } else {
    evenHexToBytesFrom(reinterpret_cast<const std::uint8_t*>(from), count, std::size_t(decoded - from), out);
  }
  return ChunkLine{std::string_view(from, count), count + endLength(end)};
}

// Writing.

namespace {
// value in decimal, spaces before it to width characters (as printf's "%*lld"); width is at
// most kWidest.
class RightAligned {
 public:
  static constexpr int kWidest = 18;
  RightAligned(long long value, int width) {
    char digits[24];
    const auto count = std::size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const std::size_t spaces = count < std::size_t(width) ? std::size_t(width) - count : 0;
    std::memset(text_, ' ', spaces);
    std::memcpy(text_ + spaces, digits, count);
    length_ = spaces + count;
  }
  operator std::string_view() const { return {text_, length_}; }

 private:
  char text_[kWidest + 24];
  std::size_t length_;
};
}  // namespace

void QvDbAsciiDxfFiler::putLine(std::string_view text) {
  group_.append(text).append("\r\n");
  putBytes(group_.data(), std::uint32_t(group_.size()));
  group_.clear();
}

void QvDbAsciiDxfFiler::putCode(int code) {
  // Codes 0 to 999, nearly all of a file's, are their digits in three columns.
  if (code >= 0 && code < 1000) {
    char line[] = {' ', ' ', char('0' + code % 10), '\r', '\n'};
    if (code >= 10) line[1] = char('0' + code / 10 % 10);
    if (code >= 100) line[0] = char('0' + code / 100);
    group_.append(line, sizeof line);
    return;
  }
  group_.append(RightAligned(code, 3)).append("\r\n");
}

bool QvDbAsciiDxfFiler::putPlainLine(const QvString& value, bool carets) {
  static_assert(std::endian::native == std::endian::little, "the units narrowed are little-endian");
  const int count = value.length();
  if (std::size_t(count) > kQvDxfLongestValueLine) return false;
  const std::size_t start = group_.size();
  group_.resize(start + std::size_t(count));
  char* const bytes = group_.data() + start;
  if (!qvNarrowPlainUnits(reinterpret_cast<const std::uint8_t*>(value.c_str()), std::size_t(count),
                          reinterpret_cast<std::uint8_t*>(bytes)) ||
      (carets && holdsEscapedAscii(bytes, std::size_t(count)))) {
    group_.resize(start);
    return false;
  }
  putLine({});
  return true;
}

std::string QvDbAsciiDxfFiler::fittedLine(const QvString& value, bool carets) {
  return fittedBytes(value, [this, carets](const QvString& text) {
    return carets ? encodeCarets(bytesOfText(text), textCodePage()) : bytesOfText(text);
  });
}

void QvDbAsciiDxfFiler::writeName(int code, const QvString& name) {
  putCode(code);
  const QvString& written = nameToWrite(name);
  if (written.findChar(u'\n') < 0 && written.findChar(u'\r') < 0) {
    if (!putPlainLine(written, false)) putLine(fittedLine(written, false));
    return;
  }
  std::u16string escaped;
  for (int i = 0; i < written.length(); ++i) {
    const char16_t c = written.charAt(i);
    if (c == u'\n' || c == u'\r') escaped += {u'^', char16_t(c + u'@')};
    else escaped += c;
  }
  namesWithLineBreaks_.push_back(QvString(escaped.c_str(), int(escaped.size())));
  putLine(fittedLine(namesWithLineBreaks_.back(), false));
}

void QvDbAsciiDxfFiler::writeString(int code, const QvString& value) {
  putCode(code);
  if (!putPlainLine(value, true)) putLine(fittedLine(value, true));
}

void QvDbAsciiDxfFiler::writePlainText(int code, std::string_view bytes) {
  if (bytes.size() > kQvDxfLongestValueLine || holdsEscapedAscii(bytes.data(), bytes.size()))
    return QvDbDxfFiler::writePlainText(code, bytes);
  putCode(code);
  putLine(bytes);
}

void QvDbAsciiDxfFiler::writeBool(int code, bool value) { writeInt16(code, value ? 1 : 0); }
void QvDbAsciiDxfFiler::writeInt8(int code, std::int8_t value) { writeInt16(code, value); }
void QvDbAsciiDxfFiler::writeUInt8(int code, std::uint8_t value) { writeUInt16(code, value); }
void QvDbAsciiDxfFiler::writeInt16(int code, std::int16_t value) {
  putCode(code);
  putLine(RightAligned(value, 6));
}
void QvDbAsciiDxfFiler::writeUInt16(int code, std::uint16_t value) {
  putCode(code);
  putLine(RightAligned(value, 6));
}
void QvDbAsciiDxfFiler::writeInt32(int code, std::int32_t value) {
  putCode(code);
  putLine(RightAligned(value, 9));
}
void QvDbAsciiDxfFiler::writeUInt32(int code, std::uint32_t value) { writeInt32(code, std::int32_t(value)); }
void QvDbAsciiDxfFiler::writeInt64(int code, std::int64_t value) {
  putCode(code);
  putLine(RightAligned(value, 18));
}
void QvDbAsciiDxfFiler::writeUInt64(int code, std::uint64_t value) { writeInt64(code, std::int64_t(value)); }

void QvDbAsciiDxfFiler::writeHandle(int code, QvDbHandle value) {
  // Upper-case hexadecimal digits, as printf's "%llX".
  char text[24];
  char* const end = std::to_chars(text, text + sizeof text, std::uint64_t(value), 16).ptr;
  std::transform(text, end, text, [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
  putCode(code);
  putLine({text, std::size_t(end - text)});
}

void QvDbAsciiDxfFiler::writeObjectId(int code, QvDbObjectId id) {
  noteWrittenId(code, id);
  writeHandle(code, id.isNull() || id.isErased() ? kQvDbNullHandle : id.handle());
}

void QvDbAsciiDxfFiler::putReal(double value, int precision) {
  if (precision == kQvDxfShortestPrecision || precision_ == kQvDxfShortestPrecision)
    return putLine(ShortestReal(value));
  const int digits = precision < 0 ? precision_ : precision;
  if (std::fabs(value) < roundingStep(precision, precision_, step_) || std::isnan(value)) return putLine("0.0");
  if (std::fabs(value) >= 1e16) {
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    return putLine(exponentText(value, digits == 16 ? 15 : digits, 2));
  }
  int places = digits;
  if (std::fabs(value) >= 1.0) {
    const int before = integerDigits(std::fabs(value));
    if (before + places > 16) places = 16 - before;
  }
  std::string text = qvFormatFixedText(value, places < 0 ? 0 : places);
  if (text.find('.') == std::string::npos) text += ".0";
  trimZeros(text);
  putLine(text);
}

void QvDbAsciiDxfFiler::putVectorComponent(double value) {
  if (precision_ == kQvDxfShortestPrecision) return putLine(ShortestReal(value));
  // Not a number is written as 0 and an infinity as the largest double, as a real is.
  if (value == 0.0 || std::isnan(value)) return putLine("0.0");
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  const double size = std::fabs(value);
  if (size >= 1e-4 && size < 1e16) {
    std::string text = qvFormatGeneralText('G', value, 16, 1);
    trimZeros(text);
    if (text.back() == '.') text += '0';  // sixteen digits before the point keep one after it
    return putLine(text);
  }
  putLine(exponentText(value, 15, 1));  // the exponent without leading zeros
}

void QvDbAsciiDxfFiler::writeAngle(int code, double radians, int precision) {
  putCode(code);
  putReal(radians * kRadiansToDegrees, precision);
}

void QvDbAsciiDxfFiler::writeDouble(int code, double value, int precision) {
  putCode(code);
  putReal(qvDxfValueKind(code) == kQvDxfAngle ? value * kRadiansToDegrees : value, precision);
}

void QvDbAsciiDxfFiler::writePoint2d(int code, const QvGePoint2d& value, int precision) {
  writeDouble(code, value.x, precision);
  writeDouble(code + 10, value.y, precision);
}

// Each coordinate once, in extended data of R12 files too: a reader takes a repeated y and z
// as items of their own.
void QvDbAsciiDxfFiler::writePoint3d(int code, const QvGePoint3d& value, int precision) {
  writeDouble(code, value.x, precision);
  writeDouble(code + 10, value.y, precision);
  writeDouble(code + 20, value.z, precision);
}

void QvDbAsciiDxfFiler::writeVector2d(int code, const QvGeVector2d& value, int) {
  putCode(code);
  putVectorComponent(value.x);
  putCode(code + 10);
  putVectorComponent(value.y);
}

void QvDbAsciiDxfFiler::writeVector3d(int code, const QvGeVector3d& value, int) {
  const double xyz[3] = {value.x, value.y, value.z};
  for (int axis = 0; axis < 3; ++axis) {
    putCode(code + 10 * axis);
    putVectorComponent(xyz[axis]);
  }
}

void QvDbAsciiDxfFiler::writeScale3d(int code, const QvGeScale3d& value, int precision) {
  writeDouble(code, value.sx, precision);
  writeDouble(code + 10, value.sy, precision);
  writeDouble(code + 20, value.sz, precision);
}

void QvDbAsciiDxfFiler::writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) {
  std::uint32_t done = 0;
  do {
    const std::uint32_t count = std::min(kQvDxfChunkItemBytes, length - done);
    putCode(code);
    const std::size_t at = group_.size();
    group_.resize(at + 2 * std::size_t(count));
    qvWriteHexOfBytes(group_.data() + at, data + done, count);
    putLine({});
    done += count;
  } while (done < length);
}
