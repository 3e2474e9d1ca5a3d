/*
 * Turns SAT text into typed tokens: words, integers, reals, pointers, record numbers, counted
 * strings. Most public reads first try to take the token whole from the 4096-byte window; that
 * attempt consumes nothing unless it succeeds, so a slower read can start again at the same byte.
 * The slow reads open a Reading guard, which ties the reading position at_ to the stream, and go
 * byte by byte through next(), which refills the window through fill(). The short way is open only
 * while unguarded() holds, and whatever takes bytes that way must call keepReadingPosition()
 * before anything can throw. Malformed tokens are raised as errors rather than returned.
 */
#include "kit/modeler/acis/acis_text_tokens.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/numbers/exact_decimal.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/rx/real_digits.h"

namespace ACIS {

// Both loops must agree with isSatBlank. Bytes of 128 and more are not blanks, which is why the
// wide comparison is unsigned: for byte 200 the minimum with the space is 32, not 200, so it does
// not match.
const char* firstSatBlank(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' '), erase = _mm_set1_epi8(127);
  // A full load needs sixteen readable bytes before end; the shorter tail is left to the plain
  // loop.
  for (; end - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // A byte at most a space (unsigned: it is its own minimum with the space) or 127.
    const __m128i blanks =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes), _mm_cmpeq_epi8(bytes, erase));
    // Bit 0 of the mask stands for the lowest address, so the count of trailing zeros is the
    // offset of the first blank: for "abc de" followed by more text, bit 3 is the lowest set and
    // the result is from + 3.
    if (const auto mask = unsigned(_mm_movemask_epi8(blanks))) return from + std::countr_zero(mask);
  }
#endif
  while (from < end && !isSatBlank(static_cast<unsigned char>(*from))) ++from;
  return from;
}

namespace {

const char* pastSatBlanks(const char* at, const char* end) {
  while (at < end && isSatBlank(static_cast<unsigned char>(*at))) ++at;
  return at;
}

// One to nine decimal digits from first on and the blank after them, before end: their value
// and where that blank stands.
struct ShortDigits {
  std::int32_t value;
  const char* blank;
};
// Nine digits at most keep the value at 999999999 or less, so it cannot overflow 32 bits. With ten
// digits the scan stops on the tenth, which is no blank, and nothing is returned. Digits that run
// up to end are refused too, as the number might go on beyond the window.
std::optional<ShortDigits> shortDigitsAt(const char* first, const char* end) {
  const char* const last = first + std::min<std::ptrdiff_t>(9, end - first);
  const char* at = first;
  std::int32_t value = 0;
  while (at < last && unsigned(*at - '0') < 10) value = value * 10 + (*at++ - '0');
  if (at == first || at == end || !isSatBlank(static_cast<unsigned char>(*at))) return std::nullopt;
  return ShortDigits{value, at};
}

}  // namespace

