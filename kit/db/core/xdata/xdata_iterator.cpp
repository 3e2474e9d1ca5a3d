/*
 * Reads, writes and converts the packed items of extended data, each a code byte followed by a
 * value whose width depends on the code and the form. The iterator holds a position, not a
 * pointer, into a vector it does not own; getters leave the position alone, setters rewrite the
 * item there or append at the end, and skip moves on by the size valueSize finds. That size is
 * cached until moveTo or a setter changes it. Result-buffer conversions and form copies build on
 * these, with copyItemsBetweenForms as the quicker path.
 */
#include "kit/db/core/xdata/xdata_iterator.h"

#include <array>
#include <bit>
#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/binary_data.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/xdata_codes.h"

namespace {

// An item's code is stored as one byte, the code less 1000: 1070 is stored as 70.
constexpr std::uint32_t kCodeSize = 1;
// Chunks and R12 texts carry their length in a single byte, hence the limit.
constexpr std::uint32_t kMaxChunk = 255;
// Fills the bytes resizeValue adds; the setter that asked for them overwrites them all.
constexpr std::uint8_t kFiller = 0xCD;
// The most units of a wide text getString gathers on the stack.
constexpr std::uint32_t kStackTextUnits = 256;

// Copied rather than read through a cast pointer, because item values fall at any alignment in the
// block.
template <class T>
T readLittle(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
void writeLittle(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

// count bytes from source to target; nothing for none (an empty text may have no storage).
void copyBytes(void* target, const void* source, std::size_t count) {
  if (count != 0) std::memcpy(target, source, count);
}

// Handles are stored most significant byte first, unlike the numbers: 0x2A is seven zero bytes and
// then 2A.
QvDbHandle readHandleBytes(const std::uint8_t* at) {
  QvDbHandle handle = 0;
  for (int i = 0; i < 8; ++i) handle = (handle << 8) | at[i];
  return handle;
}

void writeHandleBytes(std::uint8_t* at, QvDbHandle handle) {
  for (int i = 7; i >= 0; --i, handle >>= 8) at[i] = std::uint8_t(handle & 0xFF);
}

// Reals with an exponent field of 0 or 2047 (zero, subnormal, infinite, not a number) read
// as 0.0, so a damaged file cannot pass them on.
double saneReal(const std::uint8_t* at) {
  const auto bits = readLittle<std::uint64_t>(at);
  // The shift drops the 52 fraction bits and the mask the sign: 1.0 gives 1023 and is kept, while
  // -0.0 gives 0 and reads as 0.0.
  const auto exponent = (bits >> 52) & 0x7FF;
  return exponent == 0 || exponent == 0x7FF ? 0.0 : std::bit_cast<double>(bits);
}

constexpr std::uint32_t fixedSize(QvDxfValueKind kind) {
  switch (kind) {
    case kQvDxfBool:
    case kQvDxfInt8:
      return 1;
    case kQvDxfInt16:
      return 2;
    case kQvDxfInt32:
      return 4;
    case kQvDxfPoint:
      return 24;
    // Reals, angles, handles and 64-bit integers share this width; a point is three reals, hence
    // 24.
    default:
      return 8;
  }
}

// How valueSize finds the size of an item's value, by its code byte: a width of its own, a
// text's stored length, a layer's reference, a chunk's length byte, or none (no such code).
enum class SizeRule : std::uint8_t { kNone, kFixed, kText, kLayer, kChunk };

// width counts only under kFixed; under the other rules valueSize works the size out from the form
// or the stored bytes.
struct SizeFacts {
  SizeRule rule = SizeRule::kNone;
  std::uint8_t width = 0;
};

// Built at compile time with an entry for each value a code byte can have, so a lookup by a
// damaged byte stays inside the table.
constexpr std::array<SizeFacts, 256> makeSizeTable() {
  std::array<SizeFacts, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const QvDxfValueKind k = qvDxfValueKind(int(byte) + kQvXDataBase);
    SizeFacts& facts = table[byte];
    // Left at kNone, which makes valueSize raise instead of guessing a width and losing step with
    // the items after it.
    if (k == kQvDxfNoValue) continue;
    if (k == kQvDxfName || k == kQvDxfText) {
      facts.rule = SizeRule::kText;
    } else if (k == kQvDxfLayerName) {
      facts.rule = SizeRule::kLayer;
    } else if (k == kQvDxfBinaryChunk) {
      facts.rule = SizeRule::kChunk;
    } else {
      facts = {SizeRule::kFixed, std::uint8_t(fixedSize(k))};
    }
  }
  return table;
}

constexpr std::array<SizeFacts, 256> kSizeTable = makeSizeTable();

// How the narrow and the wide form store the value of an item, by its code byte, for the copy
// between them: alike in a fixed width; as reals of a fixed width, alike but for those that
// read as 0.0; as a flag byte that reads as 0 or 1 (a control item's, a bool); as a text; as a
// chunk after its length byte; as a layer's handle (alike while both sides keep handles); any
// other way (an item the copy takes through copyCurrentItemTo, as is every code past the last
// extended-data one).
enum class FormCopy : std::uint8_t { kOther, kSame, kReals, kFlag, kText, kChunk, kLayer };

struct FormCopyFacts {
  FormCopy copy = FormCopy::kOther;
  std::uint8_t width = 0;
};

std::array<FormCopyFacts, 256> makeFormCopyTable() {
  std::array<FormCopyFacts, 256> table{};
  // Stops at byte 71, the code 1071; bytes past it keep kOther and take the item-by-item route.
  for (std::size_t byte = 0; byte <= std::size_t(kQvXDataInt32 - kQvXDataBase); ++byte) {
    const int code = int(byte) + kQvXDataBase;
    const QvDxfValueKind k = qvDxfValueKind(code);
    FormCopyFacts& facts = table[byte];
    // The control code is tested ahead of the text kinds because its value is one byte in both
    // forms, with no stored length.
    if (code == kQvXDataControl || k == kQvDxfBool) {
      facts = {FormCopy::kFlag, 1};
    } else if (k == kQvDxfName || k == kQvDxfText) {
      facts.copy = FormCopy::kText;
    } else if (k == kQvDxfLayerName) {
      facts = {FormCopy::kLayer, 8};
    } else if (k == kQvDxfHandleText || k == kQvDxfInt8 || k == kQvDxfInt16 || k == kQvDxfInt32 ||
               k == kQvDxfInt64) {
      facts = {FormCopy::kSame, std::uint8_t(fixedSize(k))};
    } else if (k == kQvDxfReal || k == kQvDxfAngle || k == kQvDxfPoint) {
      facts = {FormCopy::kReals, std::uint8_t(fixedSize(k))};
    } else if (k == kQvDxfBinaryChunk) {
      facts.copy = FormCopy::kChunk;
    }
  }
  return table;
}

const std::array<FormCopyFacts, 256>& formCopyTable() {
  // Filled on the first call and shared afterwards; the language makes that first initialization
  // happen once even with several threads.
  static const std::array<FormCopyFacts, 256> table = makeFormCopyTable();
  return table;
}

// Whether a real's bits read as themselves (saneReal keeps them).
bool realKept(const std::uint8_t* at) {
  const auto exponent = (readLittle<std::uint64_t>(at) >> 52) & 0x7FF;
  return exponent != 0 && exponent != 0x7FF;
}

// A text's count units (little-endian at units) written at at as the narrow form stores a text:
// its count, the code page it is marked with and its bytes; false, at written in part, where a
// unit is not plain ASCII.
bool putNarrowedPlainText(std::uint8_t* at, const std::uint8_t* units, std::uint32_t count, std::uint8_t codePage) {
  writeLittle<std::uint16_t>(at, std::uint16_t(count));
  at[2] = codePage;
  return qvNarrowPlainUnits(units, count, at + 3);
}

// The plain bytes of a narrow text (count at bytes) appended to out as the wide form's units.
void appendWidened(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::uint32_t count) {
  // The resize may move out's storage, so bytes must lie in another vector.
  const std::size_t start = out.size();
  out.resize(start + 2 * std::size_t(count));
  qvWidenBytes(bytes, count, out.data() + start);
}

// The name of the layer of handle; empty without a database or when it is no table record.
QvString layerNameOfHandle(QvDbDatabase* database, QvDbHandle handle) {
  if (database == nullptr || handle == 0) return QvString();
  return qvTableRecordNameOfId(database->idFromHandle(handle));
}

// The size of a value led by a byte counting the bytes after it (a binary chunk's, an R12
// text's), left bytes from its start: the length byte checked against them.
std::uint32_t byteCountedSize(const std::uint8_t* value, std::uint32_t left) {
  if (left < 1) qvRaise(eQvObjectImproperlyRead);
  // The length byte counts itself out, so a chunk of 10 bytes has size 11. Whether all of them are
  // present is checked by valueSize.
  return std::uint32_t(value[0]) + 1;
}

}  // namespace

// The vector is held by pointer and must outlive the iterator. A limit of 0 means the items run to
// the end of the vector, however it grows.
QvXDataIterator::QvXDataIterator(Bytes& bytes, QvXDataForm form, std::uint32_t start,
                                 std::uint32_t limit, bool layerHandlesAsText)
    : bytes_(&bytes),
      form_(form),
      position_(start),
      limit_(limit),
      layerHandlesAsText_(layerHandlesAsText) {}

// Changes of position go through here, since the cached size belongs to the item being left.
void QvXDataIterator::moveTo(std::uint32_t position) {
  position_ = position;
  sizeCache_ = 0;
}

bool QvXDataIterator::next() {
  if (atDataEnd()) return false;
  skip();
  return !atDataEnd();
}

// There is no end test here: at the end of the bytes valueSize raises, so loops ask atDataEnd
// first.
void QvXDataIterator::skip() { moveTo(position_ + kCodeSize + valueSize()); }

int QvXDataIterator::groupCode() const {
  if (position_ >= bytes_->size()) qvRaiseInvalidIndex();
  return (*bytes_)[position_] + kQvXDataBase;
}

QvDxfValueKind QvXDataIterator::kind() const { return qvDxfValueKind(groupCode()); }

std::uint32_t QvXDataIterator::rangeEnd() const {
  const auto size = std::uint32_t(bytes_->size());
  // A limit beyond the vector is cut to its size, so reads stay within bytes that exist.
  return limit_ != 0 && limit_ < size ? limit_ : size;
}

std::uint32_t QvXDataIterator::bytesLeftForValue() const {
  if (bytes_->empty()) qvRaiseInvalidIndex();
  // The test avoids unsigned wrap when the code byte is the last one in the range: the answer is
  // then 0.
  const std::uint32_t start = position_ + kCodeSize;
  return start < rangeEnd() ? rangeEnd() - start : 0;
}

inline std::uint8_t* QvXDataIterator::valueStart() const { return bytes_->data() + position_ + kCodeSize; }

// The stored length of a text decides its width; it is checked against the bytes left.
std::uint32_t QvXDataIterator::textSize(int code, std::uint32_t left) const {
  // A control item holds one byte in all three forms, so it is settled before the form is looked
  // at.
  if (code == kQvXDataControl) return 1;
  const std::uint8_t* value = valueStart();
  if (form_ == QvXDataForm::kR12) {
    // R12 stores an application as a 16-bit index into a table of names, not as text.
    if (code == kQvXDataAppName) return 2;
    return byteCountedSize(value, left);
  }
  if (left < 2) qvRaise(eQvObjectImproperlyRead);
  // Read as signed, so a count above 32767 is refused as damage.
  const auto count = readLittle<std::int16_t>(value);
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  // Wide is a 2-byte count and 2 bytes per unit; narrow is a 2-byte count, a code-page byte and
  // the text bytes. "Wall" takes 2 + 8 = 10 wide and 4 + 3 = 7 narrow.
  return form_ == QvXDataForm::kWide ? 2 * std::uint32_t(count) + 2 : std::uint32_t(count) + 3;
}

std::uint32_t QvXDataIterator::valueSize() const {
  // 0 can mean "not known yet" because even the smallest value takes one byte.
  if (sizeCache_ != 0) return sizeCache_;
  // The code and the bytes left found once: the position lies inside the bytes from here on.
  const int code = groupCode();
  const SizeFacts facts = kSizeTable[std::size_t(code - kQvXDataBase)];
  if (facts.rule == SizeRule::kNone) qvRaise(eQvInvalidGroupCode);
  const std::uint32_t left = bytesLeftForValue();
  std::uint32_t size = facts.width;
  if (facts.rule == SizeRule::kText) {
    size = textSize(code, left);
  } else if (facts.rule == SizeRule::kLayer) {
    size = form_ == QvXDataForm::kR12 ? 2 : 8;
  } else if (facts.rule == SizeRule::kChunk) {
    size = byteCountedSize(valueStart(), left);
  }
  // One check for all rules, made before the size is cached, so a cached size has passed it.
  if (size > left) qvRaise(eQvObjectImproperlyRead);
  sizeCache_ = size;
  return size;
}

const std::uint8_t* QvXDataIterator::valueAt(std::uint32_t width) const {
  // Checks the range on its own, so fixed-width getters are bounded without asking valueSize.
  if (width > bytesLeftForValue()) qvRaise(eQvObjectImproperlyRead);
  return valueStart();
}

QvString QvXDataIterator::getString() const {
  const int code = groupCode();
  if (code == kQvXDataControl) {
    static const QvString opening(u"{"), closing(u"}");
    return *valueAt(1) != 0 ? closing : opening;
  }
  if (form_ == QvXDataForm::kR12 && code == kQvXDataAppName) return r12AppName();
  const std::uint32_t size = valueSize();
  const std::uint8_t* at = valueAt(size);
  const auto* chars = reinterpret_cast<const char*>(at);
  switch (form_) {
    case QvXDataForm::kNarrow:
      // The third byte is the code page the text was stored with; decoding uses that one, not the
      // current system's.
      return QvString::fromBytes(chars + 3, int(size) - 3, QvCodePageId(at[2]));
    case QvXDataForm::kR12:
      return QvString(QvAnsiString(chars + 1, int(size - 1)));
    case QvXDataForm::kWide: {
      // Short texts (most) are gathered on the stack.
      const std::uint32_t count = (size - 2) / 2;
      char16_t local[kStackTextUnits];
      std::vector<char16_t> held(count > kStackTextUnits ? count : 0);
      char16_t* units = count > kStackTextUnits ? held.data() : local;
      // The units may start at an odd address, so they are copied into aligned storage before a
      // string is made of them.
      copyBytes(units, at + 2, 2 * count);
      return QvString(units, int(count));
    }
  }
  return QvString();
}

bool QvXDataIterator::textIs(std::u16string_view text) const {
  // Control items and R12 texts have no comparable characters in place and go through getString
  // below.
  const bool inPlace = form_ != QvXDataForm::kR12 && groupCode() != kQvXDataControl;
  const std::uint32_t size = inPlace ? valueSize() : 0;
  const std::uint8_t* at = inPlace ? valueAt(size) : nullptr;
  const auto* chars = reinterpret_cast<const char*>(at);
  // Only plain bytes equal their UTF-16 units one for one; any other narrow text must be decoded
  // by its code page first. For "Wall" the size is 7, and 7 - 3 = 4 is compared with the length of
  // text.
  if (inPlace && form_ == QvXDataForm::kNarrow && size >= 3 && qvPlainAsciiBytes(chars + 3, size - 3)) {
    if (size - 3 != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (char16_t(std::uint8_t(chars[3 + i])) != text[i]) return false;
    return true;
  }
  if (inPlace && form_ == QvXDataForm::kWide) {
    if ((size - 2) / 2 != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (readLittle<char16_t>(at + 2 + 2 * i) != text[i]) return false;
    return true;
  }
  const QvString value = getString();
  return std::size_t(value.length()) == text.size() && std::u16string_view(value.c_str(), text.size()) == text;
}

bool QvXDataIterator::getBool() const { return *valueAt(1) != 0; }

std::int8_t QvXDataIterator::getInt8() const { return std::int8_t(*valueAt(1)); }

std::int16_t QvXDataIterator::getInt16() const { return readLittle<std::int16_t>(valueAt(2)); }

std::int32_t QvXDataIterator::getInt32() const { return readLittle<std::int32_t>(valueAt(4)); }

std::int64_t QvXDataIterator::getInt64() const { return readLittle<std::int64_t>(valueAt(8)); }

double QvXDataIterator::getDouble() const { return saneReal(valueAt(8)); }

QvGePoint3d QvXDataIterator::getPoint3d() const {
  const std::uint8_t* at = valueAt(24);
  return QvGePoint3d(saneReal(at), saneReal(at + 8), saneReal(at + 16));
}

QvBinaryData QvXDataIterator::getBinaryChunk() const {
  const std::uint32_t size = valueSize();
  const std::uint8_t* at = valueAt(size);
  QvBinaryData chunk;
  // Starts at 1 to leave out the length byte.
  for (std::uint32_t i = 1; i < size; ++i) chunk.append(at[i]);
  return chunk;
}

QvDbHandle QvXDataIterator::getHandle() const {
  if (form_ == QvXDataForm::kR12 && groupCode() == kQvXDataLayer) {
    const auto index = readLittle<std::uint16_t>(valueAt(2));
    // A layer index outside the table reads as the null handle, whereas r12AppName raises for an
    // application index.
    if (r12_ == nullptr || index >= r12_->layerIds.size()) return 0;
    // Reading marks the entry as used, so even this const getter changes the shared R12 tables.
    r12_->layerUsed[index] = true;
    return r12_->layerIds[index].handle();
  }
  return readHandleBytes(valueAt(8));
}

// Makes the value at the position width bytes long: appended past the last item, otherwise
// filler inserted after the old value or its tail removed; the items after it keep their bytes.
std::uint8_t* QvXDataIterator::resizeValue(int code, std::uint32_t width) {
  // At the end there is no old item to measure: a code byte and the value are added together.
  if (position_ >= bytes_->size()) {
    bytes_->insert(bytes_->end(), kCodeSize + width, kFiller);
  } else {
    // Sizing the old value checks it too, so a damaged item raises before any byte moves.
    const std::uint32_t old = valueSize();
    const auto valueEnd = bytes_->begin() + position_ + kCodeSize + old;
    if (width > old) bytes_->insert(valueEnd, width - old, kFiller);
    if (width < old) bytes_->erase(valueEnd - (old - width), valueEnd);
    // The limit follows the item's new width, keeping the same items in range. A limit of 20 with
    // a value going from 7 to 3 bytes becomes 16; a passing unsigned wrap cancels out.
    if (limit_ != 0) limit_ = limit_ + width - old;
  }
  (*bytes_)[position_] = std::uint8_t((code - kQvXDataBase) & 0xFF);
  // Set to the new width so that a following skip steps over the rewritten value.
  sizeCache_ = width;
  // Taken after the insert or erase, as the vector may have moved; the pointer holds only until
  // the next resize.
  return valueStart();
}

void QvXDataIterator::setString(int code, const QvString& value) {
  if (code == kQvXDataControl) {
    // Only the first character counts: anything but "}", the empty string included, is stored as
    // an opening brace.
    const bool closing = !value.isEmpty() && value.charAt(0) == u'}';
    *resizeValue(code, 1) = closing ? 1 : 0;
    return;
  }
  if (form_ == QvXDataForm::kR12 && code == kQvXDataAppName) {
    writeLittle<std::uint16_t>(resizeValue(code, 2), r12AppIndex(value));
    return;
  }
  if (form_ == QvXDataForm::kWide) {
    const auto count = std::uint32_t(value.length());
    std::uint8_t* at = resizeValue(code, 2 * count + 2);
    writeLittle<std::uint16_t>(at, std::uint16_t(count));
    copyBytes(at + 2, value.c_str(), 2 * count);
    return;
  }
  const QvCodePageId codePage = qvSystemServices()->systemCodePage();
  const QvAnsiString narrow = value.narrowForm(codePage);
  if (form_ == QvXDataForm::kR12) {
    // Longer texts are cut to 255 bytes here, while setBinaryChunk raises for a value over that
    // size.
    const auto count = std::min<std::uint32_t>(std::uint32_t(narrow.length()), kMaxChunk);
    std::uint8_t* at = resizeValue(code, count + 1);
    at[0] = std::uint8_t(count);
    copyBytes(at + 1, narrow.c_str(), count);
    return;
  }
  const auto count = std::uint32_t(narrow.length());
  std::uint8_t* at = resizeValue(code, count + 3);
  writeLittle<std::uint16_t>(at, std::uint16_t(count));
  // Stored beside the bytes so that getString decodes them alike on a system with another code
  // page.
  at[2] = std::uint8_t(codePage);
  copyBytes(at + 3, narrow.c_str(), count);
}

void QvXDataIterator::setInt8(int code, std::int8_t value) {
  *resizeValue(code, 1) = std::uint8_t(value);
}

void QvXDataIterator::setInt16(int code, std::int16_t value) {
  writeLittle(resizeValue(code, 2), value);
}

void QvXDataIterator::setInt32(int code, std::int32_t value) {
  writeLittle(resizeValue(code, 4), value);
}

void QvXDataIterator::setInt64(int code, std::int64_t value) {
  writeLittle(resizeValue(code, 8), value);
}

void QvXDataIterator::setDouble(int code, double value) {
  writeLittle(resizeValue(code, 8), value);
}

void QvXDataIterator::setPoint3d(int code, const QvGePoint3d& value) {
  std::uint8_t* at = resizeValue(code, 24);
  writeLittle(at, value.x);
  writeLittle(at + 8, value.y);
  writeLittle(at + 16, value.z);
}

void QvXDataIterator::setBinaryChunk(int code, const QvBinaryData& value) {
  // Checked before resizeValue, so a refused chunk leaves the item as it was.
  if (value.length() > kMaxChunk) qvRaise(eQvInvalidInput);
  const auto count = std::uint32_t(value.length());
  std::uint8_t* at = resizeValue(code, count + 1);
  at[0] = std::uint8_t(count);
  copyBytes(at + 1, value.begin(), count);
}

void QvXDataIterator::setHandle(int code, QvDbHandle handle) {
  if (form_ == QvXDataForm::kR12 && code == kQvXDataLayer) {
    // Stays 0 when there are no tables, the handle is null or the table lacks it. If a handle is
    // listed twice, the first index wins.
    std::uint16_t index = 0;
    if (r12_ != nullptr && handle != 0) {
      for (std::size_t i = 0; i < r12_->layerIds.size(); ++i) {
        if (r12_->layerIds[i].handle() == handle) {
          index = std::uint16_t(i);
          break;
        }
      }
    }
    writeLittle(resizeValue(code, 2), index);
    return;
  }
  writeHandleBytes(resizeValue(code, 8), handle);
}

QvString QvXDataIterator::r12AppName() const {
  const auto index = readLittle<std::uint16_t>(valueAt(2));
  // Without tables, or with an index outside them, there is no name to give, and the caller gets
  // an error rather than an empty string.
  if (r12_ == nullptr || index >= r12_->appNames.size()) qvRaiseInvalidIndex();
  r12_->appUsed[index] = true;
  return r12_->appNames[index];
}

// An empty or unlisted name, or a missing table, gives index 0, the same answer as for the first
// entry.
std::uint16_t QvXDataIterator::r12AppIndex(const QvString& name) const {
  if (r12_ == nullptr || name.isEmpty()) return 0;
  for (std::size_t i = 0; i < r12_->appNames.size(); ++i) {
    if (r12_->appNames[i].compare(name.c_str()) == 0) return std::uint16_t(i);
  }
  return 0;
}

// Steps past the item it returns, so calling it until atDataEnd yields the whole range.
QvResBufPtr QvXDataIterator::currentItemAsResBuf(QvDbDatabase* database) {
  const int code = groupCode();
  const QvDxfValueKind k = kind();
  QvResBufPtr buffer = QvResBuf::create(code);
  if (k == kQvDxfLayerName) {
    if (layerHandlesAsText_)
      buffer->setHandle(getHandle());
    else
      buffer->setString(layerNameOfHandle(database, getHandle()));
  } else if (k == kQvDxfHandleText) {
    buffer->setHandle(getHandle());
  } else if (qvIsTextKind(k)) {
    buffer->setString(getString());
  } else if (k == kQvDxfBool) {
    buffer->setBool(getBool());
  } else if (k == kQvDxfInt8) {
    buffer->setInt8(getInt8());
  } else if (k == kQvDxfInt16) {
    buffer->setInt16(getInt16());
  } else if (k == kQvDxfInt32) {
    buffer->setInt32(getInt32());
  } else if (k == kQvDxfReal || k == kQvDxfAngle) {
    buffer->setDouble(getDouble());
  } else if (k == kQvDxfPoint) {
    buffer->setPoint3d(getPoint3d());
  } else if (k == kQvDxfBinaryChunk) {
    buffer->setBinaryChunk(getBinaryChunk());
  } else if (k == kQvDxfInt64) {
    buffer->setInt64(getInt64());
  } else if (qvIsReferenceKind(k)) {
    buffer->setHandle(getHandle());
  } else {
    qvRaise(eQvInvalidGroupCode);
  }
  // Comes last, so an item that raised is still the current one.
  skip();
  return buffer;
}

// Overwrites the item at the position, or appends when the position is at the end, and then steps
// past it. Filling an empty vector is thus one call for each buffer.
void QvXDataIterator::setItemFromResBuf(const QvResBuf& buffer, QvDbDatabase* database) {
  const int code = buffer.typeCode();
  // The kind comes from the buffer's code, not from the item being replaced, so an item may change
  // both code and width here.
  const QvDxfValueKind k = qvDxfValueKind(code);
  if (k == kQvDxfLayerName) {
    // A name the layer table lacks stores the null handle.
    setHandle(code, layerHandlesAsText_ ? buffer.getHandle()
                                        : qvLayerIdOfName(database, buffer.getString()).handle());
  } else if (k == kQvDxfHandleText) {
    setHandle(code, buffer.getHandle());
  } else if (qvIsTextKind(k)) {
    setString(code, buffer.getString());
  } else if (k == kQvDxfBool) {
    setBool(code, buffer.getBool());
  } else if (k == kQvDxfInt8) {
    setInt8(code, buffer.getInt8());
  } else if (k == kQvDxfInt16) {
    setInt16(code, buffer.getInt16());
  } else if (k == kQvDxfInt32) {
    setInt32(code, buffer.getInt32());
  } else if (k == kQvDxfReal || k == kQvDxfAngle) {
    setDouble(code, buffer.getDouble());
  } else if (k == kQvDxfPoint) {
    setPoint3d(code, buffer.getPoint3d());
  } else if (k == kQvDxfBinaryChunk) {
    setBinaryChunk(code, buffer.getBinaryChunk());
  } else if (k == kQvDxfInt64) {
    setInt64(code, buffer.getInt64());
  } else if (qvIsReferenceKind(k)) {
    setHandle(code, buffer.getHandle());
  } else {
    qvRaise(eQvInvalidGroupCode);
  }
  skip();
}

void QvXDataIterator::copyCurrentItemTo(QvXDataIterator& target, QvDbDatabase* database) {
  const int code = groupCode();
  const QvDxfValueKind k = kind();
  // Layers go over by name unless both sides keep them as handle texts.
  const bool layerByHandle = layerHandlesAsText_ && target.layerHandlesAsText_;
  if ((k == kQvDxfLayerName && layerByHandle) || k == kQvDxfHandleText) {
    target.setHandle(code, getHandle());
  } else if (k == kQvDxfName || k == kQvDxfText) {
    // The quick narrowing is tried first; when it answers false the text is decoded and encoded in
    // full.
    if (!copyPlainTextNarrowed(target, code)) target.setString(code, getString());
  } else if (k == kQvDxfBool) {
    target.setBool(code, getBool());
  } else if (k == kQvDxfInt8) {
    target.setInt8(code, getInt8());
  } else if (k == kQvDxfInt16) {
    target.setInt16(code, getInt16());
  } else if (k == kQvDxfInt32) {
    target.setInt32(code, getInt32());
  } else if (k == kQvDxfReal || k == kQvDxfAngle) {
    target.setDouble(code, getDouble());
  } else if (k == kQvDxfPoint) {
    target.setPoint3d(code, getPoint3d());
  } else if (k == kQvDxfBinaryChunk) {
    target.setBinaryChunk(code, getBinaryChunk());
  } else if (k == kQvDxfInt64) {
    target.setInt64(code, getInt64());
  } else {
    // Both calls step past their item themselves, so this returns before the two skips below,
    // which would otherwise lose an item on each side.
    return target.setItemFromResBuf(*currentItemAsResBuf(database), database);
  }
  skip();
  target.skip();
}

bool QvXDataIterator::copyPlainTextNarrowed(QvXDataIterator& target, int code) const {
  // Units are read straight from this iterator's bytes while the target's vector may grow, so the
  // two must not be the same vector.
  if (form_ != QvXDataForm::kWide || target.form_ != QvXDataForm::kNarrow || code == kQvXDataControl ||
      target.bytes_ == bytes_)
    return false;
  const std::uint32_t size = valueSize();
  const std::uint8_t* units = valueAt(size) + 2;
  const std::uint32_t count = (size - 2) / 2;
  // Units of plain ASCII (1 to 127, no backslash) are the bytes every code page narrows them
  // to; the target is changed only for such a text.
  if (!qvPlainAsciiUnits(units, count)) return false;
  return putNarrowedPlainText(target.resizeValue(code, count + 3), units, count,
                              std::uint8_t(qvSystemServices()->systemCodePage()));
}

void QvXDataIterator::copyItemsTo(QvXDataIterator& target, QvDbDatabase* database) {
  // Only narrow and wide pair up here; R12 on either side, or the same form on both, goes item by
  // item.
  const bool between = (form_ == QvXDataForm::kNarrow && target.form_ == QvXDataForm::kWide) ||
                       (form_ == QvXDataForm::kWide && target.form_ == QvXDataForm::kNarrow);
  // The quick path appends to the target's vector and reads this one through plain pointers. It
  // needs two separate vectors and a target standing at its end.
  if (between && target.bytes_ != bytes_ && target.position_ == target.bytes_->size())
    return copyItemsBetweenForms(target, database);
  while (!atDataEnd()) copyCurrentItemTo(target, database);
}

// Gathers neighbouring items that are stored alike in both forms into a run and appends them in
// one insert. An item that differs ends the run and is rewritten directly or handed to
// copyCurrentItemTo. With a 16-bit integer (3 bytes), a 32-bit integer (5 bytes) and then a text,
// the first 8 bytes go over as one run and the text is rewritten.
void QvXDataIterator::copyItemsBetweenForms(QvXDataIterator& target, QvDbDatabase* database) {
  const std::array<FormCopyFacts, 256>& table = formCopyTable();
  const bool layersAlike = layerHandlesAsText_ && target.layerHandlesAsText_;
  const bool toWide = target.form_ == QvXDataForm::kWide;
  const auto codePage = std::uint8_t(toWide ? 0 : qvSystemServices()->systemCodePage());
  std::vector<std::uint8_t>& out = *target.bytes_;
  // Stays valid through the loop: only out grows, and it is a different vector.
  const std::uint8_t* const data = bytes_->data();
  const std::uint32_t end = rangeEnd();
  std::uint32_t at = position_;
  // The items from runStart on that go over as they are stored, not yet appended.
  std::uint32_t runStart = at;
  const auto endRun = [&] {
    out.insert(out.end(), data + runStart, data + at);
    runStart = at;
  };
  // The item at at, its value room bytes from value on, appended to out in the target's form;
  // false (nothing appended) for one the buffer route takes.
  const auto rewrite = [&](FormCopyFacts facts, const std::uint8_t* value, std::uint32_t room,
                           std::uint32_t& size) {
    if (facts.copy == FormCopy::kFlag) {
      if (room < 1) return false;
      size = 1;
      out.push_back(data[at]);
      // Any nonzero flag byte becomes 1, the value a setter would have written.
      out.push_back(value[0] != 0 ? 1 : 0);
      return true;
    }
    if (facts.copy == FormCopy::kReals) {
      size = facts.width;
      if (room < size) return false;
      const std::size_t start = out.size();
      // Copies the code and the value as they are; the loop then clears each real that would read
      // as 0.0, so one bad coordinate leaves the other two alone.
      out.insert(out.end(), data + at, value + size);
      for (std::uint32_t offset = 0; offset < size; offset += 8)
        if (!realKept(value + offset)) std::memset(out.data() + start + kCodeSize + offset, 0, 8);
      return true;
    }
    // A text, rewritten when plain (an item's code is never the control's here).
    if (room < 2 || readLittle<std::int16_t>(value) < 0) return false;
    // The sign test above has limited the count to 32767, so the unsigned read gives the same
    // number.
    const std::uint32_t count = readLittle<std::uint16_t>(value);
    // This is the size in the source, by which the main loop moves on, not the size written:
    // narrow "Wall" is 7 bytes here and becomes 10.
    size = toWide ? count + 3 : 2 * count + 2;
    if (room < size) return false;
    const std::size_t start = out.size();
    if (toWide) {
      if (!qvPlainAsciiBytes(reinterpret_cast<const char*>(value + 3), count)) return false;
      // The code byte and the 2-byte count are the same in both forms; the source's code-page byte
      // is left out.
      out.insert(out.end(), data + at, value + 2);
      appendWidened(out, value + 3, count);
      return true;
    }
    // The target size is known before the text is checked, so the room is made first and given
    // back below if a unit turns out not to be plain.
    out.resize(start + kCodeSize + 3 + count);
    std::uint8_t* text = out.data() + start;
    std::memcpy(text, data + at, kCodeSize);
    if (putNarrowedPlainText(text + kCodeSize, value + 2, count, codePage)) return true;
    out.resize(start);
    return false;
  };
  while (at < end) {
    const FormCopyFacts facts = table[data[at]];
    const std::uint8_t* const value = data + at + kCodeSize;
    // Cannot wrap, because at is less than end and the code takes one byte.
    const std::uint32_t room = end - at - kCodeSize;
    std::uint32_t size = facts.width;
    bool kept = false;
    if (facts.copy == FormCopy::kSame || (facts.copy == FormCopy::kLayer && layersAlike)) {
      kept = size <= room;
    } else if (facts.copy == FormCopy::kChunk && room >= 1) {
      size = std::uint32_t(value[0]) + 1;
      kept = size <= room;
    } else if (facts.copy == FormCopy::kReals && size <= room) {
      // The size is 8 for a single real and 24 for a point, whose second and third coordinates are
      // tested as well.
      kept = realKept(value) && (size == 8 || (realKept(value + 8) && realKept(value + 16)));
    }
    if (kept) {
      at += kCodeSize + size;
      continue;
    }
    // The pending run goes out first, so the items keep their order.
    endRun();
    // A kSame or kChunk item gets here only when it runs past the end, and copyCurrentItemTo then
    // raises the error. A kLayer item may also come because its handle has to travel by name.
    const bool rewritten = facts.copy != FormCopy::kOther && facts.copy != FormCopy::kLayer &&
                           facts.copy != FormCopy::kSame && facts.copy != FormCopy::kChunk &&
                           rewrite(facts, value, room, size);
    if (rewritten) {
      at += kCodeSize + size;
    } else {
      // The item the buffer route takes, errors and all.
      moveTo(at);
      // out has grown without the target's knowledge; at its old position copyCurrentItemTo would
      // overwrite an item instead of appending.
      target.moveTo(std::uint32_t(out.size()));
      copyCurrentItemTo(target, database);
      at = position_;
    }
    runStart = at;
  }
  endRun();
  // Leaves both iterators where item-by-item copying would: the source at the end of its range,
  // the target after the last item written.
  moveTo(at);
  target.moveTo(std::uint32_t(out.size()));
}

bool QvXDataIterator::readDxfItem(QvDbDxfFiler* filer, QvDbDatabase* database) {
  const QvResBufPtr buffer = filer->readResBuf();
  const QvDxfValueKind k = qvDxfValueKind(buffer->typeCode());
  // The buffer has already been taken from the filer by now; false means that nothing was stored
  // for it.
  if (k == kQvDxfNoValue || k == kQvDxfReference || qvIsReferenceKind(k)) return false;
  if (k == kQvDxfBinaryChunk && std::size_t(buffer->getBinaryChunk().length()) > kQvMaxChunkItemBytes) {
    const QvBinaryData chunk = buffer->getBinaryChunk();
    // A long chunk becomes several items of the same code, since one item cannot exceed its length
    // byte. The skip after each piece puts the next one behind it.
    qvForEachChunkItem(chunk.begin(), chunk.length(), [&](const std::uint8_t* at, std::size_t count) {
      QvBinaryData piece;
      piece.resize(int(count));
      std::copy(at, at + count, piece.mutableData());
      setBinaryChunk(buffer->typeCode(), piece);
      skip();
    });
    return true;
  }
  setItemFromResBuf(*buffer, database);
  return true;
}

bool QvXDataIterator::writeDxfItem(QvDbDxfFiler* filer, QvDbDatabase* database) {
  if (kind() == kQvDxfNoValue) return false;
  // Converting the item also steps past it, so repeated calls write one item after another. The
  // false answer above leaves the position where it was.
  filer->writeResBuf(currentItemAsResBuf(database).get());
  return true;
}

// Whatever scratch held is discarded. The iterator keeps a pointer to it, so the caller's vector
// must live as long as the iterator does.
QvXDataIterator qvNewXDataIterator(QvXDataIterator::Bytes& scratch, bool preR21,
                                   bool handlesAsText) {
  scratch.clear();
  return QvXDataIterator(scratch, preR21 ? QvXDataForm::kNarrow : QvXDataForm::kWide, 0, 0,
                         handlesAsText);
}
