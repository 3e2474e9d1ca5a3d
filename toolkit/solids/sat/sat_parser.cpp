#include "toolkit/solids/sat/sat_parser.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <limits>

#include "common/numbers/exact_decimal.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/record_factories.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Record numbers above this are refused whatever the text's size.
constexpr int64_t kMaxRecordNumber = 10'000'000;
// Sequence numbers (which size the record table) are refused above this many per byte read
// so far. Pointer numbers grow no table (a pointer to a record not read yet waits in a list
// of its own), so a pointer to a record far ahead is kept below the fixed cap.
constexpr int64_t kRecordsPerByte = 16;

bool isWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The number of a text readNumberText collected (a leading "+" allowed), in the classic form.
template <class T>
std::from_chars_result parseNumber(std::string_view text, T& value) {
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  return std::from_chars(first, text.data() + text.size(), value);
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The characters of a plain integer at the start of text (an optional sign and 1 to 18
// digits, so that the value cannot overflow) and its value; 0 when text starts with none or
// ends before the character after its digits, which the character-wise reader then reads.
size_t plainIntegerAhead(std::string_view text, int64_t& value) {
  const char* const end = text.data() + text.size();
  const char* at = text.data();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  const char* const digits = at;
  const char* const stop = end - digits > 18 ? digits + 18 : end;
  int64_t magnitude = 0;
  for (; at != stop && isDigit(static_cast<unsigned char>(*at)); ++at) magnitude = magnitude * 10 + (*at - '0');
  if (at == digits || at == end || isDigit(static_cast<unsigned char>(*at))) return 0;
  value = negative ? -magnitude : magnitude;
  return static_cast<size_t>(at - text.data());
}

// The characters of the pointers most texts hold, read ahead with the character after them:
// "$-1" (the empty pointer) and "$" with 1 to 9 digits; their number. 0 for any other text,
// which plainIntegerAhead then reads. Inlined into the pointer reads, which most fields are.
[[gnu::always_inline]] inline size_t shortPointerAhead(std::string_view text, int64_t& number) {
  const size_t size = text.size();
  if (size > 3 && text[1] == '-' && text[2] == '1' && !isDigit(static_cast<unsigned char>(text[3]))) {
    number = -1;
    return 3;
  }
  const size_t stop = size > 10 ? 10 : size;
  size_t at = 1;
  int64_t value = 0;
  for (; at != stop; ++at) {
    const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (at == 1 || at == size || isDigit(static_cast<unsigned char>(text[at]))) return 0;
  number = value;
  return at;
}

// The length of the run of characters text starts with that are no marks: its whole size when
// it holds none. marksOf gives the marks among sixteen characters (a byte of all ones for each),
// isMark one character's; sixteen characters a step while as many remain.
template <class MarksOf, class IsMark>
[[gnu::always_inline]] inline size_t runBeforeMark(std::string_view text, MarksOf marksOf, IsMark isMark) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  for (; end - at >= 16; at += 16) {
    const __m128i marks = marksOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(marks)))
      return static_cast<size_t>(at - begin) + static_cast<size_t>(std::countr_zero(mask));
  }
  while (at != end && !isMark(static_cast<unsigned char>(*at))) ++at;
  return static_cast<size_t>(at - begin);
}

// The length of the run of characters other than white space that text starts with.
size_t wordLength(std::string_view text) {
  const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), controls = _mm_set1_epi8('\r' - '\t');
  const auto white = [&](__m128i bytes) {
    // Tab to carriage return: below them the subtraction wraps to 247 and more.
    const __m128i control = _mm_sub_epi8(bytes, tab);
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(_mm_min_epu8(control, controls), control));
  };
  return runBeforeMark(text, white, isWhite);
}

// The length of the run of characters other than "#" and "{" that text starts with.
size_t runBeforeRecordMark(std::string_view text) {
  const __m128i hash = _mm_set1_epi8('#'), brace = _mm_set1_epi8('{');
  const auto recordMark = [&](__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, hash), _mm_cmpeq_epi8(bytes, brace));
  };
  return runBeforeMark(text, recordMark, [](int c) { return c == '#' || c == '{'; });
}

// Which characters readNumberText takes, one after another: a sign and digits, then a point,
// digits and an exponent, as far as they form one.
class RealScan {
 public:
  bool accept(int c) {
    if (whole_) {
      if (sign_ && (c == '-' || c == '+')) return !(sign_ = false);
      sign_ = false;
      if (isDigit(c)) return digits_ = true;
      whole_ = false;
    }
    if (isDigit(c)) {
      exponentSign_ = false;
      digits_ = digits_ || exponent_;
      return true;
    }
    if (point_ && exponent_ && c == '.') return !(point_ = false);
    if (exponent_ && digits_ && (c == 'e' || c == 'E')) {
      exponent_ = false;
      exponentSign_ = true;
      return true;
    }
    return exponentSign_ && (c == '-' || c == '+') && !(exponentSign_ = false);
  }
  // Digits before the exponent were taken.
  bool digits() const { return digits_; }