// One public read: takes the stream's position when the outermost read starts and leaves the
// stream at the reading position when it ends, thrown out of or not.
class TextTokens::Reading {
 public:
  // Reads nest: only the outermost guard, which finds depth_ at 0, touches the position, while
  // inner ones just count. A public read can therefore be called from inside another one.
  explicit Reading(TextTokens& tokens) : tokens_(tokens), outer_(tokens.depth_++ == 0) {
    if (!outer_) return;
    // A kept position holds while the stream stands where the tokens left it, which it does
    // until settled: whoever moves it settles first.
    if (!tokens_.keeping_ || !tokens_.unsettled_) {
      const std::uint64_t here = tokens_.stream_.position();
      if (!tokens_.unsettled_ || here != tokens_.left_) tokens_.at_ = here;
      tokens_.left_ = here;
    }
    start_ = tokens_.at_;
    // With unsettled_ cleared, unguarded() is false for as long as this guard lives, so nested
    // reads do not take the short way and leave the bookkeeping to the destructor.
    tokens_.unsettled_ = false;
    tokens_.moved_ = false;
  }
  ~Reading() {
    --tokens_.depth_;
    if (!outer_) return;
    if (tokens_.keeping_) {
      // With a kept position the stream is not moved here; the difference is only noted, for
      // settle() or the next read to act on.
      tokens_.unsettled_ = tokens_.at_ != tokens_.left_;
    } else if (tokens_.moved_ || tokens_.at_ != start_) {
      // Read-ahead leaves the stream past the token, so it is put back to at_. If nothing was
      // consumed and the stream never moved, the seek is saved.
      tokens_.stream_.seek(std::int64_t(tokens_.at_), kQvSeekFromStart);
    }
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  TextTokens& tokens_;
  bool outer_;
  std::uint64_t start_ = 0;
};

// Does nothing unless a kept position differs from where the stream stands. Afterwards unguarded()
// is false, so the next read asks the stream for its position and notices if the caller has moved
// it.
void TextTokens::settle() {
  if (!unsettled_) return;
  stream_.seek(std::int64_t(at_), kQvSeekFromStart);
  left_ = at_;
  unsettled_ = false;
}

// Reads the window again from the reading position, then takes its first byte.
int TextTokens::fill() {
  // Only the stream's end bounds the window, so it may hold bytes beyond limit_; next() checks the
  // limit itself and the reads from the window stop at usable_.
  const std::uint64_t length = stream_.length();
  if (at_ >= length) return -1;
  const auto count = std::uint32_t(std::min<std::uint64_t>(kWindow, length - at_));
  stream_.seek(std::int64_t(at_), kQvSeekFromStart);
  moved_ = true;
  windowStart_ = at_;
  // The window is declared empty before the bytes arrive, so that if getBytes throws, no later
  // read takes half-filled bytes for the stream's content.
  windowSize_ = 0;
  noteUsable();
  stream_.getBytes(window_, count);
  windowSize_ = count;
  noteUsable();
  left_ = at_ + count;
  ++at_;
  return static_cast<unsigned char>(window_[0]);
}

int TextTokens::get() {
  Reading reading(*this);
  return next();
}

int TextTokens::peekNonBlankHere() {
  int c = next();
  while (isSatBlank(c)) c = next();
  // At the end next() took nothing, so there is nothing to step back over. Otherwise the byte came
  // from the window, and stepping back stays inside it even just after a refill.
  if (c >= 0) back();
  return c;
}

int TextTokens::peekNonBlank() {
  Reading reading(*this);
  return peekNonBlankHere();
}

inline std::optional<std::string_view> TextTokens::wordInWindow(std::size_t max) {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return std::nullopt;
  const char* const first = pastSatBlanks(from, end);
  const char* const last = firstSatBlank(first, end);
  // A word that touches the end of the span may continue beyond it, so it is not accepted here.
  // This also covers a span with blanks alone, so a word returned from here is never empty.
  if (last == end || std::size_t(last - first) > max) return std::nullopt;
  takeTo(last + 1);
  return std::string_view(first, std::size_t(last - first));
}

// In both ways the position is final before parse runs, so a parse that raises leaves the word and
// its blank consumed. The view handed to parse points into window_ or word_ and outlives the
// guard, but not the next token.
template <class Parse>
auto TextTokens::parsedWord(std::size_t max, Parse parse) {
  if (unguarded()) {
    if (const std::optional<std::string_view> word = wordInWindow(max)) {
      keepReadingPosition();
      return parse(*word);
    }
  }
  return parse(guardedWord(max));
}

std::string_view TextTokens::wordHere(std::size_t max) {
  if (const std::optional<std::string_view> word = wordInWindow(max)) return *word;
  // The word is copied into word_ because a refill may overwrite the window in the middle of it.
  // word_ has room for kKeywordWord characters and the closing zero, so max must not exceed
  // kKeywordWord. At the end of the data the result is an empty word.
  std::size_t size = 0;
  int c = next();
  while (isSatBlank(c)) c = next();
  while (c >= 0 && !isSatBlank(c)) {
    if (size == max) raise(ErrorCode::kBadToken);
    word_[size++] = char(c);
    c = next();
  }
  word_[size] = '\0';
  return {word_, size};
}

std::string TextTokens::word(std::size_t max) {
  Reading reading(*this);
  return std::string(wordHere(max));
}

std::string_view TextTokens::wordView(std::size_t max) {
  return parsedWord(max, [](std::string_view word) { return word; });
}

std::string_view TextTokens::guardedWord(std::size_t max) {
  Reading reading(*this);
  return wordHere(max);
}

// An integer word is an optional sign and decimal digits, nothing else; a value beyond 32
// bits is held at the nearest end.
std::int32_t TextTokens::longHere() {
  if (const std::optional<std::int32_t> value = shortLongHere()) return *value;
  return longOfWord(wordHere(kNumberWord));
}

// The digits hold at most 999999999, so the negation cannot overflow. Longer numbers, such as
// "2147483647", are left to longOfWord.
inline std::optional<std::int32_t> TextTokens::shortLongHere() {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return std::nullopt;
  const char* const at = pastSatBlanks(from, end);
  if (at == end) return std::nullopt;
  const bool negative = *at == '-';
  const std::optional<ShortDigits> digits = shortDigitsAt(at + (negative || *at == '+' ? 1 : 0), end);
  if (!digits) return std::nullopt;
  takeTo(digits->blank + 1);
  return negative ? -digits->value : digits->value;
}

std::int32_t TextTokens::longOfWord(std::string_view text) {
  const std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  // Refuses an empty word and a lone sign; past this line text[0] exists.
  if (digits == text.size()) raise(ErrorCode::kBadToken);
  constexpr long long kHeld = 1LL << 40;  // beyond 32 bits either way
  long long value = 0;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') raise(ErrorCode::kBadToken);
    // Capping at 2^40 keeps the multiplication by ten far from overflow however long the word is,
    // while the remaining characters are still checked. "3000000000" stays below the cap and ends
    // as INT32_MAX, "-3000000000" as INT32_MIN.
    value = std::min(value * 10 + (text[i] - '0'), kHeld);
  }
  if (text[0] == '-') value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return std::int32_t(value);
}

