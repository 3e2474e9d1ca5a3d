// Groups a reader does not know, in the entity's part and in the line's own, in both DXF forms:
// each is passed over alone, so the group after it still reads.
#include "kit/db/entities/tests/entity_test_support.h"

#include <algorithm>

#include "kit/db/entities/line.h"

namespace {

class LineDxfTest : public EntityTest {};

// items with an item of a code no reader knows put before the first item of code.
std::vector<RecordedItem> withUnknownBefore(std::vector<RecordedItem> items, int code) {
  RecordedItem unknown;
  unknown.code = 94;
  unknown.integer = 7;
  for (auto at = items.begin(); at != items.end(); ++at)
    if (at->code == code) {
      items.insert(at, unknown);
      return items;
    }
  ADD_FAILURE() << "no group " << code;
  return items;
}

}  // namespace

TEST_F(LineDxfTest, AnUnknownGroupIsPassedOverAloneInEitherPart) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  line->assignStartPoint({1.0, 2.0, 3.0});
  line->assignEndPoint({4.0, 5.0, 6.0});
  ASSERT_EQ(line->assignColorIndex(3), 0u);
  // The entity's colour (62) and the line's start (10 in the full form, 20 in the R12 form).
  const struct {
    bool r12;
    int before;
  } cases[] = {{false, 62}, {false, 10}, {true, 62}, {true, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.r12 ? "R12" : "R2000") << " before " << c.before);
    const std::vector<RecordedItem> items = withUnknownBefore(dxfItems(*line, c.r12 ? kR12Dxf : kR2000, c.r12), c.before);
    QvSmartPtr<QvDbLine> copy = dxfRead<QvDbLine>(items, c.r12, c.r12 ? kR12Dxf : kR2000);
    EXPECT_EQ(copy->colorIndex(), 3);
    expectNear(copy->startPoint(), {1.0, 2.0, 3.0});
    expectNear(copy->endPoint(), {4.0, 5.0, 6.0});
  }
}

// The R12 form of the flat versions writes both ends in x and y and no normal; the later R12
// versions and the full form keep the z and the normal off Z.
TEST_F(LineDxfTest, TheFlatR12FormWritesTwoDimensionalEndsAndNoNormal) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  line->assignStartPoint({1.0, 2.0, 3.0});
  line->assignEndPoint({4.0, 5.0, 6.0});
  line->assignNormal({0.0, 0.0, -1.0});
  const struct {
    int version;
    bool r12;
    std::vector<int> codes;
    double z;
  } cases[] = {
      {kR2000, false, {10, 11, 210}, 3.0},
      {kR12Dxf, true, {10, 20, 30, 11, 21, 31, 210, 220, 230}, 3.0},
      {kR12FlatDxf, true, {10, 20, 11, 21}, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<RecordedItem> items = dxfItems(*line, c.version, c.r12);
    std::vector<int> codes;
    for (int code : ownCodes(items))
      if ((code >= 10 && code < 40) || code >= 210) codes.push_back(code);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(pointOf(items, 10).z, c.z);
    EXPECT_EQ(pointOf(items, 11).x, 4.0);
  }
}

// Read outside a DXF loader, a layer name the database lacks and a colour named by book and name
// are resolved at once: the layer is made and given, and the colour is tied to the entry of the
// colour dictionary made for it (a text without "$" names no colour), whose names it is written
// with again.
TEST_F(LineDxfTest, NamesTheDatabaseLacksAreResolvedAtOnceOutsideALoader) {
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  QvCmColor orange(kQvColorByColor);
  orange.setRGB(255, 128, 0);
  ASSERT_EQ(line->assignColor(orange), 0u);
  const struct {
    const char16_t* layer;
    const char16_t* colorName;
    const char16_t* expectedName;
  } cases[] = {{u"WALLS", u"RAL$RAL 2004", u"RAL 2004"}, {u"0", u"PLAIN", u""}};
  for (const auto& c : cases) {
    std::vector<RecordedItem> items = dxfItems(*line, kR2004);
    for (RecordedItem& item : items)
      if (item.code == 8) item.text = QvString(c.layer);
    const auto trueColor = std::find_if(items.begin(), items.end(), [](const RecordedItem& item) { return item.code == 420; });
    ASSERT_NE(trueColor, items.end());
    RecordedItem name;
    name.code = 430;
    name.text = QvString(c.colorName);
    items.insert(trueColor + 1, name);
    QvSmartPtr<QvDbLine> copy = dxfRead<QvDbLine>(items, false, kR2004);
    EXPECT_EQ(copy->layerName(), QvString(c.layer));
    EXPECT_EQ(copy->color().colorName(), QvString(c.expectedName));
    EXPECT_EQ(copy->color().trueColorValue(), orange.trueColorValue());
    // Written again, the colour keeps its names.
    const std::vector<RecordedItem> written = dxfItems(*copy, kR2004);
    const auto names = std::find_if(written.begin(), written.end(), [](const RecordedItem& item) { return item.code == 430; });
    EXPECT_EQ(names == written.end() ? QvString() : names->text, copy->color().namesAsText());
  }
}
