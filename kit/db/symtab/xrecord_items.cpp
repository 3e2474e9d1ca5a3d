#include "kit/db/symtab/xrecord_items.h"
#include "kit/db/symtab/xrecord_chunk_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_item_reading.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/binary_data.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/text_escapes.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

constexpr std::uint32_t kCodeSize = 2;
constexpr std::uint32_t kMaxTextCount = 0xFFFF;
// How much of a cut text of plain bytes is given to the cut's teller: what a warning shows of it.
constexpr std::size_t kShownCutUnits = 64;
constexpr std::uint32_t kMaxChunk = 0xFF;

// The two bytes at at, low byte first (a code, a count, a unit), in one load on a
// little-endian machine.
[[gnu::always_inline]] inline std::uint32_t twoBytesAt(const std::uint8_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8;
}

// The group code stored at at.
[[gnu::always_inline]] inline int codeAt(const std::uint8_t* at) { return int(twoBytesAt(at)); }

std::uint64_t littleEndian(const std::uint8_t* at, int width) {
  if constexpr (std::endian::native == std::endian::little) {
    // The widths items store, read in one load on a little-endian machine.
    if (width == 8) {
      std::uint64_t value;
      std::memcpy(&value, at, 8);
      return value;
    }
    if (width == 2) return twoBytesAt(at);
  }
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

void putLittleEndian(QvXrecordBytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// value's low two bytes at out, little-endian (a code, a count or a unit written in place), in
// one store on a little-endian machine.
[[gnu::always_inline]] inline void storeTwoBytes(std::uint8_t* out, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto low = std::uint16_t(value);
    std::memcpy(out, &low, sizeof low);
  } else {
    out[0] = std::uint8_t(value);
    out[1] = std::uint8_t(value >> 8);
  }
}

// Zero, subnormal, infinite and not-a-number reals read as 0.0.
double saneReal(const std::uint8_t* at) {
  const std::uint64_t bits = littleEndian(at, 8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return std::isnormal(value) ? value : 0.0;
}

void putReal(QvXrecordBytes& bytes, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putLittleEndian(bytes, bits, 8);
}

// The widths of the kinds whose values have one size; 0 for the others.
constexpr std::uint32_t fixedWidth(QvDxfValueKind kind) {
  switch (kind) {
    case kQvDxfBool:
    case kQvDxfInt8: return 1;
    case kQvDxfInt16: return 2;
    case kQvDxfInt32: return 4;
    case kQvDxfReal:
    case kQvDxfAngle:
    case kQvDxfInt64: return 8;
    case kQvDxfPoint: return 24;
    default: return qvIsReferenceKind(kind) ? 8 : 0;
  }
}

// How an item's value is sized, by its kind: a fixed width (the rule is the width), a text by
// its stored count, a chunk by its length byte; a kind of no value has no rule.
constexpr std::uint8_t kSizedByCount = 0xFD;
constexpr std::uint8_t kSizedByLengthByte = 0xFE;
constexpr std::uint8_t kNoSizeRule = 0xFF;

constexpr std::uint8_t sizeRuleOf(QvDxfValueKind kind) {
  if (kind == kQvDxfNoValue) return kNoSizeRule;
  if (qvIsTextKind(kind)) return kSizedByCount;
  if (kind == kQvDxfBinaryChunk) return kSizedByLengthByte;
  return std::uint8_t(fixedWidth(kind));
}

// How an item of a kind is rewritten in the other form: texts are converted, every other value
// keeps its bytes except that a bool becomes 0 or 1 and a real that is not a normal finite
// number becomes 0.0; a kind of no value cannot be rewritten.
enum class ItemCopy : std::uint8_t { kBytes, kBool, kReals, kText, kNone };

constexpr ItemCopy itemCopyOf(QvDxfValueKind kind) {
  if (kind == kQvDxfNoValue) return ItemCopy::kNone;
  if (qvIsTextKind(kind)) return ItemCopy::kText;
  if (kind == kQvDxfBool) return ItemCopy::kBool;
  if (kind == kQvDxfReal || kind == kQvDxfAngle || kind == kQvDxfPoint) return ItemCopy::kReals;
  return ItemCopy::kBytes;
}

// What the item walks need of a code: its size rule, its rewriting and whether it is of an
// owner kind (soft or hard).
struct CodeFacts {
  std::uint8_t sizeRule;
  ItemCopy copy;
  bool owner;
};

constexpr CodeFacts factsOf(QvDxfValueKind kind) {
  return {sizeRuleOf(kind), itemCopyOf(kind), kind == kQvDxfSoftOwner || kind == kQvDxfHardOwner};
}

// The facts of the codes up to the last extended-data code, where nearly every item falls,
// looked up by code; the codes above ask their kind.
constexpr int kRuledCodeCount = kQvXDataInt32 + 1;

// The step past an item of an owner kind: its size rule (8, the width of a handle) marked
// as an owner's. Every other step is its code's size rule.
constexpr std::uint8_t kOwnerStep = 0xFC;

// The step of a code's facts: its size rule, or kOwnerStep for an owner kind.
constexpr std::uint8_t stepOf(const CodeFacts& facts) { return facts.owner ? kOwnerStep : facts.sizeRule; }

// Each fact in an array of its own: a walk reads one byte a fact it needs; the walks that
// step over every item read the size rule and the owner kind as one step.
struct CodeTable {
  std::array<std::uint8_t, kRuledCodeCount> sizeRules;
  std::array<ItemCopy, kRuledCodeCount> copies;
  std::array<bool, kRuledCodeCount> owners;
  std::array<std::uint8_t, kRuledCodeCount> steps;
  // The value kinds, which the DXF reading asks for every item.
  std::array<QvDxfValueKind, kRuledCodeCount> kinds;
};

constexpr CodeTable makeCodeTable() {
  CodeTable made{};
  for (std::size_t code = 0; code < std::size_t(kRuledCodeCount); ++code) {
    made.kinds[code] = qvDxfValueKind(int(code));
    const CodeFacts facts = factsOf(made.kinds[code]);
    made.sizeRules[code] = facts.sizeRule;
    made.copies[code] = facts.copy;
    made.owners[code] = facts.owner;
    made.steps[code] = stepOf(facts);
  }
  return made;
}

// Made when compiled.
constexpr CodeTable kCodeTable = makeCodeTable();

const CodeTable& codeTable() { return kCodeTable; }

// The facts of code from table (codeTable()'s, found once a walk); inline in every walk: a
// call per item would cost more than the look-up.
[[gnu::always_inline]] inline CodeFacts factsIn(const CodeTable& table, int code) {
  if (code >= kRuledCodeCount) return factsOf(qvDxfValueKind(code));
  const auto at = std::size_t(code);
  return {table.sizeRules[at], table.copies[at], table.owners[at]};
}

[[gnu::always_inline]] inline std::uint8_t sizeRuleIn(const CodeTable& table, int code) {
  return code < kRuledCodeCount ? table.sizeRules[std::size_t(code)] : sizeRuleOf(qvDxfValueKind(code));
}

[[gnu::always_inline]] inline CodeFacts factsOfCode(int code) { return factsIn(codeTable(), code); }

// qvDxfValueKind(code) from table for the codes it holds (a filer's code may be negative).
[[gnu::always_inline]] inline QvDxfValueKind kindIn(const CodeTable& table, int code) {
  return unsigned(code) < unsigned(kRuledCodeCount) ? table.kinds[std::size_t(code)] : qvDxfValueKind(code);
}

std::uint8_t sizeRuleOfCode(int code) { return factsOfCode(code).sizeRule; }

// The size of a value sized by rule, of which room bytes are stored from value on, in form;
// 67 for no rule, 28 when the value (or its count) runs past them. Fixed widths, the common
// case, take one test before the room's.
[[gnu::always_inline]] inline std::uint32_t sizeByRule(std::uint8_t rule, const std::uint8_t* value, std::size_t room,
                                                       QvXrecordForm form) {
  std::uint32_t size = rule;
  if (rule >= kSizedByCount) [[unlikely]] {
    if (rule == kNoSizeRule) qvRaise(eQvInvalidGroupCode);
    if (rule == kSizedByCount) {
      if (room < 2) qvRaise(eQvInvalidIndex);
      const std::uint32_t count = twoBytesAt(value);
      size = form == QvXrecordForm::kNarrow ? count + 3 : 2 * count + 2;
    } else {
      if (room < 1) qvRaise(eQvInvalidIndex);
      size = std::uint32_t(value[0]) + 1;
    }
  }
  if (room < size) qvRaise(eQvInvalidIndex);
  return size;
}

// The position after the item at at of the size bytes at data, in form: the step a cursor
// takes past it, with its errors (28 for an item cut inside its code, sizeByRule's for its
// value).
[[gnu::always_inline]] inline std::size_t itemEnd(const CodeTable& table, const std::uint8_t* data, std::size_t at,
                                                  std::size_t size, QvXrecordForm form) {
  if (size - at < kCodeSize) qvRaise(eQvInvalidIndex);
  const int code = codeAt(data + at);
  return at + kCodeSize + sizeByRule(sizeRuleIn(table, code), data + at + kCodeSize, size - at - kCodeSize, form);
}

QvAnsiString narrowText(const QvString& text) {
  return text.narrowForm(qvSystemServices()->systemCodePage());
}

// A narrow text that passes kMaxTextCount bytes is cut at whole characters and told to cut when
// one is given; without, it raises 154.
void appendText(QvXrecordBytes& bytes, QvXrecordForm form, const QvString& text, const QvXrecordTextCut* cut = nullptr) {
  if (form == QvXrecordForm::kNarrow) {
    const QvAnsiString narrow = narrowText(text);
    auto count = std::uint32_t(narrow.length());
    const QvCodePageId codePage = qvSystemServices()->systemCodePage();
    if (count > kMaxTextCount) {
      if (cut == nullptr || !*cut) qvRaise(eQvStringTooLong);
      const auto kept = std::uint32_t(qvWholeNarrowCharacters(narrow.c_str(), int(count), int(kMaxTextCount), codePage));
      (*cut)(count, kept, text);
      count = kept;
    }
    putLittleEndian(bytes, count, 2);
    bytes.push_back(std::uint8_t(codePage));
    bytes.insert(bytes.end(), narrow.c_str(), narrow.c_str() + count);
    return;
  }
  const auto count = std::uint32_t(text.length());
  if (count > kMaxTextCount) qvRaise(eQvStringTooLong);
  putLittleEndian(bytes, count, 2);
  const char16_t* units = text.c_str();
  const std::size_t start = bytes.size();
  bytes.resize(start + 2 * std::size_t(count));
  std::uint8_t* out = bytes.data() + start;
  for (std::uint32_t i = 0; i < count; ++i) storeTwoBytes(out + 2 * i, units[i]);
}

// The room a text of plain bytes takes in the wide form: its count and its units.
std::size_t wideBytesSize(std::string_view text) { return 2 + 2 * text.size(); }

// A text of plain bytes, each its own unit, in the wide form as appendText writes it, into
// wideBytesSize(text) bytes at out: the count and the units.
void writeWideBytes(std::uint8_t* out, std::string_view text) {
  storeTwoBytes(out, std::uint32_t(text.size()));
  qvWidenBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out + 2);
}

// writeWideBytes's text appended, room made for it at once.
void appendWideBytes(QvXrecordBytes& bytes, std::string_view text) {
  if (text.size() > kMaxTextCount) qvRaise(eQvStringTooLong);
  const std::size_t start = bytes.size();
  bytes.resize(start + wideBytesSize(text));
  writeWideBytes(bytes.data() + start, text);
}

// The chunk appended after the length byte at lengthAt, behind its item's code: its length set
// in that byte, or, for a chunk longer than an item holds (a DXF line of more bytes), items of
// the same code of at most kQvMaxChunkItemBytes bytes one after another.
void finishChunkItems(QvXrecordBytes& bytes, std::size_t lengthAt) {
  const std::size_t length = bytes.size() - lengthAt - 1;
  if (length <= kMaxChunk) {
    bytes[lengthAt] = std::uint8_t(length);
    return;
  }
  const int code = codeAt(bytes.data() + lengthAt - kCodeSize);
  const std::vector<std::uint8_t> chunk(bytes.begin() + std::ptrdiff_t(lengthAt) + 1, bytes.end());
  bytes.resize(lengthAt);
  bool first = true;
  qvForEachChunkItem(chunk.data(), chunk.size(), [&](const std::uint8_t* at, std::size_t count) {
    if (!std::exchange(first, false)) putLittleEndian(bytes, std::uint32_t(code), kCodeSize);
    bytes.push_back(std::uint8_t(count));
    bytes.insert(bytes.end(), at, at + count);
  });
}

void appendChunk(QvXrecordBytes& bytes, const QvBinaryData& chunk) {
  if (chunk.length() > kMaxChunk) qvRaise(eQvInvalidInput);
  bytes.push_back(std::uint8_t(chunk.length()));
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
}

// The item's code and what append adds after it; nothing is left of them when it fails.
template <class Append>
void appendCoded(QvXrecordBytes& bytes, int code, Append&& append) {
  const std::size_t start = bytes.size();
  putLittleEndian(bytes, std::uint32_t(code), 2);
  try {
    append();
  } catch (...) {
    bytes.resize(start);
    throw;
  }
}

// The value of kind that value reads (a buffer's, a filer's current item's) appended in form.
template <class Value>
[[gnu::always_inline]] inline void appendValue(QvXrecordBytes& bytes, QvXrecordForm form, QvDxfValueKind kind,
                                               Value&& value) {
  if (qvIsTextKind(kind)) return appendText(bytes, form, value.text());
  if (qvIsReferenceKind(kind)) return putLittleEndian(bytes, value.handle(), 8);
  switch (kind) {
    case kQvDxfBool: return bytes.push_back(value.boolean() ? 1 : 0);
    case kQvDxfInt8: return bytes.push_back(std::uint8_t(value.int8()));
    case kQvDxfInt16: return putLittleEndian(bytes, std::uint16_t(value.int16()), 2);
    case kQvDxfInt32: return putLittleEndian(bytes, std::uint32_t(value.int32()), 4);
    case kQvDxfInt64: return putLittleEndian(bytes, std::uint64_t(value.int64()), 8);
    case kQvDxfReal: return putReal(bytes, value.real());
    case kQvDxfAngle: return putReal(bytes, value.angle());
    case kQvDxfPoint: {
      const QvGePoint3d point = value.point();
      for (const double coordinate : {point.x, point.y, point.z}) putReal(bytes, coordinate);
      return;
    }
    case kQvDxfBinaryChunk: return value.appendChunk(bytes);
    default: qvRaise(eQvInvalidGroupCode);
  }
}

// The value of a result buffer, by the kind appendValue asks for.
struct BufferValue {
  const QvResBuf& buffer;
  QvString text() const { return buffer.getString(); }
  std::uint64_t handle() const { return buffer.getHandle(); }
  bool boolean() const { return buffer.getBool(); }
  std::int8_t int8() const { return buffer.getInt8(); }
  std::int16_t int16() const { return buffer.getInt16(); }
  std::int32_t int32() const { return buffer.getInt32(); }
  std::int64_t int64() const { return buffer.getInt64(); }
  double real() const { return buffer.getDouble(); }
  double angle() const { return buffer.getDouble(); }
  QvGePoint3d point() const { return buffer.getPoint3d(); }
  void appendChunk(QvXrecordBytes& bytes) const { ::appendChunk(bytes, buffer.getBinaryChunk()); }
};

// The value of a filer's current item, read as a buffer reads it in (qvReadDxfValueInto).
struct FilerValue {
  QvDbDxfFiler& filer;
  QvString text() const { return filer.readStringValue(); }
  std::uint64_t handle() const { return filer.readObjectId().handle(); }
  bool boolean() const { return filer.readBool(); }
  std::int8_t int8() const { return filer.readInt8(); }
  std::int16_t int16() const { return filer.readInt16(); }
  std::int32_t int32() const { return filer.readInt32(); }
  std::int64_t int64() const { return filer.readInt64(); }
  double real() const { return filer.readDouble(); }
  double angle() const { return filer.readAngle(); }
  QvGePoint3d point() const { return filer.readPoint3d(); }
  // The length byte first, set once the chunk's bytes are in; a line of more bytes than an
  // item holds becomes several items.
  void appendChunk(QvXrecordBytes& bytes) const {
    const std::size_t lengthAt = bytes.size();
    bytes.push_back(0);
    filer.appendBinaryChunk(bytes);
    finishChunkItems(bytes, lengthAt);
  }
};

// The value of filer's current item, of kind, appended in form; a plain text goes to the wide
// form without a string made.
void appendDxfValue(QvXrecordBytes& bytes, QvXrecordForm form, QvDxfValueKind kind, QvDbDxfFiler& filer) {
  if (qvIsTextKind(kind) && form == QvXrecordForm::kWide) {
    if (const std::optional<std::string_view> plain = filer.plainTextBytes()) return appendWideBytes(bytes, *plain);
  }
  appendValue(bytes, form, kind, FilerValue{filer});
}

// qvXrecordAppendDxfItem for a code of kind.
void appendDxfItemOfKind(QvXrecordBytes& bytes, QvXrecordForm form, QvDbDxfFiler& filer, int code, QvDxfValueKind kind) {
  // Codes of no value kind and the result-buffer codes from 5000 on (some of which keep their
  // values in buffers of their own) go through a buffer.
  if (code < 0 || code >= kQvResBufNone || kind == kQvDxfNoValue) {
    QvResBufPtr item = QvResBuf::create(kQvResBufNone);
    qvReadDxfItemOfCodeInto(filer, code, item);
    return qvXrecordAppendItem(bytes, form, *item);
  }
  appendCoded(bytes, code, [&] { appendDxfValue(bytes, form, kind, filer); });
}

// The units of a wide text value (size bytes at at) into units.
void wideUnitsInto(std::u16string& units, const std::uint8_t* at, std::uint32_t size) {
  units.resize((size - 2) / 2);
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = char16_t(littleEndian(at + 2 + 2 * i, 2));
}

// A text value (size bytes at at, in from) of plain ASCII: no 0, no backslash that could
// start an escape, every byte or unit below 128. Such a text converts byte for unit.
bool isPlainText(const std::uint8_t* at, std::uint32_t size, QvXrecordForm from) {
  if (from == QvXrecordForm::kNarrow) return size <= 3 || qvPlainAsciiBytes(reinterpret_cast<const char*>(at + 3), size - 3);
  for (std::uint32_t i = 2; i < size; i += 2)
    if (at[i + 1] != 0 || at[i] == 0 || at[i] > 0x7F || at[i] == '\\') return false;
  return true;
}

#if defined(__SSE2__)
// Units compared eight at a time.
constexpr std::uint32_t kUnitBlock = 8;
#endif

#if defined(__SSE2__)
// Whether the eight bytes at bytes are plain (1 to 127, no backslash) and each the unit at
// units.
bool plainBytesAreUnits(const std::uint8_t* bytes, const char16_t* units) {
  const __m128i widened = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
  const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  // Signed compares: the widened bytes lie in 0-255.
  const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(widened, _mm_set1_epi16('\\')),
                                         _mm_and_si128(_mm_cmpgt_epi16(widened, _mm_setzero_si128()),
                                                       _mm_cmplt_epi16(widened, _mm_set1_epi16(0x80))));
  return _mm_movemask_epi8(_mm_and_si128(plain, _mm_cmpeq_epi16(widened, wanted))) == 0xFFFF;
}
#endif

