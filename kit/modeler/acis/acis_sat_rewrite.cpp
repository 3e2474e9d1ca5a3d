#include "kit/modeler/acis/acis_sat_rewrite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_generic_attrib.h"
#include "kit/modeler/acis/acis_geometry_rows.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_refinement.h"
#include "kit/modeler/acis/acis_rewrite_output.h"
#include "kit/modeler/acis/acis_rewrite_records.h"
#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

constexpr std::int32_t kReadVersion = 700;
constexpr std::int32_t kWrittenVersion = 400;
// The records written are never much longer than those read: room for a few more bytes.
constexpr std::size_t kRoomAhead = 64;

using Kind = RewriteKind;
using Layout = RewriteLayout;

// A record type's fields in the order read at version 700, one code each (a capital letter:
// written at version 400 as read; a small one: read and left out):
//   P p  a pointer                 L l  a long (l: the history index)
//   D x  a double                  V    three doubles; u the same, not all zero
//   I    an interval: two ends, "I" or "F" and a double
//   S    "forward" or "reversed"   R    "forward_v" or "reverse_v"
//   d    the sides: "single", or "double" and the containment "out"
//   C s  a counted string          1 2 3 4  the split, merge and trans actions and the copy
//   r    the refinement's keyword list               action (4, left out)
constexpr Layout kLayouts[] = {
    {"body", "PlpPPP", Kind::kBody},
    {"lump", "PlpPPP", Kind::kLump},
    {"shell", "PlpPPPPP", Kind::kShell},
    {"face", "PlpPPPPPSd", Kind::kFace},
    {"loop", "PlpPPP", Kind::kLoop},
    {"coedge", "PlpPPPPSPP", Kind::kOther},
    {"edge", "PlpPxPxPPSs", Kind::kOther},
    {"vertex", "PlpPP", Kind::kVertex},
    {"point", "PlpV", Kind::kPoint},
    {"straight-curve", "PlpVVI", Kind::kOther},
    {"ellipse-curve", "PlpVVVDI", Kind::kOther},
    {"plane-surface", "PlpVVuRII", Kind::kOther},
    {"cone-surface", "PlpVVVDIDDDSII", Kind::kOther},
    {"sphere-surface", "PlpVDVVRII", Kind::kOther},
    {"torus-surface", "PlpVVDDuRII", Kind::kOther},
    {"fmesh-eye-attrib", "PlPPP", Kind::kAttrib},
    {"ptlist-eye-attrib", "PlPPP", Kind::kAttrib},
    {"ref_vt-eye-attrib", "PlPPPPP", Kind::kAttrib},
    {"material-adesk-attrib", "PlPPPLL", Kind::kAttrib},
    {"integer_attrib-name_attrib-gen-attrib", "PlPPP1234CL", Kind::kAttrib},
    {"eye_refinement", "Plr", Kind::kOther},
};

static_assert(rewritePointersFit(kLayouts));

// The layouts by the length of their names, and where those of each length start among them
// (those of length n: from kFirstOfLength[n] to kFirstOfLength[n + 1]).
constexpr std::size_t kLongestName =
    std::max_element(std::begin(kLayouts), std::end(kLayouts), [](const Layout& a, const Layout& b) {
      return a.name.size() < b.name.size();
    })->name.size();
constexpr auto kByLength = [] {
  std::array<const Layout*, std::size(kLayouts)> layouts{};
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    std::size_t at = i;
    for (; at > 0 && layouts[at - 1]->name.size() > kLayouts[i].name.size(); --at) layouts[at] = layouts[at - 1];
    layouts[at] = &kLayouts[i];
  }
  return layouts;
}();
constexpr auto kFirstOfLength = [] {
  std::array<std::uint8_t, kLongestName + 2> first{};
  for (std::size_t length = 0, at = 0; length < first.size(); ++length) {
    while (at < kByLength.size() && kByLength[at]->name.size() < length) ++at;
    first[length] = std::uint8_t(at);
  }
  return first;
}();

