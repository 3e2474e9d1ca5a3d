// The composite tokens of both readers and the SAT reader.
#include <algorithm>
#include <cstring>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/rx/real_format.h"

namespace ACIS {

std::int32_t headerFlagsFor(std::int32_t version) {
  if (version >= 21500) return 24;
  return version >= 21200 ? 26 : 0;
}

// The limits are the largest lengths that one and two bytes hold: 255 gives tag 7, 256 gives 8 and
// 65536 gives 9.
std::uint8_t countedStringTag(std::size_t length) {
  if (length <= 0xFF) return kTagString8;
  return length <= 0xFFFF ? kTagString16 : kTagString32;
}

QvGePoint3d StreamIn::readPosition() {
  const QvGeVector3d v = readVector();
  return {v.x, v.y, v.z};
}

void StreamIn::readHeaderInfo(FileHeader& header) {
  header.productId = readCountedString();
  header.acisVersionText = readCountedString();
  header.date = readCountedString();
  header.unitsScale = readDouble();
  header.absoluteTolerance = readDouble();
  header.normalTolerance = readDouble();
}

// With 10 bytes left a count of 5 passes and 6 fails; zero passes even at the end. The position
// comes through stream(), which first settles a reader that keeps its own place, as the raw stream
// may stand elsewhere.
void StreamIn::checkCount(std::int32_t count) {
  const std::uint64_t at = stream().position(), length = stream_.length();
  const std::uint64_t left = length > at ? length - at : 0;
  if (count < 0 || std::uint64_t(count) > left / 2) raise(ErrorCode::kCannotInterpret);
}

// Before 106 an interval is two bare numbers, answered as spelled, so a KeptInterval read from
// there is written with keywords for versions 106 to 199. Later each end is a logical, followed by
// its number only when finite.
bool StreamIn::readInterval(QvGeInterval& interval) {
  if (version() < 106) {
    // Read into a local first, because C++ does not fix the order in which two calls in one
    // argument list run, and the ends could be swapped.
    const double lower = readDouble();
    interval.setBounds(lower, readDouble());
    return true;
  }
  Logical finite(Logical::kFiniteInterval);
  readLogical(finite);
  // Taken from the first end alone, before the same object is reused for the second. An end that
  // is not finite leaves that bound of the caller's interval untouched.
  const bool spelled = finite.spelled();
  if (finite.value()) interval.setLower(readDouble());
  readLogical(finite);
  if (finite.value()) interval.setUpper(readDouble());
  return spelled;
}

QvGeTransform3d StreamIn::readMatrix() {
  // Separate declarators are evaluated from left to right, so the three axes are read first and
  // the origin last, the order writeMatrix uses.
  const QvGeVector3d x = readVector(), y = readVector(), z = readVector(), origin = readVector();
  QvGeTransform3d matrix;
  matrix.setFromFrame({origin.x, origin.y, origin.z}, x, y, z);
  return matrix;
}

namespace {

class SatStreamIn : public StreamIn {
 public:
  // The tokens keep the reading position; the stream is moved there when asked for and when
  // the reader goes.
  SatStreamIn(QvStreamBuf& stream, std::int32_t version) : StreamIn(stream, false, version), text_(stream) {
    text_.keepPosition();
  }
  ~SatStreamIn() override {
    // An exception leaving a destructor would end the program, so a failed settle is swallowed.
    try {
      text_.settle();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a stream that cannot seek back is left as it stands
    }
  }
  SatStreamIn(const SatStreamIn&) = delete;
  SatStreamIn& operator=(const SatStreamIn&) = delete;

  std::int32_t readLong() override { return text_.readLong(); }
  double readDouble() override { return text_.readDouble(); }
  std::string readCountedString() override { return text_.readCountedString(version()); }
  std::string readLiteral() override { return text_.readLiteral(); }
  std::string readIdentifier() override { return text_.word(TextTokens::kKeywordWord); }
  std::string_view readIdentifierText() override { return text_.wordView(TextTokens::kKeywordWord); }
  Pointer readPointer() override { return text_.readPointer(); }
  std::int32_t readRecordNumber() override { return text_.readRecordNumber(); }
  QvGeVector3d readVector() override { return text_.readVector(); }
  void readLogical(Logical& logical) override { text_.readLogical(logical); }
  void readEnum(Enum::Base& value) override { text_.readEnum(value, version()); }
  void openSubtype() override { text_.skipPast('{'); }
  void closeSubtype() override { text_.expect('}'); }
  bool atSubtypeEnd() override { return text_.peekNonBlank() == '}'; }
  void skipToRecordEnd() override { text_.skipPast('#'); }
  [[noreturn]] void skipSubtypeAndFail() override { raise(ErrorCode::kCannotInterpret); }
  void readValueList(ValueList& items) override;
  void readSubtypeValueList(ValueList& items) override;
  void readHeader(FileHeader& header) override;
  void expectHistoryEnd() override;

