// The SAB reader: one tag byte per token, little-endian values, and text blocks (tag 18) whose
// words are read with the SAT rules.
#include <bit>
#include <cstring>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/rx/real_format.h"

namespace ACIS {

namespace {

// Decodes one value per call from a binary stream, in one of two modes. In binary mode a call
// reads a tag byte and then the raw bytes behind it; while textBytesLeft_ is above zero, the calls
// that allow text go to text_ on the same stream instead. Long, counted string and vector reads
// can start a text block, and fromText leaves it once its bytes are used up. The value list
// readers look at the next tag, step back and hand over to the typed reads. A token that does not
// fit raises an error.
class SabStreamIn : public StreamIn {
 public:
  explicit SabStreamIn(QvStreamBuf& stream) : StreamIn(stream, true, 0), text_(stream) {}

  std::int32_t readLong() override;
  double readDouble() override;
  std::string readCountedString() override;
  std::string readLiteral() override;
  std::string readIdentifier() override;
  std::string_view readIdentifierText() override;
  Pointer readPointer() override;
  // Takes no byte from the stream, matching the SAB writer, which writes no record number.
  std::int32_t readRecordNumber() override { return -1; }
  QvGeVector3d readVector() override;
  void readLogical(Logical& logical) override;
  void readEnum(Enum::Base& value) override;
  void openSubtype() override { expectTag(kTagSubtypeOpen); }
  void closeSubtype() override { expectTag(kTagSubtypeClose); }
  bool atSubtypeEnd() override;
  void skipToRecordEnd() override;
  [[noreturn]] void skipSubtypeAndFail() override;
  void readValueList(ValueList& items) override;
  void readSubtypeValueList(ValueList& items) override;
  void readHeader(FileHeader& header) override;
  void expectHistoryEnd() override { raise(ErrorCode::kBadToken); }
  // Refused inside a text block: returning drops the block's state, so a place within one could
  // not be restored.
  bool markPlace(std::uint64_t& place) override { return !inTextBlock() && StreamIn::markPlace(place); }
  // Places are marked only outside text blocks, so going back means binary mode: the count and the
  // limit of a block left halfway are dropped first.
  void returnToPlace(std::uint64_t place) override {
    textBytesLeft_ = 0;
    text_.clearLimit();
    StreamIn::returnToPlace(place);
  }

 private:
  std::uint8_t tag();
  // A tag byte; code 2 while a text block has bytes left (no binary token stands there).
  std::uint8_t binaryTag();
  void expectTag(std::uint8_t wanted);
  std::int32_t rawLong();
  double rawDouble();
  std::string rawBytes(std::int64_t count);
  // count bytes appended to bytes, refused as rawBytes refuses them.
  void appendRawBytes(std::string& bytes, std::int64_t count);
  // The parts of an identifier joined by "-" into name.
  void readIdentifierInto(std::string& name);
  // After a tag 18: the block's length, from here on read as text.
  void beginTextBlock();
  bool inTextBlock() const { return textBytesLeft_ > 0; }
  // Reads one text token and counts its bytes off the block.
  template <class Read>
  auto fromText(Read read) -> decltype(read());
  // Whether the token starts a text block (its tag consumed); otherwise the tag read.
  bool enterTextBlock(std::uint8_t& tagRead);
  void readValueItem(ValueList& items, std::uint8_t next, int& depth);

