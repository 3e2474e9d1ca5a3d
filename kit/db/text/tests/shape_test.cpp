// Shapes: their one DWG record, the point kept in the plane of the normal, transforms that put
// what does not keep the axes square into the width factor and obliquing angle, the audit that
// removes a shape without style or number, and names and numbers no shape font can resolve (no
// font is loaded yet: every name is unknown).
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/core/tests/record_log_filer.h"

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/shape.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class ShapeTest : public EntityTest {
 protected:
  QvDbShapePtr shape() {
    QvDbShapePtr made = make<QvDbShape>();
    made->assignShapeNumber(132);
    made->assignShapeStyleId(database_->valueTEXTSTYLE());
    made->assignSize(2.0);
    return made;
  }
  // A shape-file style of the test's database whose font file is nowhere to be found.
  QvDbObjectId styleWithoutFont() {
    QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
    style->setIsShapeFile(true);
    style->setFileName(u"missing.shx");
    QvDbSymbolTablePtr styles(database_->textStyleTableId().openObject(kQvDbForWrite));
    styles->tableImpl()->appendUnindexed(database_->addObject(style.get()));
    style->setOwnerId(database_->textStyleTableId());
    return style->objectId();
  }
  // The recorded item of a pointer to id.
  static std::string pointerItem(int code, QvDbObjectId id) {
    return std::to_string(code) + " i" + std::to_string(std::int64_t(reinterpret_cast<std::uintptr_t>(id.stub())));
  }
};

// The DWG items a record writes, each value in full.
class ValueLogFilerBase : public RecordLogFilerBase {
 public:
  using RecordLogFilerBase::RecordLogFilerBase;
  void writeDouble(double value) override { log.push_back("D " + text(value)); }
  void writePoint3d(const QvGePoint3d& p) override { log.push_back("P " + text(p.x) + " " + text(p.y) + " " + text(p.z)); }
  void writeVector3d(const QvGeVector3d& v) override { log.push_back("V " + text(v.x) + " " + text(v.y) + " " + text(v.z)); }
  static std::string text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
  }
};
using ValueLogFiler = QvStaticRxObject<ValueLogFilerBase>;

// The DXF items as "code value", the value of the item's kind in full.
std::vector<std::string> itemTexts(const std::vector<RecordedItem>& items) {
  std::vector<std::string> texts;
  for (const RecordedItem& item : items) {
    std::string line = std::to_string(item.code);
    if (!item.text.isEmpty()) line += " '" + entityNarrow(item.text) + "'";
    if (item.integer != 0) line += " i" + std::to_string(item.integer);
    if (item.real != 0.0) line += " r" + ValueLogFilerBase::text(item.real);
    if (item.point != QvGePoint3d()) {
      line += " p" + ValueLogFilerBase::text(item.point.x) + "," + ValueLogFilerBase::text(item.point.y) + "," +
              ValueLogFilerBase::text(item.point.z);
    }
    texts.push_back(line);
  }
  return texts;
}

