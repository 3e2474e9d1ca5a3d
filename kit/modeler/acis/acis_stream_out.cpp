// The composite tokens of both writers and the SAT writer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_sat_writer.h"
#include "kit/modeler/acis/acis_text_tokens.h"
#include "kit/rx/real_digits.h"
#include "kit/rx/real_format.h"

namespace ACIS {

StreamOut& StreamOut::writePosition(const QvGePoint3d& point) {
  return writePositionTag({point.x, point.y, point.z}, kTagPosition);
}

StreamOut& StreamOut::writeHeaderInfo(const FileHeader& header) {
  writeCountedString(header.productId).writeCountedString(header.acisVersionText).writeCountedString(header.date);
  newLine();
  writeDouble(header.unitsScale).writeDouble(header.absoluteTolerance).writeDouble(header.normalTolerance);
  return newLine();
}

StreamOut& StreamOut::writeInterval(const QvGeInterval& interval, bool spelled) {
  // These versions have no logical in front of the ends, so the reader takes exactly two numbers.
  if (version() < 106) return writeDouble(interval.lowerBound()).writeDouble(interval.upperBound());
  const auto end = [spelled](bool finite) {
    Logical logical(Logical::kFiniteInterval, finite);
    logical.setSpelled(spelled);
    return logical;
  };
  // For an interval from 0 with no upper end, SAT gives "F 0 I" from 200 on, and "1 0 0" from 106
  // to 199 when not spelled: finite, the bound, not finite.
  writeLogical(end(interval.isBoundedBelow()));
  if (interval.isBoundedBelow()) writeDouble(interval.lowerBound());
  writeLogical(end(interval.isBoundedAbove()));
  if (interval.isBoundedAbove()) writeDouble(interval.upperBound());
  return *this;
}

StreamOut& StreamOut::writeMatrix(const QvGeTransform3d& matrix) {
  return writeVector(matrix.axisX()).writeVector(matrix.axisY()).writeVector(matrix.axisZ()).writeVector(
      matrix.translationPart());
}

// Flushing here lets a failed write reach the caller; the SAT writer's destructor also flushes,
// but swallows the exception.
StreamOut& StreamOut::writeEndMarker() { return writeIdentifier("End-of-ACIS-data").newLine().flush(); }

namespace {

// Below version 700 a "$" of a kept string or word travels as "_".
std::string oldDollars(std::string text, std::int32_t version) {
  if (version < 700) std::replace(text.begin(), text.end(), '$', '_');
  return text;
}

QvGeVector3d vectorOfText(const std::string& text) {
  const char* at = text.c_str();
  const char* end = nullptr;
  QvGeVector3d v;
  // Each call starts where the one before stopped, so the three texts must stand in the order x,
  // y, z.
  v.x = qvTextToReal(at, &end);
  v.y = qvTextToReal(end, &end);
  v.z = qvTextToReal(end, &end);
  return v;
}

}  // namespace

StreamOut& StreamOut::writeValueList(const ValueList& items) {
  for (const ValueItem& item : items) {
    const bool literal = item.kind == kTagLiteral;
    // In binary a run of literals shares one text block, opened at its first and closed before the
    // next item of another kind. When the list ends with a literal the block is left open for the
    // caller.
    if (isBinary() && literal && !isTextMode()) beginTextBlock();
    if (isBinary() && !literal && isTextMode()) endTextBlock();
    switch (item.kind) {
      case kTagLong: writeLong(std::atoi(item.text.c_str())); break;
      case kTagDouble: writeDouble(qvTextToReal(item.text.c_str())); break;
      case kTagString8:
      case kTagString16:
      // Binary counted strings keep their "$" in every version, whereas literals below are changed
      // for both forms.
      case kTagString32: writeCountedString(isBinary() ? item.text : oldDollars(item.text, version())); break;
      case kTagTrue:
      case kTagFalse: writeLogical(Logical(Logical::kTrueFalse, item.kind == kTagTrue)); break;
      case kTagPointer: writePointer(Pointer::unresolved(std::atoi(item.text.c_str()))); break;
      case kTagLiteral: writeLiteral(oldDollars(item.text, version())); break;
      case kTagEnum: {
        Enum::Unknown value;
        value.setByName(item.text);
        writeEnum(value);
        break;
      }
      case kTagPosition:
      case kTagVector: writePositionTag(vectorOfText(item.text), item.kind); break;
      case kTagSubtypeOpen: openSubtype(); break;
      case kTagSubtypeClose: closeSubtype(); break;
      case kTagIdentifier: writeIdentifier(item.text); break;
      // An unknown kind is found only when its turn comes, so the items before it have already
      // been written.
      default: raise(ErrorCode::kBadToken);
    }
  }
  return *this;
}

namespace {

// The layout satDigitsChars answers, in line for the writer's own doubles.
inline std::size_t layOutDigits(bool negative, const char* digits, int count, int power, char* out) {
  // The digits stand for d.ddd times ten to the power, so decpt is the count of digits before the
  // point. For the digits "15", power 0 gives "1.5", power 3 gives "1500" and power -2 gives
  // "0.015".
  const int decpt = power + 1;
  char* at = out;
  if (negative) *at++ = '-';
  // Plain notation covers powers from -4 to 16. Outside it the exponent always has a sign and
  // three digits, so 1.5 times ten to the -20 becomes "1.5e-020".
  if (decpt < -3 || decpt > 17) {
    *at++ = digits[0];
    if (count > 1) {
      *at++ = '.';
      at = std::copy(digits + 1, digits + count, at);
    }
    const int magnitude = std::abs(power);
    *at++ = 'e';
    *at++ = power < 0 ? '-' : '+';
    *at++ = char('0' + magnitude / 100 % 10);
    *at++ = char('0' + magnitude / 10 % 10);
    *at++ = char('0' + magnitude % 10);
  } else if (decpt <= 0) {
    *at++ = '0';
    *at++ = '.';
    // A decpt of -1 puts one zero between the point and the first digit; at 0 the digits follow
    // the point directly.
    at = std::fill_n(at, -decpt, '0');
    at = std::copy(digits, digits + count, at);
  } else {
    // When there are fewer digits than places before the point, zeros fill the rest and no point
    // is written; otherwise the surplus digits go behind it.
    const int used = std::min(count, decpt);
    at = std::copy(digits, digits + used, at);
    at = std::fill_n(at, decpt - used, '0');
    if (used < count) {
      *at++ = '.';
      at = std::copy(digits + used, digits + count, at);
    }
  }
  return std::size_t(at - out);
}

// The 17 significant digits of a finite value that is not zero, as the general form lays them
// out (satDigitsChars). Into out (kSatDoubleRoom bytes); answers the length.
std::size_t seventeenDigits(double value, char* out) {
  char scientific[40];  // "d.ddddddddddddddddde-ddd"
  const char* end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                  std::chars_format::scientific, 16)
                        .ptr;
  char digits[17];
  // The leading digit and the sixteen behind the point are joined without it. Trailing zeros are
  // then dropped, though one digit is always left, so 12.5 becomes "125" with power 1.
  digits[0] = scientific[0];
  std::memcpy(digits + 1, scientific + 2, 16);
  int count = 17;
  while (count > 1 && digits[count - 1] == '0') --count;
  // One digit, the point, sixteen digits and the "e" make 19 characters, which holds only because
  // the precision is fixed at 16 and the sign was removed by fabs.
  const char* exponent = scientific + 19;  // past "e"
  int power = 0;
  // from_chars accepts a minus but no plus, so a plus has to be stepped over or the power would
  // stay 0.
  std::from_chars(exponent + (*exponent == '+'), end, power);
  return layOutDigits(std::signbit(value), digits, count, power, out);
}

}  // namespace