constexpr const Layout* layoutNamed(std::string_view name) {
  if (name.size() > kLongestName) return nullptr;
  for (std::size_t i = kFirstOfLength[name.size()]; i < kFirstOfLength[name.size() + 1]; ++i) {
    if (kByLength[i]->name == name) return kByLength[i];
  }
  return nullptr;
}

constexpr bool everyLayoutFound() {
  for (const Layout& layout : kLayouts) {
    if (layoutNamed(layout.name) != &layout) return false;
  }
  return true;
}
static_assert(everyLayoutFound());

// A long as the writer writes one from first on, up to a blank or end: an optional "-" and
// one to ten digits without a leading zero, within 32 bits, not "-0". Its value into value and
// the place of the blank (or end) after it; nullptr when the word there is not one.
inline const char* plainLongAt(const char* first, const char* end, std::int32_t& value) {
  // Most are one digit or -1.
  if (end - first >= 2 && unsigned(static_cast<unsigned char>(first[0])) - unsigned('0') <= 9 &&
      isSatBlank(static_cast<unsigned char>(first[1]))) {
    value = first[0] - '0';
    return first + 1;
  }
  if (end - first >= 3 && first[0] == '-' && first[1] == '1' && isSatBlank(static_cast<unsigned char>(first[2]))) {
    value = -1;
    return first + 2;
  }
  const bool negative = first < end && *first == '-';
  const char* const digitsStart = first + (negative ? 1 : 0);
  const char* at = digitsStart;
  // Wraps past 20 digits, which are refused by their count.
  std::uint64_t magnitude = 0;
  for (unsigned digit = 0; at < end && (digit = unsigned(static_cast<unsigned char>(*at)) - unsigned('0')) <= 9; ++at)
    magnitude = magnitude * 10 + digit;
  const std::ptrdiff_t digits = at - digitsStart;
  if (digits == 0 || digits > 10 || (at < end && !isSatBlank(static_cast<unsigned char>(*at)))) return nullptr;
  if (*digitsStart == '0' && (digits > 1 || negative)) return nullptr;
  if (magnitude > (negative ? std::uint64_t{1} << 31 : std::uint64_t{INT32_MAX})) return nullptr;
  value = std::int32_t(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
  return at;
}

// The same of a whole word.
inline bool plainLong(std::string_view word, std::int32_t& value) {
  const char* const end = word.data() + word.size();
  const char* const stop = plainLongAt(word.data(), end, value);
  return stop != nullptr && stop == end;
}

// The digits of a number word without its point, sign and leading zeros ("0.0125e-002": 125),
// at most 17 of them, and the place of its point (decpt: the value is 0.digits times 10^decpt).
struct SignificantDigits {
  std::uint64_t digits = 0;
  std::array<char, 17> chars{};  // as written, the first count of them
  int count = 0;
  int decpt = 0;
};

// Those of a word of a "-", digits with at most one point and an exponent of "e", a sign and
// up to three digits; nothing for any other word or one of no digit but zeros.
std::optional<SignificantDigits> significantDigitsOf(std::string_view word) {
  SignificantDigits read;
  const char* at = word.data() + (!word.empty() && word.front() == '-' ? 1 : 0);
  const char* const end = word.data() + word.size();
  bool point = false;
  for (; at < end && *at != 'e'; ++at) {
    if (*at == '.' && !point) {
      point = true;
    } else if (const auto digit = unsigned(static_cast<unsigned char>(*at)) - unsigned('0'); digit > 9) {
      return std::nullopt;
    } else if (digit != 0 || read.count > 0) {
      if (read.count == 17) return std::nullopt;
      read.digits = read.digits * 10 + digit;
      read.chars[std::size_t(read.count++)] = *at;
      read.decpt += point ? 0 : 1;
    } else if (point) {
      --read.decpt;  // a zero between the point and the first digit
    }
  }
  if (read.count == 0) return std::nullopt;
  if (at < end) {
    if (end - at < 3 || end - at > 5 || (at[1] != '-' && at[1] != '+')) return std::nullopt;
    int exponent = 0;
    for (const char* digit = at + 2; digit < end; ++digit) {
      if (unsigned(static_cast<unsigned char>(*digit)) - unsigned('0') > 9) return std::nullopt;
      exponent = exponent * 10 + (*digit - '0');
    }
    read.decpt += at[1] == '-' ? -exponent : exponent;
  }
  return read;
}

// 5^0 to 5^27, the last below 2^63.
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

// Whether the 17 digits (10^16 < digits < 10^17) times 10^-places, places of 1 to 27, are
// those a finite magnitude that is not whole rounds to: it lies strictly between them less a
// half and them and a half of the last place. Worked in integers of 128 bits on the magnitude's
// own binary digits; false too where those do not hold the sums.
bool roundsToDigits(double magnitude, std::uint64_t digits, int places) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = int(bits >> 52);
  if (biased == 0 || places < 1 || places > 27) return false;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::uint64_t fivePower = kPowersOfFive[std::size_t(places)];
  // 2 x magnitude x 10^places = mantissa x 5^places x 2^shift, set against 2 x digits -+ 1.
  const int shift = biased - 1075 + places + 1;
  unsigned __int128 twice = static_cast<unsigned __int128>(mantissa) * fivePower;
  unsigned __int128 low = 2 * digits - 1, high = 2 * digits + 1;
  if (shift >= 0) {
    if (shift > 127 - 116) return false;  // mantissa x 5^27 stays below 2^116
    twice <<= shift;
  } else {
    if (-shift > 127 - 58) return false;  // 2 x digits + 1 stays below 2^58
    low <<= -shift;
    high <<= -shift;
  }
  return low < twice && twice < high;
}