// The bytes a text of count units takes in form after its code: the count, the code page of
// the narrow form, the units.
std::size_t textValueSize(std::uint32_t count, QvXrecordForm form) {
  return form == QvXrecordForm::kNarrow ? std::size_t(count) + 3 : 2 * std::size_t(count) + 2;
}

// The units of a text value of size bytes in form (textValueSize's inverse).
std::uint32_t textUnitCount(std::uint32_t size, QvXrecordForm form) {
  return form == QvXrecordForm::kNarrow ? size - 3 : (size - 2) / 2;
}

// A plain text (isPlainText) of From (size bytes at at, a whole item's value) written at out
// in To as appendText writes it, a narrow one marked with codePage (the system's), into
// textValueSize bytes made room for (the high bytes of wide units written 0 too); false, out
// written in part, for a text that is not plain. The text is copied and checked in one pass.
template <QvXrecordForm From, QvXrecordForm To>
[[gnu::always_inline]] inline bool writePlainTextIn(std::uint8_t* out, const std::uint8_t* at, std::uint32_t size,
                                                    std::uint8_t codePage) {
  constexpr std::uint32_t first = From == QvXrecordForm::kNarrow ? 3 : 2;
  constexpr std::uint32_t step = From == QvXrecordForm::kNarrow ? 1 : 2;
  constexpr std::uint32_t head = To == QvXrecordForm::kNarrow ? 3 : 2;
  constexpr std::uint32_t width = To == QvXrecordForm::kWide ? 2 : 1;
  const std::uint32_t count = textUnitCount(size, From);
  // The count, the code page and the text.
  storeTwoBytes(out, count);
  if constexpr (To == QvXrecordForm::kNarrow) out[2] = codePage;
  out += head;
  const std::uint8_t* in = at + first;
  if constexpr (step == 2 && width == 1) return qvNarrowPlainUnits(in, count, out);
  // A byte or unit outside 1-127, or a backslash, marks the text as not plain.
  unsigned faults = 0;
  std::uint32_t i = 0;
  for (; i < count && faults == 0; ++i) {
    const std::uint8_t low = in[i * step];
    out[i * width] = low;
    if constexpr (width == 2) out[i * width + 1] = 0;
    faults |= unsigned(std::uint8_t(low - 1) >= 0x7F) | unsigned(low == '\\');
    if constexpr (step == 2) faults |= in[i * step + 1];
  }
  return faults == 0;
}

