// Reads arbitrary bytes as the DXF groups of a symbol-table record. Byte 0 picks the record
// (bits 0-2: layer, linetype, text style, UCS, application, dimension style, view, viewport),
// the version (bits 3-5: 16 (the R12 form), 19, 21, 23, 25, 27, 29, 29), the filer kind
// (bit 6: file or copy) and whether the writer writes default values (bit 7). The rest is a
// list of groups: a 16-bit code, then a value by the code's value kind (texts and binary
// chunks a length byte and that many bytes, integers their width, reals 8 bytes, points 24
// (x also the real, for a reader taking the code as one coordinate), references one byte: the
// low byte of a handle of a default drawing, odd ones made as stubs); a group cut short is
// left out. Any error is a sound end of a read; a record read must
// write itself again through a recording filer, and what it wrote must read back, each
// failing only with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/tests/marker_dxf_filer.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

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
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : at_(data), left_(size) {}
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

std::size_t integerWidth(QvDxfValueKind kind) {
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
bool takeValue(Input& input, RecordedItem& item) {
  const QvDxfValueKind kind = qvDxfValueKind(item.code);
  if (qvIsTextKind(kind)) return input.takeText(item.text);
  if (qvIsReferenceKind(kind)) {
    std::uint8_t handle = 0;
    if (!input.takeValue(handle)) return false;
    item.integer = handle;
    return true;
  }
  if (const std::size_t width = integerWidth(kind)) return input.takeInteger(width, item.integer);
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

void fillGroups(Input input, std::vector<RecordedItem>& items) {
  while (!input.empty()) {
    std::int16_t code = 0;
    RecordedItem item;
    if (!input.takeValue(code)) return;
    item.code = code;
    if (!takeValue(input, item)) return;
    items.push_back(item);
  }
}

template <class Record>
QvDbObjectPtr make() {
  return QvDbObjectPtr(Record::newInstance().get());
}

constexpr QvDbObjectPtr (*kRecords[])() = {
    make<QvDbLayerTableRecord>,  make<QvDbLinetypeTableRecord>, make<QvDbTextStyleTableRecord>,
    make<QvDbUCSTableRecord>,    make<QvDbRegAppTableRecord>,   make<QvDbDimStyleTableRecord>,
    make<QvDbViewTableRecord>,   make<QvDbViewportTableRecord>,
};
constexpr int kVersions[] = {16, 19, 21, 23, 25, 27, 29, 29};

QvDbObjectPtr newRecord(QvDbDatabase& database, int pick) {
  QvDbObjectPtr record = kRecords[pick & 7]();
  database.addObject(record.get());
  return record;
}

// Reads filer into a fresh record of pick; null when the read ends in an error.
QvDbObjectPtr readRecord(QvDbDatabase& database, int pick, QvDbDxfFiler& filer) {
  QvDbObjectPtr record = newRecord(database, pick);
  try {
    if (record->readDxf(&filer) != eQvOk) return QvDbObjectPtr();
  } catch (const QvError&) {
    return QvDbObjectPtr();
  }
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  qvDwgModuleEntry(kQvDwgModuleName)->startModule();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const int pick = data[0] & 7;
  const int version = kVersions[(data[0] >> 3) & 7];
  FuzzDxfFiler filer;
  filer.fuzzed = database.get();
  filer.version = version;
  filer.kind = (data[0] & 0x40) != 0 ? kQvCopyFiler : kQvFileFiler;
  fillGroups(Input(data + 1, size - 1), filer.items);
  QvDbObjectPtr record = readRecord(*database, pick, filer);
  if (!record) return 0;

  MarkerDxfFiler written;
  written.version = version;
  written.kind = kQvCopyFiler;
  written.writesDefaults = (data[0] & 0x80) != 0;
  try {
    if (record->writeDxf(&written) != eQvOk) return 0;
  } catch (const QvError&) {
    return 0;
  }
  written.nextGroupCode();  // the record name, read by whoever picks the record's class
  readRecord(*database, pick, written);
  return 0;
}
