// The dimension style tests' fixture: styles in a test database, one with every variable away
// from its default, an in-memory DWG stream of a chosen version and a comparison by variable.
#pragma once

#include <string>
#include <vector>

#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/rx_class.h"

// The in-memory DWG stream answering a version of the test's choosing.
class DimstyleVersionStream : public QvDwgStream {
 public:
  explicit DimstyleVersionStream(int version) : version_(version) {}
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }

 private:
  int version_;
};

// Values away from every default, one method per variable kind, each in a form every DWG
// version carries (16-bit lineweights, indexed colours).
struct DimstyleAway {
  void Flag(std::uint8_t& flag, int) { flag = flag != 0 ? 0 : 1; }
  void UInt8(std::uint8_t& value, int n) { value = std::uint8_t(value + 2 + n % 7); }
  void Int16(std::int16_t& value, int n) { value = std::int16_t(value + 3 + n % 11); }
  void Int32(std::int32_t& value, int n) { value = -3 - n; }
  void Real(double& value, int n) { value = value * 2.0 + 0.5 + n; }
  void Text(QvString& text, int n) { text = QvString(std::u16string{u't', char16_t(u'a' + n % 26)}.c_str()); }
  void Color(QvCmColor& color, int n) { color.setColorIndex(1 + n % 200); }
  void Id(QvDbObjectId& id, int n) { id = ids[std::size_t(n) % ids.size()]; }
  std::vector<QvDbObjectId> ids;
};

// The names of the variables whose values differ between a and b.
inline std::string dimstyleDifferences(const QvDimensionInfo& a, const QvDimensionInfo& b) {
  std::string names;
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) \
  if (!(a.FIELD == b.FIELD)) names += #NAME " ";
#include "kit/db/core/header/dim_vars.def"
  return names;
}

// info with the variables added for 2007 files back at their defaults.
inline QvDimensionInfo dimstyleWithout2007(QvDimensionInfo info) {
  const QvDimensionInfo defaults;
  info.dimfxl = defaults.dimfxl;
  info.dimjogang = defaults.dimjogang;
  info.dimtfill = defaults.dimtfill;
  info.dimtfillclr = defaults.dimtfillclr;
  info.dimarcsym = defaults.dimarcsym;
  info.dimfxlon = defaults.dimfxlon;
  info.dimltype = defaults.dimltype;
  info.dimltex1 = defaults.dimltex1;
  info.dimltex2 = defaults.dimltex2;
  return info;
}

// info with the variables added for 2010 files back at their defaults.
inline QvDimensionInfo dimstyleWithout2010(QvDimensionInfo info) {
  const QvDimensionInfo defaults;
  info.dimtxtdirection = defaults.dimtxtdirection;
  info.dimmzf = defaults.dimmzf;
  info.dimmzs = defaults.dimmzs;
  info.dimaltmzf = defaults.dimaltmzf;
  info.dimaltmzs = defaults.dimaltmzs;
  return info;
}

class DimstyleRecord : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbDimStyleTableRecord::registerClass();
  }
  void TearDown() override {
    QvDbDimStyleTableRecord::unregisterClass();
    SymtabTest::TearDown();
  }
  // A new style named "S" in the database.
  QvSmartPtr<QvDbDimStyleTableRecord> dimstyleNew() {
    QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
    qvAssignRecordName(style.get(), u"S");
    database_->addObject(style.get());
    return style;
  }
  // A style in the database with every variable away from its default (ids name records of
  // the test table).
  QvSmartPtr<QvDbDimStyleTableRecord> dimstyleChanged() {
    DimstyleAway away;
    for (const char16_t* name : {u"R0", u"R1", u"R2", u"R3", u"R4"}) away.ids.push_back(add(name));
    QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
    QvDimensionInfo& info = *style->dimStyleImpl();
    int n = 0;
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) away.KIND(info.FIELD, ++n);
#include "kit/db/core/header/dim_vars.def"
    return style;
  }
  // Writes source through out and reads it into a new style through in.
  QvSmartPtr<QvDbDimStyleTableRecord> dimstyleCopy(const QvDbDimStyleTableRecord& source,
                                                   QvDbDwgFiler& filer) {
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleNew();
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
};

struct DimstyleGroup {
  int code;
  std::int64_t integer = 0;
  double real = 0.0;
  const char16_t* text = u"";
};

class DimstyleDxf : public DimstyleRecord {
 protected:
  // A new style read from the record part of groups (after the two subclass markers unless
  // withMarker is false), through a filer of controller.
  QvSmartPtr<QvDbDimStyleTableRecord> dimstyleRead(std::initializer_list<DimstyleGroup> groups,
                                                   bool withMarker = true,
                                                   QvDbFilerController* controller = nullptr) {
    MarkerDxfFiler filer;
    filer.setController(controller);
    auto push = [&](const DimstyleGroup& group) {
      RecordedItem item;
      item.code = group.code;
      item.integer = group.integer;
      item.real = group.real;
      item.text = group.text;
      filer.items.push_back(item);
    };
    push({100, 0, 0.0, u"AcDbSymbolTableRecord"});
    const QvString marker = QvDbDimStyleTableRecord::staticClass()->className();
    if (withMarker) push({100, 0, 0.0, marker.c_str()});
    for (const DimstyleGroup& group : groups) push(group);
    push({0, 0, 0.0, u"DIMSTYLE"});
    QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
    EXPECT_EQ(style->readDxfFields(&filer), 0u);
    EXPECT_EQ(filer.itemsLeft(), 1u);
    return style;
  }
};