// writePlainTextIn for forms known only when called.
bool writeIfPlainText(std::uint8_t* out, const std::uint8_t* at, std::uint32_t size, QvXrecordForm from,
                      QvXrecordForm to, std::uint8_t codePage) {
  constexpr QvXrecordForm kNarrow = QvXrecordForm::kNarrow;
  constexpr QvXrecordForm kWide = QvXrecordForm::kWide;
  if (from == kWide)
    return to == kNarrow ? writePlainTextIn<kWide, kNarrow>(out, at, size, codePage)
                         : writePlainTextIn<kWide, kWide>(out, at, size, codePage);
  return to == kNarrow ? writePlainTextIn<kNarrow, kNarrow>(out, at, size, codePage)
                       : writePlainTextIn<kNarrow, kWide>(out, at, size, codePage);
}

// writeIfPlainText's text appended to bytes; a text that is not plain appends nothing and
// answers false.
bool appendIfPlainText(QvXrecordBytes& bytes, const std::uint8_t* at, std::uint32_t size, QvXrecordForm from,
                       QvXrecordForm to, std::uint8_t codePage) {
  const std::size_t mark = bytes.size();
  bytes.resize(mark + textValueSize(textUnitCount(size, from), to));
  if (writeIfPlainText(bytes.data() + mark, at, size, from, to, codePage)) return true;
  bytes.resize(mark);
  return false;
}

// Reals of size bytes at at, appended as saneReal reads them: a value that is not a normal
// finite number becomes eight zero bytes (0.0).
void appendSaneReals(QvXrecordBytes& bytes, const std::uint8_t* at, std::uint32_t size) {
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), at, at + size);
  for (std::uint32_t offset = 0; offset < size; offset += 8)
    if (saneReal(at + offset) == 0.0) std::memset(bytes.data() + start + offset, 0, 8);
}

