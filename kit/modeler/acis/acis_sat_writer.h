// The SAT writer, into a byte stream or into a text (the text blocks of the SAB writer). Bytes for
// a stream gather in a buffer put to the stream in pieces of some KiB, at the end marker and when
// the writer goes.
#pragma once

#include <string>

#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

class SatStreamOut : public StreamOut {
 public:
  SatStreamOut(QvStreamBuf& stream, std::int32_t version, double integerTolerance)
      : StreamOut(false, version, integerTolerance), stream_(&stream), piece_(new char[kPiece]) {}
  SatStreamOut(std::string& text, std::int32_t version, double integerTolerance)
      : StreamOut(false, version, integerTolerance), text_(&text) {}
  ~SatStreamOut() override;
  SatStreamOut(const SatStreamOut&) = delete;
  SatStreamOut& operator=(const SatStreamOut&) = delete;

  bool isTextMode() const override { return true; }
  StreamOut& writeLong(std::int32_t value) override;
  StreamOut& writeDouble(double value) override;
  StreamOut& writeCountedString(std::string_view text) override;
  StreamOut& writeLiteral(std::string_view text) override;
  // Code 3 for a name SAT cannot hold as one word (empty, or with a blank; SAB can carry one).
  StreamOut& writeIdentifier(std::string_view name) override;
  StreamOut& writePointer(const Pointer& pointer) override;
  StreamOut& writeRecordNumber(std::int32_t number) override;
  StreamOut& writeVector(const QvGeVector3d& vector) override;
  StreamOut& writePositionTag(const QvGeVector3d& vector, std::uint8_t) override { return writeVector(vector); }
  StreamOut& writeLogical(const Logical& logical) override;
  StreamOut& writeEnum(const Enum::Base& value) override;
  StreamOut& openSubtype() override;
  StreamOut& closeSubtype() override;
  StreamOut& newLine() override;
  StreamOut& endRecord() override { return put("#\r\n"); }
  StreamOut& writeHeader(std::int32_t recordCount, std::int32_t bodyNumber) override;
  StreamOut& flush() override;

 private:
  // The bytes a stream is given at once.
  static constexpr std::size_t kPiece = 8192;

  StreamOut& put(std::string_view bytes);
  // The text and a blank.
  StreamOut& word(std::string_view text);
  // The word of value's digits after lead ('\0': none) and its blank, put at once.
  StreamOut& numberWord(char lead, std::int32_t value);

  // Into a stream: the piece of bytes not yet given to it; into a text: the text.
  QvStreamBuf* stream_ = nullptr;
  std::unique_ptr<char[]> piece_;
  std::size_t pieceUsed_ = 0;
  std::string* text_ = nullptr;
  int depth_ = 0;
};

// A double as the SAT writer writes it, without the blank: an integer when the value is whole
// and its magnitude times the tolerance is below 1, else 17 significant digits with a three
// digit exponent ("9.9999999999999995e-007").
std::string satDoubleText(double value, double integerTolerance);
// The same text into out, which holds kSatDoubleRoom bytes; answers its length.
constexpr std::size_t kSatDoubleRoom = 40;
std::size_t satDoubleChars(double value, double integerTolerance, char* out);
// Significant digits (count of them, the last not '0' unless alone) of a value that is not
// zero, the first standing for 10^power, with a "-" before when negative, laid out as the
// writer lays out 17 of them: the exponential form (a three-digit exponent) when the point
// stands more than three places before the first digit or after the 17th, else the digits
// around the point. Into out (kSatDoubleRoom bytes); answers the length.
std::size_t satDigitsChars(bool negative, const char* digits, int count, int power, char* out);

}  // namespace ACIS