 private:
  bool whole_ = true, sign_ = true, digits_ = false;
  bool point_ = true, exponent_ = true, exponentSign_ = false;
};

bool isEndMarker(std::string_view word) {
  return equalsNoCase(word, "End-of-ACIS-data") || equalsNoCase(word, "Begin-of-ACIS-History-Data");
}

}  // namespace

satParser::satParser(SatReadText read, SatDiagnostics* sink)
    : input_(std::move(read)), sink_(sink != nullptr ? sink : &satStandardErrorDiagnostics()) {}

satParser::satParser(std::string_view text, SatDiagnostics* sink)
    : input_(text), sink_(sink != nullptr ? sink : &satStandardErrorDiagnostics()) {}

satParser::~satParser() = default;

int satParser::parse() {
  const SatRecordArena::Use use(arena_);
  int result = kSatParsed;
  if (!readHeader(result)) return result;
  setPointTolerance(0.007);
  while (readRecord()) {
  }
  resolvePending();
  if (bodiesRead_ == 0) result = kSatNoBody;
  if (diagnostics_ > kMaxDiagnostics) {
    sink_->report(false, std::to_string(diagnostics_ - kMaxDiagnostics) +
                             " more diagnostics of this SAT text not shown");
  }
  return result;
}

int satParser::readVersion() {
  if (!readInteger(version_)) version_ = 0;
  return version_;
}

bool satParser::readHeader(int& result) {
  int recordCount = 0, entityCount = 0;
  if (!readsVersion(readVersion())) {
    result = kSatUnsupportedVersion;
    return false;
  }
  readInteger(recordCount) && readInteger(entityCount) && readInteger(history_);
  if (input_.failed()) {
    result = kSatHeaderUnreadable;
    return false;
  }
  if (version_ >= 200) {
    std::string text;
    double values[3];
    if (!readCountedString(text) || !readCountedString(text) || !readCountedString(text) ||
        !readDoubles(values, 3)) {
      result = kSatHeaderUnreadable;
      return false;
    }
  }
  headerRecordCount_ = recordCount;
  entities_.reserve(static_cast<size_t>(std::clamp<int64_t>(recordCount, 0, numberCap())));
  return true;
}

int64_t satParser::numberCap() const {
  return std::min<int64_t>(kRecordsPerByte * static_cast<int64_t>(input_.bytesRead()), kMaxRecordNumber);
}

bool satParser::readRecord() {
  consumed_ = false;
  Token token = readToken();
  if (token.kind == Token::none) return false;
  if (token.kind == Token::sequence) {
    if (token.number < 0 || token.number > numberCap()) {
      error("Sequence number " + std::to_string(token.number) + " refused");
      return skipToEndOfEntity();
    }
    sequence_ = static_cast<int>(token.number);
    token = readToken();
    if (token.kind == Token::none) return false;
  }
  if (token.kind != Token::word) return syntaxError("Bad tag");
  if (isEndMarker(token.text)) return false;
  ++stepped_;
  std::unique_ptr<acis_Entity> record = makeSatRecord(token.text);
  bool going = true;
  if (record == nullptr) {
    going = skipToEndOfEntity();
  } else {
    record->sequence = sequence_;
    acis_Entity* read = record.get();
    read->readData(*this);
    if (acis_Body* body = read->asBody(); body != nullptr && entity(sequence_) == nullptr) {
      bodies_.push_back(body);
      ++bodiesRead_;
    }
    store(std::move(record));
    if (!consumed_ && !input_.failed()) {
      if (input_.skipWhiteAndPeek() == '#') input_.get();
      else going = syntaxError("Expected '#'");
    }
  }
  ++sequence_;
  return going && !input_.failed();
}

void satParser::store(std::unique_ptr<acis_Entity> record) {
  const int n = record->sequence;
  // Most records follow the last one read.
  if (static_cast<size_t>(n) == entities_.size() && n <= numberCap()) {
    entities_.push_back(std::move(record));
    return;
  }
  if (n < 0 || n > numberCap()) {
    error("Record number " + std::to_string(n) + " refused");
  } else if (entity(n) != nullptr) {
    error("Duplicate sequence number " + std::to_string(n) + "; the first record is kept");
  } else {
    if (static_cast<size_t>(n) >= entities_.size()) entities_.resize(static_cast<size_t>(n) + 1);
    entities_[static_cast<size_t>(n)] = std::move(record);
    return;
  }
  duplicates_.push_back(std::move(record));  // kept alive: pending pointers may name it
}