// The position after the binary chunks from at (at most size) on, each read whole and of a
// code below the last ruled one; a chunk cut short, or any other item, is left to the walk's
// own step. Every step leaves at within the bytes, so a chunk's code and length byte fit
// while at + kCodeSize < size.
[[gnu::always_inline]] inline std::size_t chunkRunEnd(const CodeTable& table, const std::uint8_t* data,
                                                      std::size_t size, std::size_t at) {
  while (at + kCodeSize < size) {
    const int next = codeAt(data + at);
    if (next >= kRuledCodeCount || table.sizeRules[std::size_t(next)] != kSizedByLengthByte) break;
    const std::size_t end = at + kCodeSize + 1 + data[at + kCodeSize];
    if (end > size) break;
    at = end;
  }
  return at;
}

// The width of a handle, the size rule of every owner kind.
constexpr std::uint8_t kHandleWidth = 8;

// visitItem(at, code) for each item in turn and then, for an item of an owner kind,
// visitOwner(code, value, room) with the value's room bytes at value, until visitOwner answers
// false; a cursor stepping past the items raises the same errors (28 for an item cut inside
// its code, sizeByRule's for its value). One step a code, read from the table, tells both an
// item's size and whether it is an owner's. A run of binary chunks, where most of the bytes of
// large xrecords lie, is stepped over in a loop of its own after its first chunk, unless every
// item is to be visited.
template <bool kVisitEveryItem = false, class VisitItem, class VisitOwner>
[[gnu::always_inline]] inline void walkItems(const QvXrecordBytes& bytes, QvXrecordForm form, VisitItem&& visitItem,
                                             VisitOwner&& visitOwner) {
  const CodeTable& table = codeTable();
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  // Every step leaves at within the bytes (a step past them raises): the walk goes on while a
  // code fits, and a byte left over after the last item is an item cut inside its code.
  while (at + kCodeSize <= size) {
    const int code = codeAt(data + at);
    visitItem(at, code);
    const std::size_t valueAt = at + kCodeSize;
    std::size_t step = code < kRuledCodeCount ? table.steps[std::size_t(code)] : stepOf(factsOf(qvDxfValueKind(code)));
    if (step == kOwnerStep) [[unlikely]] {
      if (!visitOwner(code, data + valueAt, size - valueAt)) return;
      step = kHandleWidth;
    }
    if (step < kSizedByCount) [[likely]] {
      at = valueAt + step;
      if (at > size) qvRaise(eQvInvalidIndex);
    } else {
      at = valueAt + sizeByRule(std::uint8_t(step), data + valueAt, size - valueAt, form);
      if (!kVisitEveryItem && step == kSizedByLengthByte) at = chunkRunEnd(table, data, size, at);
    }
  }
  if (at != size) qvRaise(eQvInvalidIndex);
}

// The texts a run of kept items takes in too: none, those of the wide form (which a cursor
// copies into the wide form as they are stored), or the plain texts of the narrow form marked
// with the system's code page (which a cursor copies into the narrow form as they are stored).
enum class KeptTexts { kNone, kWide, kNarrowPlain };

// The size of the text value at value (room bytes from there) that a run of kept items takes
// in as texts asks (its count, any code page, its units), codePage being the system's; 0 for
// one it does not take, a value running past the bytes among them (the cursor then raises
// sizeByRule's error).
[[gnu::always_inline]] inline std::size_t keptTextSize(const std::uint8_t* value, std::size_t room, KeptTexts texts,
                                                       std::uint8_t codePage) {
  const bool narrow = texts == KeptTexts::kNarrowPlain;
  if (room < (narrow ? 3u : 2u)) return 0;
  const std::size_t count = twoBytesAt(value);
  const std::size_t size = narrow ? count + 3 : 2 * count + 2;
  if (room < size) return 0;
  if (narrow && (value[2] != codePage || !qvPlainAsciiBytes(reinterpret_cast<const char*>(value + 3), count)))
    return 0;
  return size;
}

// The length of the items from at on that keep their bytes in both forms (integers, handles,
// binary chunks), and those of texts too (codePage the system's), up to the first other item
// or one that does not read, which a cursor then takes on with the error it gives.
[[gnu::always_inline]] inline std::size_t keptItemsLength(const CodeTable& table, const QvXrecordBytes& bytes,
                                                          std::size_t at, KeptTexts texts = KeptTexts::kNone,
                                                          std::uint8_t codePage = 0) {
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t end = at;
  // end never passes size (an item running past it ends the run): a code fits while
  // end + kCodeSize <= size.
  while (end + kCodeSize <= size) {
    const int code = codeAt(data + end);
    const CodeFacts facts = factsIn(table, code);
    const bool text = texts != KeptTexts::kNone && facts.copy == ItemCopy::kText;
    if (facts.copy != ItemCopy::kBytes && !text) break;
    const std::uint8_t* const value = data + end + kCodeSize;
    const std::size_t room = size - end - kCodeSize;
    std::size_t length = facts.sizeRule;
    if (text) {
      length = keptTextSize(value, room, texts, codePage);
      if (length == 0) break;
    } else if (facts.sizeRule == kSizedByLengthByte) {
      // A value running past the bytes ends the run: the cursor raises sizeByRule's error.
      if (room == 0) break;
      length = std::size_t(value[0]) + 1;
    }
    if (room < length) break;
    end += kCodeSize + length;
    // The chunks after a chunk, most of the bytes of large xrecords, in a loop of their own.
    if (facts.sizeRule == kSizedByLengthByte) end = chunkRunEnd(table, data, size, end);
  }
  return end - at;
}

// The bytes qvXrecordConvertPieces rewrites, written at a pointer into room made ahead of
// them a step at a time (zeroed once when made, not item by item) within the capacity
// reserved first; the room left over is dropped at the end.
class RewrittenRoom {
 public:
  RewrittenRoom(QvXrecordBytes& bytes, std::size_t capacity) : bytes_(bytes) { bytes_.reserve(capacity); }

  std::size_t used() const { return used_; }
  // Room for count bytes after the used ones.
  [[gnu::always_inline]] std::uint8_t* room(std::size_t count) {
    if (bytes_.size() - used_ < count) [[unlikely]] grow(count);
    return bytes_.data() + used_;
  }
  // The next count bytes of the room taken.
  void use(std::size_t count) { used_ += count; }
  // The used bytes alone, for an append to them; resume takes what was appended.
  QvXrecordBytes& exact() {
    bytes_.resize(used_);
    return bytes_;
  }
  void resume() { used_ = bytes_.size(); }
  void finish() { bytes_.resize(used_); }

 private:
  // The room made at a time: a little more than most items take, and no more zeroed than the
  // bytes written use, give or take a step.
  static constexpr std::size_t kStep = 512;

  // A step, or what is left of the capacity when that is less, so that the room made first
  // for small items is used before a larger block is taken; count bytes at least.
  void grow(std::size_t count) {
    bytes_.resize(used_ + std::max(count, std::min(kStep, bytes_.capacity() - used_)));
  }

  QvXrecordBytes& bytes_;
  std::size_t used_ = 0;
};

