// The values made from the entity rows: the two default setters take the right column, and
// the field tables say where each field lies and in which order the readers meet it.
#include "toolkit/core/entity_field_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "toolkit/core/entity_access.h"

namespace {

// A DXF entity starts from the DXF column, a new entity from the new-entity column; the two
// differ for these fields, so a row read from the wrong column fails here.
TEST(EntityFieldRows, EachDefaultSetterTakesItsOwnColumn) {
  auto data = std::make_unique<HctEntityData>();
  auto defaults = [&](uint16_t type, HctRowDefaults which) {
    std::memset(data.get(), 0, sizeof *data);
    EXPECT_TRUE(hctSetRowDefaults(type, data.get(), which)) << type;
    return *data;
  };
  const HctEntityData circleDxf = defaults(kHctEntCircle, HctRowDefaults::dxf);
  const HctEntityData circleNew = defaults(kHctEntCircle, HctRowDefaults::newEntity);
  EXPECT_EQ(circleDxf.circle.radius, 0.0);
  EXPECT_EQ(circleNew.circle.radius, 1.0);

  const HctEntityData shapeDxf = defaults(kHctEntShape, HctRowDefaults::dxf);
  const HctEntityData shapeNew = defaults(kHctEntShape, HctRowDefaults::newEntity);
  EXPECT_EQ(shapeDxf.shape.size, 0.0);
  EXPECT_EQ(shapeDxf.shape.widthFactor, 1.0);
  EXPECT_EQ(shapeNew.shape.size, 1.0);
  EXPECT_EQ(shapeNew.shape.widthFactor, 1.0);

  const HctEntityData arcNew = defaults(kHctEntArc, HctRowDefaults::newEntity);
  EXPECT_EQ(arcNew.arc.endAngle, kHctTwoPi);
  EXPECT_EQ(defaults(kHctEntArc, HctRowDefaults::dxf).arc.endAngle, 0.0);

  const HctEntityData solidNew = defaults(kHctEntSolid, HctRowDefaults::newEntity);
  EXPECT_EQ(solidNew.trace.corners[1].y, 1.0);
  EXPECT_EQ(solidNew.trace.corners[3].x, 1.0);
  EXPECT_EQ(defaults(kHctEntSolid, HctRowDefaults::dxf).trace.corners[3].x, 0.0);

  const HctEntityData insertDxf = defaults(kHctEntInsert, HctRowDefaults::dxf);
  EXPECT_EQ(insertDxf.insert.zScale, 1.0);
  EXPECT_EQ(insertDxf.insert.rowCount, 1);
  EXPECT_EQ(insertDxf.insert.columnCount, 1);
  EXPECT_EQ(defaults(kHctEntXLine, HctRowDefaults::newEntity).ray.direction.x, 1.0);

  std::memset(data.get(), 0x5A, sizeof *data);
  EXPECT_FALSE(hctSetRowDefaults(kHctEntMText, data.get(), HctRowDefaults::dxf));
  EXPECT_EQ(data->bytes[0], 0x5A);  // a kind without rows is left alone
}

// A new entity of a kind with rows gets the row defaults and keeps what the hand-written
// part adds (a text's style from the drawing, here none).
TEST(EntityFieldRows, NewEntitiesTakeTheRowDefaults) {
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctInitNewEntity(nullptr, kHctEntText, &header, data.get());
  EXPECT_EQ(data->text.height, 1.0);
  EXPECT_EQ(data->text.widthFactor, 1.0);
  EXPECT_EQ(data->text.text[0], '\0');
  hctInitNewEntity(nullptr, kHctEntEllipse, &header, data.get());
  EXPECT_EQ(data->ellipse.ratio, 1.0);
  EXPECT_EQ(data->ellipse.endParameter, kHctTwoPi);
}

// The tables are in code order (the dump prints them so), and a code leads to its own
// field (an insert's block under 2, its column count under 70).
TEST(EntityFieldRows, TablesAreSortedAndPointIntoTheRecord) {
  for (uint16_t type : {kHctEntLine, kHctEntText, kHctEntInsert, kHctEnt3dFace, kHctEntShape}) {
    SCOPED_TRACE(type);
    const auto fields = hctEntityFields(type);
    ASSERT_FALSE(fields.empty());
    for (size_t i = 1; i < fields.size(); ++i) EXPECT_LE(fields[i - 1].code, fields[i].code);
  }
  const auto insert = hctEntityFields(kHctEntInsert);
  EXPECT_EQ(insert.front().code, 2);
  EXPECT_EQ(insert.front().offset, offsetof(HctInsertData, block));
  EXPECT_EQ(insert.front().kind, HctFieldKind::blockRef);
  const auto columns = std::find_if(insert.begin(), insert.end(), [](const HctEntityField& f) { return f.code == 70; });
  ASSERT_NE(columns, insert.end());
  EXPECT_EQ(columns->offset, offsetof(HctInsertData, columnCount));
  EXPECT_TRUE(hctEntityFields(kHctEntMText).empty());
}

}  // namespace
