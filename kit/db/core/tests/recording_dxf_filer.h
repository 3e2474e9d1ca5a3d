// A DXF filer for tests: writers append items to a list, readers deliver the list's items in
// order. Each item holds one value whatever its kind (a point is one item here). Operations
// the tests do not need keep the interface's bodies (code 4).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/error.h"

// The value fields stand side by side instead of sharing storage: a writer fills what its type
// needs and the rest keep their defaults. Reading an item through a reader of another type
// therefore gives 0 or an empty value, not an error; readInt16 on an item from writeDouble returns
// 0.
struct RecordedItem {
  int code = 0;
  // Holds booleans, integers of every width, handles, and object ids as the address of their stub.
  // A handle with its top bit set is negative here and regains its bits in the cast back:
  // 0xFFFFFFFFFFFFFFFF is kept as -1.
  std::int64_t integer = 0;
  double real = 0.0;
  QvString text;
  QvGePoint3d point;
  QvBinaryData bytes;
};

// Writers append and leave the read position alone, so a test can write items and then read them
// from the start with no rewind. Reading takes two steps: nextGroupCode selects an item, then a
// value reader takes its value.
class RecordingDxfFilerBase : public QvDbDxfFiler {
 public:
  std::vector<RecordedItem> items;
  int version = kQvDwgVersionNewest;
  int kind = kQvFileFiler;
  bool writesDefaults = false;
  // A plain pointer that takes no reference, so the test must keep the controller alive for as
  // long as the filer may be asked for it.
  QvDbFilerController* owner = nullptr;

  int filerKind() const override { return kind; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version;
  }
  void setController(QvDbFilerController* controller) override { owner = controller; }
  QvDbFilerController* controller() const override { return owner; }
  bool writesDefaultValues() const override { return writesDefaults; }

  int nextGroupCode() override {
    // The end is checked before either position changes, so a failed call leaves the last
    // delivered item current.
    if (next_ >= items.size()) qvRaise(eQvUnexpectedEof);
    current_ = next_++;
    return items[current_].code;
  }
  // Only one item can be given back. After items 0 and 1 are delivered, next_ is 2 and current_ is
  // 1; this sets next_ to 1, and a second call in a row changes nothing.
  void pushBackItem() override { next_ = current_; }
  // Looks at the coming item without taking it. Subclass data ends at the next object (0), the
  // next subclass marker (100), the start of extended data (1001) or the end of the list.
  bool atSubclassDataEnd() override {
    if (next_ >= items.size()) return true;
    const int code = items[next_].code;
    return code == 0 || code == 100 || code == 1001;
  }
  // Codes 100 and 1001 do not count here, since further subclasses and extended data still belong
  // to the same object.
  bool atObjectEnd() override { return next_ >= items.size() || items[next_].code == 0; }
  bool atExtendedData() override { return next_ < items.size() && items[next_].code == 1001; }
  // Items not read yet.
  std::size_t itemsLeft() const { return items.size() - next_; }

  // Like the other value readers, this leaves the position where it is, so one item can be read
  // more than once. Before the first nextGroupCode the current item is the first in the list.
  void readString(QvString& value) override { value = item().text; }
  bool readBool() override { return item().integer != 0; }
  // The narrow readers cut the stored number to their width without a range check: 200 read as an
  // Int8 comes back as -56.
  std::int8_t readInt8() override { return std::int8_t(item().integer); }
  std::int16_t readInt16() override { return std::int16_t(item().integer); }
  std::int32_t readInt32() override { return std::int32_t(item().integer); }
  std::int64_t readInt64() override { return item().integer; }
  std::uint8_t readUInt8() override { return std::uint8_t(item().integer); }
  std::uint16_t readUInt16() override { return std::uint16_t(item().integer); }
  std::uint32_t readUInt32() override { return std::uint32_t(item().integer); }
  std::uint64_t readUInt64() override { return std::uint64_t(item().integer); }
  QvDbHandle readHandle() override { return QvDbHandle(item().integer); }
  QvDbObjectId readObjectId() override {
    // Undoes the cast in writeObjectId. The address is never followed here, so a test may use an
    // invented stub such as 32.
    return QvDbObjectId(reinterpret_cast<QvDbStub*>(std::uintptr_t(item().integer)));
  }
  double readAngle() override { return item().real; }
  double readDouble() override { return item().real; }
  // Drops z; in the other direction writePoint2d stores z as 0, so a 2d point can be read back as
  // a 3d one.
  QvGePoint2d readPoint2d() override { return {item().point.x, item().point.y}; }
  QvGePoint3d readPoint3d() override { return item().point; }
  QvGeVector2d readVector2d() override { return {item().point.x, item().point.y}; }
  QvGeVector3d readVector3d() override { return item().point.asVector(); }
  QvGeScale3d readScale3d() override { return {item().point.x, item().point.y, item().point.z}; }
  void readBinaryChunk(QvBinaryData& value) override { value = item().bytes; }