  TextTokens text_;
  // Bytes of the current text block still to be read, 0 in binary mode. It is set and cleared
  // together with the limit of text_.
  std::int64_t textBytesLeft_ = 0;
  std::string identifier_;  // the last read by readIdentifierText
};

std::uint8_t SabStreamIn::tag() { return stream_.getByte(); }

std::uint8_t SabStreamIn::binaryTag() {
  if (inTextBlock()) raise(ErrorCode::kBadToken);
  return tag();
}

// Looks ahead only: the position is put back after the tag is read. The end of the stream and an
// open text block both answer false without reading.
bool SabStreamIn::atSubtypeEnd() {
  const std::uint64_t at = stream_.position();
  if (inTextBlock() || at >= stream_.length()) return false;
  const bool closing = tag() == kTagSubtypeClose;
  stream_.seek(std::int64_t(at), kQvSeekFromStart);
  return closing;
}

void SabStreamIn::expectTag(std::uint8_t wanted) {
  if (binaryTag() != wanted) raise(ErrorCode::kBadToken);
}

std::int32_t SabStreamIn::rawLong() {
  std::uint8_t bytes[4];
  stream_.getBytes(bytes, 4);
  // Widening to unsigned first keeps the shift of the top byte free of signed overflow. Bytes 90
  // 01 00 00 give 400, and four FF bytes give -1.
  return std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                      std::uint32_t(bytes[3]) << 24);
}

double SabStreamIn::rawDouble() {
  std::uint8_t bytes[8];
  stream_.getBytes(bytes, 8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  // Zero, subnormals, infinities and NaNs read as 0.
  const std::uint64_t exponent = bits >> 52 & 0x7FF;
  // Negative zero has exponent 0 too, so it loses its sign here.
  if (exponent == 0 || exponent == 0x7FF) return 0.0;
  return std::bit_cast<double>(bits);
}

std::string SabStreamIn::rawBytes(std::int64_t count) {
  std::string bytes;
  appendRawBytes(bytes, count);
  return bytes;
}

void SabStreamIn::appendRawBytes(std::string& bytes, std::int64_t count) {
  // The count is compared with length - at, not added to at, so a huge count cannot wrap; at >
  // length is tested before that subtraction. With 10 bytes left, a count of 11 is refused.
  const std::uint64_t at = stream_.position(), length = stream_.length();
  // A length the data cannot hold is refused before anything is sized.
  if (count < 0 || at > length || std::uint64_t(count) > length - at) raise(ErrorCode::kCannotInterpret);
  // What bytes already holds stays in front, which lets an identifier be gathered part by part.
  const std::size_t start = bytes.size();
  bytes.resize(start + std::size_t(count));
  if (count > 0) stream_.getBytes(bytes.data() + start, std::uint32_t(count));
}

void SabStreamIn::beginTextBlock() {
  const std::int32_t length = rawLong();
  const std::uint64_t at = stream_.position(), end = stream_.length();
  // A length of 0 is refused too, since textBytesLeft_ at 0 means that no block is open.
  if (length <= 0 || at > end || std::uint64_t(length) > end - at) raise(ErrorCode::kCannotInterpret);
  textBytesLeft_ = length;
  text_.setLimit(at + std::uint64_t(length));
}

// The cost of a token is measured as the distance the stream moved. For a block of 8 bytes holding
// "12 -7.5 ", the first read takes 3 and leaves 5, the second takes 5 and ends the block.
template <class Read>
auto SabStreamIn::fromText(Read read) -> decltype(read()) {
  const std::uint64_t start = stream_.position();
  auto value = read();
  // The blanks that end a token belong to it (a counted string leaves its own).
  text_.peekNonBlank();
  textBytesLeft_ -= std::int64_t(stream_.position() - start);
  // Count and limit go together, so the next call expects a tag byte again.
  if (textBytesLeft_ <= 0) {
    textBytesLeft_ = 0;
    text_.clearLimit();
  }
  return value;
}

// When a block is already open, tagRead is left untouched; callers may use it only after a false
// answer.
bool SabStreamIn::enterTextBlock(std::uint8_t& tagRead) {
  if (inTextBlock()) return true;
  tagRead = tag();
  if (tagRead != kTagLiteral) return false;
  beginTextBlock();
  return true;
}

std::int32_t SabStreamIn::readLong() {
  std::uint8_t first = 0;
  if (enterTextBlock(first)) return fromText([this] { return text_.readLong(); });
  if (first != kTagLong) raise(ErrorCode::kBadToken);
  return rawLong();
}

// Goes on with an open text block but does not start one: a literal tag here is a bad token.
double SabStreamIn::readDouble() {
  if (inTextBlock()) return fromText([this] { return text_.readDouble(); });
  if (tag() != kTagDouble) raise(ErrorCode::kBadToken);
  return rawDouble();
}

std::string SabStreamIn::readCountedString() {
  std::uint8_t first = 0;
  if (enterTextBlock(first)) return fromText([this] { return text_.readCountedString(version()); });
  switch (first) {
    case kTagString8: return rawBytes(tag());
    case kTagString16: {
      // The low byte is read in a statement of its own because the operands of | have no fixed
      // order of evaluation. Bytes 2C 01 give 44 + 256 = 300.
      const std::uint8_t low = tag();
      return rawBytes(low | tag() << 8);
    }
    // The length is signed; a negative one is refused in appendRawBytes.
    case kTagString32: return rawBytes(rawLong());
    default: raise(ErrorCode::kBadToken);
  }
}

std::string SabStreamIn::readLiteral() {
  binaryTag();
  return rawBytes(rawLong());
}

std::string SabStreamIn::readIdentifier() {
  std::string name;
  readIdentifierInto(name);
  return name;
}

// The view points into identifier_ and holds until the next call of this method. readIdentifier
// fills a string of its own and leaves the view intact.
std::string_view SabStreamIn::readIdentifierText() {
  readIdentifierInto(identifier_);
  return identifier_;
}

void SabStreamIn::readIdentifierInto(std::string& name) {
  if (inTextBlock()) raise(ErrorCode::kBadToken);
  // Bytes before the first identifier tag are passed over. From there on each part must follow the
  // last directly.
  std::uint8_t part = tag();
  while (part != kTagIdentifier && part != kTagIdentifierPart) part = tag();
  name.clear();
  for (;;) {
    const std::uint8_t length = tag();
    // Tested before the part is read; the 1 leaves room for a dash after it. "plane-surface"
    // arrives as "plane" under the part tag, then "surface" under the closing identifier tag.
    if (name.size() + length + 1 > TextTokens::kKeywordWord) raise(ErrorCode::kBadToken);
    appendRawBytes(name, length);
    if (part == kTagIdentifier) return;
    name.push_back('-');
    part = tag();
    if (part != kTagIdentifier && part != kTagIdentifierPart) raise(ErrorCode::kBadToken);
  }
}

Pointer SabStreamIn::readPointer() {
  binaryTag();
  // Only the stored index is kept and nothing is looked up, so a pointer can name a record further
  // on.
  return Pointer::unresolved(rawLong());
}

// Takes three forms: words of a text block, one position or vector tag before three raw doubles,
// or three doubles with a tag each.
QvGeVector3d SabStreamIn::readVector() {
  std::uint8_t first = 0;
  if (enterTextBlock(first)) return fromText([this] { return text_.readVector(); });
  QvGeVector3d vector;
  if (first == kTagPosition || first == kTagVector) {
    vector.x = rawDouble();
    vector.y = rawDouble();
    vector.z = rawDouble();
    return vector;
  }
  if (first != kTagDouble) raise(ErrorCode::kBadToken);
  // The tag of x is already consumed, so only its raw bytes are left; y and z still have their own
  // tags.
  vector.x = rawDouble();
  vector.y = readDouble();
  vector.z = readDouble();
  return vector;
}

void SabStreamIn::readLogical(Logical& logical) {
  if (inTextBlock()) {
    // The result goes into logical by reference; the 0 is there because fromText needs a value to
    // return.
    fromText([&] { text_.readLogical(logical); return 0; });
    return;
  }
  const std::uint8_t first = tag();
  if (first == kTagTrue || first == kTagFalse) {
    logical.setFromSabTag(first);
  } else if (first == kTagLong) {
    // A long is taken for a logical as well, any nonzero value being true.
    logical.setValue(rawLong() != 0);
  } else {
    raise(ErrorCode::kBadToken);
  }
}

void SabStreamIn::readEnum(Enum::Base& value) {
  expectTag(kTagEnum);
  value.setValue(rawLong());
}

void SabStreamIn::skipToRecordEnd() {
  // An unfinished text block is forgotten first, or the next record's reads would start in text
  // mode.
  textBytesLeft_ = 0;
  text_.clearLimit();
  while (tag() != kTagRecordEnd) {
  }
}

void SabStreamIn::skipSubtypeAndFail() {
  while (tag() != kTagSubtypeClose) {
  }
  // Steps back onto the closing tag, so whoever catches the error can still consume it with
  // closeSubtype.
  stream_.seek(-1, kQvSeekFromCurrent);
  raise(ErrorCode::kCannotInterpret);
}

// Collects items up to the record end or an identifier outside any subtype, and leaves that tag
// unread for the caller.
void SabStreamIn::readValueList(ValueList& items) {
  if (inTextBlock()) raise(ErrorCode::kBadToken);
  int depth = 0;
  for (;;) {
    const std::uint8_t next = tag();
    // The typed reads consume their own tag, so the one looked at is given back.
    stream_.seek(-1, kQvSeekFromCurrent);
    if (next == kTagRecordEnd) break;
    if ((next == kTagIdentifier || next == kTagIdentifierPart) && depth == 0) break;
    readValueItem(items, next, depth);
  }
  // The record ended with a subtype still open.
  if (depth != 0) raise(ErrorCode::kBadToken);
}

void SabStreamIn::readSubtypeValueList(ValueList& items) {
  if (inTextBlock()) raise(ErrorCode::kBadToken);
  int depth = 0;
  for (;;) {
    const std::uint8_t next = tag();
    stream_.seek(-1, kQvSeekFromCurrent);
    if (next == kTagRecordEnd) raise(ErrorCode::kBadToken);
    // This closes the subtype the caller is in, not one opened in the list; it stays unread for
    // closeSubtype.
    if (next == kTagSubtypeClose && depth == 0) return;
    readValueItem(items, next, depth);
  }
}

// 17 significant digits are enough to get the same double back from its text.
std::string doubleText(double value) { return qvFormatGeneralText('g', value, 17, 0); }

// next is the tag the stream stands before, and depth counts the subtypes open within the list; it
// changes only here.
void SabStreamIn::readValueItem(ValueList& items, std::uint8_t next, int& depth) {
  switch (next) {
    case kTagLong: items.push_back({next, std::to_string(readLong())}); return;
    case kTagDouble: items.push_back({next, doubleText(readDouble())}); return;
    case kTagString8:
    case kTagString16:
    case kTagString32: items.push_back({next, readCountedString()}); return;
    case kTagTrue:
    case kTagFalse: {
      Logical logical;
      readLogical(logical);
      items.push_back({next, std::string(logical.keyword())});
      return;
    }
    case kTagPointer: items.push_back({next, std::to_string(readPointer().storedIndex())}); return;
    case kTagLiteral: items.push_back({next, readLiteral()}); return;
    case kTagEnum: {
      Enum::Unknown value;
      readEnum(value);
      items.push_back({next, value.name()});
      return;
    }
    // Positions, vectors and subtypes of records no class reads are kept as tokens too, so
    // that the record is written back whole.
    case kTagPosition:
    case kTagVector: {
      const QvGeVector3d v = readVector();
      items.push_back({next, doubleText(v.x) + ' ' + doubleText(v.y) + ' ' + doubleText(v.z)});
      return;
    }
    case kTagSubtypeOpen: openSubtype(); ++depth; items.push_back({next, {}}); return;
    case kTagSubtypeClose:
      // Reached from readValueList only, as readSubtypeValueList returns at such a tag.
      if (depth == 0) raise(ErrorCode::kBadToken);
      closeSubtype();
      --depth;
      items.push_back({next, {}});
      return;
    case kTagIdentifier:
    // The parts come back joined, so the item gets the plain identifier tag even when a part tag
    // began it.
    case kTagIdentifierPart: items.push_back({kTagIdentifier, readIdentifier()}); return;
    default: raise(ErrorCode::kBadToken);
  }
}

// Four longs without tags, in the order the SAB writer's writeHeader puts them.
void SabStreamIn::readHeader(FileHeader& header) {
  header.version = rawLong();
  header.recordCount = rawLong();
  header.bodyCount = rawLong();
  header.flags = rawLong();
}

}  // namespace

// The reader works on the caller's stream, which must outlive it.
std::unique_ptr<StreamIn> newSabReader(QvStreamBuf& stream) { return std::make_unique<SabStreamIn>(stream); }

}  // namespace ACIS
