// The token readers and writers of ACIS models: SAT, a text of words separated by blanks, and
// SAB, a binary form in which every token starts with a tag byte. Records read and write their
// fields through these interfaces only and ask the stream for its version.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ge/interval.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_pointer.h"
#include "kit/rx/stream_buf.h"

namespace ACIS {

// The SAB tags; a value list item's kind is the tag of its token.
enum SabTag : std::uint8_t {
  kTagLong = 4,
  kTagDouble = 6,
  kTagString8 = 7,
  kTagString16 = 8,
  kTagString32 = 9,
  kTagTrue = 10,
  kTagFalse = 11,
  kTagPointer = 12,
  kTagIdentifier = 13,
  kTagIdentifierPart = 14,
  kTagSubtypeOpen = 15,
  kTagSubtypeClose = 16,
  kTagRecordEnd = 17,
  kTagLiteral = 18,
  kTagPosition = 19,
  kTagVector = 20,
  kTagEnum = 21,
};

// The model header: the four numbers of the header line and, from version 200, the header
// information.
struct FileHeader {
  std::int32_t version = 400;
  std::int32_t recordCount = 0;
  std::int32_t bodyCount = 1;
  std::int32_t flags = 0;
  std::string productId;
  std::string acisVersionText;
  std::string date;
  double unitsScale = 1.0;
  double absoluteTolerance = 1e-7;
  double normalTolerance = 1e-10;
};

// The tokens of a record's tail that no class reads: each its text and its SAB tag. Integers,
// pointers and enum values hold their decimal text, doubles their "%.17g" text, positions and
// vectors three such texts, logicals their keyword, subtype braces nothing, and identifiers
// inside a subtype the keyword.
struct ValueItem {
  std::uint8_t kind;
  std::string text;
  bool operator==(const ValueItem&) const = default;
};
using ValueList = std::vector<ValueItem>;

// The fourth number of the header line: 0 below 21200, 26 to 21499, 24 from 21500.
std::int32_t headerFlagsFor(std::int32_t version);
// The tag of a counted string of that length: 7, 8 or 9 by the width the length needs.
std::uint8_t countedStringTag(std::size_t length);

class StreamIn {
 public:
  StreamIn(QvStreamBuf& stream, bool binary, std::int32_t version)
      : stream_(stream), binary_(binary), version_(version) {}
  virtual ~StreamIn() = default;

  bool isBinary() const { return binary_; }
  std::int32_t version() const { return version_; }
  void setVersion(std::int32_t version) { version_ = version; }
  bool standardForm() const { return standardForm_; }
  void setStandardForm(bool standardForm) { standardForm_ = standardForm; }
  // The stream, standing at the next token.
  QvStreamBuf& stream() {
    settleStream();
    return stream_;
  }
  // How many subtypes are open around the token being read.
  int& subtypeDepth() { return subtypeDepth_; }
  // The place of the next token, to read again from there; false where the reader cannot go
  // back (inside a SAB text block).
  virtual bool markPlace(std::uint64_t& place) {
    place = stream().position();
    return true;
  }
  virtual void returnToPlace(std::uint64_t place) { stream().seek(std::int64_t(place), kQvSeekFromStart); }

  virtual std::int32_t readLong() = 0;
  virtual double readDouble() = 0;
  virtual std::string readCountedString() = 0;
  virtual std::string readLiteral() = 0;
  virtual std::string readIdentifier() = 0;
  // The same identifier, readable until the next token is read.
  virtual std::string_view readIdentifierText() = 0;
  virtual Pointer readPointer() = 0;
  // -1 when the record has no number.
  virtual std::int32_t readRecordNumber() = 0;
  virtual QvGeVector3d readVector() = 0;
  QvGePoint3d readPosition();
  virtual void readLogical(Logical& logical) = 0;
  virtual void readEnum(Enum::Base& value) = 0;
  virtual void openSubtype() = 0;
  virtual void closeSubtype() = 0;
  // Whether the next token closes the subtype being read (nothing is read): some writers end
  // a subtype's data before its last fields.
  virtual bool atSubtypeEnd() = 0;
  virtual void skipToRecordEnd() = 0;
  // Passes over a subtype the reader does not interpret and fails with code 3.
  [[noreturn]] virtual void skipSubtypeAndFail() = 0;
  // The tokens up to the record end (left unread).
  virtual void readValueList(ValueList& items) = 0;
  // The tokens up to the brace that closes the subtype being read (left unread); braces of
  // the subtypes inside are tokens too.
  virtual void readSubtypeValueList(ValueList& items) = 0;
  // The four numbers of the header line into version, recordCount, bodyCount and flags.
  virtual void readHeader(FileHeader& header) = 0;
  virtual void expectHistoryEnd() = 0;