// Whether word is the writer's 17 significant digits of value, finite and not whole, where that
// is told without writing them; false when it is not or not told so.
bool spelledAsSeventeenDigits(std::string_view word, double value) {
  constexpr std::uint64_t kLowest = 10000000000000000;  // 10^16
  std::optional<SignificantDigits> read = significantDigitsOf(word);
  // The writer drops the zeros after the last digit that is not one.
  if (!read || read->chars[std::size_t(read->count - 1)] == '0') return false;
  std::uint64_t seventeen = read->digits;
  for (int i = read->count; i < 17; ++i) seventeen *= 10;
  // 10^16 itself is also what values just below it round to in the decade below.
  if (seventeen == kLowest || !roundsToDigits(std::fabs(value), seventeen, 17 - read->decpt)) return false;
  char text[kSatDoubleRoom];
  const std::size_t length =
      satDigitsChars(std::signbit(value), read->chars.data(), read->count, read->decpt - 1, text);
  return std::string_view(text, length) == word;
}

// Whether word, which is not a long as the writer writes one, is what the writer writes for the
// double it stands for; the value into value.
bool plainDouble(std::string_view word, double tolerance, double& value) {
  if (word.empty() || word.front() == '+') return false;
  const char* const end = word.data() + word.size();
  const std::from_chars_result taken = std::from_chars(word.data(), end, value);
  if (taken.ec != std::errc() || taken.ptr != end || !std::isfinite(value)) return false;
  if (value != std::floor(value) && spelledAsSeventeenDigits(word, value)) return true;
  char text[kSatDoubleRoom];
  return std::string_view(text, satDoubleChars(value, tolerance, text)) == word;
}

template <std::size_t N>
bool inTable(const std::array<Enum::Entry, N>& table, std::string_view word) {
  for (const Enum::Entry& entry : table) {
    if (entry.name == word) return true;
  }
  return false;
}

bool isKeyword(const Logical::Words& words, std::string_view word) {
  return word == words.trueWord || word == words.falseWord;
}

