// The simple entities in tests: the database module started (the classes registered), copies
// of an entity through the DWG copy filer of a version and through the recording DXF filer,
// and an audit record keeping its lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/ge/point3d.h"

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegree = kPi / 180.0;

// The version codes of the forms the tests name.
inline constexpr int kR12FlatDxf = 11;  // AC1004: points without z
inline constexpr int kR12Dxf = 16;      // AC1009
inline constexpr int kR14 = 21;
inline constexpr int kR2000 = 23;
inline constexpr int kR2004 = 25;
inline constexpr int kR2007 = 27;
inline constexpr int kR2010 = 29;

inline std::string entityNarrow(const QvString& text) {
  std::string out;
  for (char16_t c : std::u16string(text.c_str(), std::size_t(text.length()))) out += char(c);
  return out;
}

// A loader standing in for the DXF reader: the record the filer stands before becomes a new
// object of the target database, made by `make` from its type name (no fields read).
class NamedRecordLoaderBase : public TestControllerBase {
 public:
  QvDbDatabase* target = nullptr;
  std::function<QvDbObjectPtr(const std::string& type)> make;
  QvDbObjectPtr loadObject(QvDbDxfFiler* filer) override {
    filer->nextGroupCode();
    QvString name;
    filer->readString(name);
    QvDbObjectPtr made = make(entityNarrow(name));
    target->addObject(made.get());
    return made;
  }
};
using NamedRecordLoader = QvStaticRxObject<NamedRecordLoaderBase>;

// An audit record keeping "value -> fix" per error.
class EntityAuditLog : public QvAuditInfo {
 public:
  explicit EntityAuditLog(bool fix = false) { setFixErrors(fix); }
  void printError(const QvString&, const QvString& value, const QvString&, const QvString& fix) override {
    lines.push_back(entityNarrow(value) + " -> " + entityNarrow(fix));
  }
  std::vector<std::string> lines;
};

// The recording filer giving the R12 form's coordinates one group each, as a text file does
// (10, 20 and, for 3D points, 30).
class CoordinateDxfFilerBase : public MarkerDxfFilerBase {
 public:
  bool split = false;
  void writePoint2d(int code, const QvGePoint2d& v, int precision) override {
    if (!split) return MarkerDxfFilerBase::writePoint2d(code, v, precision);
    writeDouble(code, v.x, precision);
    writeDouble(code + 10, v.y, precision);
  }
  void writePoint3d(int code, const QvGePoint3d& v, int precision) override {
    if (!split) return MarkerDxfFilerBase::writePoint3d(code, v, precision);
    writeDouble(code, v.x, precision);
    writeDouble(code + 10, v.y, precision);
    writeDouble(code + 20, v.z, precision);
  }
  void writeVector3d(int code, const QvGeVector3d& v, int precision) override {
    writePoint3d(code, QvGePoint3d(v.x, v.y, v.z), precision);
  }
};
using CoordinateDxfFiler = QvStaticRxObject<CoordinateDxfFilerBase>;

class EntityTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  // A new T in the test's database, with its current properties.
  template <class T>
  QvSmartPtr<T> make() {
    QvSmartPtr<T> made = T::newInstance();
    database_->addObject(made.get());
    made->applyDatabaseDefaults(database_.get());
    return made;
  }
  // A copy of source made by its DWG fields in version through the copy filer (the reader
  // reporting to log when given).
  template <class T>
  QvSmartPtr<T> dwgCopy(const T& source, int version, QvAuditInfo* log = nullptr) {
    KindedCopyFiler filer(kQvCopyFiler, version);
    TestController controller;
    controller.setAuditRecord(log);
    filer.setController(&controller);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvSmartPtr<T> copy = make<T>();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  // The DXF items of source (the R12 form when r12) for the version.
  template <class T>
  std::vector<RecordedItem> dxfItems(const T& source, int version = kR2000, bool r12 = false) {
    CoordinateDxfFiler filer;
    filer.version = version;
    filer.split = r12;
    EXPECT_EQ(r12 ? source.writeDxfR12Fields(&filer) : source.writeDxfFields(&filer), 0u);
    return filer.items;
  }
  // A new T read from items (the R12 form when r12).
  template <class T>
  QvSmartPtr<T> dxfRead(const std::vector<RecordedItem>& items, bool r12 = false, int version = kR2000) {
    MarkerDxfFiler filer;
    filer.version = version;
    filer.items = items;
    QvSmartPtr<T> copy = make<T>();
    EXPECT_EQ(r12 ? copy->readDxfR12Fields(&filer) : copy->readDxfFields(&filer), 0u);
    return copy;
  }
  // The group codes of items after the last subclass marker (all of them when there is none).
  static std::vector<int> ownCodes(const std::vector<RecordedItem>& items) {
    std::vector<int> codes;
    for (const RecordedItem& item : items) {
      if (item.code == 100) codes.clear();
      else codes.push_back(item.code);
    }
    return codes;
  }
  // The point of code: one item, or one group per coordinate (z 0 when left out).
  static QvGePoint3d pointOf(const std::vector<RecordedItem>& items, int code) {
    const RecordedItem* y = itemOf(items, code + 10);
    if (y == nullptr) return itemOf(items, code)->point;
    const RecordedItem* z = itemOf(items, code + 20);
    return {itemOf(items, code)->real, y->real, z != nullptr ? z->real : 0.0};
  }
  static const RecordedItem* itemOf(const std::vector<RecordedItem>& items, int code) {
    for (const RecordedItem& item : items)
      if (item.code == code) return &item;
    return nullptr;
  }
  QvDbDatabasePtr database_;

  // Items of an R12 record given one coordinate a group: pairs of code and value.
  static std::vector<RecordedItem> r12Items(const std::vector<std::pair<int, double>>& groups) {
    std::vector<RecordedItem> items;
    for (const auto& [code, value] : groups) {
      RecordedItem item;
      item.code = code;
      item.real = value;
      items.push_back(item);
    }
    return items;
  }
};

inline void expectNear(const QvGePoint3d& a, const QvGePoint3d& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
