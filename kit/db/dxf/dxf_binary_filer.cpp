/*
 * Reads and writes DXF items in binary form, an item being a group code followed by its value.
 * nextGroupCode reads the code and decodes the value into value_, from which the typed readers
 * answer, so a code has to be read before its value is asked for. In older versions the point
 * readers also go on to the items that follow, one per coordinate. Looking ahead is reading an
 * item and pushing it back; held_, pushedBack_, itemPosition_ and itemEnd_ then tell where the
 * stream stands and whether the decoded value can serve again. The writers leave value_ alone and
 * put the code, then the value.
 */
#include "kit/db/dxf/dxf_binary_filer.h"
#include "kit/db/core/filers/dxf_structure.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_escapes.h"

namespace {

// Angles are degrees in the file and radians in memory; the reader multiplies by the first factor,
// the writer by the second.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

// The little-endian number of the count bytes at at: one load on a little-endian machine.
template <std::size_t count>
std::uint64_t littleEndian(const std::uint8_t* at) {
  using Word = std::conditional_t<count == 2, std::uint16_t, std::conditional_t<count == 4, std::uint32_t, std::uint64_t>>;
  // Any count other than 2 or 4 selects the 64-bit word, so this refuses to compile a count such
  // as 3.
  static_assert(sizeof(Word) == count);
  if constexpr (std::endian::native == std::endian::little) {
    Word word;
    // Copied rather than read through a cast pointer, since the bytes may lie at any alignment.
    std::memcpy(&word, at, count);
    return word;
  } else {
    std::uint64_t value = 0;
    // Goes from the last byte down, as the last is the highest: 34 12 gives 0x12, then 0x1234.
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | at[i];
    return value;
  }
}

// Zero, subnormal, infinite and not-a-number reals read as 0.
double finiteReal(std::uint64_t bits) {
  // The 11 exponent bits are 0 for zero and subnormal numbers and 0x7ff for infinities and
  // not-a-numbers. For 1.0 they are 0x3ff, and the value passes unchanged.
  const std::uint64_t exponent = (bits >> 52) & 0x7ff;
  if (exponent == 0 || exponent == 0x7ff) return 0.0;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// At most 8 bytes can be asked for, the size of raw. The pointer into the read block is still used
// after skipUnread, which works because nothing refills the block in between; a number that
// crosses the block's end is gathered in raw instead.
std::uint64_t QvDbBinaryDxfFiler::readLittle(int bytes) {
  std::uint8_t raw[8] = {};
  // Read in place when the read block holds them, as readBytes would copy them from there.
  const auto* at = reinterpret_cast<const std::uint8_t*>(unreadBytes());
  if (unread() >= std::size_t(bytes)) {
    skipUnread(std::size_t(bytes));
  } else {
    readBytes(raw, std::uint32_t(bytes));
    at = raw;
  }
  switch (bytes) {
    case 2: return littleEndian<2>(at);
    case 4: return littleEndian<4>(at);
    case 8: return littleEndian<8>(at);
    default: break;
  }
  // Widths without a word type of their own are put together byte by byte, highest first.
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

template <std::size_t count>
std::uint64_t QvDbBinaryDxfFiler::readWord() {
  // A number split between two blocks goes the slower way, through readLittle.
  if (unread() < count) return readLittle(int(count));
  const std::uint64_t value = littleEndian<count>(reinterpret_cast<const std::uint8_t*>(unreadBytes()));
  skipUnread(count);
  return value;
}

std::uint8_t QvDbBinaryDxfFiler::readByte() {
  if (unread() != 0) {
    const auto byte = std::uint8_t(*unreadBytes());
    skipUnread(1);
    return byte;
  }
  std::uint8_t byte = 0;
  readBytes(&byte, 1);
  return byte;
}

// With one-byte codes, a code too large for a byte is stored as the mark followed by two bytes.
// Two-byte codes are signed: 0xFFFB reads as -5.
int QvDbBinaryDxfFiler::readCode() {
  if (codeWidth_ == 2) return std::int16_t(readWord<2>());
  const std::uint8_t byte = readByte();
  return byte == kQvBinaryDxfWideCodeMark ? std::int16_t(readWord<2>()) : byte;
}

double QvDbBinaryDxfFiler::readReal() { return finiteReal(readWord<8>()); }

std::string_view QvDbBinaryDxfFiler::readZeroEnded() {
  // The quick way needs the 0 within the current block, so that the text is one unbroken piece
  // that can be returned without a copy.
  if (unread() != 0) {
    const char* const from = unreadBytes();
    if (const auto* zero = static_cast<const char*>(std::memchr(from, 0, unread()))) {
      const auto length = std::size_t(zero - from);
      skipUnread(length + 1);
      return std::string_view(from, length);
    }
  }
  // The text crosses a block's end. Each pass takes the bytes up to the 0, or the whole rest of
  // the block, before the next block is filled, and a stream that ends before the 0 raises an
  // error. The view returned here lasts until text_ is used again.
  text_.clear();
  for (;;) {
    if (unread() == 0 && !fillBlock()) qvRaise(eQvUnexpectedEof);
    const char* const from = unreadBytes();
    const auto* zero = static_cast<const char*>(std::memchr(from, 0, unread()));
    const std::size_t taken = zero != nullptr ? std::size_t(zero - from) : unread();
    text_.append(from, taken);
    skipUnread(taken);
    if (zero != nullptr) {
      skipUnread(1);
      return text_;
    }
  }
}

// Decides for the whole reader whether a point is decoded as one item or each coordinate comes as
// an item of its own.
bool QvDbBinaryDxfFiler::hasPointItems() const { return dwgVersion() >= kQvDwgVersionR13Early; }

// Takes the coordinates that follow as part of this item. For code 10, the code before y is read
// but not compared, and a z is taken just when the code after y is 30.
void QvDbBinaryDxfFiler::decodePoint(int code) {
  value_.held = Held::kPoint;
  value_.point.x = readReal();
  readCode();
  value_.point.y = readReal();
  value_.point.z = 0.0;
  const std::uint64_t beforeZ = position();
  if (readCode() == code + 20) {
    value_.point.z = readReal();
  } else {
    // The code read belongs to the next item, so the stream goes back to before it and z stays 0.
    moveTo(beforeZ);
  }
}

void QvDbBinaryDxfFiler::decodeValue(int code) {
  Value& value = value_;
  const QvDxfValueKind kind = qvDxfFileValueKind(code);
  // Set for every item before nextGroupCode calls reading(), which uses it to choose what the
  // decoding depends on.
  followsVersion_ = qvIsTextKind(kind) || kind == kQvDxfPoint;
  switch (kind) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: {
      // Copied, because the view may point into the read block, which later reads fill again.
      value.textBytes.assign(readZeroEnded());
      value.held = Held::kText;
      // Without this, heldText would answer with the text of an earlier item.
      value.textDecoded = false;
      break;
    }
    case kQvDxfBool:
      value.held = Held::kBool;
      value.integer = readByte() != 0 ? 1 : 0;
      break;
    case kQvDxfInt8:
      value.held = Held::kInteger;
      // An 8-bit integer takes two bytes in the file, and its low byte is kept: FB FF gives -5.
      value.integer = std::int8_t(readWord<2>());
      break;
    case kQvDxfInt16:
      value.held = Held::kInteger;
      value.integer = std::int16_t(readWord<2>());
      break;
    case kQvDxfInt32:
      value.held = Held::kInteger;
      value.integer = std::int32_t(readWord<4>());
      break;
    case kQvDxfInt64:
      value.held = Held::kInteger;
      value.integer = std::int64_t(readWord<8>());
      break;
    case kQvDxfReal:
    case kQvDxfAngle:
      value.held = Held::kReal;
      value.real = readReal() * (kind == kQvDxfAngle ? kDegreesToRadians : 1.0);
      break;
    case kQvDxfPoint:
      // Where points are not single items, the code carries one real, and the point readers fetch
      // the other coordinates.
      if (hasPointItems()) return decodePoint(code);
      value.held = Held::kReal;
      value.real = readReal();
      break;
    case kQvDxfBinaryChunk: {
      const std::uint8_t count = readByte();
      value.held = Held::kBytes;
      // The last chunk's buffer is written over unless a reader holds it still.
      value.bytes.resize(count);
      if (count != 0) readBytes(value.bytes.mutableData(), count);
      break;
    }
    case kQvDxfReference:
    case kQvDxfSoftPointer:
    case kQvDxfHardPointer:
    case kQvDxfSoftOwner:
    case kQvDxfHardOwner: {
      value.held = Held::kHandle;
      value.handle = 0;
      // Each digit shifts the handle by four bits: "1F" gives 1, then 31. An empty text gives 0.
      for (char c : readZeroEnded()) value.handle = (value.handle << 4) | QvDbHandle(qvHexDigitValue(char32_t(std::uint8_t(c))));
      break;
    }
    case kQvDxfNoValue: value.held = Held::kNone; break;
  }
}

QvDbBinaryDxfFiler::Reading QvDbBinaryDxfFiler::versionReading() const {
  const int version = dwgVersion();
  return {version, textCodePageOf(version), codeWidth_};
}

// There are three ways to an item. A held one is returned at once, as the stream already stands at
// its end; one pushed back the plain way is skipped over by a move to its end; otherwise code and
// value are read from the stream. The first two need the item to have been decoded under the
// present reading. If, say, the code page has changed since, a text is decoded again from its
// start, while an integer is still good.
int QvDbBinaryDxfFiler::nextGroupCode() {
  if (held_) {
    held_ = false;
    if (decodedUnder_ == reading()) return code_;
    moveTo(itemPosition_);
    pushedBack_ = false;
  }
  if (pushedBack_ && position() == itemPosition_ && decodedUnder_ == reading()) {
    pushedBack_ = false;
    moveTo(itemEnd_);
    return code_;
  }
  pushedBack_ = false;
  // Cleared until the whole item is read, so if decoding throws, pushBackItem goes back to the
  // item's start without offering a half-read value.
  decoded_ = false;
  itemPosition_ = position();
  code_ = readCode();
  decodeValue(code_);
  itemEnd_ = position();
  // Has to follow decodeValue, which sets followsVersion_ for this item.
  decodedUnder_ = reading();
  decoded_ = true;
  return code_;
}

// A second push back of the same item changes nothing. If the stream no longer stands at the
// item's end, it is moved to the item's start, and the decoded value is offered again just when
// the item was read whole.
void QvDbBinaryDxfFiler::pushBackItem() {
  if (held_) return;
  if (decoded_ && position() == itemEnd_) {
    held_ = true;
    return;
  }
  moveTo(itemPosition_);
  pushedBack_ = decoded_;
}

// Needed before the stream itself is used for seeking or writing, since while an item is held the
// stream stands at its end, not at the position tell reports.
void QvDbBinaryDxfFiler::releaseHeld() {
  if (!held_) return;
  held_ = false;
  moveTo(itemPosition_);
  pushedBack_ = true;
}

std::uint64_t QvDbBinaryDxfFiler::tell() const { return held_ ? itemPosition_ : position(); }

void QvDbBinaryDxfFiler::seek(std::int64_t offset, int origin) {
  // Released first, so that an offset from the current position counts from the start of the held
  // item. The flag this sets is cleared below, and the item at the new position is read anew.
  releaseHeld();
  seekStream(offset, origin);
  pushedBack_ = false;
}

// Looking ahead replaces code_ and value_ with those of the next item, here and in the tests
// below, so the current item's value must be taken before the call.
bool QvDbBinaryDxfFiler::atSubclassDataEnd() {
  const int code = nextGroupCode();
  pushBackItem();
  return code == 0 || code == kQvDxfSubclassMarker || code == kQvDxfExtendedData;
}

bool QvDbBinaryDxfFiler::atObjectEnd() {
  const int code = nextGroupCode();
  pushBackItem();
  return code == 0;
}

bool QvDbBinaryDxfFiler::atExtendedData() {
  const int code = nextGroupCode();
  pushBackItem();
  return code == kQvDxfExtendedData;
}

bool QvDbBinaryDxfFiler::atSubclassMarker(const QvString& name) {
  return atSubclassMarkerNamed(std::u16string_view(name.c_str(), std::size_t(name.length())));
}

// A matching marker is consumed and reading goes on after it; any other item is pushed back for
// the next reader.
bool QvDbBinaryDxfFiler::atSubclassMarkerNamed(std::u16string_view name) {
  if (nextGroupCode() == kQvDxfSubclassMarker && value_.held == Held::kText && heldTextIs(name)) return true;
  pushBackItem();
  return false;
}

// A flag also answers for an integer, as both are kept in the integer field. No other kind stands
// in for another.
const QvDbBinaryDxfFiler::Value& QvDbBinaryDxfFiler::require(Held held) const {
  const bool integerAsked = held == Held::kInteger;
  const bool fits = value_.held == held || (integerAsked && value_.held == Held::kBool);
  if (!fits) throw QvError_InvalidResBuf();
  return value_;
}

const QvString& QvDbBinaryDxfFiler::heldText() {
  Value& value = value_;
  if (!value.textDecoded) {
    // Uses the code page the item was read under, not the present one, which may have changed
    // since. The result is kept for later calls.
    value.text = textOfBytesIn(decodedUnder_.codePage, value.textBytes.data(), value.textBytes.size());
    value.textDecoded = true;
  }
  return value.text;
}

// Plain ASCII bytes read as the units of the same values.
bool QvDbBinaryDxfFiler::heldTextIs(std::u16string_view text) {
  if (const std::optional<std::string_view> bytes = plainTextBytes()) {
    // The sizes are compared first because std::equal is given no end for the second text.
    return bytes->size() == text.size() &&
           std::equal(bytes->begin(), bytes->end(), text.begin(), [](char byte, char16_t unit) { return char16_t(byte) == unit; });
  }
  const QvString& held = heldText();
  return std::u16string_view(held.c_str(), std::size_t(held.length())) == text;
}

// The view points into value_ and lasts until another text item is decoded.
std::optional<std::string_view> QvDbBinaryDxfFiler::plainTextBytes() {
  if (value_.held != Held::kText || !qvPlainAsciiBytes(value_.textBytes.data(), value_.textBytes.size())) return std::nullopt;
  return std::string_view(value_.textBytes);
}

void QvDbBinaryDxfFiler::readString(QvString& value) {
  // Checked first, as heldText would otherwise answer for an item that is no text.
  require(Held::kText);
  value = heldText();
}
bool QvDbBinaryDxfFiler::readBool() { return integerValue() != 0; }
// The narrower readers keep the low bits and do not check the range: 300 read as an 8-bit integer
// gives 44.
std::int8_t QvDbBinaryDxfFiler::readInt8() { return std::int8_t(integerValue()); }
std::int16_t QvDbBinaryDxfFiler::readInt16() { return std::int16_t(integerValue()); }
std::int32_t QvDbBinaryDxfFiler::readInt32() { return std::int32_t(integerValue()); }
std::int64_t QvDbBinaryDxfFiler::readInt64() { return integerValue(); }
std::uint8_t QvDbBinaryDxfFiler::readUInt8() { return std::uint8_t(integerValue()); }
std::uint16_t QvDbBinaryDxfFiler::readUInt16() { return std::uint16_t(integerValue()); }
std::uint32_t QvDbBinaryDxfFiler::readUInt32() { return std::uint32_t(integerValue()); }
std::uint64_t QvDbBinaryDxfFiler::readUInt64() { return std::uint64_t(integerValue()); }
// A handle is read from a reference or from a handle's text (group 5, 105).
QvDbHandle QvDbBinaryDxfFiler::readHandle() {
  // Text items are turned into a number below, from the raw bytes when they are plain and from the
  // decoded text otherwise.
  if (value_.held != Held::kText) return require(Held::kHandle).handle;
  QvDbHandle handle = 0;
  if (const std::optional<std::string_view> bytes = plainTextBytes()) {
    for (const char c : *bytes) handle = (handle << 4) | QvDbHandle(qvHexDigitValue(char32_t(std::uint8_t(c))));
    return handle;
  }
  const QvString& text = heldText();
  for (int i = 0; i < text.length(); ++i) handle = (handle << 4) | QvDbHandle(qvHexDigitValue(text.charAt(i)));
  return handle;
}
QvDbObjectId QvDbBinaryDxfFiler::readObjectId() { return idOfHandle(readHandle(), code_); }
// Already in radians, since decodeValue converts the groups of angles. readDouble gives the same
// value.
double QvDbBinaryDxfFiler::readAngle() { return require(Held::kReal).real; }
double QvDbBinaryDxfFiler::readDouble() { return require(Held::kReal).real; }

void QvDbBinaryDxfFiler::readBinaryChunk(QvBinaryData& value) { value = require(Held::kBytes).bytes; }

std::size_t QvDbBinaryDxfFiler::appendBinaryChunk(std::vector<std::uint8_t>& bytes) {
  const QvBinaryData& chunk = require(Held::kBytes).bytes;
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return std::size_t(chunk.length());
}

std::size_t QvDbBinaryDxfFiler::appendChunkRun(QvXrecordBytes& bytes, int code) {
  // Returns 0, with nothing moved, unless the stream stands right after a decoded item and codes
  // are two bytes wide; the caller can then go on item by item.
  if (held_ || pushedBack_ || !decoded_ || codeWidth_ != 2 || position() != itemEnd_) return 0;
  // Each item of the file is its code, its length byte and its bytes, as an xrecord stores it:
  // the run goes over as one piece.
  constexpr std::size_t kHead = 3;
  const auto* const from = reinterpret_cast<const std::uint8_t*>(unreadBytes());
  const std::size_t room = unread();
  std::size_t taken = 0;
  std::size_t last = 0;
  std::size_t end = 0;
  // The order of the tests matters: first room for the three head bytes, then the code, then room
  // for the chunk's own bytes. As end never passes room, the unsigned differences cannot wrap.
  // With code 310, the bytes 36 01 02 AA BB are one item and move end from 0 to 5.
  while (room - end >= kHead && std::int16_t(littleEndian<2>(from + end)) == code && room - end - kHead >= from[end + 2]) {
    last = end;
    end += kHead + from[end + 2];
    ++taken;
  }
  if (taken == 0) return 0;
  bytes.insert(bytes.end(), from, from + end);
  // The block is not read again: the last chunk is still where it was found.
  const std::uint64_t start = position();
  skipUnread(end);
  itemPosition_ = start + last;
  itemEnd_ = position();
  code_ = code;
  // Must be set before reading() is called: a chunk depends on the code width alone.
  followsVersion_ = false;
  decodedUnder_ = reading();
  const std::uint8_t* const chunk = from + last;
  value_.held = Held::kBytes;
  value_.bytes.resize(chunk[2]);
  if (chunk[2] != 0) std::memcpy(value_.bytes.mutableData(), chunk + kHead, chunk[2]);
  return taken;
}

double QvDbBinaryDxfFiler::nextCoordinate() {
  nextGroupCode();
  return require(Held::kReal).real;
}

// Leaves out unchanged when the code differs. An item with the right code but no real value is
// refused by require.
bool QvDbBinaryDxfFiler::nextCoordinateIs(int expected, double& out) {
  if (nextGroupCode() != expected) {
    pushBackItem();
    return false;
  }
  out = require(Held::kReal).real;
  return true;
}

// Old files give each coordinate an item of its own; a coordinate under a code of another
// point is refused (67) rather than read out of step.
QvGePoint2d QvDbBinaryDxfFiler::readPoint2d() {
  if (hasPointItems()) return {require(Held::kPoint).point.x, value_.point.y};
  // Kept aside, since reading the next item overwrites code_. For code 10, the next must be 20.
  const int code = code_;
  const double x = require(Held::kReal).real;
  if (nextGroupCode() != code + 10) qvRaise(eQvInvalidGroupCode);
  return {x, require(Held::kReal).real};
}

QvGeVector2d QvDbBinaryDxfFiler::readVector2d() {
  const QvGePoint2d point = readPoint2d();
  return {point.x, point.y};
}

// Extended-data points of old files may repeat their y and z: the later pair is the point's.
QvGePoint3d QvDbBinaryDxfFiler::readPoint3d() {
  if (hasPointItems()) return require(Held::kPoint).point;
  const int code = code_;
  QvGePoint3d point(require(Held::kReal).real, 0.0, 0.0);
  // A missing y or z is no error here: the coordinate stays 0 and the item found instead is left
  // for the next reader.
  if (!nextCoordinateIs(code + 10, point.y) || !nextCoordinateIs(code + 20, point.z)) return point;
  // For extended data this accepts the order 1010, 1020, 1030, 1020, 1030, where the last two
  // replace the y and z read before.
  if (code >= kQvDxfFirstExtendedData && nextCoordinateIs(code + 10, point.y)) nextCoordinateIs(code + 20, point.z);
  return point;
}

// Stricter than readPoint3d for old files: both further coordinates must be there, under code + 10
// and code + 20, or an error is raised.
QvGeVector3d QvDbBinaryDxfFiler::readVector3d() {
  if (hasPointItems()) {
    const QvGePoint3d& point = require(Held::kPoint).point;
    return {point.x, point.y, point.z};
  }
  const int code = code_;
  double xyz[3] = {require(Held::kReal).real, 0.0, 0.0};
  for (int axis = 1; axis < 3; ++axis) {
    xyz[axis] = nextCoordinate();
    if (code_ != code + 10 * axis) qvRaise(eQvInvalidGroupCode);
  }
  return {xyz[0], xyz[1], xyz[2]};
}

QvGeScale3d QvDbBinaryDxfFiler::readScale3d() {
  const QvGeVector3d vector = readVector3d();
  return QvGeScale3d(vector.x, vector.y, vector.z);
}

// Writing.

void QvDbBinaryDxfFiler::putLittle(std::uint64_t value, int bytes) {
  std::uint8_t raw[8];
  for (int i = 0; i < bytes; ++i) raw[i] = std::uint8_t(value >> (8 * i));
  putBytes(raw, std::uint32_t(bytes));
}

void QvDbBinaryDxfFiler::putByte(std::uint8_t byte) { putBytes(&byte, 1); }

void QvDbBinaryDxfFiler::putCode(int code) {
  // A held item leaves the stream at its end, so without this the write would land after the
  // position that tell reports.
  releaseHeld();
  // The width written follows the version, whereas the width read follows codeWidth_.
  if (dwgVersion() > kQvDwgVersionR13Late) return putLittle(std::uint16_t(code), 2);
  if (code < kQvDxfFirstExtendedData) return putByte(std::uint8_t(code));
  putByte(kQvBinaryDxfWideCodeMark);
  putLittle(std::uint16_t(code), 2);
}

void QvDbBinaryDxfFiler::putReal(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putLittle(bits, 8);
}

void QvDbBinaryDxfFiler::putText(const std::string& bytes) {
  // One byte more than the text, for the ending 0 that readZeroEnded looks for.
  putBytes(bytes.c_str(), std::uint32_t(bytes.size() + 1));
}

void QvDbBinaryDxfFiler::writeName(int code, const QvString& name) { writeString(code, nameToWrite(name)); }
void QvDbBinaryDxfFiler::writeString(int code, const QvString& value) {
  putCode(code);
  putText(fittedBytes(value, [this](const QvString& text) { return bytesOfText(text); }));
}
// A flag takes the form its group gives, as the reader decodes it: one byte in the groups of
// flags, else the group's integer.
void QvDbBinaryDxfFiler::writeBool(int code, bool value) {
  switch (qvDxfValueKind(code)) {
    case kQvDxfInt32: writeInt32(code, value ? 1 : 0); return;
    case kQvDxfInt64: writeInt64(code, value ? 1 : 0); return;
    // Both kinds take two bytes in the file, as decodeValue reads them.
    case kQvDxfInt8:
    case kQvDxfInt16: writeInt16(code, value ? 1 : 0); return;
    default:
      putCode(code);
      putByte(value ? 1 : 0);
  }
}
void QvDbBinaryDxfFiler::writeInt8(int code, std::int8_t value) {
  putCode(code);
  // Widened with its sign: -5 goes out as FB FF.
  putLittle(std::uint16_t(std::int16_t(value)), 2);
}
void QvDbBinaryDxfFiler::writeUInt8(int code, std::uint8_t value) {
  putCode(code);
  // Widened with zeros: 200 goes out as C8 00. In an 8-bit group it is decoded as -56, which
  // readUInt8 turns back into 200.
  putLittle(value, 2);
}
// The signed writers pass the same bits to the unsigned ones.
void QvDbBinaryDxfFiler::writeInt16(int code, std::int16_t value) { writeUInt16(code, std::uint16_t(value)); }
void QvDbBinaryDxfFiler::writeUInt16(int code, std::uint16_t value) {
  putCode(code);
  putLittle(value, 2);
}
void QvDbBinaryDxfFiler::writeInt32(int code, std::int32_t value) { writeUInt32(code, std::uint32_t(value)); }
void QvDbBinaryDxfFiler::writeUInt32(int code, std::uint32_t value) {
  putCode(code);
  putLittle(value, 4);
}
void QvDbBinaryDxfFiler::writeInt64(int code, std::int64_t value) { writeUInt64(code, std::uint64_t(value)); }
void QvDbBinaryDxfFiler::writeUInt64(int code, std::uint64_t value) {
  putCode(code);
  putLittle(value, 8);
}

void QvDbBinaryDxfFiler::writeHandle(int code, QvDbHandle value) {
  char text[24];
  // Hexadecimal in capitals without leading zeros: 31 gives "1F" and the null handle "0". Sixteen
  // digits and the ending 0 fit in the buffer.
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  putCode(code);
  putText(text);
}

void QvDbBinaryDxfFiler::writeObjectId(int code, QvDbObjectId id) {
  // Noted before the null and erased cases are sorted out, so those ids are passed on too, though
  // their handle is written as null.
  noteWrittenId(code, id);
  writeHandle(code, id.isNull() || id.isErased() ? kQvDbNullHandle : id.handle());
}

// Converts whatever the group, unlike writeDouble, which does so just for groups of angles. The
// precision is left unused, as a binary real keeps all its bits.
void QvDbBinaryDxfFiler::writeAngle(int code, double radians, int) {
  putCode(code);
  putReal(radians * kRadiansToDegrees);
}

void QvDbBinaryDxfFiler::writeDouble(int code, double value, int) {
  putCode(code);
  putReal(qvDxfValueKind(code) == kQvDxfAngle ? value * kRadiansToDegrees : value);
}

void QvDbBinaryDxfFiler::writePoint2d(int code, const QvGePoint2d& value, int) {
  writeDouble(code, value.x);
  writeDouble(code + 10, value.y);
}
void QvDbBinaryDxfFiler::writeVector2d(int code, const QvGeVector2d& value, int) {
  writePoint2d(code, {value.x, value.y}, -1);
}
// For code 10 this gives 10, 20 and 30 in turn, the order in which decodePoint and the old-file
// readers expect them.
void QvDbBinaryDxfFiler::writePoint3d(int code, const QvGePoint3d& value, int) {
  writeDouble(code, value.x);
  writeDouble(code + 10, value.y);
  writeDouble(code + 20, value.z);
}
void QvDbBinaryDxfFiler::writeVector3d(int code, const QvGeVector3d& value, int) {
  writePoint3d(code, {value.x, value.y, value.z}, -1);
}
void QvDbBinaryDxfFiler::writeScale3d(int code, const QvGeScale3d& value, int) {
  writePoint3d(code, {value.sx, value.sy, value.sz}, -1);
}

void QvDbBinaryDxfFiler::writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) {
  // Longer data is split into several items under the same code, and a length of 0 writes no item
  // at all. The size of a piece must fit the single length byte.
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t count = std::min(kQvDxfChunkItemBytes, length - done);
    putCode(code);
    putByte(std::uint8_t(count));
    putBytes(data + done, count);
    done += count;
  }
}