satParser::Token satParser::readToken() {
  Token token;
  const int peeked = input_.skipWhiteAndPeek();
  if ((peeked == '-' || peeked == '$') && takeMarkedNumberAhead(token.number)) {
    token.kind = peeked == '-' ? Token::sequence : Token::pointer;
    return token;
  }
  if (peeked < 0) return token;
  if (peeked == '-' || peeked == '$') {
    input_.get();
    if (readLongInteger(token.number)) token.kind = peeked == '-' ? Token::sequence : Token::pointer;
    return token;
  }
  if (readRawWord(token.text, false)) token.kind = Token::word;
  return token;
}

// The marker character read ahead and a plain integer after it, taken at once as the marker
// and readLongInteger would take them.
bool satParser::takeMarkedNumberAhead(int64_t& number) {
  const std::string_view ahead = input_.ahead();
  const size_t size = ahead.empty() ? 0 : plainIntegerAhead({ahead.data() + 1, ahead.size() - 1}, number);
  if (size != 0) input_.takeBeforePeek(size + 1);
  return size != 0;
}

bool satParser::readRawWord(std::string_view& word, bool acceptCutOff) {
  word = {};
  if (input_.skipWhiteAndPeek() < 0) return false;
  // A word read ahead with the white character after it is answered in place.
  const std::string_view ahead = input_.ahead();
  const size_t run = wordLength(ahead);
  if (run == ahead.size()) return readBufferedWord(word, acceptCutOff);
  word = ahead.substr(0, run);
  input_.take(run + 1);
  return true;
}

bool satParser::readBufferedWord(std::string_view& view, bool acceptCutOff) {
  std::string& word = wordBuffer_;
  word.clear();
  view = {};
  for (;;) {
    // The characters read ahead that belong to the word, then the next one as it comes.
    const std::string_view ahead = input_.ahead();
    size_t run = 0;
    while (run < ahead.size() && word.size() + run < kMaxTokenBytes && !isWhite(static_cast<unsigned char>(ahead[run])))
      ++run;
    word.append(ahead.data(), run);
    input_.take(run);
    view = word;
    const int c = input_.get();
    if (c < 0) return acceptCutOff && !input_.failed();
    if (isWhite(c)) return true;
    if (word.size() == kMaxTokenBytes) {
      error("Word longer than " + std::to_string(kMaxTokenBytes) + " bytes");
      input_.fail();
      return false;
    }
    word.push_back(static_cast<char>(c));
  }
}

bool satParser::readWord(std::string& word) {
  std::string_view view;
  const bool read = readRawWord(view, true);
  word.assign(view);
  return read;
}

bool satParser::readNumberText(NumberText& text) {
  text.size = 0;
  input_.skipWhiteAndPeek();
  // A number read ahead whole, with the character after it, is copied at once.
  const std::string_view ahead = input_.ahead();
  RealScan scan;
  size_t size = 0;
  while (size < ahead.size() && size <= NumberText::kMax && scan.accept(static_cast<unsigned char>(ahead[size])))
    ++size;
  if (size < ahead.size() && size <= NumberText::kMax && scan.digits()) {
    std::copy_n(ahead.data(), size, text.data);
    text.size = size;
    input_.takeBeforePeek(size);
    return true;
  }
  scan = RealScan();
  int c;
  while ((c = input_.get()) >= 0 && scan.accept(c)) {
    if (text.size == NumberText::kMax) {
      error("Number longer than 64 characters");
      input_.fail();
      return false;
    }
    text.data[text.size++] = static_cast<char>(c);
  }
  input_.unget();
  if (!scan.digits()) {
    input_.fail();
    return false;
  }
  return true;
}

// An optional sign and decimal digits, taken as they come: a value beyond 64 bits is held at
// the nearest end.
bool satParser::readLongInteger(int64_t& value) {
  input_.skipWhiteAndPeek();
  if (const size_t size = plainIntegerAhead(input_.ahead(), value); size != 0) {
    input_.takeBeforePeek(size);
    return true;
  }
  size_t size = 0;
  int c = input_.get();
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    ++size;
    c = input_.get();
  }
  const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  uint64_t magnitude = 0;
  bool digits = false, beyond = false;
  for (; c >= '0' && c <= '9'; c = input_.get()) {
    if (size == NumberText::kMax) {
      error("Number longer than 64 characters");
      input_.fail();
      return false;
    }
    ++size;
    digits = true;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) beyond = true;
    else magnitude = magnitude * 10 + digit;
  }
  input_.unget();
  if (!digits) {
    input_.fail();
    return false;
  }
  if (beyond) value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  else value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool satParser::readInteger(int& value) {
  int64_t wide = 0;
  if (!readLongInteger(wide)) return false;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    input_.fail();
    return false;
  }
  value = static_cast<int>(wide);
  return true;
}