std::size_t satDigitsChars(bool negative, const char* digits, int count, int power, char* out) {
  return layOutDigits(negative, digits, count, power, out);
}

// Writes no terminating zero; the caller must use the answered length and provide kSatDoubleRoom
// bytes.
std::size_t satDoubleChars(double value, double integerTolerance, char* out) {
  if (!std::isfinite(value)) {
    const std::string text = qvFormatGeneralText('g', value, 17, 0);
    return std::size_t(std::copy(text.begin(), text.end(), out) - out);
  }
  // Whole numbers go out as integers while their size times the tolerance stays below 1. The 9e18
  // limit keeps the cast inside long long. Zero is caught here, as seventeenDigits needs a value
  // other than zero, and a negative zero comes out as "0".
  if (value == std::floor(value) && std::fabs(value) * integerTolerance < 1.0 && std::fabs(value) < 9e18)
    return std::size_t(std::to_chars(out, out + kSatDoubleRoom, static_cast<long long>(value)).ptr - out);
  return seventeenDigits(value, out);
}

std::string satDoubleText(double value, double integerTolerance) {
  char text[kSatDoubleRoom];
  // The braces matter: they make the pointer and the length a string and guarantee that
  // satDoubleChars fills the buffer before the string copies it.
  return {text, satDoubleChars(value, integerTolerance, text)};
}