// count bytes from from copied to to, the runs of a few small items (most of them under 16
// bytes) without a call: two loads that overlap where count is not their width.
[[gnu::always_inline]] inline void copyShort(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  const auto copyTwo = [&](auto width) {
    using Word = decltype(width);
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
  };
  if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 8) {
    copyTwo(std::uint64_t());
  } else if (count >= 4) {
    copyTwo(std::uint32_t());
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The item at at of the size bytes at data (its code code, rewritten as copy, of size rule
// rule) written from From in To into out as a cursor appends it, when it is a plain text (a narrow one marked
// with codePage), a bool or reals that read whole; answers the position after it, or at when
// it is left to a cursor.
template <QvXrecordForm From, QvXrecordForm To>
[[gnu::always_inline]] inline std::size_t rewriteItem(RewrittenRoom& out, const std::uint8_t* data, std::size_t size,
                                                      std::size_t at, int code, ItemCopy copy, std::uint8_t rule,
                                                      std::uint8_t codePage) {
  const std::uint8_t* const value = data + at + kCodeSize;
  const std::size_t room = size - at - kCodeSize;
  if (copy == ItemCopy::kText) {
    if (room < 2) return at;
    const std::uint32_t count = twoBytesAt(value);
    const auto valueSize = std::uint32_t(textValueSize(count, From));
    if (room < valueSize) return at;
    const std::size_t written = kCodeSize + textValueSize(count, To);
    std::uint8_t* const o = out.room(written);
    storeTwoBytes(o, std::uint32_t(code));
    if (!writePlainTextIn<From, To>(o + kCodeSize, value, valueSize, codePage)) return at;
    out.use(written);
    return at + kCodeSize + valueSize;
  }
  if ((copy != ItemCopy::kBool && copy != ItemCopy::kReals) || room < rule) return at;
  // The item as it is stored, with the bool or the reals then made what a read makes them.
  std::uint8_t* const o = out.room(kCodeSize + rule);
  std::memcpy(o, data + at, kCodeSize + rule);
  if (copy == ItemCopy::kBool) {
    o[kCodeSize] = o[kCodeSize] != 0 ? 1 : 0;
  } else {
    for (std::uint32_t offset = kCodeSize; offset < kCodeSize + rule; offset += 8)
      if (saneReal(o + offset) == 0.0) std::memset(o + offset, 0, 8);
  }
  out.use(kCodeSize + rule);
  return at + kCodeSize + rule;
}

// A text of plain units (each 1 to 127, no backslash) appended as an item of code in the
// narrow form marked with codePage, as the items' rewriting from the wide form writes it, room
// made for the whole item at once; a text over 65,535 units appends nothing and raises 154.
template <class Unit>
void appendPlainNarrowItem(QvXrecordBytes& bytes, int code, const Unit* units, std::size_t count, std::uint8_t codePage) {
  if (count > kMaxTextCount) qvRaise(eQvStringTooLong);
  const std::size_t start = bytes.size();
  bytes.resize(start + kCodeSize + 3 + count);
  std::uint8_t* const out = bytes.data() + start;
  storeTwoBytes(out, std::uint32_t(code));
  storeTwoBytes(out + 2, std::uint32_t(count));
  out[4] = codePage;
  if constexpr (sizeof(Unit) == 1) {
    if (count != 0) std::memcpy(out + kCodeSize + 3, units, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) out[kCodeSize + 3 + i] = std::uint8_t(units[i]);
  }
}

// A text item of plain bytes, each its own unit, in the wide form: its code, then the text as
// writeWideBytes writes it, room made for the whole item at once; a text over 65,535 units
// appends nothing and raises 154.
void appendPlainWideItem(QvXrecordBytes& bytes, int code, std::string_view text) {
  if (text.size() > kMaxTextCount) qvRaise(eQvStringTooLong);
  const std::size_t start = bytes.size();
  bytes.resize(start + kCodeSize + wideBytesSize(text));
  std::uint8_t* const out = bytes.data() + start;
  storeTwoBytes(out, std::uint32_t(code));
  writeWideBytes(out + kCodeSize, text);
}

bool isPlainUnits(const QvString& text) {
  const char16_t* const units = text.c_str();
  for (int i = 0; i < text.length(); ++i)
    if (units[i] == 0 || units[i] > 0x7F || units[i] == u'\\') return false;
  return true;
}

// Whether the reals of size bytes at at keep their bits when the items are rewritten in the
// other form: each a normal number or +0.0.
bool realsKeepTheirBits(const std::uint8_t* at, std::size_t size) {
  for (std::size_t offset = 0; offset < size; offset += 8) {
    double value;
    std::memcpy(&value, at + offset, sizeof value);
    if (!std::isnormal(value) && littleEndian(at + offset, 8) != 0) return false;
  }
  return true;
}

// The runs of chunks filer takes at once, none when it takes none. The cross-cast, which costs
// as much as reading several items, is made once for each class of filer: an object of one
// class holds its runs' part at the same place.
QvXrecordChunkRuns* chunkRunsOf(QvDbDxfFiler& filer) {
  struct Known {
    const std::type_info* filerClass = nullptr;
    bool takesRuns = false;
    std::ptrdiff_t offset = 0;
  };
  thread_local Known known;
  auto* const start = reinterpret_cast<char*>(&filer);
  if (const std::type_info& filerClass = typeid(filer); known.filerClass == nullptr || *known.filerClass != filerClass) {
    auto* const runs = dynamic_cast<QvXrecordChunkRuns*>(&filer);
    known = {&filerClass, runs != nullptr, runs != nullptr ? reinterpret_cast<char*>(runs) - start : 0};
  }
  return known.takesRuns ? reinterpret_cast<QvXrecordChunkRuns*>(start + known.offset) : nullptr;
}

// Items read from a DXF filer into bytes of form: those of a file (of any version) and those
// read through another filer of a version before 2007 kept narrow while every value read is one
// both forms hold alike, wide from the first other one on; those read through another filer
// of 2007 or later wide.
class DxfItemsReading {
 public:
  DxfItemsReading(QvXrecordBytes& bytes, QvXrecordForm& form, QvDbDxfFiler& filer, const QvXrecordTextCut& cut)
      : bytes_(bytes),
        form_(form),
        filer_(filer),
        cut_(cut),
        runs_(chunkRunsOf(filer)),
        codePage_(std::uint8_t(qvSystemServices()->systemCodePage())) {
    form_ = filer.filerKind() == kQvFileFiler ? QvXrecordForm::kNarrow : qvXrecordFormFor(filer.filingVersion());
  }

  // The items read so far in the wide form.
  void widen() {
    if (form_ == QvXrecordForm::kNarrow) widenBefore(bytes_.size());
  }

  // The current item of filer, whose code is code, and when it is a binary chunk the chunks of
  // its code that the filer takes at once after it (both forms hold chunks alike).
  void appendItem(int code) {
    const QvDxfValueKind kind = kindIn(table_, code);
    appendOne(code, kind);
    if (kind == kQvDxfBinaryChunk && runs_ != nullptr && code >= 0 && code < kQvResBufNone)
      runs_->appendChunkRun(bytes_, code);
  }

 private:
  void appendOne(int code, QvDxfValueKind kind) {
    if (code < 0 || code >= kQvResBufNone || kind == kQvDxfNoValue) {
      widen();
      return appendDxfItemOfKind(bytes_, form_, filer_, code, kind);
    }
    if (form_ == QvXrecordForm::kWide) {
      // A plain text goes in with its code at once; any other value (a text that is not plain
      // among them) as appendDxfItemOfKind appends it.
      if (qvIsTextKind(kind)) {
        if (const std::optional<std::string_view> plain = filer_.plainTextBytes())
          return appendPlainWideItem(bytes_, code, keptPlain(*plain));
        return appendCoded(bytes_, code, [&] { ::appendText(bytes_, form_, keptText(filer_.readStringValue())); });
      }
      return appendCoded(bytes_, code, [&] { appendValue(bytes_, form_, kind, FilerValue{filer_}); });
    }
    if (qvIsTextKind(kind)) return appendText(code);
    const std::size_t start = bytes_.size();
    appendCoded(bytes_, code, [&] { appendValue(bytes_, form_, kind, FilerValue{filer_}); });
    const bool reals = kind == kQvDxfReal || kind == kQvDxfAngle || kind == kQvDxfPoint;
    if (reals && !realsKeepTheirBits(bytes_.data() + start + kCodeSize, bytes_.size() - start - kCodeSize))
      widenBefore(start);
  }

  // A plain text stays narrow; any other text is read into the wide form.
  void appendText(int code) {
    if (const std::optional<std::string_view> plain = filer_.plainTextBytes()) {
      const std::string_view kept = keptPlain(*plain);
      return appendPlainNarrowItem(bytes_, code, kept.data(), kept.size(), codePage_);
    }
    const QvString text = keptText(filer_.readStringValue());
    if (isPlainUnits(text)) {
      return appendPlainNarrowItem(bytes_, code, text.c_str(), std::size_t(text.length()), codePage_);
    }
    widenBefore(bytes_.size());
    appendCoded(bytes_, code, [&] { ::appendText(bytes_, form_, text); });
  }

  // A text of plain bytes as an item holds it: its first kMaxTextCount bytes when it has more,
  // the cut told (tellCut).
  std::string_view keptPlain(std::string_view plain) {
    if (plain.size() <= kMaxTextCount) return plain;
    const std::string_view shown = plain.substr(0, kShownCutUnits);
    tellCut(std::uint32_t(plain.size()), kMaxTextCount,
            QvString(std::u16string(shown.begin(), shown.end()).c_str(), int(shown.size())));
    return plain.substr(0, kMaxTextCount);
  }

  // A text as an item holds it: its first kMaxTextCount units when it has more, less a high
  // surrogate the cut would part from its low one, the cut told (tellCut).
  QvString keptText(const QvString& text) {
    if (std::uint32_t(text.length()) <= kMaxTextCount) return text;
    const auto kept = std::uint32_t(qvWholeWideUnits(text.c_str(), int(kMaxTextCount)));
    tellCut(std::uint32_t(text.length()), kept, text);
    return text.leftChars(int(kept));
  }

  // A cut told to the reader's cut; without one, the text-too-long error.
  void tellCut(std::uint32_t units, std::uint32_t kept, const QvString& text) {
    if (!cut_) qvRaise(eQvStringTooLong);
    cut_(units, kept, text);
  }

  // The items before start rewritten in the wide form; those from start on (values both forms
  // store alike) follow as they are.
  void widenBefore(std::size_t start) {
    const QvXrecordBytes before(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(start));
    QvXrecordBytes wide = qvXrecordConvertItems(before, QvXrecordForm::kNarrow, QvXrecordForm::kWide);
    wide.insert(wide.end(), bytes_.begin() + std::ptrdiff_t(start), bytes_.end());
    bytes_ = std::move(wide);
    form_ = QvXrecordForm::kWide;
  }

  const CodeTable& table_ = codeTable();
  QvXrecordBytes& bytes_;
  QvXrecordForm& form_;
  QvDbDxfFiler& filer_;
  const QvXrecordTextCut& cut_;
  // The filer's runs of chunks taken at once; none when it takes none.
  QvXrecordChunkRuns* const runs_;
  const std::uint8_t codePage_;
};

}  // namespace

QvXrecordForm qvXrecordFormFor(int version) {
  return version < kQvDwgVersionR2007Early ? QvXrecordForm::kNarrow : QvXrecordForm::kWide;
}

void QvXrecordItemCursor::raiseOutside() { qvRaise(eQvInvalidIndex); }

std::uint32_t QvXrecordItemCursor::dataSize() const {
  if (atEnd()) raiseOutside();
  return std::uint32_t(itemEnd(codeTable(), bytes_->data(), position_, bytes_->size(), form_) - position_ - kCodeSize);
}

std::uint32_t QvXrecordItemCursor::dataSizeOf(QvDxfValueKind kind) const {
  return sizeByRule(sizeRuleOf(kind), valueAt(0), bytes_->size() - position_ - kCodeSize, form_);
}

bool qvXrecordItemPlaces(const QvXrecordBytes& bytes, QvXrecordForm form, std::vector<QvXrecordItemPlace>& places) {
  try {
    walkItems<true>(
        bytes, form, [&](std::size_t at, int code) { places.push_back(QvXrecordItemPlace{std::uint32_t(at), code}); },
        [](int, const std::uint8_t*, std::size_t) { return true; });
  } catch (const QvError&) {
    return false;
  }
  return true;
}

std::optional<std::size_t> qvXrecordItemIndexAt(const QvXrecordBytes& bytes, QvXrecordForm form, std::size_t offset) {
  const CodeTable& table = codeTable();
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  std::size_t index = 0;
  try {
    for (; at < offset; ++index) at = itemEnd(table, data, at, size, form);
  } catch (const QvError&) {
    return std::nullopt;
  }
  if (at != offset || size - at < kCodeSize) return std::nullopt;
  return index;
}

bool QvXrecordItemCursor::next() {
  if (atEnd()) return false;
  position_ = std::uint32_t(itemEnd(codeTable(), bytes_->data(), position_, bytes_->size(), form_));
  return !atEnd();
}

QvString QvXrecordItemCursor::textAt(const std::uint8_t* at, std::uint32_t size) const {
  if (form_ == QvXrecordForm::kNarrow) {
    return QvString::fromBytes(reinterpret_cast<const char*>(at + 3), int(size) - 3, QvCodePageId(at[2]));
  }
  std::u16string units;
  wideUnitsInto(units, at, size);
  return QvString(units.c_str(), int(units.size()));
}

void QvXrecordItemCursor::currentTextInto(std::u16string& units) const {
  units.clear();
  if (!qvIsTextKind(qvDxfValueKind(groupCode()))) return;
  const std::uint32_t size = dataSize();
  const std::uint8_t* at = valueAt(size);
  if (form_ == QvXrecordForm::kWide) {
    wideUnitsInto(units, at, size);
  } else if (isPlainText(at, size, form_)) {
    units.assign(at + 3, at + size);
  } else {
    const QvString text = textAt(at, size);
    units.assign(text.c_str(), std::size_t(text.length()));
  }
}

bool QvXrecordItemCursor::currentTextIs(const QvString& text) const {
  if (!qvIsTextKind(qvDxfValueKind(groupCode()))) return text.isEmpty();
  const std::uint32_t size = dataSize();
  const std::uint8_t* at = valueAt(size);
  const char16_t* units = text.c_str();
  const auto length = std::uint32_t(text.length());
  if (form_ == QvXrecordForm::kWide) {
    if ((size - 2) / 2 != length) return false;
    if constexpr (std::endian::native == std::endian::little) return std::memcmp(at + 2, units, 2 * std::size_t(length)) == 0;
    for (std::uint32_t i = 0; i < length; ++i)
      if (char16_t(littleEndian(at + 2 + 2 * i, 2)) != units[i]) return false;
    return true;
  }
  // Narrow bytes are read from the first on, and a plain byte (isPlainText's) that only plain
  // bytes precede reads as itself whatever follows it: the texts differ at the first such byte
  // that is not text's unit there or stands beyond text's end. A byte that is not plain leaves
  // the answer to the text read whole.
  const std::uint8_t* const bytes = at + 3;
  const std::uint32_t count = size - 3;
  std::uint32_t i = 0;
#if defined(__SSE2__)
  // Eight plain bytes equal to their units at a time; the first block that is not leaves the
  // answer to the byte-by-byte loop.
  for (const std::uint32_t both = std::min(count, length); i + kUnitBlock <= both && plainBytesAreUnits(bytes + i, units + i);)
    i += kUnitBlock;
  // Texts of one length whose blocks all matched: the last eight bytes, overlapping those
  // looked at, settle the rest.
  if (count == length && count >= kUnitBlock && i + kUnitBlock > count)
    if (i == count || plainBytesAreUnits(bytes + count - kUnitBlock, units + count - kUnitBlock)) return true;
#endif
  for (; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    if (std::uint8_t(byte - 1) >= 0x7F || byte == '\\') return textAt(at, size) == text;
    if (i == length || units[i] != byte) return false;
  }
  return count == length;
}

QvString QvXrecordItemCursor::currentText() const {
  if (!qvIsTextKind(qvDxfValueKind(groupCode()))) return QvString();
  if (const std::optional<std::string_view> plain = currentPlainText())
    return QvString::fromPlainAscii(plain->data(), int(plain->size()));
  const std::uint32_t size = dataSize();
  return textAt(valueAt(size), size);
}

std::optional<std::string_view> QvXrecordItemCursor::currentPlainText() const {
  if (form_ != QvXrecordForm::kNarrow || !qvIsTextKind(qvDxfValueKind(groupCode()))) return std::nullopt;
  const std::uint32_t size = dataSize();
  const std::uint8_t* at = valueAt(size);
  // Narrow bytes of plain ASCII with no backslash (which could open an escape) read as
  // themselves in every code page: no conversion is needed.
  if (!isPlainText(at, size, form_)) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(at + 3), size - 3);
}