  void writeName(int code, const QvString& v) override {  // told apart by integer 1
    RecordedItem& added = add(code);
    added.text = v;
    added.integer = 1;
  }
  void writeString(int code, const QvString& v) override { add(code).text = v; }
  void writeBool(int code, bool v) override { add(code).integer = v; }
  void writeInt8(int code, std::int8_t v) override { add(code).integer = v; }
  void writeUInt8(int code, std::uint8_t v) override { add(code).integer = v; }
  void writeInt16(int code, std::int16_t v) override { add(code).integer = v; }
  void writeUInt16(int code, std::uint16_t v) override { add(code).integer = v; }
  void writeInt32(int code, std::int32_t v) override { add(code).integer = v; }
  void writeUInt32(int code, std::uint32_t v) override { add(code).integer = v; }
  void writeInt64(int code, std::int64_t v) override { add(code).integer = v; }
  void writeUInt64(int code, std::uint64_t v) override { add(code).integer = std::int64_t(v); }
  void writeHandle(int code, QvDbHandle v) override { add(code).integer = std::int64_t(v); }
  void writeObjectId(int code, QvDbObjectId id) override {
    add(code).integer = std::int64_t(reinterpret_cast<std::uintptr_t>(id.stub()));
  }
  // The precision argument is ignored here and in the other real and point writers, so tests
  // compare the exact value written.
  void writeAngle(int code, double v, int) override { add(code).real = v; }
  void writeDouble(int code, double v, int) override { add(code).real = v; }
  // at() checks the index, so reading a value from an empty list throws std::out_of_range.
  void writePoint2d(int code, const QvGePoint2d& v, int) override { add(code).point = {v.x, v.y, 0}; }
  void writePoint3d(int code, const QvGePoint3d& v, int) override { add(code).point = v; }
  void writeVector2d(int code, const QvGeVector2d& v, int) override {
    add(code).point = {v.x, v.y, 0};
  }
  void writeVector3d(int code, const QvGeVector3d& v, int) override {
    add(code).point = {v.x, v.y, v.z};
  }
  void writeScale3d(int code, const QvGeScale3d& v, int) override {
    add(code).point = {v.sx, v.sy, v.sz};
  }
  void writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) override {
    RecordedItem& added = add(code);
    // The bytes are copied, so the caller's array may go once the call returns. With a length of 0
    // data is not touched and the item keeps empty bytes.
    if (length != 0) added.bytes.insertRange(added.bytes.end(), data, data + length);
  }

 protected:
  // The current item.
  const RecordedItem& item() const { return items.at(current_); }

 private:
  // The reference holds only until the next add, because the growing vector may move its items.
  // Callers finish filling the item before another one is appended.
  RecordedItem& add(int code) {
    items.push_back(RecordedItem{code, 0, 0.0, {}, {}, {}});
    return items.back();
  }
  // Stays at or below items.size() as long as the list only grows; itemsLeft relies on that for
  // its unsigned subtraction.
  std::size_t next_ = 0;
  std::size_t current_ = 0;
};

using RecordingDxfFiler = QvStaticRxObject<RecordingDxfFilerBase>;

// A controller for tests: a version, an audit record and host services of the test's choosing.
class TestControllerBase : public QvDbFilerController {
 public:
  int version = kQvDwgVersionNewest;
  QvDbHostAppServices* services = nullptr;
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version;
  }
  QvDbHostAppServices* appServices() const override { return services; }
};

using TestController = QvStaticRxObject<TestControllerBase>;
