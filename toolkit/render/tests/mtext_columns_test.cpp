// MText columns: lines flowing into the next column at the column's height or at a column
// break, static and dynamic columns, columns placed by the attachment point, and the columns
// a file older than them keeps in the MText's extended data.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/mtext_columns.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/tests/mtext_fixture.h"

namespace {

using MTextColumnsTest = mtext_test::MTextFixture;

// Lines of one 'w' box at height 10: baselines 10 and then 16.667 apart below a column's top.
constexpr double kLater = 10.0 / 3 + 10.0 / 3 + 10;

HctMTextColumns columnsOf(uint8_t type, int16_t count, double definedHeight, std::vector<double> heights = {}) {
  HctMTextColumns c{};
  c.type = type;
  c.count = count;
  c.width = 20;
  c.gutter = 5;
  c.definedHeight = definedHeight;
  c.autoHeight = type == 2 && heights.empty();
  for (const double h : heights) c.heights[c.heightCount++] = h;
  return c;
}

HctMTextColumns withWidth(HctMTextColumns columns, double width, double gutter = 5) {
  columns.width = width;
  columns.gutter = gutter;
  return columns;
}

// A column 25 apart from the next, lines in it from its top: (column, line in the column).
std::vector<std::pair<double, double>> placed(const std::vector<std::pair<int, int>>& at, double x0 = 0) {
  std::vector<std::pair<double, double>> out;
  for (const auto& [column, line] : at) out.emplace_back(x0 + 25 * column, -10 - kLater * line);
  return out;
}

// Lines of one 'w' each, as many as count.
std::string lines(int count) {
  std::string text = "w";
  for (int i = 1; i < count; ++i) text += "\\Pw";
  return text;
}

// The first line of each of columns 0 to count - 1.
std::vector<std::pair<int, int>> oneLineEach(int count) {
  std::vector<std::pair<int, int>> at;
  for (int i = 0; i < count; ++i) at.emplace_back(i, 0);
  return at;
}

TEST_F(MTextColumnsTest, LinesFlowIntoTheNextColumnWhereTheColumnEnds) {
  const struct Case {
    const char* name;
    std::string text;
    HctMTextColumns columns;
    std::vector<std::pair<int, int>> at;
  } cases[] = {
      {"no columns: one", "w\\Pw\\Pw", HctMTextColumns{}, {{0, 0}, {0, 1}, {0, 2}}},
      {"one column of no height (as files keep plain texts)", "w\\Pw\\Pw", columnsOf(2, 1, 0, {0}),
       {{0, 0}, {0, 1}, {0, 2}}},
      {"static: the last column takes what is left", "w\\Pw\\Pw\\Pw\\Pw", columnsOf(1, 2, 30),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}},
      {"dynamic of their own heights", "w\\Pw\\Pw\\Pw\\Pw", columnsOf(2, 3, 0, {30, 12, 50}),
       {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {"dynamic of the defined height: as many as needed", "w\\Pw\\Pw\\Pw", columnsOf(2, 0, 20),
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"a column break", "w\\Nw\\Pw", columnsOf(1, 3, 100), {{0, 0}, {1, 0}, {1, 1}}},
      {"a column break with no column left", "w\\Nw\\Nw", columnsOf(1, 2, 100), {{0, 0}, {1, 0}, {1, 1}}},
      {"a first line deeper than the column", "w\\Pw", columnsOf(1, 3, 5), {{1, 0}, {2, 0}}},
      {"dynamic of fewer heights than columns: the defined height for the rest", "w\\Pw\\Pw\\Pw\\Pw",
       columnsOf(2, 3, 12, {30}), {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {"dynamic of more heights than kept: the last kept for the rest", lines(18),
       columnsOf(2, 18, 100, std::vector<double>(kHctMTextColumnHeightsMax, 12)), oneLineEach(18)},
      {"a width of 0: one column", "w\\Pw\\Pw", withWidth(columnsOf(1, 2, 12), 0), {{0, 0}, {0, 1}, {0, 2}}},
      {"columns side by side too wide for a number: one column", "w\\Pw\\Pw",
       withWidth(columnsOf(1, 32767, 30), 1e308), {{0, 0}, {0, 1}, {0, 2}}},
      {"gutters too wide for a number: one column", "w\\Pw\\Pw", withWidth(columnsOf(1, 32767, 30), 20, 1e308),
       {{0, 0}, {0, 1}, {0, 2}}},
      {"a negative width: one column", "w\\Pw\\Pw", withWidth(columnsOf(1, 2, 12), -20),
       {{0, 0}, {0, 1}, {0, 2}}},
      {"a width not a number: one column", "w\\Pw\\Pw", withWidth(columnsOf(1, 2, 12), std::nan("")),
       {{0, 0}, {0, 1}, {0, 2}}},
      {"a negative height: the defined height", "w\\Pw\\Pw\\Pw\\Pw", columnsOf(2, 3, 30, {30, -4, 50}),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"a height of 0: the defined height", "w\\Pw\\Pw\\Pw\\Pw", columnsOf(2, 3, 30, {30, 0, 50}),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"a height not a number: the defined height", "w\\Pw\\Pw\\Pw\\Pw",
       columnsOf(2, 3, 30, {30, std::nan(""), 50}), {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"a negative first height: the defined height", "w\\Pw\\Pw\\Pw", columnsOf(2, 2, 30, {-4, 12}),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"a negative first height and no defined height: one column", "w\\Pw\\Pw", columnsOf(2, 2, 0, {-4, 12}),
       {{0, 0}, {0, 1}, {0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    HctMTextData data = mtext(c.text.c_str(), 10, 20);
    data.columns = c.columns;
    ASSERT_EQ(draw(data), 1);
    expectBoxes(boxes(), placed(c.at));
  }
}

// Dynamic columns of the defined height open at most 65,535 columns after the first, however
// many lines overflow them; the last takes the lines left.
TEST(MTextColumnFlow, DynamicColumnsOfTheDefinedHeightBreakAtMost65535Times) {
  const HctMTextColumns columns = columnsOf(2, 0, 20);
  HctMTextColumnFlow flow = hctBeginMTextColumnFlow(columns);
  ASSERT_TRUE(hctMTextFlowsColumns(flow));
  uint32_t opened = 0;
  for (uint32_t line = 0; line < 70000; ++line) {
    if (hctMTextLineOpensColumn(&flow, 30, 0)) ++opened;
    hctMTextColumnTakesLine(&flow, 30, 0, false);
  }
  EXPECT_EQ(opened, 65535u);
  EXPECT_EQ(flow.column, 65535u);
}

// The columns are placed together as the attachment places a block (columns count x 20 and
// gutters 5: 45 wide for two), each line in its column as the attachment places a line; each
// column's top is raised by its own height for a middle or bottom attachment.
TEST_F(MTextColumnsTest, TheAttachmentPlacesTheColumnsTogether) {
  const double two = 10 + kLater;  // the first column's two lines
  const struct Case {
    uint8_t attachment;
    std::vector<std::pair<double, double>> want;
  } cases[] = {
      {1, {{0, -10}, {0, -10 - kLater}, {25, -10}}},
      {2, {{-17.5, -10}, {-17.5, -10 - kLater}, {7.5, -10}}},
      {3, {{-35, -10}, {-35, -10 - kLater}, {-10, -10}}},
      {4, {{0, two / 2 - 10}, {0, two / 2 - 10 - kLater}, {25, 5 - 10}}},
      {7, {{0, two - 10}, {0, two - 10 - kLater}, {25, 0}}},
      {9, {{-35, two - 10}, {-35, two - 10 - kLater}, {-10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attachment));
    device.clear();
    HctMTextData data = mtext("w\\Pw\\Pw", 10, 20, c.attachment);
    data.columns = columnsOf(1, 2, 30);
    ASSERT_EQ(draw(data), 1);
    expectBoxes(boxes(), c.want);
  }
}

// A gutter less than zero or not a number leaves no space between the columns (20 wide).
TEST_F(MTextColumnsTest, AGutterThatIsNotSoundLeavesNoSpace) {
  for (const double gutter : {-5.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(gutter);
    device.clear();
    HctMTextData data = mtext("w\\Pw\\Pw", 10, 20, 1);
    data.columns = columnsOf(1, 2, 30);
    data.columns.gutter = gutter;
    ASSERT_EQ(draw(data), 1);
    expectBoxes(boxes(), {{0, -10}, {0, -10 - kLater}, {20, -10}});
  }
}

// An MTEXT drawn from a file older than columns takes them from its "ACAD" extended data,
// with the defined height of its own block; static columns whose later columns the file
// keeps as entities of their own stay one column (each entity draws its own).
TEST_F(MTextColumnsTest, AnOlderFileKeepsTheColumnsInTheExtendedData) {
  using namespace mtext_test;
  const HctXdataItem info = xdataItem(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN");
  const std::vector<HctXdataItem> staticTwo = {shortItem(75), shortItem(1), shortItem(79), shortItem(0),
                                               shortItem(76), shortItem(2), shortItem(48), realItem(20),
                                               shortItem(49), realItem(5)};
  const std::vector<HctXdataItem> dynamicHeights = {shortItem(75), shortItem(2), shortItem(76), shortItem(3),
                                                    shortItem(48), realItem(20), shortItem(49), realItem(5),
                                                    shortItem(50), shortItem(3), realItem(30), realItem(12),
                                                    realItem(50)};
  const std::vector<HctXdataItem> heightsShort = {shortItem(75), shortItem(2), shortItem(76), shortItem(3),
                                                  shortItem(48), realItem(20),  shortItem(49), realItem(5),
                                                  shortItem(50), shortItem(2),  realItem(30)};
  const std::vector<HctXdataItem> end = {xdataItem(1000, "ACAD_MTEXT_COLUMN_INFO_END")};
  const std::vector<HctXdataItem> definedHeight = {xdataItem(1000, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"), shortItem(46),
                                                   realItem(30), xdataItem(1000, "ACAD_MTEXT_DEFINED_HEIGHT_END")};
  HctXdataItem listed = xdataItem(1005);
  listed.value.handle = {{0, 0, 0, 0, 0, 0, 0x12, 0x34}};
  const std::vector<HctXdataItem> entities = {xdataItem(1000, "ACAD_MTEXT_COLUMNS_BEGIN"), shortItem(47),
                                              shortItem(2), listed, xdataItem(1000, "ACAD_MTEXT_COLUMNS_END")};
  const auto join = [&](std::initializer_list<std::vector<HctXdataItem>> parts) {
    std::vector<HctXdataItem> items = {xdataItem(1001)};  // the null handle: "ACAD" in a drawing without it
    for (const auto& part : parts) items.insert(items.end(), part.begin(), part.end());
    return items;
  };
  const HctXdataItem otherApplication = markerItem({{0, 0, 0, 0, 0, 0, 0, 0x77}});
  const struct Case {
    const char* name;
    std::vector<HctXdataItem> items;
    std::vector<std::pair<int, int>> at;
  } cases[] = {
      {"static", join({{info}, staticTwo, end, definedHeight}), {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}},
      {"dynamic of their own heights", join({{info}, dynamicHeights, end}), {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {"fewer heights than counted: the defined height for the rest", join({{info}, heightsShort, end, definedHeight}),
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"static kept in column entities", join({{info}, staticTwo, end, definedHeight, entities}),
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"no column block", join({definedHeight}), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"another application's", join({{otherApplication, info}, staticTwo, end, definedHeight}),
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"the defined height past another application's marker",
       join({{info}, staticTwo, end, {otherApplication}, definedHeight}), {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    HctEntityHeader header{};
    header.type = kHctEntMText;
    header.extrusion = HctPoint3d{0, 0, 1};
    header.xdata = xdataOf(c.items);
    const HctMTextData data = mtext("w\\Pw\\Pw\\Pw\\Pw", 10, 20);
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    EXPECT_EQ(hctDrawMTextEntity(drawing, header, &data, identity, 2, 7, 5), 1);
    hctBlobFree(header.xdata);
    expectBoxes(boxes(), placed(c.at));
  }
}

}  // namespace