bool satParser::takeExactDecimalAhead(double& value) {
  input_.skipWhiteAndPeek();
  const std::string_view ahead = input_.ahead();
  const char* end = nullptr;
  const std::optional<double> exact = exactDecimalValue(ahead, &end);
  if (!exact) return false;
  const auto size = static_cast<size_t>(end - ahead.data());
  if (size == ahead.size() || size > NumberText::kMax) return false;
  value = *exact;
  input_.takeBeforePeek(size);
  return true;
}

bool satParser::readDouble(double& value) {
  if (takeExactDecimalAhead(value)) return true;
  NumberText text;
  if (!readNumberText(text)) return false;
  const auto [end, status] = parseNumber(text.view(), value);
  if (status != std::errc() || end != text.data + text.size) {
    input_.fail();
    return false;
  }
  return true;
}

bool satParser::readDoubles(double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!readDouble(values[i])) return false;
  }
  return true;
}

bool satParser::readCountedString(std::string& text) {
  text.clear();
  int length = 0;
  if (!readInteger(length)) return false;
  if (length <= 0) return true;
  if (static_cast<size_t>(length) > kMaxTokenBytes) {
    error("Counted string longer than " + std::to_string(kMaxTokenBytes) + " bytes");
    input_.fail();
    return false;
  }
  input_.skipWhiteAndPeek();
  for (int i = 0; i < length; ++i) {
    const int c = input_.get();
    if (c < 0) return false;
    text.push_back(static_cast<char>(c));
  }
  return true;
}

inline bool satParser::takeShortPointer(int64_t& number) {
  // The longest such pointer, the character after it and a space before it.
  constexpr size_t kEnough = 12;
  const std::string_view ahead = input_.ahead();
  if (ahead.size() < kEnough) return false;
  const size_t start = ahead[0] == ' ' ? 1 : 0;
  if (ahead[start] != '$') return false;
  const size_t size = shortPointerAhead(ahead.substr(start), number);
  if (size == 0) return false;
  input_.takeBeforePeek(start + size);
  return true;
}

bool satParser::readPointers(acis_Entity* owner, int firstSlot, int count) {
  for (int slot = firstSlot; slot < firstSlot + count; ++slot) {
    int64_t number = 0;
    if (!takeShortPointer(number) && !readPointerNumber(number)) return false;
    if (number < 0) continue;
    // A record read already is set at once, one not read yet waits, and a number beyond every
    // record's is refused.
    if (acis_Entity* target = entity(number); target != nullptr) setPointer(owner, slot, target);
    else if (number <= kMaxRecordNumber) pending_.push_back({number, owner, slot});
    else pointerNumberRefused(number);
  }
  return true;
}

void satParser::pointerNumberRefused(int64_t number) { error("Pointer $" + std::to_string(number) + " refused"); }

// A pointer read ahead whole is taken at once; another token is read as readToken reads it,
// and one that is no pointer answers -1.
bool satParser::readPointerNumber(int64_t& number) {
  if (input_.skipWhiteAndPeek() == '$') {
    if (const size_t size = shortPointerAhead(input_.ahead(), number); size != 0) {
      input_.takeBeforePeek(size);
      return true;
    }
    if (takeMarkedNumberAhead(number)) return true;
  }
  const Token token = readToken();
  number = token.kind == Token::pointer ? token.number : -1;
  return token.kind != Token::none;
}

void satParser::setPointer(acis_Entity* owner, int slot, acis_Entity* target) {
  if (!owner->setPointerField(slot, target)) pointerRefused(owner, slot, target);
}

void satParser::pointerRefused(const acis_Entity* owner, int slot, const acis_Entity* target) {
  error("Pointer field " + std::to_string(slot) + " of record " + std::to_string(owner->sequence) + " (" +
        owner->typeName() + ") names a " + target->typeName() + "; left empty");
}

