// Shapes: their one DWG record, the point kept in the plane of the normal, transforms that put
// what does not keep the axes square into the width factor and obliquing angle, the audit that
// removes a shape without style or number, and names no shape font can resolve (no font is
// loaded yet: every name is unknown).
#include <cmath>

#include "kit/db/entities/tests/entity_test_support.h"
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
};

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
// stays 0 (which the audit removes).
TEST_F(ShapeTest, UnresolvedNamesAreKeptForWritingBack) {
  QvDbShapePtr made = shape();
  EXPECT_EQ(made->assignShapeName(u"BOX"), 128u);
  EXPECT_EQ(made->shapeNumber(), 0);
  EXPECT_EQ(entityNarrow(made->shapeName()), "BOX");

  std::vector<RecordedItem> items = dxfItems(*made);
  EXPECT_EQ(entityNarrow(itemOf(items, 2)->text), "BOX");
  QvDbShapePtr read = dxfRead<QvDbShape>(items);
  EXPECT_EQ(entityNarrow(read->shapeName()), "BOX");
  EXPECT_EQ(read->shapeNumber(), 0);
}

// A shape no font names reaches an R12 file by its number, the form an R12 DWG record keeps
// and the kit's R12 readers take back; a newer DXF file, which names shapes, still leaves it
// out (with a warning), and so does every file a shape without style or number.
TEST_F(ShapeTest, AShapeWithoutItsFontIsFiledForR12ByItsNumber) {
  struct Case {
    int version;
    bool style, number;
    const char* name;  // the name group written; null when the shape is left out
  };
  const Case cases[] = {{kR12FlatDxf, true, true, "132"}, {kR12Dxf, true, true, "132"}, {kR2000, true, true, nullptr},
                        {kR12Dxf, false, true, nullptr},  {kR12Dxf, true, false, nullptr}};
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

}  // namespace