SatStreamOut::~SatStreamOut() {
  // A write that failed midway leaves what it had written, as when every token went on its own.
  try {
    flush();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the failure was or will be reported by the write
  }
}

StreamOut& SatStreamOut::flush() {
  // A writer that appends to a text holds nothing back, so there is nothing to do for it.
  if (stream_ == nullptr || pieceUsed_ == 0) return *this;
  // Taken out first, so that a put which fails is not put again when the writer goes.
  const std::size_t count = pieceUsed_;
  pieceUsed_ = 0;
  stream_->putBytes(piece_.get(), std::uint32_t(count));
  return *this;
}

// Bytes go to the text if there is one, otherwise into the piece, which is emptied first when they
// do not fit. The stream therefore receives them in the order they were put.
StreamOut& SatStreamOut::put(std::string_view bytes) {
  if (text_ != nullptr) {
    text_->append(bytes);
    return *this;
  }
  if (bytes.size() > kPiece - pieceUsed_) {
    flush();
    // More than a whole piece can hold goes straight to the stream. The flush above must come
    // first, or these bytes would overtake those still waiting.
    if (bytes.size() > kPiece) {
      stream_->putBytes(bytes.data(), std::uint32_t(bytes.size()));
      return *this;
    }
  }
  std::memcpy(piece_.get() + pieceUsed_, bytes.data(), bytes.size());
  pieceUsed_ += bytes.size();
  return *this;
}

StreamOut& SatStreamOut::word(std::string_view text) {
  // The comparison includes equality because the blank needs a byte too: with 10 bytes free a word
  // of 9 letters fits and one of 10 goes through put.
  if (text_ != nullptr || text.size() >= kPiece - pieceUsed_) {
    put(text);
    return put(" ");
  }
  char* at = piece_.get() + pieceUsed_;
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = ' ';
  pieceUsed_ += text.size() + 1;
  return *this;
}

StreamOut& SatStreamOut::numberWord(char lead, std::int32_t value) {
  constexpr std::size_t kLongest = 13;  // the lead, a sign, ten digits and the blank
  char digits[kLongest];
  // Written in place when the piece has room for the longest.
  const bool inPlace = text_ == nullptr && kPiece - pieceUsed_ >= kLongest;
  char* const start = inPlace ? piece_.get() + pieceUsed_ : digits;
  char* at = start;
  if (lead != '\0') *at++ = lead;
  // The end passed leaves one byte for the blank. The longest case, a lead with -2147483648, takes
  // 12 characters and the blank the thirteenth.
  at = std::to_chars(at, start + kLongest - 1, value).ptr;
  *at++ = ' ';
  // pieceUsed_ moves only for a number written in place; from the local buffer, put does the
  // counting.
  if (!inPlace) return put({digits, std::size_t(at - digits)});
  pieceUsed_ += std::size_t(at - start);
  return *this;
}