// One length check up front replaces a bounds check at each byte: with lead '$' the longest form,
// "$-123456789 ", has 12 bytes. For "$-1 " the loop stops at the blank with value 1, at_ advances
// by 4 and the result is -1. Leading blanks, a "+" or a tenth digit give nothing, and at_ is
// untouched.
template <char lead>
inline std::optional<std::int32_t> TextTokens::leanIntegerHere() {
  // The lead, "-", nine digits and the blank.
  constexpr std::size_t kLongest = (lead != '\0' ? 1 : 0) + 11;
  const std::uint64_t offset = at_ - windowStart_;
  if (at_ < windowStart_ || offset >= usable_ || usable_ - offset < kLongest) return std::nullopt;
  const char* const first = window_ + offset;
  const char* digit = first;
  if constexpr (lead != '\0') {
    if (*digit++ != lead) return std::nullopt;
  }
  const bool negative = *digit == '-';
  digit += negative ? 1 : 0;
  const char* const last = digit + 9;
  auto next = unsigned(static_cast<unsigned char>(*digit)) - unsigned('0');
  if (next > 9) return std::nullopt;
  std::int32_t value = 0;
  do {
    value = value * 10 + std::int32_t(next);
    next = unsigned(static_cast<unsigned char>(*++digit)) - unsigned('0');
  } while (next <= 9 && digit != last);
  if (!isSatBlank(static_cast<unsigned char>(*digit))) return std::nullopt;
  at_ += std::uint64_t(digit + 1 - first);
  return negative ? -value : value;
}

// Goes from the narrowest read to the widest: the lean form at the very position, then short
// digits after blanks, then any word up to kNumberWord characters. Each step starts from the same
// position, as a failed one takes nothing.
std::int32_t TextTokens::readLong() {
  if (unguarded()) {
    if (const std::optional<std::int32_t> value = leanIntegerHere<'\0'>()) {
      keepReadingPosition();
      return *value;
    }
  }
  return longAfterBlanks();
}

std::int32_t TextTokens::longAfterBlanks() {
  if (unguarded()) {
    if (const std::optional<std::int32_t> value = shortLongHere()) {
      keepReadingPosition();
      return *value;
    }
  }
  return parsedWord(kNumberWord, [this](std::string_view word) { return longOfWord(word); });
}

// A real word is one finite decimal number with nothing after it.
double TextTokens::readDouble() {
  return parsedWord(kRealWord, [this](std::string_view word) { return realOfWord(word); });
}

// Three parsers in order of cost, each accepted only if it used the whole word. std::from_chars
// takes no leading "+", so a word like "+1e300" that the first step does not settle goes on to
// qvTextToReal. Infinities and NaN are refused.
double TextTokens::realOfWord(std::string_view text) {
  // A plain decimal of few digits (most words) is exact in one division.
  const char* decimalEnd = nullptr;
  if (const std::optional<double> exact = exactDecimalValue(text, &decimalEnd);
      exact && decimalEnd == text.data() + text.size())
    return *exact;
  // A word std::from_chars takes whole reads as the general parser reads it (which parses the
  // digits after the sign with it); others are left to that parser.
  double value = 0.0;
  const std::from_chars_result taken = std::from_chars(text.data(), text.data() + text.size(), value);
  if (taken.ec == std::errc() && taken.ptr == text.data() + text.size() && !text.empty() && std::isfinite(value))
    return value;
  const char* end = nullptr;
  value = qvTextToReal(text.data(), &end);
  if (text.empty() || end != text.data() + text.size() || !std::isfinite(value)) {
    raise(ErrorCode::kBadToken);
  }
  return value;
}