// The rewrite of one text: the records read into the records' text, then checked as the model
// checks them.
class SatRewrite {
 public:
  explicit SatRewrite(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()),
        lastShortCopy_(text.size() >= kShort ? reinterpret_cast<std::uintptr_t>(end_ - kShort) : 0),
        out_(text.size() + kRoomAhead) {}

  // The records as written.
  std::string_view records() const { return out_.text(); }

  bool readHeader(FileHeader& header);
  bool readRecords();
  bool modelTakesAsRead() const { return records_.modelTakesAsRead(); }
  std::int32_t recordCount() const { return records_.count(); }

 private:
  std::string_view word();
  const char* textEnd() const { return end_; }
  // The first byte of the next word: the reading place past its blanks.
  const char* nextWord() const {
    const char* at = at_;
    while (at < end_ && isSatBlank(static_cast<unsigned char>(*at))) ++at;
    return at;
  }
  // Reading on past a word that ends at stop, a blank (passed over too) or the end.
  void readTo(const char* stop) { at_ = stop < end_ ? stop + 1 : stop; }
  // The word (bytes of the text) and a blank, into the room made for the record (roomForRecord);
  // a short word is copied as sixteen bytes where the text holds as many.
  static constexpr std::size_t kShort = 16;
  void put(std::string_view word) {
    if (word.size() <= kShort && reinterpret_cast<std::uintptr_t>(word.data()) <= lastShortCopy_) {
      std::memcpy(out_.end, word.data(), kShort);
    } else {
      std::memcpy(out_.end, word.data(), word.size());
    }
    out_.end[word.size()] = ' ';
    out_.end += word.size() + 1;
  }
  void putRecordEnd();
  void roomForRecord(const char* start);
  bool keep(std::string_view word, bool kept);
  bool readRecord(const Layout& layout);
  bool readRecordEnd();
  bool readField(char code);
  bool readPointer(bool kept);
  // Inlined where it is called, readRecord's loop among them: a call there costs more than the
  // long's read.
  [[gnu::always_inline]] inline bool readLong(bool kept);
  bool readDouble(bool kept, double* value = nullptr);
  bool readVector(bool nonZero);
  bool readIntervalEnd();
  bool readKeyword(const Logical::Words& words);
  bool readSides();
  template <std::size_t N>
  bool readAction(const std::array<Enum::Entry, N>& table, bool kept);
  bool readCountedString(bool kept, std::string_view* text = nullptr);
  bool readRefinement();
  bool atEndOfText();

  const char* at_;   // the reading place
  const char* end_;  // the text's end
  // The address of the last place a copy of sixteen bytes may start from; 0 when the text is
  // shorter.
  std::uintptr_t lastShortCopy_;
  RewriteOutput out_;  // the records written
  double tolerance_ = 0.0;
  std::int32_t headerCount_ = 0;
  RewriteRecords records_;
};

// The next word (the bytes up to a blank) after blanks; empty at the end of the text.
std::string_view SatRewrite::word() {
  const char* const start = nextWord();
  const char* const stop = firstSatBlank(start, textEnd());
  readTo(stop);
  return {start, std::size_t(stop - start)};
}

// A record writes no more bytes than it reads and three: each word written and its blank stand
// for the word and at least one blank read ("@" and the length's blank for the length and
// the blank after the bytes), and "#\r\n" for the "#" that ends it. Its words are
// then written without counting the room left, with sixteen bytes more for the copies of
// short words.
void SatRewrite::roomForRecord(const char* start) {
  const std::size_t most = std::size_t(end_ - start) + 3 + kShort;
  out_.reserve(most);
}

void SatRewrite::putRecordEnd() {
  std::memcpy(out_.end, "#\r\n", 3);
  out_.end += 3;
}

bool SatRewrite::keep(std::string_view word, bool kept) {
  if (kept) put(word);
  return true;
}