std::uint64_t QvXrecordItemCursor::currentHandle() const {
  return qvIsReferenceKind(qvDxfValueKind(groupCode())) ? littleEndian(valueAt(8), 8) : 0;
}

std::int64_t QvXrecordItemCursor::currentInteger() const {
  const QvDxfValueKind kind = qvDxfValueKind(groupCode());
  const bool integer = kind == kQvDxfInt8 || kind == kQvDxfInt16 || kind == kQvDxfInt32 || kind == kQvDxfInt64;
  if (!integer) return 0;
  const std::uint32_t width = fixedWidth(kind);
  const std::uint64_t bits = littleEndian(valueAt(width), int(width));
  const unsigned unused = 64 - 8 * width;  // sign extension from the item's width
  return std::int64_t(bits << unused) >> unused;
}

double QvXrecordItemCursor::currentReal() const {
  const QvDxfValueKind kind = qvDxfValueKind(groupCode());
  return kind == kQvDxfReal || kind == kQvDxfAngle ? saneReal(valueAt(8)) : 0.0;
}

std::optional<std::span<const std::uint8_t>> QvXrecordItemCursor::currentChunk() const {
  if (qvDxfValueKind(groupCode()) != kQvDxfBinaryChunk) return std::nullopt;
  const std::uint32_t size = dataSize();  // the length byte and the bytes
  const std::uint8_t* at = valueAt(size);
  return std::span<const std::uint8_t>(at + 1, size - 1);
}

