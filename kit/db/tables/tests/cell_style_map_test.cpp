#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/tables/tests/table_test_support.h"
#include "kit/db/tables/cell_style_map.h"

namespace {

// The items after the map's marker.
std::vector<RecordedItem> ownItems(const std::vector<RecordedItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].code == 100 && items[i].text == QvString(u"AcDbCellStyleMap"))
      return std::vector<RecordedItem>(items.begin() + std::ptrdiff_t(i) + 1, items.end());
  return {};
}

QvTableFormat style(const char16_t* name, std::int32_t id) {
  QvTableFormat made;
  made.name = QvString(name);
  made.id = id;
  made.styleClass = 2;
  made.formatPresent = 1;
  made.textHeight = 0.25 * id;
  made.marginsPresent = 1;
  made.margins[4] = 0.5;
  for (std::size_t line : {0u, 2u, 3u, 5u}) {
    made.gridLines[line].present = true;
    made.gridLines[line].lineweight = 30;
    made.gridLines[line].visibility = 1;
  }
  made.fillColor = QvCmColor(kQvColorByAci);
  made.fillColor.setColorIndex(3);
  made.fillOn = true;
  return made;
}

void expectSameStyle(const QvTableFormat& read, const QvTableFormat& written) {
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.id, written.id);
  EXPECT_EQ(read.styleClass, written.styleClass);
  EXPECT_EQ(read.textHeight, written.textHeight);
  EXPECT_EQ(read.margins, written.margins);
  EXPECT_EQ(read.fillColor.colorIndex(), written.fillColor.colorIndex());
  EXPECT_TRUE(read.fillOn);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.gridLines[i].present, written.gridLines[i].present);
    EXPECT_EQ(read.gridLines[i].kind, written.gridLines[i].kind);
    EXPECT_EQ(read.gridLines[i].lineweight, written.gridLines[i].lineweight);
    EXPECT_EQ(read.gridLines[i].visibility, written.gridLines[i].visibility);
  }
}

class CellStyleMapTest : public ObjectTest {
 protected:
  QvDbCellStyleMapPtr map(std::initializer_list<QvTableFormat> styles) {
    QvDbCellStyleMapPtr made = add<QvDbCellStyleMap>();
    for (const QvTableFormat& s : styles) made->cellStyleMapImpl()->cellStyles.push_back(s);
    return made;
  }
};

// DXF lists the styles at 1, 2, 0 first and reads them back into their places; DWG keeps the
// order. Both keep each style's format, identity, margins and grid lines.
TEST_F(CellStyleMapTest, StylesRoundTripInTheirFileOrders) {
  const std::vector<QvTableFormat> styles = {style(u"A", 1), style(u"B", 2), style(u"C", 3), style(u"D", 4)};
  QvDbCellStyleMapPtr source = map({styles[0], styles[1], styles[2], styles[3]});

  const std::vector<RecordedItem> items = dxfItems(*source, kR2007);
  const QvDbCellStyleMapPtr fromDxf = dxfObject<QvDbCellStyleMap>(items, kR2007);
  const std::vector<QvTableFormat>& read = fromDxf->cellStyleMapImpl()->cellStyles;
  ASSERT_EQ(read.size(), 4u);
  std::vector<QvString> listed;
  for (const RecordedItem& recorded : ownItems(items))
    if (recorded.code == 300 && (recorded.text.length() == 1)) listed.push_back(recorded.text);
  EXPECT_EQ(listed, (std::vector<QvString>{u"B", u"C", u"A", u"D"}));
  for (std::size_t i = 0; i < 4; ++i) expectSameStyle(read[i], styles[i]);

  for (int version : {kR14 - 2, kR2000, kR2004, kR2010}) {
    SCOPED_TRACE(version);
    const QvArray<std::uint8_t> record =
        dwgFileRecord(database_.get(), version, [&](QvDbDwgFiler* out) { EXPECT_EQ(source->writeDwgFields(out), 0u); });
    QvDbCellStyleMapPtr fromDwg = map({style(u"replaced", 9)});
    EXPECT_EQ(readDwgFileRecord(database_.get(), version, record, [&](QvDbDwgFiler* in) { return fromDwg->readDwgFields(in); }),
              0u);
    ASSERT_EQ(fromDwg->cellStyleMapImpl()->cellStyles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) expectSameStyle(fromDwg->cellStyleMapImpl()->cellStyles[i], styles[i]);
  }

  // Four lines present: the count 4 (the last 94 before the lines; the content's alignment is
  // a 94 too), each line after its 95 edge group.
  std::vector<std::int64_t> edges;
  std::int64_t count = -1;
  for (const RecordedItem& recorded : ownItems(items)) {
    if (recorded.code == 94 && edges.empty()) count = recorded.integer;
    if (recorded.code == 95 && edges.size() < 4) edges.push_back(recorded.integer);
  }
  EXPECT_EQ(count, 4);
  EXPECT_EQ(edges, (std::vector<std::int64_t>{1, 4, 8, 32}));
}