bool SatRewrite::readHeader(FileHeader& header) {
  std::int32_t version = 0, bodyCount = 0, flags = 0;
  if (!plainLong(word(), version) || version != kReadVersion || !plainLong(word(), headerCount_) ||
      headerCount_ < 0 || !plainLong(word(), bodyCount) || !plainLong(word(), flags))
    return false;
  for (int i = 0; i < 3; ++i) {
    if (!readCountedString(false)) return false;
  }
  // The units and tolerances are written again, each as the writer writes its value; the model
  // refuses a number word longer than its words of a double.
  double* const values[] = {&header.unitsScale, &header.absoluteTolerance, &header.normalTolerance};
  for (double* value : values) {
    const std::string_view read = word();
    if (read.empty() || read.size() > TextTokens::kRealWord) return false;
    const char* const end = read.data() + read.size();
    const std::from_chars_result taken = std::from_chars(read.data(), end, *value);
    if (taken.ec != std::errc() || taken.ptr != end || !std::isfinite(*value)) return false;
  }
  tolerance_ = header.absoluteTolerance;
  return true;
}

bool SatRewrite::readRecords() {
  for (;;) {
    const std::string_view name = word();
    if (name == "End-of-ACIS-data") break;
    const Layout* layout = layoutNamed(name);
    if (layout == nullptr) return false;
    roomForRecord(name.data());
    put(name);
    if (!readRecord(*layout)) return false;
  }
  if (records_.empty() || (headerCount_ != 0 && headerCount_ != recordCount())) return false;
  return atEndOfText();
}

bool SatRewrite::atEndOfText() { return word().empty(); }

bool SatRewrite::readRecord(const Layout& layout) {
  // Pointers, most of the fields, and the history index of every record are told from the
  // others by tests rather than by the switch's jump, whose target changes from field to field.
  for (const char code : layout.fields) {
    if (code == 'P' || code == 'p') {
      if (!readPointer(code == 'P')) return false;
    } else if (code == 'l') {
      if (!readLong(false)) return false;
    } else if (!readField(code)) {
      return false;
    }
  }
  if (!readRecordEnd()) return false;
  putRecordEnd();
  records_.add(layout);
  return true;
}

// The word "#".
bool SatRewrite::readRecordEnd() {
  const char* const start = nextWord();
  const char* const end = textEnd();
  if (start == end || *start != '#' || (end - start > 1 && !isSatBlank(static_cast<unsigned char>(start[1]))))
    return false;
  readTo(start + 1);
  return true;
}

// A field other than a pointer or the history index (readRecord reads those).
bool SatRewrite::readField(char code) {
  switch (code) {
    case 'L': return readLong(true);
    case 'D':
    case 'x': return readDouble(code == 'D');
    case 'V':
    case 'u': return readVector(code == 'u');
    case 'I': return readIntervalEnd() && readIntervalEnd();
    case 'S': return readKeyword(kReversedForward);
    case 'R': return readKeyword(kReverseForwardV);
    case 'd': return readSides();
    case 'C':
    case 's': return readCountedString(code == 'C');
    case '1': return readAction(Enum::kSplitActionTable, true);
    case '2': return readAction(Enum::kMergeActionTable, true);
    case '3': return readAction(Enum::kTransActionTable, true);
    case '4': return readAction(Enum::kCopyActionTable, false);
    case 'r': return readRefinement();
    default: return false;
  }
}

bool SatRewrite::readPointer(bool kept) {
  // "$" and a long, the index of a record or -1 (no record, most pointers).
  const char* const start = nextWord();
  std::int32_t index = -1;
  const char* stop = nullptr;
  if (end_ - start >= 4 && std::memcmp(start, "$-1 ", 4) == 0) {
    stop = start + 3;
  } else {
    stop = start < end_ && *start == '$' ? plainLongAt(start + 1, end_, index) : nullptr;
    if (stop == nullptr || index < -1) return false;
  }
  readTo(stop);
  records_.notePointer(index);
  return keep({start, std::size_t(stop - start)}, kept);
}