// What a shape writes in each form, item by item: the files it is written to stay as they were.
TEST_F(ShapeTest, EachFormWritesTheItemsItAlwaysWrote) {
  QvDbShapePtr source = shape();
  source->assignNormal({0, 0.6, 0.8});
  source->assignPosition({-1, 2, -3});
  source->assignRotation(0.5);
  source->assignWidthFactor(-0.8);
  source->assignOblique(0.1);
  source->assignThickness(4.0);
  QvDbShapePtr plain = shape();
  ValueLogFiler dwg(kQvFileFiler, kR2000);
  EXPECT_EQ(source->writeDwgFields(&dwg), 0u);
  // The items after the common entity part: the DWG record's last nine, the DXF groups after
  // the last subclass marker, the R12 groups after the layer.
  const auto own = [](std::vector<std::string> items, const std::string& lead) {
    const auto at = std::find_if(items.rbegin(), items.rend(), [&](const std::string& item) { return item.rfind(lead, 0) == 0; });
    items.erase(items.begin(), at.base());
    return items;
  };
  std::vector<std::string> dwgOwn(dwg.log.end() - std::min<std::ptrdiff_t>(9, std::ssize(dwg.log)), dwg.log.end());
  const struct {
    const char* form;
    std::vector<std::string> written, expected;
  } cases[] = {
      {"DWG",
       dwgOwn,
       {"P 1 -3.3999999999999999 -1.2000000000000004", "D 2", "D 0.5", "D -0.80000000000000004",
        "D 0.10000000000000001", "D 4", "I16 132", "V 0 0.59999999999999998 0.80000000000000004",
        "HP " + entityNarrow(qvHandleHexText(source->shapeStyleId().handle()))}},
      {"DXF",
       own(itemTexts(dxfItems(*source)), "100 "),
       {"39 r4", "10 p1,-3.3999999999999999,-1.2000000000000004", "40 r2", "2 '132' i1", "50 r0.5",
        "41 r-0.80000000000000004", "51 r0.10000000000000001", "210 p0,0.59999999999999998,0.80000000000000004",
        pointerItem(340, source->shapeStyleId())}},
      {"DXF at the defaults", own(itemTexts(dxfItems(*plain)), "100 "),
       {"10", "40 r2", "2 '132' i1", pointerItem(340, plain->shapeStyleId())}},
      {"R12 DXF",
       own(itemTexts(dxfItems(*source, kR12Dxf, true)), "8 "),
       {"39 r4", "10 r1", "20 r-3.3999999999999999", "30 r-1.2000000000000004", "40 r2", "2 '132' i1", "50 r0.5",
        "41 r-0.80000000000000004", "51 r0.10000000000000001", "210", "220 r0.59999999999999998",
        "230 r0.80000000000000004"}},
      {"flat R12 DXF at the defaults", own(itemTexts(dxfItems(*plain, kR12FlatDxf, true)), "8 "),
       {"10", "20", "40 r2", "2 '132' i1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.form;
}

TEST_F(ShapeTest, DwgRecordKeepsEveryValueAndThePointInThePlaneOfTheNormal) {
  QvDbShapePtr source = shape();
  source->assignNormal({0, 0, -1});
  source->assignPosition({-1, 2, -3});
  source->assignRotation(0.5);
  source->assignWidthFactor(-0.8);
  source->assignOblique(0.1);
  source->assignThickness(4.0);
  // Plane-to-world of (0, 0, -1) negates x and z: the stored point is (1, 2, 3).
  expectNear(source->shapeImpl()->position, {1, 2, 3});
  for (int version : {kR14, kR2000, kR2010}) {
    SCOPED_TRACE(version);
    QvDbShapePtr copy = dwgCopy(*source, version);
    expectNear(copy->position(), {-1, 2, -3});
    EXPECT_DOUBLE_EQ(copy->size(), 2.0);
    EXPECT_DOUBLE_EQ(copy->rotation(), 0.5);
    EXPECT_DOUBLE_EQ(copy->widthFactor(), -0.8);
    EXPECT_DOUBLE_EQ(copy->oblique(), 0.1);
    EXPECT_DOUBLE_EQ(copy->thickness(), 4.0);
    EXPECT_EQ(copy->shapeNumber(), 132);
    EXPECT_EQ(copy->shapeStyleId(), source->shapeStyleId());
  }
}

TEST_F(ShapeTest, TransformsTakeUnequalScalingIntoWidthFactorAndObliquing) {
  struct Case {
    QvGeTransform3d matrix;
    double size, widthFactor, rotation, oblique;
  };
  const Case cases[] = {
      {QvGeTransform3d::scaling(2, 1, 1), 2.0, 2.0, 0.0, 0.0},
      {QvGeTransform3d::uniformScaling(3), 6.0, 1.0, 0.0, 0.0},
      {QvGeTransform3d::rotation(kPi / 2, {0, 0, 1}), 2.0, 1.0, kPi / 2, 0.0},
  };
  for (const Case& c : cases) {
    QvDbShapePtr made = shape();
    made->assignPosition({1, 1, 0});
    ASSERT_EQ(made->applyTransform(c.matrix), 0u);
    EXPECT_NEAR(made->size(), c.size, 1e-12);
    EXPECT_NEAR(made->widthFactor(), c.widthFactor, 1e-12);
    EXPECT_NEAR(made->rotation(), c.rotation, 1e-12);
    EXPECT_NEAR(std::remainder(made->oblique(), 2 * kPi), c.oblique, 1e-12);
  }
  // A backward shape stays backward.
  QvDbShapePtr backward = shape();
  backward->assignWidthFactor(-1.0);
  ASSERT_EQ(backward->applyTransform(QvGeTransform3d::uniformScaling(2)), 0u);
  EXPECT_NEAR(backward->widthFactor(), -1.0, 1e-12);
}

TEST_F(ShapeTest, AuditCountsEachMissingPartAndErasesOnce) {
  struct Case {
    bool style, number;
    int errors;
  };
  const Case cases[] = {{true, true, 0}, {false, true, 1}, {true, false, 1}, {false, false, 2}};
  for (const Case& c : cases) {
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.style << c.number << fix);
      QvDbShapePtr made = shape();
      if (!c.style) made->assignShapeStyleId(QvDbObjectId());
      if (!c.number) made->assignShapeNumber(0);
      const QvDbObjectId id = made->objectId();
      EntityAuditLog log(fix);
      made->entityImpl()->audit(made.get(), &log);
      EXPECT_EQ(log.errorsFoundCount(), c.errors);
      EXPECT_EQ(log.errorsFixedCount(), fix ? c.errors : 0);
      EXPECT_EQ(id.isErased(), fix && c.errors > 0);
    }
  }
}

// No font tells a shape's name: the name a file gives is kept for writing back, the number
// stays 0, and the audit keeps it (the font resolves it where it is found).
TEST_F(ShapeTest, UnresolvedNamesAreKeptForWritingBack) {
  QvDbShapePtr made = shape();
  EXPECT_EQ(made->assignShapeName(u"BOX"), 128u);
  EXPECT_EQ(made->shapeNumber(), 0);
  EXPECT_EQ(entityNarrow(made->shapeName()), "BOX");

  std::vector<RecordedItem> items = dxfItems(*made);
  EXPECT_EQ(entityNarrow(itemOf(items, 2)->text), "BOX");
  EXPECT_EQ(itemOf(items, 340), nullptr);
  QvDbShapePtr read = dxfRead<QvDbShape>(items);
  EXPECT_EQ(entityNarrow(read->shapeName()), "BOX");
  EXPECT_EQ(read->shapeNumber(), 0);
  read->assignShapeStyleId(QvDbObjectId());
  EXPECT_EQ(read->assignShapeName(u"BOX"), 128u);
  const QvDbObjectId id = read->objectId();
  EntityAuditLog log(true);
  read->entityImpl()->audit(read.get(), &log);
  EXPECT_EQ(log.errorsFoundCount(), 0);
  EXPECT_FALSE(id.isErased());
}

// A shape no font names reaches a DXF file by its number, the form an R12 DWG record keeps and
// the kit's DXF readers take back, an R2000 file with its style's handle beside it (it names
// shapes by name only); a shape without style or number is left out of every file.
TEST_F(ShapeTest, AShapeWithoutItsFontIsFiledByItsNumber) {
  struct Case {
    int version;
    bool style, number;
    const char* name;  // the name group written; null when the shape is left out
  };
  const Case cases[] = {{kR12FlatDxf, true, true, "132"}, {kR12Dxf, true, true, "132"}, {kR2000, true, true, "132"},
                        {kR12Dxf, false, true, nullptr},  {kR12Dxf, true, false, nullptr}, {kR2000, false, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << c.style << c.number);
    QvDbShapePtr made = shape();
    if (!c.style) made->assignShapeStyleId(QvDbObjectId());
    if (!c.number) made->assignShapeNumber(0);
    const QvDbObjectId id = made->objectId();
    made.release();
    CoordinateDxfFiler filer;
    filer.version = c.version;
    filer.split = c.version <= kR12Dxf;
    EXPECT_EQ(id.safeOpenObject(kQvDbForRead)->writeDxf(&filer), 0u);
    const RecordedItem* name = itemOf(filer.items, 2);
    if (c.name == nullptr) {
      EXPECT_TRUE(filer.items.empty());
      continue;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(entityNarrow(name->text), c.name);
  }
}

// An R2000 record of a shape whose font is missing reads back as that shape of that style; a
// number without the style's group stays a name no font knows; an R12 record's number takes
// the drawing's one shape file.
TEST_F(ShapeTest, AShapeFiledByItsNumberReadsBackWithItsStyle) {
  const QvDbObjectId style = styleWithoutFont();
  QvDbShapePtr made = shape();
  made->assignShapeStyleId(style);
  made->assignShapeNumber(131);
  std::vector<RecordedItem> items = dxfItems(*made);
  ASSERT_NE(itemOf(items, 340), nullptr);
  QvDbShapePtr read = dxfRead<QvDbShape>(items);
  EXPECT_EQ(read->shapeNumber(), 131);
  EXPECT_EQ(read->shapeStyleId(), style);

  items.erase(std::remove_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 340; }),
              items.end());
  QvDbShapePtr unstyled = dxfRead<QvDbShape>(items);
  EXPECT_EQ(unstyled->shapeNumber(), 0);
  EXPECT_EQ(entityNarrow(unstyled->shapeName()), "131");

  // An R12 file names no style: the drawing's one shape file gives it, two leave the number a
  // name no font knows.
  const std::vector<RecordedItem> r12 = dxfItems(*made, kR12Dxf, true);
  QvDbShapePtr fromR12 = dxfRead<QvDbShape>(r12, true, kR12Dxf);
  EXPECT_EQ(fromR12->shapeNumber(), 131);
  EXPECT_EQ(fromR12->shapeStyleId(), style);
  styleWithoutFont();
  QvDbShapePtr ambiguous = dxfRead<QvDbShape>(r12, true, kR12Dxf);
  EXPECT_EQ(ambiguous->shapeNumber(), 0);
  EXPECT_TRUE(ambiguous->shapeStyleId().isNull());
}

}  // namespace