 protected:
  void settleStream() override { text_.settle(); }

 private:
  void readValueItem(ValueList& items, int next);

  TextTokens text_;
};

// Collects items until the "#" shows, which stays unread for the caller. A negative peek means
// that the data ran out first.
void SatStreamIn::readValueList(ValueList& items) {
  for (int next = text_.peekNonBlank(); next >= 0 && next != '#'; next = text_.peekNonBlank()) readValueItem(items, next);
  if (text_.peekNonBlank() < 0) raise(ErrorCode::kBadToken);  // a record without its end
}

// In "1 { 2 } 3 }" the inner braces are kept as items, raising the depth to 1 and bringing it back
// to 0, and the last brace, met at depth 0, ends the list unread.
void SatStreamIn::readSubtypeValueList(ValueList& items) {
  int depth = 0;
  for (int next = text_.peekNonBlank(); next >= 0 && next != '#'; next = text_.peekNonBlank()) {
    if (next == '}' && depth == 0) return;
    readValueItem(items, next);
    const ValueItem& read = items.back();
    // Only literals count as braces. A counted string whose text happens to be "{" carries a
    // string tag and must not change the depth.
    if (read.kind != kTagLiteral) continue;
    if (read.text == "{") ++depth;
    if (read.text == "}") --depth;
  }
  raise(ErrorCode::kBadToken);  // the record or the data ends inside the subtype
}

void SatStreamIn::readValueItem(ValueList& items, int next) {
  if (next == '$') {
    // A word may begin with "$" without being a pointer. The place is remembered so that, when
    // reading it as one throws, the whole word can be read again as a literal below.
    const std::uint64_t at = stream().position();
    try {
      items.push_back({kTagPointer, std::to_string(text_.readPointer().storedIndex())});
      return;
    } catch (const ABException&) {
      stream().seek(std::int64_t(at), kQvSeekFromStart);
    }
  } else if (next == '@' && version() >= 700) {  // a counted string's mark from version 700 on
    text_.get();
    std::string text = text_.countedStringBody();
    // The tag is worked out before the text is moved into the item, since the moved string no
    // longer has a dependable length.
    const std::uint8_t tag = countedStringTag(text.size());
    items.push_back({tag, std::move(text)});
    return;
  }
  std::string literal = text_.readLiteral();
  // Below 700 the "$" is turned into "_", as the writer also does for those versions, so a word
  // "$a" that is no pointer is kept as "_a".
  if (version() < 700) std::replace(literal.begin(), literal.end(), '$', '_');
  items.push_back({kTagLiteral, std::move(literal)});
}

// Fills the header only. The reader goes on using its own version for the tokens until setVersion
// is called, so the two can differ after this.
void SatStreamIn::readHeader(FileHeader& header) {
  header.version = text_.readLong();
  header.recordCount = text_.readLong();
  header.bodyCount = text_.readLong();
  header.flags = text_.readLong();
}

void SatStreamIn::expectHistoryEnd() {
  static constexpr char kEnd[] = "End-of-ACIS-History-Section";
  // Called for its effect of passing the blanks before the marker. The comparison then goes
  // character by character, and nothing after the last letter is read or checked.
  text_.peekNonBlank();
  for (const char* c = kEnd; *c != '\0'; ++c) {
    if (text_.get() != static_cast<unsigned char>(*c)) raise(ErrorCode::kBadToken);
  }
}

}  // namespace

std::unique_ptr<StreamIn> newSatReader(QvStreamBuf& stream, std::int32_t version) {
  return std::make_unique<SatStreamIn>(stream, version);
}

}  // namespace ACIS
