// The SAB writer: a tag byte per token, little-endian values, and text blocks written as SAT
// text into one literal.
#include <bit>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_sat_writer.h"

namespace ACIS {

namespace {

// Encodes each value as a tag and raw bytes, sent straight to the stream. While textWriter_
// exists, the value calls go to it instead and their text gathers in textBuffer_; endTextBlock
// then sends the whole buffer as one literal. endRecord ends an open block itself, so no block
// runs across records. Identifiers, subtype marks and the header are written in binary whatever
// the mode.
class SabStreamOut : public StreamOut {
 public:
  SabStreamOut(QvStreamBuf& stream, std::int32_t version, double integerTolerance)
      : StreamOut(true, version, integerTolerance), stream_(stream) {}

  bool isTextMode() const override { return textWriter_ != nullptr; }
  StreamOut& beginTextBlock() override;
  StreamOut& endTextBlock() override;
  StreamOut& writeLong(std::int32_t value) override;
  StreamOut& writeDouble(double value) override;
  StreamOut& writeCountedString(std::string_view text) override;
  StreamOut& writeLiteral(std::string_view text) override;
  StreamOut& writeIdentifier(std::string_view name) override;
  StreamOut& writePointer(const Pointer& pointer) override;
  StreamOut& writeRecordNumber(std::int32_t) override { return *this; }
  StreamOut& writeVector(const QvGeVector3d& vector) override { return writePositionTag(vector, kTagVector); }
  StreamOut& writePositionTag(const QvGeVector3d& vector, std::uint8_t tag) override;
  StreamOut& writeLogical(const Logical& logical) override;
  StreamOut& writeEnum(const Enum::Base& value) override;
  // Goes to the stream at once, while the text of an open block waits in textBuffer_. End the
  // block first to keep the tokens in order.
  StreamOut& openSubtype() override { return byte(kTagSubtypeOpen); }
  StreamOut& closeSubtype() override { return byte(kTagSubtypeClose); }
  StreamOut& newLine() override;
  StreamOut& endRecord() override;
  StreamOut& writeHeader(std::int32_t recordCount, std::int32_t bodyNumber) override;

 private:
  SabStreamOut& byte(std::uint8_t value);
  SabStreamOut& rawLong(std::int32_t value);
  SabStreamOut& rawDouble(double value);
  SabStreamOut& rawBytes(std::string_view bytes);