  void readHeaderInfo(FileHeader& header);
  // A count read before its items: code 3 when it is negative or more than the bytes left
  // can hold (every item takes two bytes at least), before anything is sized by it.
  void checkCount(std::int32_t count);
  // Answers whether the ends were spelled as words.
  bool readInterval(QvGeInterval& interval);
  QvGeTransform3d readMatrix();

 protected:
  // Moves the stream to the next token where a reader keeps that place itself.
  virtual void settleStream() {}

  QvStreamBuf& stream_;

 private:
  bool binary_;
  std::int32_t version_;
  bool standardForm_ = true;
  int subtypeDepth_ = 0;
};

class StreamOut {
 public:
  StreamOut(bool binary, std::int32_t version, double integerTolerance)
      : binary_(binary), version_(version), integerTolerance_(integerTolerance) {}
  virtual ~StreamOut() = default;

  bool isBinary() const { return binary_; }
  std::int32_t version() const { return version_; }
  bool standardForm() const { return standardForm_; }
  void setStandardForm(bool standardForm) { standardForm_ = standardForm; }
  double integerTolerance() const { return integerTolerance_; }

  virtual bool isTextMode() const = 0;
  virtual StreamOut& beginTextBlock() { return *this; }
  virtual StreamOut& endTextBlock() { return *this; }
  virtual StreamOut& writeLong(std::int32_t value) = 0;
  virtual StreamOut& writeDouble(double value) = 0;
  virtual StreamOut& writeCountedString(std::string_view text) = 0;
  // A literal word; one ending in a blank is written as it is (a text block read whole).
  virtual StreamOut& writeLiteral(std::string_view text) = 0;
  virtual StreamOut& writeIdentifier(std::string_view name) = 0;
  virtual StreamOut& writePointer(const Pointer& pointer) = 0;
  virtual StreamOut& writeRecordNumber(std::int32_t number) = 0;
  virtual StreamOut& writeVector(const QvGeVector3d& vector) = 0;
  StreamOut& writePosition(const QvGePoint3d& point);
  virtual StreamOut& writePositionTag(const QvGeVector3d& vector, std::uint8_t tag) = 0;
  virtual StreamOut& writeLogical(const Logical& logical) = 0;
  virtual StreamOut& writeEnum(const Enum::Base& value) = 0;
  virtual StreamOut& openSubtype() = 0;
  virtual StreamOut& closeSubtype() = 0;
  virtual StreamOut& newLine() = 0;
  virtual StreamOut& endRecord() = 0;
  // The header line: version, record count, body number and the flags of the version.
  virtual StreamOut& writeHeader(std::int32_t recordCount, std::int32_t bodyNumber) = 0;

  StreamOut& writeString(const std::string& text) { return writeCountedString(text); }

  StreamOut& writeHeaderInfo(const FileHeader& header);
  // Below version 200 the ends are "F" and "I" when spelled, else 1 and 0.
  StreamOut& writeInterval(const QvGeInterval& interval, bool spelled = false);
  StreamOut& writeMatrix(const QvGeTransform3d& matrix);
  StreamOut& writeValueList(const ValueList& items);
  // The end marker, then flush.
  StreamOut& writeEndMarker();
  // What the writer holds back put where it writes.
  virtual StreamOut& flush() { return *this; }

 private:
  bool binary_;
  std::int32_t version_;
  double integerTolerance_;
  bool standardForm_ = true;
};

// An interval kept with whether its ends were read as words, so that it is written back so
// below version 200.
struct KeptInterval {
  QvGeInterval interval{1e-12};
  bool spelled = false;
  void read(StreamIn& in) { spelled = in.readInterval(interval); }
  void write(StreamOut& out) const { out.writeInterval(interval, spelled); }
};

// SAT reads from version (400 until the header says otherwise), SAB from version 0.
std::unique_ptr<StreamIn> newSatReader(QvStreamBuf& stream, std::int32_t version = 400);
std::unique_ptr<StreamIn> newSabReader(QvStreamBuf& stream);
std::unique_ptr<StreamOut> newSatWriter(QvStreamBuf& stream, std::int32_t version, double integerTolerance);
std::unique_ptr<StreamOut> newSabWriter(QvStreamBuf& stream, std::int32_t version, double integerTolerance);

}  // namespace ACIS