// By record number, and the fields naming one record from the last read to the first: each
// record's fields are chained from the last read, and the numbers naming no record are passed
// over.
void satParser::resolvePending() {
  if (pending_.empty()) return;
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::vector<size_t> lastNaming(entities_.size(), kNone), earlier(pending_.size(), kNone);
  for (size_t i = 0; i < pending_.size(); ++i) {
    const auto number = static_cast<size_t>(pending_[i].number);
    if (number >= lastNaming.size() || entities_[number] == nullptr) continue;
    earlier[i] = lastNaming[number];
    lastNaming[number] = i;
  }
  for (size_t number = 0; number < lastNaming.size(); ++number) {
    for (size_t i = lastNaming[number]; i != kNone; i = earlier[i]) {
      setPointer(pending_[i].owner, pending_[i].slot, entities_[number].get());
    }
  }
  pending_.clear();
}

int satParser::readSense() {
  if (version_ < 200) {
    int value = 0;
    if (!readInteger(value)) return -1;
    return value == 0 || value == 1 ? value : 3;
  }
  std::string word;
  if (!readWord(word)) return -1;
  if (word == "forward" || word == "forward_v") return 0;
  if (word == "reversed" || word == "reverse_v") return 1;
  return 3;
}

acis_Subtype* satParser::parseSubtype() {
  if (subtypeDepth_ >= kMaxSubtypeDepth) {
    error("Subtypes nested deeper than " + std::to_string(kMaxSubtypeDepth));
    input_.fail();
    return nullptr;
  }
  ++subtypeDepth_;
  subtypeUnclosed_ = false;
  acis_Subtype* result = nullptr;
  std::string word;
  bool closed = false;
  if (peek() != '#' && readWord(word)) {
    if (word[0] == '}') {
      closed = true;  // "{ }": nothing opened
    } else if (word == "ref") {
      int n = -1;
      if (readInteger(n)) result = subtype(n);
    } else {
      const size_t index = subtypes_.size();
      subtypes_.emplace_back();
      std::unique_ptr<acis_Subtype> made = makeSatSubtype(word, *this);
      if (made == nullptr && word[0] != '{') warnOncePerRecord("Unknown subtype " + word + " skipped");
      result = made.get();
      subtypes_[index] = std::move(made);
    }
    closed = closed || skipSubtypeRest();
  }
  if (!closed && !input_.failed() && peek() == '#') {
    warnOncePerRecord("Subtype " + (word.empty() ? "" : word + " ") + "without its closing brace skipped");
    subtypeUnclosed_ = true;
    result = nullptr;
  }
  --subtypeDepth_;
  return result;
}

bool satParser::skipSubtypeRest() {
  std::string word;
  while (peek() != '#' && readWord(word)) {
    if (word[0] == '}') return true;
    if (word[0] == '{') parseSubtype();
  }
  return false;
}

bool satParser::syntaxError(const std::string& message) {
  error("Syntax error at sequence number " + std::to_string(sequence_) + ": " + message);
  return skipToEndOfEntity();
}

bool satParser::skipToEndOfEntity() {
  consumed_ = true;
  for (;;) {
    // Everything before the next "#" or "{" read ahead is passed over at once.
    input_.take(runBeforeRecordMark(input_.ahead()));
    const int c = input_.get();
    if (c < 0) {
      if (!input_.failed()) error("Unexpected EOF in satParser::skipToEndOfEntity");
      return false;
    }
    if (c == '#') return true;
    if (c == '{') parseSubtype();
  }
}

void satParser::error(const std::string& text) {
  if (++diagnostics_ <= kMaxDiagnostics) sink_->report(true, text);
}

void satParser::warnOncePerRecord(const std::string& text) {
  if (warnedSequence_ == sequence_) return;
  warnedSequence_ = sequence_;
  if (++diagnostics_ <= kMaxDiagnostics) sink_->report(false, text);
}

int satParser::peek() { return input_.skipWhiteAndPeek(); }

acis_Body* satParser::firstBody() {
  bodyCursor_ = 0;
  return nextBody();
}

acis_Body* satParser::nextBody() {
  if (bodyCursor_ >= bodies_.size()) return nullptr;
  return bodies_[bodies_.size() - 1 - bodyCursor_++];
}

acis_Entity* satParser::entity(int64_t n) const {
  if (n < 0 || static_cast<uint64_t>(n) >= entities_.size()) return nullptr;
  return entities_[static_cast<size_t>(n)].get();
}

std::vector<acis_Entity*> satParser::records() const {
  std::vector<acis_Entity*> list;
  for (const auto& record : entities_) {
    if (record != nullptr) list.push_back(record.get());
  }
  return list;
}

acis_Subtype* satParser::subtype(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= subtypes_.size()) return nullptr;
  return subtypes_[static_cast<size_t>(n)].get();
}