QvResBufPtr QvXrecordItemCursor::currentAsResBuf() const {
  QvResBufPtr buffer = QvResBuf::create(groupCode());
  currentInto(*buffer);
  return buffer;
}

void QvXrecordItemCursor::currentInto(QvResBuf& buffer) const {
  const int code = groupCode();
  const QvDxfValueKind kind = qvDxfValueKind(code);
  const std::uint32_t size = dataSize();
  const std::uint8_t* at = valueAt(size);
  buffer.setTypeCode(code);
  if (qvIsTextKind(kind)) {
    buffer.setString(textAt(at, size));
  } else if (qvIsReferenceKind(kind)) {
    buffer.setHandle(littleEndian(at, 8));
  } else if (kind == kQvDxfBool) {
    buffer.setBool(at[0] != 0);
  } else if (kind == kQvDxfInt8) {
    buffer.setInt8(std::int8_t(at[0]));
  } else if (kind == kQvDxfInt16) {
    buffer.setInt16(std::int16_t(littleEndian(at, 2)));
  } else if (kind == kQvDxfInt32) {
    buffer.setInt32(std::int32_t(littleEndian(at, 4)));
  } else if (kind == kQvDxfInt64) {
    buffer.setInt64(std::int64_t(littleEndian(at, 8)));
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
    buffer.setDouble(saneReal(at));
  } else if (kind == kQvDxfPoint) {
    buffer.setPoint3d(QvGePoint3d(saneReal(at), saneReal(at + 8), saneReal(at + 16)));
  } else {
    QvBinaryData chunk;
    chunk.insertRange(chunk.end(), at + 1, at + size);
    buffer.setBinaryChunk(chunk);
  }
}

void QvXrecordItemCursor::appendCurrentTo(QvXrecordBytes& bytes, QvXrecordForm form) const {
  const int code = groupCode();
  appendCurrent(bytes, form, code, qvDxfValueKind(code));
}

bool QvXrecordItemCursor::appendCurrentAndNext(QvXrecordBytes& bytes, QvXrecordForm form, const QvXrecordTextCut* cut) {
  if (atEnd()) return false;
  const int code = groupCode();
  const ItemCopy copy = factsOfCode(code).copy;
  if (copy == ItemCopy::kText || copy == ItemCopy::kNone) {
    position_ += kCodeSize + appendCurrent(bytes, form, code, qvDxfValueKind(code), cut);
    return !atEnd();
  }
  // The item as it is stored, code included (appendCurrent writes the same code bytes and the
  // same value bytes), with the bool or the reals then made what a read makes them.
  const std::uint32_t size = sizeByRule(sizeRuleOfCode(code), valueAt(0), bytes_->size() - position_ - kCodeSize, form_);
  const std::uint8_t* item = valueAt(size) - kCodeSize;
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), item, item + kCodeSize + size);
  std::uint8_t* value = bytes.data() + start + kCodeSize;
  if (copy == ItemCopy::kBool) {
    value[0] = value[0] != 0 ? 1 : 0;
  } else if (copy == ItemCopy::kReals) {
    for (std::uint32_t offset = 0; offset < size; offset += 8)
      if (saneReal(value + offset) == 0.0) std::memset(value + offset, 0, 8);
  }
  position_ += kCodeSize + size;
  return !atEnd();
}

std::uint32_t QvXrecordItemCursor::appendCurrent(QvXrecordBytes& bytes, QvXrecordForm form, int code,
                                                 QvDxfValueKind kind, const QvXrecordTextCut* cut) const {
  const std::uint32_t size = dataSizeOf(kind);
  const std::uint8_t* at = valueAt(size);
  const std::size_t start = bytes.size();
  putLittleEndian(bytes, std::uint32_t(code), 2);
  if (qvIsTextKind(kind) && form_ == QvXrecordForm::kWide && form == QvXrecordForm::kWide) {
    // A wide text decodes to its units and is written as them.
    bytes.insert(bytes.end(), at, at + size);
  } else if (qvIsTextKind(kind) && form_ == QvXrecordForm::kNarrow && form == QvXrecordForm::kNarrow &&
             isPlainText(at, size, form_)) {
    // A plain narrow text keeps its bytes, marked with the system's code page.
    bytes.insert(bytes.end(), at, at + size);
    bytes[start + kCodeSize + 2] = std::uint8_t(qvSystemServices()->systemCodePage());
  } else if (qvIsTextKind(kind)) {
    // Only a text can fail once the item reads (too long in form): nothing of it stays then.
    try {
      const auto codePage = std::uint8_t(form == QvXrecordForm::kNarrow ? qvSystemServices()->systemCodePage() : 0);
      if (!appendIfPlainText(bytes, at, size, form_, form, codePage)) appendText(bytes, form, textAt(at, size), cut);
    } catch (...) {
      bytes.resize(start);
      throw;
    }
  } else if (kind == kQvDxfBool) {
    bytes.push_back(at[0] != 0 ? 1 : 0);
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle || kind == kQvDxfPoint) {
    appendSaneReals(bytes, at, size);
  } else {
    // Integers, handles and binary chunks are stored alike in both forms.
    bytes.insert(bytes.end(), at, at + size);
  }
  return size;
}

std::uint32_t qvXrecordItemSize(const QvResBuf& buffer, QvXrecordForm form) {
  const QvDxfValueKind kind = qvDxfValueKind(buffer.typeCode());
  if (kind == kQvDxfNoValue) return 0;
  if (qvIsTextKind(kind)) {
    const QvString text = buffer.getString();
    return kCodeSize + (form == QvXrecordForm::kNarrow ? std::uint32_t(narrowText(text).length()) + 3
                                                       : 2 * std::uint32_t(text.length()) + 2);
  }
  if (kind == kQvDxfBinaryChunk) return kCodeSize + std::uint32_t(buffer.getBinaryChunk().length()) + 1;
  return kCodeSize + fixedWidth(kind);
}

void qvXrecordAppendItem(QvXrecordBytes& bytes, QvXrecordForm form, const QvResBuf& buffer) {
  const int code = buffer.typeCode();
  const QvDxfValueKind kind = qvDxfValueKind(code);
  if (code < 0 || code > 0xFFFF || kind == kQvDxfNoValue) qvRaise(eQvInvalidGroupCode);
  appendCoded(bytes, code, [&] { appendValue(bytes, form, kind, BufferValue{buffer}); });
}

void qvXrecordAppendChunk(QvXrecordBytes& bytes, int code, const QvBinaryData& chunk) {
  appendCoded(bytes, code, [&] { appendChunk(bytes, chunk); });
}

void qvXrecordAppendDxfItem(QvXrecordBytes& bytes, QvXrecordForm form, QvDbDxfFiler& filer, int code) {
  appendDxfItemOfKind(bytes, form, filer, code, kindIn(codeTable(), code));
}