bool SatRewrite::readLong(bool kept) {
  const char* const start = nextWord();
  std::int32_t value = 0;
  const char* const stop = plainLongAt(start, textEnd(), value);
  if (stop == nullptr) return false;
  readTo(stop);
  return keep({start, std::size_t(stop - start)}, kept);
}

bool SatRewrite::readDouble(bool kept, double* value) {
  // A whole number of up to ten digits is written with its own digits whatever the tolerance.
  const char* const start = nextWord();
  std::int32_t whole = 0;
  double taken = 0.0;
  std::string_view read;
  if (const char* const stop = plainLongAt(start, textEnd(), whole)) {
    taken = whole;
    read = {start, std::size_t(stop - start)};
    readTo(stop);
  } else {
    read = word();
    if (!plainDouble(read, tolerance_, taken)) return false;
  }
  if (value != nullptr) *value = taken;
  return keep(read, kept);
}

bool SatRewrite::readVector(bool nonZero) {
  double x = 0.0, y = 0.0, z = 0.0;
  if (!readDouble(true, &x) || !readDouble(true, &y) || !readDouble(true, &z)) return false;
  // The model puts a direction of its own in place of a zero one.
  return !nonZero || !QvGeVector3d(x, y, z).isZeroWithin();
}

bool SatRewrite::readIntervalEnd() {
  const std::string_view read = word();
  if (read == "I") return keep(read, true);
  return read == "F" && keep(read, true) && readDouble(true);
}

bool SatRewrite::readKeyword(const Logical::Words& words) {
  const std::string_view read = word();
  return isKeyword(words, read) && keep(read, true);
}

// The containment after "double" is written as "out" whatever it was.
bool SatRewrite::readSides() {
  const std::string_view read = word();
  if (read == kDoubleSingle.falseWord) return keep(read, true);
  if (read != kDoubleSingle.trueWord) return false;
  put(read);
  const std::string_view containment = word();
  return containment == kInOut.falseWord && keep(containment, true);
}

// "@", the length and a blank, then that many bytes; written as the length, a blank, the
// bytes and a blank.
bool SatRewrite::readCountedString(bool kept, std::string_view* text) {
  const std::string_view read = word();
  std::int32_t length = 0;
  if (read.size() < 2 || read.front() != '@' || !plainLong(read.substr(1), length) || length < 0) return false;
  const char* const blank = read.data() + read.size();
  if (blank >= end_ || std::size_t(end_ - blank - 1) < std::size_t(length)) return false;
  const std::string_view bytes(blank + 1, std::size_t(length));
  at_ = blank + 1 + length;
  if (text != nullptr) *text = bytes;
  if (kept) {
    put(read.substr(1));
    put(bytes);
  }
  return true;
}

template <std::size_t N>
bool SatRewrite::readAction(const std::array<Enum::Entry, N>& table, bool kept) {
  const std::string_view read = word();
  return inTable(table, read) && keep(read, kept);
}

// Every keyword the model writes, in its order, each with its value, then the end keyword.
bool SatRewrite::readRefinement() {
  std::string_view keyword, following;
  bool isDouble = false, unused = false;
  for (std::size_t i = 0; Refinement::writtenKeywordAt(i, keyword, isDouble); ++i) {
    std::string_view read;
    if (!readCountedString(true, &read) || read != keyword) return false;
    if (!Refinement::writtenKeywordAt(i + 1, following, unused)) return true;  // the end keyword
    if (!(isDouble ? readDouble(true) : readLong(true))) return false;
  }
  return false;
}

}  // namespace

bool rewriteSat700As400(std::string_view text, const QvDateTime& saveTime, std::string& out) {
  SatRewrite rewrite(text);
  FileHeader header;
  if (!rewrite.readHeader(header) || !rewrite.readRecords() || !rewrite.modelTakesAsRead()) return false;
  writeRewrittenBody(out, kWrittenVersion, header, rewrite.recordCount(), rewrite.records(), saveTime);
  return true;
}

}  // namespace ACIS