StreamOut& SatStreamOut::writeIdentifier(std::string_view name) {
  const char* const end = name.data() + name.size();
  // An identifier that is empty or contains a blank could not be read back as one word, so it is
  // refused before any byte is written.
  const bool oneWord = !name.empty() && firstSatBlank(name.data(), end) == end;
  if (!oneWord) raise(ErrorCode::kCannotInterpret);
  return word(name);
}

StreamOut& SatStreamOut::writeLong(std::int32_t value) { return numberWord('\0', value); }

StreamOut& SatStreamOut::writeDouble(double value) {
  char text[kSatDoubleRoom];
  return word({text, satDoubleChars(value, integerTolerance(), text)});
}

// The length comes before the text so that blanks inside it survive: "a b" becomes "@3 a b " from
// 700 on and "3 a b " before. A length beyond 32 bits takes the longer way, as numberWord holds
// only an int32.
StreamOut& SatStreamOut::writeCountedString(std::string_view text) {
  if (text.size() <= std::size_t(INT32_MAX)) {
    numberWord(version() >= 700 ? '@' : '\0', std::int32_t(text.size()));
  } else {
    if (version() >= 700) put("@");
    put(std::to_string(text.size()));
    put(" ");
  }
  return word(text);
}

StreamOut& SatStreamOut::writeLiteral(std::string_view text) {
  // Such text already ends its own word, and a second blank would change a block that is kept as
  // it was read.
  if (!text.empty() && isSatBlank((unsigned char)text.back())) return put(text);
  return word(text);
}

StreamOut& SatStreamOut::writePointer(const Pointer& pointer) {
  const std::int32_t index = pointer.writtenIndex();
  // No record, which most pointers are, at once.
  if (index == -1 && text_ == nullptr && kPiece - pieceUsed_ >= 4) {
    std::memcpy(piece_.get() + pieceUsed_, "$-1 ", 4);
    pieceUsed_ += 4;
    return *this;
  }
  return numberWord('$', index);
}

// The minus is a mark and not a sign, so record 5 is written as "-5 ".
StreamOut& SatStreamOut::writeRecordNumber(std::int32_t number) { return numberWord('-', number); }

StreamOut& SatStreamOut::writeVector(const QvGeVector3d& vector) {
  return writeDouble(vector.x).writeDouble(vector.y).writeDouble(vector.z);
}

StreamOut& SatStreamOut::writeLogical(const Logical& logical) {
  // Keywords are used from 200 on, and earlier only for a logical that was read as a word; the
  // others become 1 or 0.
  if (version() < 200 && !logical.spelled()) return writeLong(logical.value() ? 1 : 0);
  return word(logical.keyword());
}

StreamOut& SatStreamOut::writeEnum(const Enum::Base& value) {
  if (version() < 106) return writeLong(value.value());
  return word(value.name());
}

StreamOut& SatStreamOut::openSubtype() {
  // The depth kept here and lowered in closeSubtype serves newLine alone, so every opened subtype
  // must be closed or all later lines stay indented.
  ++depth_;
  return put("{ ");
}

StreamOut& SatStreamOut::closeSubtype() {
  --depth_;
  return put("} ");
}

StreamOut& SatStreamOut::newLine() {
  // At depth 2 a line break is followed by two tabs. A closing brace meant to stand further out
  // needs closeSubtype before the newLine, as tabs already written stay.
  put("\r\n");
  for (int level = 0; level < depth_; ++level) put("\t");
  return *this;
}

StreamOut& SatStreamOut::writeHeader(std::int32_t recordCount, std::int32_t bodyNumber) {
  // The version and the flags come from the writer's own version, not from a FileHeader that was
  // read, so a model saved to another version gets matching flags.
  return writeLong(version()).writeLong(recordCount).writeLong(bodyNumber).writeLong(headerFlagsFor(version()));
}

std::unique_ptr<StreamOut> newSatWriter(QvStreamBuf& stream, std::int32_t version, double integerTolerance) {
  return std::make_unique<SatStreamOut>(stream, version, integerTolerance);
}

}  // namespace ACIS