std::optional<std::int32_t> TextTokens::recordNumberHere() {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return std::nullopt;
  const char* const at = pastSatBlanks(from, end);
  if (at == end) return std::nullopt;
  // Any other first byte settles the matter without reading further: the blanks are taken, the
  // word is left, and -1 is returned. A real record number is never negative, so -1 cannot be
  // mistaken for one.
  if (*at != '-') {
    takeTo(at);
    return -1;
  }
  const std::optional<ShortDigits> digits = shortDigitsAt(at + 1, end);
  if (!digits) return std::nullopt;
  takeTo(digits->blank);
  return digits->value;
}

std::int32_t TextTokens::readRecordNumber() {
  if (unguarded()) {
    if (const std::optional<std::int32_t> number = recordNumberHere()) {
      keepReadingPosition();
      return *number;
    }
  }
  return guardedRecordNumber();
}

// Unlike the window read, this accepts digits ended by the end of the data. "-12" gives 12, with a
// following blank left unread; "-12a" gives -1 with "12a" still to be read. A "-" with nothing
// behind it, or more than kNumberWord characters after it, is an error.
std::int32_t TextTokens::guardedRecordNumber() {
  Reading reading(*this);
  if (const std::optional<std::int32_t> number = recordNumberHere()) return *number;
  if (peekNonBlankHere() != '-') return -1;
  next();
  const std::uint64_t start = at_;
  std::size_t size = 0;
  bool digits = true;
  std::int32_t value = 0;
  for (int c = next(); c >= 0; c = next()) {
    if (isSatBlank(c)) {
      back();
      break;
    }
    if (size == kNumberWord) raise(ErrorCode::kBadToken);
    ++size;
    digits = digits && c >= '0' && c <= '9';
    if (digits && size <= 9) value = value * 10 + (c - '0');
  }
  if (size == 0) raise(ErrorCode::kBadToken);
  if (digits && size <= 9) return value;
  // A refill may have moved the window past start. at_ then lies before windowStart_, the unsigned
  // offset in next() wraps to a huge value, and the bytes are simply read in again.
  at_ = start;
  return -1;
}

std::optional<std::string> TextTokens::countedStringHere(std::int32_t version) {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return std::nullopt;
  const char* at = pastSatBlanks(from, end);
  if (version >= 700 && at < end && *at == '@') ++at;
  // For "@5 hello" the length is 5 and exactly one blank is skipped, so the text may itself begin
  // with or contain blanks. The byte after the text is not consumed.
  const std::optional<ShortDigits> length = shortDigitsAt(pastSatBlanks(at, end), end);
  if (!length) return std::nullopt;
  const char* const text = length->blank + 1;
  if (std::size_t(end - text) < std::size_t(length->value)) return std::nullopt;
  takeTo(text + length->value);
  return std::string(text, std::size_t(length->value));
}

std::string TextTokens::readCountedString(std::int32_t version) {
  if (unguarded()) {
    if (std::optional<std::string> text = countedStringHere(version)) {
      keepReadingPosition();
      return std::move(*text);
    }
  }
  // This guard spans both the "@" and the body; the one in countedStringBody() is then a nested
  // one.
  Reading reading(*this);
  if (version >= 700) {
    if (peekNonBlankHere() == '@') next();
  }
  return countedStringBody();
}

std::string TextTokens::countedStringBody() {
  Reading reading(*this);
  const std::int32_t length = longHere();
  // The bound is the limit when one is set, else the stream's length. Testing at_ > end first
  // keeps the unsigned difference end - at_ from wrapping.
  const std::uint64_t end = limit_ != std::numeric_limits<std::uint64_t>::max() ? limit_ : stream_.length();
  // A length the data cannot hold is refused before anything is sized.
  if (length < 0 || at_ > end || std::uint64_t(length) > end - at_) raise(ErrorCode::kCannotInterpret);
  std::string text(std::size_t(length), '\0');
  if (length > 0 && at_ >= windowStart_ && at_ - windowStart_ + std::uint64_t(length) <= windowSize_) {
    // The window holds the bytes: the stream holds the same.
    std::memcpy(text.data(), window_ + (at_ - windowStart_), std::size_t(length));
    at_ += std::uint64_t(length);
  } else if (length > 0) {
    // Text the window does not hold whole is read straight into the string. The window keeps its
    // old bytes and range, so only the stream's place has to be recorded: moved_ makes the guard
    // seek back if needed, and left_ says where the stream stands now.
    stream_.seek(std::int64_t(at_), kQvSeekFromStart);
    moved_ = true;
    stream_.getBytes(text.data(), std::uint32_t(length));
    at_ += std::uint64_t(length);
    left_ = at_;
  }
  return text;
}