  QvStreamBuf& stream_;
  std::string textBuffer_;
  // Set only while a text block is open. It writes into textBuffer_, which is declared before it
  // and so outlives it.
  std::unique_ptr<SatStreamOut> textWriter_;
};

SabStreamOut& SabStreamOut::byte(std::uint8_t value) {
  stream_.putByte(value);
  return *this;
}

// Low byte first, whatever the machine's own order: 400 goes out as 90 01 00 00.
SabStreamOut& SabStreamOut::rawLong(std::int32_t value) {
  const auto bits = std::uint32_t(value);
  const std::uint8_t bytes[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                 std::uint8_t(bits >> 24)};
  stream_.putBytes(bytes, 4);
  return *this;
}

SabStreamOut& SabStreamOut::rawDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint8_t bytes[8];
  // Byte i takes bits 8i to 8i + 7, so 1.0 goes out as six zero bytes, then F0 and 3F.
  for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(bits >> (8 * i));
  stream_.putBytes(bytes, 8);
  return *this;
}

SabStreamOut& SabStreamOut::rawBytes(std::string_view bytes) {
  if (!bytes.empty()) stream_.putBytes(bytes.data(), std::uint32_t(bytes.size()));
  return *this;
}

StreamOut& SabStreamOut::beginTextBlock() {
  // Beginning again inside an open block keeps its writer and the text so far.
  if (!textWriter_) textWriter_ = std::make_unique<SatStreamOut>(textBuffer_, version(), integerTolerance());
  return *this;
}

StreamOut& SabStreamOut::endTextBlock() {
  // Dropping the writer puts the calls back in binary mode; the buffer is then sent whole, since
  // its length must stand before it.
  textWriter_.reset();
  // A block without text leaves no token, as the SAB reader refuses a block of length 0.
  if (!textBuffer_.empty()) {
    byte(kTagLiteral).rawLong(std::int32_t(textBuffer_.size())).rawBytes(textBuffer_);
    textBuffer_.clear();
  }
  return *this;
}

StreamOut& SabStreamOut::writeLong(std::int32_t value) {
  // The text writer's own result is dropped and *this returned, so a chain of calls stays on this
  // writer. The other value calls do the same.
  if (textWriter_) return textWriter_->writeLong(value), *this;
  return byte(kTagLong).rawLong(value);
}

StreamOut& SabStreamOut::writeDouble(double value) {
  if (textWriter_) return textWriter_->writeDouble(value), *this;
  return byte(kTagDouble).rawDouble(value);
}

StreamOut& SabStreamOut::writeCountedString(std::string_view text) {
  if (textWriter_) return textWriter_->writeCountedString(text), *this;
  const std::uint8_t tag = countedStringTag(text.size());
  byte(tag);
  if (tag == kTagString8) {
    byte(std::uint8_t(text.size()));
  } else if (tag == kTagString16) {
    // Low byte, then high byte: a length of 300 becomes 2C 01.
    byte(std::uint8_t(text.size())).byte(std::uint8_t(text.size() >> 8));
  } else {
    rawLong(std::int32_t(text.size()));
  }
  return rawBytes(text);
}

StreamOut& SabStreamOut::writeLiteral(std::string_view text) {
  if (textWriter_) return textWriter_->writeLiteral(text), *this;
  return byte(kTagLiteral).rawLong(std::int32_t(text.size())).rawBytes(text);
}

// Splits the name at its dashes, which are not written themselves. "plane-surface" becomes the
// part tag, 5 and "plane", then the identifier tag, 7 and "surface".
StreamOut& SabStreamOut::writeIdentifier(std::string_view name) {
  for (;;) {
    const std::size_t dash = name.find('-');
    const std::string_view part = name.substr(0, dash);
    // The length of a part is stored in one byte, so 255 characters are the most.
    if (part.size() > 0xFF) raise(ErrorCode::kCannotInterpret);
    byte(dash == std::string_view::npos ? kTagIdentifier : kTagIdentifierPart).byte(std::uint8_t(part.size()));
    rawBytes(part);
    if (dash == std::string_view::npos) return *this;
    name.remove_prefix(dash + 1);
  }
}

StreamOut& SabStreamOut::writePointer(const Pointer& pointer) {
  if (textWriter_) return textWriter_->writePointer(pointer), *this;
  return byte(kTagPointer).rawLong(pointer.writtenIndex());
}

StreamOut& SabStreamOut::writePositionTag(const QvGeVector3d& vector, std::uint8_t tag) {
  // The tag has no place in text, so a position and a vector take the same path there.
  if (textWriter_) return textWriter_->writeVector(vector), *this;
  return byte(tag).rawDouble(vector.x).rawDouble(vector.y).rawDouble(vector.z);
}

StreamOut& SabStreamOut::writeLogical(const Logical& logical) {
  if (textWriter_) return textWriter_->writeLogical(logical), *this;
  // The tag is itself the value; no bytes follow it.
  return byte(logical.sabTag());
}

StreamOut& SabStreamOut::writeEnum(const Enum::Base& value) {
  if (textWriter_) return textWriter_->writeEnum(value), *this;
  return byte(kTagEnum).rawLong(value.value());
}

StreamOut& SabStreamOut::newLine() {
  // A line break matters only to text; in binary mode nothing is written.
  if (textWriter_) textWriter_->newLine();
  return *this;
}

StreamOut& SabStreamOut::endRecord() {
  // The pending text must reach the stream before the end tag, or it would land in the next
  // record.
  endTextBlock();
  return byte(kTagRecordEnd);
}

StreamOut& SabStreamOut::writeHeader(std::int32_t, std::int32_t bodyNumber) {
  // Longs without tags. The record count passed in is not used: 0 is written in its place, the
  // value the SAB rewrite insists on when it reads a header.
  return rawLong(version()).rawLong(0).rawLong(bodyNumber).rawLong(headerFlagsFor(version()));
}

}  // namespace

// The caller owns the writer, which keeps a reference to the stream; the stream must outlive it.
std::unique_ptr<StreamOut> newSabWriter(QvStreamBuf& stream, std::int32_t version, double integerTolerance) {
  return std::make_unique<SabStreamOut>(stream, version, integerTolerance);
}

}  // namespace ACIS