// The room qvXrecordConvertPieces makes at once for the bytes it rewrites, at most.
constexpr std::size_t kRewrittenRoom = std::size_t(1) << 16;

// The shortest run of kept items that qvXrecordConvertPieces leaves where it is.
constexpr std::size_t kKeptPieceLength = 256;

namespace {

// qvXrecordConvertPieces between two forms that differ, into pieces (empty) and rewritten
// (empty).
template <QvXrecordForm From, QvXrecordForm To>
void convertPieces(std::vector<QvXrecordPiece>& pieces, const QvXrecordBytes& bytes, QvXrecordBytes& rewritten,
                   const QvXrecordTextCut& cut) {
  const CodeTable& table = codeTable();
  const auto codePage = std::uint8_t(To == QvXrecordForm::kNarrow ? qvSystemServices()->systemCodePage() : 0);
  // Capacity for the rewritten bytes made once, as much as the items take and an eighth more
  // (for texts that grow) up to a limit: the limit keeps large items, most of them kept runs,
  // from asking for room they do not use.
  RewrittenRoom out(rewritten, std::min(bytes.size() + bytes.size() / 8 + 16, kRewrittenRoom));
  // The bytes rewritten since the last kept run become a piece of their own.
  std::size_t pending = 0;
  const auto endRewritten = [&] {
    if (out.used() > pending) pieces.push_back({true, pending, out.used() - pending});
    pending = out.used();
  };
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  for (std::size_t at = 0; at < size;) {
    // A short run is copied among the rewritten bytes: a piece of its own costs more to write.
    const std::size_t run = keptItemsLength(table, bytes, at);
    if (run >= kKeptPieceLength) {
      endRewritten();
      pieces.push_back({false, at, run});
    } else if (run != 0) {
      copyShort(out.room(run), data + at, run);
      out.use(run);
    }
    at += run;
    if (at == size) break;
    std::size_t end = at;
    if (size - at >= kCodeSize) {
      const int code = codeAt(data + at);
      if (code < kRuledCodeCount)
        end = rewriteItem<From, To>(out, data, size, at, code, table.copies[std::size_t(code)],
                                    table.sizeRules[std::size_t(code)], codePage);
    }
    if (end == at) {
      QvXrecordItemCursor cursor(&bytes, From, std::uint32_t(at));
      cursor.appendCurrentAndNext(out.exact(), To, &cut);
      out.resume();
      end = cursor.position();
    }
    at = end;
  }
  out.finish();
  endRewritten();
}

}  // namespace

std::vector<QvXrecordPiece> qvXrecordConvertPieces(const QvXrecordBytes& bytes, QvXrecordForm from, QvXrecordForm to,
                                                   QvXrecordBytes& rewritten, const QvXrecordTextCut& cut) {
  rewritten.clear();
  std::vector<QvXrecordPiece> pieces;
  if (from == to) {
    if (!bytes.empty()) pieces.push_back({false, 0, bytes.size()});
  } else if (from == QvXrecordForm::kWide) {
    convertPieces<QvXrecordForm::kWide, QvXrecordForm::kNarrow>(pieces, bytes, rewritten, cut);
  } else {
    convertPieces<QvXrecordForm::kNarrow, QvXrecordForm::kWide>(pieces, bytes, rewritten, cut);
  }
  return pieces;
}

QvXrecordBytes qvXrecordJoinPieces(const std::vector<QvXrecordPiece>& pieces, const QvXrecordBytes& bytes,
                                   const QvXrecordBytes& rewritten) {
  std::size_t size = 0;
  for (const QvXrecordPiece& piece : pieces) size += piece.size;
  QvXrecordBytes joined;
  joined.reserve(size);
  for (const QvXrecordPiece& piece : pieces) {
    const std::uint8_t* start = qvXrecordPieceStart(piece, bytes, rewritten);
    joined.insert(joined.end(), start, start + piece.size);
  }
  return joined;
}

QvXrecordBytes qvXrecordConvertItems(const QvXrecordBytes& bytes, QvXrecordForm from, QvXrecordForm to,
                                     const QvXrecordTextCut& cut) {
  if (from == to) return bytes;
  QvXrecordBytes rewritten;
  const std::vector<QvXrecordPiece> pieces = qvXrecordConvertPieces(bytes, from, to, rewritten, cut);
  return qvXrecordJoinPieces(pieces, bytes, rewritten);
}

void qvXrecordCopyItems(QvXrecordBytes& copy, const QvXrecordBytes& bytes, QvXrecordForm form) {
  const CodeTable& table = codeTable();
  const bool wide = form == QvXrecordForm::kWide;
  const KeptTexts texts = wide ? KeptTexts::kWide : KeptTexts::kNarrowPlain;
  const auto codePage = std::uint8_t(wide ? 0 : qvSystemServices()->systemCodePage());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t run = keptItemsLength(table, bytes, at, texts, codePage);
    copy.insert(copy.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + run));
    at += run;
    if (at == bytes.size()) break;
    QvXrecordItemCursor cursor(&bytes, form, std::uint32_t(at));
    cursor.appendCurrentAndNext(copy, form);
    at = cursor.position();
  }
}

void qvXrecordAppendInt16(QvXrecordBytes& bytes, int code, std::int16_t value) {
  appendCoded(bytes, code, [&] { putLittleEndian(bytes, std::uint16_t(value), 2); });
}

void qvXrecordAppendInt32(QvXrecordBytes& bytes, int code, std::int32_t value) {
  appendCoded(bytes, code, [&] { putLittleEndian(bytes, std::uint32_t(value), 4); });
}

void qvXrecordAppendBool(QvXrecordBytes& bytes, int code, bool value) {
  appendCoded(bytes, code, [&] { bytes.push_back(value ? 1 : 0); });
}

void qvXrecordAppendReal(QvXrecordBytes& bytes, int code, double value) {
  appendCoded(bytes, code, [&] { putReal(bytes, value); });
}

std::optional<QvResultCode> qvXrecordWalkOwnerReferences(const QvXrecordBytes& bytes, QvXrecordForm form,
                                                         QvXrecordOwnerNote note, void* context) {
  // An owner's handle cut short stops the walk where stepping past it raises.
  std::optional<QvResultCode> status = eQvOk;
  try {
    walkItems(
        bytes, form, [](std::size_t, int) {},
        [&](int code, const std::uint8_t* value, std::size_t room) {
          if (room < kHandleWidth) {
            status = eQvInvalidIndex;
            return false;
          }
          try {
            note(context, littleEndian(value, kHandleWidth), qvDxfValueKind(code));
          } catch (const QvError&) {
            status.reset();
            return false;
          }
          return true;
        });
  } catch (const QvError& error) {
    return error.code();
  }
  return status;
}

QvResultCode qvXrecordItemsStatus(const QvXrecordBytes& bytes, QvXrecordForm form) {
  try {
    // Stepping past an item reads its size, which fails for a damaged one.
    walkItems(
        bytes, form, [](std::size_t, int) {}, [](int, const std::uint8_t*, std::size_t) { return true; });
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

void qvXrecordReadDxfItems(QvXrecordBytes& bytes, QvXrecordForm& form, QvDbDxfFiler& filer,
                           const QvXrecordTextCut& cut) {
  // The items are read into a buffer kept from read to read, grown to the largest items read
  // up to a limit, and then copied into bytes at their size: an xrecord's buffer is made once,
  // not grown step by step as its items come. Items beyond the limit keep the buffer they were
  // read into.
  constexpr std::size_t kKeptRoom = std::size_t(1) << 16;
  thread_local QvXrecordBytes read;
  read.clear();
  const auto take = [&] {
    if (read.size() > kKeptRoom) {
      bytes = std::move(read);
      read = QvXrecordBytes();
    } else {
      bytes.assign(read.begin(), read.end());
    }
  };
  DxfItemsReading reading(read, form, filer, cut);
  try {
    while (!filer.atSubclassDataEnd()) reading.appendItem(filer.nextGroupCode());
  } catch (...) {
    reading.widen();
    take();
    throw;
  }
  take();
}