// Leading blanks are not skipped, so a blank or "#" at the position gives an empty string. The
// stopping byte stays unread, and reaching the end is no error.
std::string TextTokens::readLiteral() {
  Reading reading(*this);
  std::string text;
  for (int c = next(); c >= 0; c = next()) {
    if (isSatBlank(c) || c == '#') {
      back();
      break;
    }
    text.push_back(char(c));
  }
  return text;
}

inline std::optional<std::int32_t> TextTokens::plainPointerHere() {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return std::nullopt;
  const char* const at = pastSatBlanks(from, end);
  // "$", "-" or a digit, and the blank after the digits at least.
  if (end - at < 3 || *at != '$') return std::nullopt;
  // No record ("$-1"), which most pointers are, at once.
  if (end - at >= 4 && at[1] == '-' && at[2] == '1' && isSatBlank(static_cast<unsigned char>(at[3]))) {
    takeTo(at + 4);
    return -1;
  }
  const bool negative = at[1] == '-';
  // "$-12 " passes the shortcut above because at[3] is "2", and is read here as -12.
  const std::optional<ShortDigits> digits = shortDigitsAt(at + (negative ? 2 : 1), end);
  if (!digits) return std::nullopt;
  takeTo(digits->blank + 1);
  return negative ? -digits->value : digits->value;
}

Pointer TextTokens::readPointer() {
  if (unguarded()) {
    if (const std::optional<std::int32_t> index = leanIntegerHere<'$'>()) {
      keepReadingPosition();
      return Pointer::unresolved(*index);
    }
  }
  return pointerAfterBlanks();
}

Pointer TextTokens::pointerAfterBlanks() {
  if (unguarded()) {
    if (const std::optional<std::int32_t> index = plainPointerHere()) {
      keepReadingPosition();
      return Pointer::unresolved(*index);
    }
  }
  return guardedPointer();
}

// Wider than the window forms: blanks may stand between "$" and the number, and the number may
// have a "+" or more than nine digits.
Pointer TextTokens::guardedPointer() {
  Reading reading(*this);
  if (const std::optional<std::int32_t> index = plainPointerHere()) return Pointer::unresolved(*index);
  if (peekNonBlankHere() != '$') raise(ErrorCode::kBadToken);
  next();
  return Pointer::unresolved(longHere());
}

void TextTokens::readLogical(Logical& logical) {
  parsedWord(kKeywordWord, [&logical](std::string_view word) {
    if (!logical.parse(word)) raise(ErrorCode::kBadToken);
  });
}

// Versions before 106 store the value as an integer, later ones as a name, so the version decides
// how the word is read.
void TextTokens::readEnum(Enum::Base& value, std::int32_t version) {
  if (version < 106) {
    Reading reading(*this);
    value.setValue(longHere());
    return;
  }
  parsedWord(kKeywordWord, [&value](std::string_view word) { value.setByName(word); });
}

// Three reads of their own, so that each takes its word from the window at once when it may.
QvGeVector3d TextTokens::readVector() {
  QvGeVector3d vector;
  vector.x = readDouble();
  vector.y = readDouble();
  vector.z = readDouble();
  return vector;
}

void TextTokens::expect(char wanted) {
  Reading reading(*this);
  // A mismatch raises before next(), so the unexpected byte stays unread, though the blanks before
  // it are taken. The cast matters for characters above 127, since bytes are returned as 0 to 255;
  // the -1 of the end matches none of them.
  if (peekNonBlankHere() != static_cast<unsigned char>(wanted)) raise(ErrorCode::kBadToken);
  next();
}

// Blanks have no special meaning here; each byte is compared as it stands.
bool TextTokens::pastInWindow(char wanted) {
  const char* from = nullptr;
  const char* end = nullptr;
  if (!windowSpan(from, end)) return false;
  // Mostly a byte or two away: looked for a byte at a time.
  const char* at = from;
  while (at < end && *at != wanted) ++at;
  if (at == end) return false;
  takeTo(at + 1);
  return true;
}

void TextTokens::skipPast(char wanted) {
  if (unguarded() && pastInWindow(wanted)) {
    keepReadingPosition();
    return;
  }
  guardedSkipPast(wanted);
}

// Starts again from the same position, as the window attempt took nothing, and crosses refills
// through next(). If wanted never comes, everything up to the limit or the end has been consumed
// when the error is raised.
void TextTokens::guardedSkipPast(char wanted) {
  Reading reading(*this);
  if (pastInWindow(wanted)) return;
  for (int c = next(); c != static_cast<unsigned char>(wanted); c = next()) {
    if (c < 0) raise(ErrorCode::kBadToken);
  }
}

}  // namespace ACIS