// A format without data files its kind and that word only; read into a default record it keeps
// the defaults.
TEST_F(CellStyleMapTest, AFormatWithoutDataFilesOnlyItsKind) {
  QvTableFormat bare = style(u"bare", 7);
  bare.formatPresent = 0;
  QvDbCellStyleMapPtr source = map({bare, bare, bare});
  std::vector<int> codes;
  for (const RecordedItem& recorded : ownItems(dxfItems(*source, kR2007))) {
    if (recorded.code == 1 && recorded.text == QvString(u"CELLSTYLE_BEGIN")) break;
    codes.push_back(recorded.code);
  }
  EXPECT_EQ(codes, (std::vector<int>{90, 300, 1, 90, 170, 309}));

  const QvDbCellStyleMapPtr copy = dwgRecordCopy(*source);
  const QvTableFormat& read = copy->cellStyleMapImpl()->cellStyles.at(0);
  const QvTableFormat defaults;
  EXPECT_EQ(read.name, QvString(u"bare"));
  EXPECT_EQ(read.textHeight, defaults.textHeight);
  EXPECT_EQ(read.margins, defaults.margins);
  EXPECT_FALSE(read.gridLines[0].present);
}

TEST_F(CellStyleMapTest, DxfBlocksReadWhatTheyCanAndRefuseStylesOutOfPlace) {
  // Fewer than three styles cannot be listed.
  EXPECT_EQ(tableCodeOf([&] { dxfItems(*map({style(u"A", 1), style(u"B", 2)}), kR2007); }), 28u);
  // A format before any style.
  MarkerDxfFiler early;
  early.version = kR2007;
  early.items = {tableItem(100, 0, u"AcDbCellStyleMap"), tableItem(90, 1), tableItem(1, 0, u"TABLEFORMAT_BEGIN")};
  QvDbCellStyleMapPtr refused = map({});
  EXPECT_EQ(tableCodeOf([&] { refused->readDxfFields(&early); }), 28u);

  // Margins past six are dropped; a background of none after a colour keeps the fill; a grid
  // block after an edge no line has lands in the top line; unknown groups are passed over.
  std::vector<RecordedItem> items = {tableItem(100, 0, u"AcDbCellStyleMap"), tableItem(90, 1), tableItem(300, 0, u"CELLSTYLE"),
                                     tableItem(1, 0, u"TABLEFORMAT_BEGIN"), tableItem(170, 1), tableItem(62, 5), tableItem(62, 257),
                                     tableItem(171, 1), tableItem(301, 0, u"MARGIN"), tableItem(1, 0, u"CELLMARGIN_BEGIN")};
  for (int i = 1; i <= 8; ++i) items.push_back(tableItem(40, 0, u"", i));
  for (const RecordedItem& more :
       {tableItem(309, 0, u"CELLMARGIN_END"), tableItem(95, 64), tableItem(302, 0, u"GRIDFORMAT"), tableItem(1, 0, u"GRIDFORMAT_BEGIN"),
        tableItem(93, 7), tableItem(999, 0, u"passed over"), tableItem(309, 0, u"GRIDFORMAT_END"), tableItem(309, 0, u"TABLEFORMAT_END"),
        tableItem(1, 0, u"CELLSTYLE_BEGIN"), tableItem(300, 0, u"named"), tableItem(309, 0, u"CELLSTYLE_END")})
    items.push_back(more);
  const QvDbCellStyleMapPtr read = dxfObject<QvDbCellStyleMap>(items, kR2007);
  ASSERT_EQ(read->cellStyleMapImpl()->cellStyles.size(), 1u);
  const QvTableFormat& format = read->cellStyleMapImpl()->cellStyles[0];
  EXPECT_EQ(format.margins, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(format.fillOn);
  EXPECT_EQ(format.gridLines[0].kind, 64u);
  EXPECT_EQ(format.gridLines[0].visibility, 1);
  EXPECT_TRUE(format.gridLines[0].present);
  EXPECT_EQ(format.name, QvString(u"named"));
}

TEST_F(CellStyleMapTest, ADwgStyleCountBeyondTheRecordIsDamage) {
  const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2007, [&](QvDbDwgFiler* out) {
    EXPECT_EQ(map({})->QvDbObject::writeDwgFields(out), 0u);
    out->writeInt32(100000);
  });
  QvDbCellStyleMapPtr read = map({});
  EXPECT_EQ(tableCodeOf([&] {
              readDwgFileRecord(database_.get(), kR2007, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
            }),
            83u);
}

}  // namespace
