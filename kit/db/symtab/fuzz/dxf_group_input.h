// The DXF groups fuzz targets feed a recording filer, as bytes: a 16-bit code, then a value by
// the code's value kind (texts and binary chunks a length byte and that many bytes, integers
// their width, reals 8 bytes, points 24 (x also the real, for a reader taking the code as one
// coordinate), references one byte: the low byte of a handle of the fuzzed database, odd ones
// made as stubs); a group cut short is left out. The same form written from recorded groups
// makes seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/marker_dxf_filer.h"

// The recording filer whose references are handles of the fuzzed database.
class FuzzDxfFilerBase : public MarkerDxfFilerBase {
 public:
  QvDbDatabase* fuzzed = nullptr;
  QvDbHandle readHandle() override { return QvDbHandle(std::uint64_t(item().integer) & 0xFF); }
  QvDbObjectId readObjectId() override {
    const QvDbHandle handle = readHandle();
    return fuzzed->idFromHandle(handle, (handle & 1) != 0);
  }
};

using FuzzDxfFiler = QvStaticRxObject<FuzzDxfFilerBase>;

// The bytes of the input not turned into groups yet.
class FuzzDxfInput {
 public:
  FuzzDxfInput(const std::uint8_t* data, std::size_t size) : at_(data), left_(size) {}
  bool empty() const { return left_ == 0; }
  bool take(void* target, std::size_t count) {
    if (count > left_) return false;
    std::memcpy(target, at_, count);
    at_ += count;
    left_ -= count;
    return true;
  }
  template <class T>
  bool takeValue(T& value) {
    return take(&value, sizeof value);
  }
  bool takeInteger(std::size_t width, std::int64_t& value) {
    std::uint8_t bytes[8] = {};
    if (!take(bytes, width)) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = width; i-- > 0;) bits = bits << 8 | bytes[i];
    const std::uint64_t sign = std::uint64_t(1) << (width * 8 - 1);
    value = std::int64_t((bits ^ sign) - sign);  // sign-extended
    return true;
  }
  bool takeBytes(QvBinaryData& value) {
    std::uint8_t length = 0;
    if (!takeValue(length) || length > left_) return false;
    if (length != 0) value.insertRange(value.end(), at_, at_ + length);
    at_ += length;
    left_ -= length;
    return true;
  }
  bool takeText(QvString& value) {
    QvBinaryData bytes;
    if (!takeBytes(bytes)) return false;
    std::u16string text;
    for (std::uint8_t byte : bytes) text.push_back(char16_t(byte));
    value = QvString(text.c_str());
    return true;
  }

 private:
  const std::uint8_t* at_;
  std::size_t left_;
};

// The bytes an integer of kind takes (0 for other kinds).
inline std::size_t fuzzDxfIntegerWidth(QvDxfValueKind kind) {
  switch (kind) {
    case kQvDxfBool:
    case kQvDxfInt8: return 1;
    case kQvDxfInt16: return 2;
    case kQvDxfInt32: return 4;
    case kQvDxfInt64: return 8;
    default: return 0;
  }
}

// One group's value from input by the value kind of its code; false when the bytes end first.
inline bool fuzzDxfTakeValue(FuzzDxfInput& input, RecordedItem& item) {
  const QvDxfValueKind kind = qvDxfValueKind(item.code);
  if (qvIsTextKind(kind)) return input.takeText(item.text);
  if (qvIsReferenceKind(kind)) {
    std::uint8_t handle = 0;
    if (!input.takeValue(handle)) return false;
    item.integer = handle;
    return true;
  }
  if (const std::size_t width = fuzzDxfIntegerWidth(kind)) return input.takeInteger(width, item.integer);
  switch (kind) {
    case kQvDxfReal:
    case kQvDxfAngle: return input.takeValue(item.real);
    case kQvDxfPoint:
      if (!input.takeValue(item.point.x) || !input.takeValue(item.point.y)) return false;
      item.real = item.point.x;  // a reader taking the code as one coordinate
      return input.takeValue(item.point.z);
    case kQvDxfBinaryChunk: return input.takeBytes(item.bytes);
    default: return true;
  }
}

// The groups of input appended to items, up to the first one cut short.
inline void fuzzDxfGroups(FuzzDxfInput input, std::vector<RecordedItem>& items) {
  while (!input.empty()) {
    std::int16_t code = 0;
    RecordedItem item;
    if (!input.takeValue(code)) return;
    item.code = code;
    if (!fuzzDxfTakeValue(input, item)) return;
    items.push_back(item);
  }
}

// Appends the count bytes at source to bytes.
inline void fuzzDxfPut(std::vector<std::uint8_t>& bytes, const void* source, std::size_t count) {
  const auto* at = static_cast<const std::uint8_t*>(source);
  bytes.insert(bytes.end(), at, at + count);
}

// A length byte and at most 255 bytes.
inline void fuzzDxfPutCounted(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& value) {
  const std::size_t length = std::min<std::size_t>(value.size(), 255);
  bytes.push_back(std::uint8_t(length));
  fuzzDxfPut(bytes, value.data(), length);
}

// The input form of one group a recording filer wrote (references: the stub it holds; texts:
// the low byte of each unit).
inline void fuzzDxfPutGroup(std::vector<std::uint8_t>& bytes, const RecordedItem& item) {
  const auto code = std::int16_t(item.code);
  fuzzDxfPut(bytes, &code, sizeof code);
  const QvDxfValueKind kind = qvDxfValueKind(item.code);
  if (qvIsTextKind(kind)) {
    std::vector<std::uint8_t> text;
    for (const char16_t unit : std::u16string(item.text.c_str())) text.push_back(std::uint8_t(unit));
    fuzzDxfPutCounted(bytes, text);
  } else if (qvIsReferenceKind(kind)) {
    auto* stub = reinterpret_cast<QvDbStub*>(std::uintptr_t(item.integer));
    bytes.push_back(std::uint8_t(std::uint64_t(QvDbObjectId(stub).handle()) & 0xFF));
  } else if (const std::size_t width = fuzzDxfIntegerWidth(kind)) {
    fuzzDxfPut(bytes, &item.integer, width);  // little-endian
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
    fuzzDxfPut(bytes, &item.real, sizeof item.real);
  } else if (kind == kQvDxfPoint) {
    for (const double value : {item.point.x, item.point.y, item.point.z}) fuzzDxfPut(bytes, &value, sizeof value);
  } else if (kind == kQvDxfBinaryChunk) {
    fuzzDxfPutCounted(bytes, std::vector<std::uint8_t>(item.bytes.begin(), item.bytes.end()));
  }
}
