// The per-entity walk: visibility rules, property resolution, block references with their
// transforms and recursion bound, point figures, solids, faces, infinite lines, viewport
// borders, draw order and progress.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "toolkit/core/context.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "toolkit/render/tests/hatch_fixture.h"
#include "tests/support/test_paths.h"

namespace {

const std::vector<DeviceSegment> kNoSegments;

// An LWPOLYLINE's vertex blob: x, y per vertex.
HctBlob* lwVertices(const std::vector<HctPoint2d>& points) {
  std::vector<uint8_t> bytes(points.size() * 16);
  std::memcpy(bytes.data(), points.data(), bytes.size());
  return makeBlob(bytes);
}

// A case of the visibility rules: one LINE on a layer in some state.
struct VisibilityCase {
  const char* name;
  int16_t layerColour;      // negative: off
  uint8_t layerFlags;
  uint8_t entityFlags;
  bool frozenInRecord0;
  bool layoutBlockFlag;
  bool drawn;
};

TEST_F(DispatchTest, VisibilityRules) {
  const VisibilityCase cases[] = {
      {"layer on", 3, 0, 0, false, false, true},
      {"frozen layer", 3, kHctLayerFrozen, 0, false, false, false},
      {"layer off", -3, 0, 0, false, false, false},
      {"invisible entity", 3, 0, kHctEntFlagInvisible, false, false, false},
      {"paper-space entity in model space", 3, 0, kHctEntFlagPaperSpace, false, false, false},
      {"layout block walked in model space", 3, 0, 0, false, true, false},
      {"frozen in the viewport record", 3, 0, 0, true, false, false},
  };
  int n = 0;
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "L" + std::to_string(n++);
    const HctHandle lay = layer(name.c_str(), c.layerColour, c.layerFlags);
    if (c.frozenInRecord0) hctFreezeLayerInRecord(dwg(), lay, 0);
    HctList* list = nullptr;
    block(("B" + name).c_str(), &list);
    TestEntity e = line(10.5, 10.5, 90.5, 10.5);
    e.header.layer = lay;
    e.header.flags |= c.entityFlags;
    add(list, e);
    view->layoutBlockFlag = c.layoutBlockFlag ? 1 : 0;
    resetSelections();
    EXPECT_EQ(draw(list), 1);
    const std::vector<DeviceSegment> expected =
        c.drawn ? std::vector<DeviceSegment>{{10, 10, 90, 10}} : kNoSegments;
    EXPECT_EQ(segments(), expected);
  }
  view->layoutBlockFlag = 0;
}

// A case of colour and line-weight resolution.
struct PropertyCase {
  const char* name;
  int16_t entityColour, layerColour, inheritedColour;
  int16_t entityWeight, layerWeight, inheritedWeight;
  int32_t colourShown;   // -1: no colour call
  int32_t weightShown;
};

TEST_F(DispatchTest, ColourAndLineweightResolution) {
  hctSetRawLineweights(1);
  hctSetDefaultLineweight(25);
  const PropertyCase cases[] = {
      {"BYLAYER takes the layer's", 256, 3, 5, -1, 50, 30, 3, 50},
      {"BYBLOCK takes the inherited", 0, 3, 5, -2, 50, 30, 5, 30},
      {"own values", 1, 3, 5, 13, 50, 30, 1, 13},
      {"DEFAULT takes the renderer default", 2, 3, 5, -3, 50, 30, 2, 25},
      {"BYLAYER to a DEFAULT layer", 4, 3, 5, -1, -3, 30, 4, 25},
      {"BYBLOCK to a DEFAULT insert", 6, 3, 5, -2, 50, -3, 6, 25},
  };
  int n = 0;
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "P" + std::to_string(n++);
    HctList* list = nullptr;
    block(("B" + name).c_str(), &list);
    TestEntity e = line(10, 10, 20, 10);
    e.header.layer = layer(name.c_str(), c.layerColour, 0, c.layerWeight);
    e.header.colour = c.entityColour;
    e.header.lineWeight = c.entityWeight;
    add(list, e);
    resetSelections();
    draw(list, nullptr, c.inheritedColour, c.inheritedWeight);
    const std::vector<RecordedCall> colours = device.callsNamed("color");
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].values[0], c.colourShown);
    const std::vector<RecordedCall> weights = device.callsNamed("lineweight");
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0].values[0], c.weightShown);
  }
}

// A line-weight code the walk's entity carries besides its own (a multileader text's marks)
// resolves as its own does: by block the inherited code, by layer the layer's, the default
// the renderer's, and a plot style's line-weight index (16: 0.60 mm) over every one.
TEST_F(DispatchTest, AWalksOtherLineweightCodesResolveAsItsOwn) {
  hctSetDefaultLineweight(25);
  struct Case {
    int16_t code;
    int16_t plotStyleIndex;
    int16_t resolved;
  };
  const Case cases[] = {{13, 0, 13}, {-2, 0, 30}, {-1, 0, 50}, {-3, 0, 25}, {13, 16, 60}, {-1, 16, 60}};
  auto walk = std::make_unique<HctWalk>();
  HctDrawCall call{};
  call.lineWeight = 30;
  walk->call = &call;
  walk->entity.type = kHctEntMText;
  walk->layer.lineWeight = 50;
  HctPlotStyle style{};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.plotStyleIndex));
    style.lineWeight = c.plotStyleIndex;
    walk->plotStyle = c.plotStyleIndex > 0 ? &style : nullptr;
    EXPECT_EQ(hctWalkLineweight(walk.get(), c.code), c.resolved);
  }
}

TEST_F(DispatchTest, ColourGoesThroughTheColourMap) {
  hctSetColorMapEntry(3, 9);
  TestEntity e = line(10, 10, 20, 10);
  e.header.layer = layer("MAPPED", 3);
  add(dwg()->modelSpace, e);
  resetSelections();
  draw(dwg()->modelSpace);
  ASSERT_EQ(device.callsNamed("color").size(), 1u);
  EXPECT_EQ(device.callsNamed("color")[0].values[0], 9);
}

// An INSERT on a layer that is off: its block's entities on other layers are drawn, its
// entities on layer "0" take the INSERT's layer and are not.
TEST_F(DispatchTest, LayerOffInsertDrawsBlockContentOnOtherLayers) {
  const HctHandle off = layer("OFF", -1);
  const HctHandle on = layer("ON", 2);
  HctList* content = nullptr;
  const HctHandle b = block("CONTENT", &content);
  TestEntity onLine = line(10, 10, 20, 10);
  onLine.header.layer = on;
  add(content, onLine);
  add(content, line(30, 30, 40, 30));  // layer "0"
  TestEntity ref = insert(b);
  ref.header.layer = off;
  add(dwg()->modelSpace, ref);
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{10, 10, 20, 10}}));
}

// A layer set not to plot, and the layer "Defpoints" in any case whatever its plot flag,
// leave their entities off the page as a layer that is off does: lines, lightweight and
// heavy polylines are not drawn, and an INSERT on such a layer draws its block's entities
// on other layers but not those on layer "0".
TEST_F(DispatchTest, LayersThatDoNotPlotAreLeftOutAsLayersThatAreOff) {
  struct Case {
    const char* name;
    int16_t plotFlag;
    bool drawn;
  };
  const Case cases[] = {
      {"PLOTTED", 1, true},   {"NOPLOT", 0, false},   {"Defpoints", 1, false},
      {"DEFPOINTS", 1, false}, {"defpoints", 1, false}, {"Defpoints2", 1, true},
  };
  const HctHandle on = layer("ON", 2);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = std::to_string(n++);
    const HctHandle lay = layer(c.name, 3, 0, -3, c.plotFlag);
    HctList* content = nullptr;
    const HctHandle b = block(("CONTENT" + tag).c_str(), &content);
    TestEntity onLine = line(10, 10, 20, 10);
    onLine.header.layer = on;
    add(content, onLine);
    add(content, line(30, 30, 40, 30));  // layer "0": takes the INSERT's
    HctList* list = nullptr;
    block(("LIST" + tag).c_str(), &list);
    TestEntity own = line(100, 100, 200, 100);
    own.header.layer = lay;
    add(list, own);
    TestEntity lw = make(hctClassLwPolyline(dwg()));
    lw.header.layer = lay;
    lw.data->lwPolyline.vertexCount = 2;
    lw.data->lwPolyline.vertices = lwVertices({{100, 200}, {200, 200}});
    add(list, lw);
    TestEntity heavy = make(kHctEntPolyline);
    heavy.header.layer = lay;
    add(list, heavy);
    for (const double x : {100.0, 200.0}) {
      TestEntity v = make(kHctEntVertex);
      v.header.layer = lay;
      v.data->vertex.position = {x, 300, 0};
      add(list, v);
    }
    add(list, make(kHctEntSeqEnd));
    TestEntity ref = insert(b);
    ref.header.layer = lay;
    add(list, ref);
    resetSelections();
    EXPECT_EQ(draw(list), 1);
    const std::vector<DeviceSegment> expected =
        c.drawn ? std::vector<DeviceSegment>{{100, 100, 200, 100}, {100, 200, 200, 200}, {100, 300, 200, 300},
                                             {10, 10, 20, 10}, {30, 30, 40, 30}}
                : std::vector<DeviceSegment>{{10, 10, 20, 10}};
    EXPECT_EQ(segments(), expected);
  }
}

// A 3 by 2 multiple insert rotated by 90 degrees with a base point and a scale: cells step
// along the rotated axes; the base point is taken off before scaling.
TEST_F(DispatchTest, MultipleInsertCellsFollowTheRotatedAxes) {
  HctList* content = nullptr;
  const HctPoint3d base{1, 1, 0};
  const HctHandle b = block("CELL", &content, &base);
  add(content, line(1, 1, 3, 1));
  TestEntity ref = insert(b, {100.5, 200.5, 0});
  HctInsertData& in = ref.data->insert;
  in.rotation = std::numbers::pi / 2;
  in.xScale = in.yScale = 2.0;
  in.zScale = 0.0;  // drawn with z scale 1
  in.rowCount = 3;
  in.columnCount = 2;
  in.rowSpacing = 30;
  in.columnSpacing = 50;
  add(dwg()->modelSpace, ref);
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  std::vector<DeviceSegment> expected;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int x = 100 - 30 * r, y = 200 + 50 * c;
      expected.push_back({x, y, x, y + 4});
    }
  }
  EXPECT_EQ(segments(), expected);
}

// A multiple insert of more cells than a drawing draws: the cells past the bound are drawn as
// the outline of the extents they cover (a block of a line), or left out when the block's
// entities do not tell their extents (a block of a point), counted in one warning line; a
// second page of the drawing has no cells left until the drawing's budget begins again.
TEST_F(DispatchTest, CellsPastTheBoundAreDrawnAsTheirExtentsOrLeftOutWithOneLine) {
  struct Case {
    const char* block;
    bool point;
    const char* said;
  } const cases[] = {
      {"LINES", false, " block reference cells drawn as their extents"},
      {"POINTS", true, " block reference cells left out"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.block);
    HctList* content = nullptr;
    const HctHandle b = block(k.block, &content);
    if (k.point) {
      TestEntity dot = make(kHctEntPoint);
      add(content, dot);
    } else {
      add(content, line(0, 0, 0, 0));
    }
    HctList* space = nullptr;
    block((std::string("SPACE_") + k.block).c_str(), &space);
    TestEntity ref = insert(b, {0, 0, 0});
    ref.data->insert.rowCount = 30;
    ref.data->insert.columnCount = 20;
    ref.data->insert.rowSpacing = ref.data->insert.columnSpacing = 2.0;  // cells the device tells apart
    add(space, ref);
    resetSelections();
    hctTakeDrawingWarnings();
    // Each cell spends itself and its block's one entity: a bound of 200 draws 100 cells.
    hctRenderState()->insertCellBound = 200;
    hctBeginDrawingBudget();
    const auto told = [&](int cells) {
      return std::vector<std::string>{std::to_string(cells) + k.said +
                                      ": the drawing's block references draw more than 200 entities"};
    };
    // Rows 0 to 4 are drawn; the rest, rows 5 to 29, cover x 0..38 and y 10..58.
    const std::vector<DeviceSegment> box{{0, 10, 38, 10}, {38, 10, 38, 58}, {38, 58, 0, 58}, {0, 58, 0, 10}};
    const auto endsWithBox = [&] {
      const std::vector<DeviceSegment> all = segments();
      return all.size() >= 4 && std::vector<DeviceSegment>(all.end() - 4, all.end()) == box;
    };
    EXPECT_EQ(draw(space), 1);
    EXPECT_EQ(hctTakeDrawingWarnings(), told(500));
    EXPECT_EQ(endsWithBox(), !k.point);
    device.clear();
    EXPECT_EQ(draw(space), 1);
    EXPECT_EQ(hctTakeDrawingWarnings(), told(600));
    if (!k.point) {
      const std::vector<DeviceSegment> whole{{0, 0, 38, 0}, {38, 0, 38, 58}, {38, 58, 0, 58}, {0, 58, 0, 0}};
      EXPECT_EQ(segments(), whole);
    }
    hctBeginDrawingBudget();
    EXPECT_EQ(draw(space), 1);
    EXPECT_EQ(hctTakeDrawingWarnings(), told(500));
    hctRenderState()->insertCellBound = 0;
  }
}

// Cells of a multiple insert spaced finer than a device unit are thinned to one per device unit
// along each direction, the last cell of each line always drawn: a grid of 30,000 by 30,000
// cells a millionth apart draws its four corner cells (all on one spot), with nothing left
// out to tell; cells a quarter unit apart draw every fourth and the last; a unit apart, all.
TEST_F(DispatchTest, CellsFinerThanTheDeviceAreThinnedToOnePerDeviceUnit) {
  HctList* content = nullptr;
  const HctHandle b = block("FINE", &content);
  add(content, line(0, 0, 4, 0));
  struct Case {
    double spacing;
    int32_t rows, columns;
    std::vector<int> xs;  // the drawn cells' device x along a row
    std::size_t rowsDrawn;
  } const cases[] = {
      {1e-6, 30000, 30000, {100, 100}, 2},
      {0.25, 1, 9, {100, 101, 102}, 1},
      {1.0, 1, 4, {100, 101, 102, 103}, 1},
  };
  const double scale = std::exchange(view->curveScale, 1.0);
  int drawn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    HctList* space = nullptr;
    block(("SPACE" + std::to_string(++drawn)).c_str(), &space);
    TestEntity ref = insert(b, {100, 100, 0});
    ref.data->insert.rowCount = c.rows;
    ref.data->insert.columnCount = c.columns;
    ref.data->insert.rowSpacing = ref.data->insert.columnSpacing = c.spacing;
    add(space, ref);
    resetSelections();
    hctTakeDrawingWarnings();
    EXPECT_EQ(draw(space), 1);
    EXPECT_TRUE(hctTakeDrawingWarnings().empty());
    std::vector<DeviceSegment> expected;
    for (std::size_t r = 0; r < c.rowsDrawn; ++r)
      for (int x : c.xs) expected.push_back({x, 100, x + 4, 100});
    EXPECT_EQ(segments(), expected);
  }
  view->curveScale = scale;
}

// A nested reference whose block, placed, lies within one device unit is not drawn; one two
// units across is, and so is one whose block holds an entity that does not tell its extents
// (a point) and one at the top level of the walk. Blocks that double twenty levels deep, each
// level a line and two references of the next at half its size, draw only the levels the device can show: none of
// their references is left out by the bound of cells. (A host's entity filter, which may
// move what it sees, keeps every reference drawn.)
TEST_F(DispatchTest, NestedReferencesWithinOneDeviceUnitAreNotDrawn) {
  hctSetEntityFilterProc(nullptr);
  HctList* tiny = nullptr;
  const HctHandle tinyBlock = block("TINY", &tiny);
  add(tiny, line(0, 0, 0.5, 0.5));
  HctList* dotted = nullptr;
  const HctHandle dottedBlock = block("DOTTED", &dotted);
  add(dotted, line(0, 0, 0.5, 0.5));
  TestEntity dot = make(kHctEntPoint);
  dot.data->point.position = {0.25, 0.25, 0};
  add(dotted, dot);
  HctList* outer = nullptr;
  const HctHandle outerBlock = block("OUTER", &outer);
  add(outer, line(0, 0, 10, 0));
  add(outer, insert(tinyBlock, {20, 0, 0}));
  TestEntity twice = insert(tinyBlock, {40, 0, 0});
  twice.data->insert.xScale = twice.data->insert.yScale = 4.0;
  add(outer, twice);
  add(outer, insert(dottedBlock, {60, 0, 0}));
  add(dwg()->modelSpace, insert(outerBlock, {100, 100, 0}));
  add(dwg()->modelSpace, insert(tinyBlock, {100, 300, 0}));
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  const auto drawnAt = [&](int x, int y) {
    for (const DeviceSegment& s : segments())
      if (s[0] >= x && s[0] <= x + 1 && s[1] >= y && s[1] <= y + 1) return true;
    return false;
  };
  EXPECT_TRUE(drawnAt(100, 100));
  EXPECT_FALSE(drawnAt(120, 100));
  EXPECT_TRUE(drawnAt(140, 100));
  EXPECT_TRUE(drawnAt(160, 100));
  EXPECT_TRUE(drawnAt(100, 300));

  constexpr int kLevels = 20;
  std::vector<HctHandle> levels(kLevels);
  std::vector<HctList*> lists(kLevels);
  for (int k = 0; k < kLevels; ++k) levels[k] = block(("LEVEL" + std::to_string(k)).c_str(), &lists[k]);
  for (int k = 0; k < kLevels; ++k) add(lists[k], line(0, 0, 512, 0));
  for (int k = 0; k + 1 < kLevels; ++k) {
    for (double y : {0.0, 1.0}) {
      TestEntity half = insert(levels[k + 1], {0, y, 0});
      half.data->insert.xScale = half.data->insert.yScale = 0.5;
      add(lists[k], half);
    }
  }
  HctList* space = nullptr;
  block("DOUBLING", &space);
  add(space, insert(levels[0], {0, 500, 0}));
  resetSelections();
  hctTakeDrawingWarnings();
  hctRenderState()->insertCellBound = 5000;
  hctBeginDrawingBudget();
  EXPECT_EQ(draw(space), 1);
  EXPECT_TRUE(hctTakeDrawingWarnings().empty());
  EXPECT_FALSE(segments().empty());
  EXPECT_LT(hctRenderState()->cellsDrawn, 5000);
  hctRenderState()->insertCellBound = 0;
}

// Text, light and heavy polylines (with bulges and widths) and hatches tell their extents as
// lines do: a nested reference of a block holding one, placed within one device unit, is not
// drawn, and the same block at eight times the size is.
// (Texts are drawn in the init data's built-in font.)
using NestedExtentsTest = InitDataDispatchTest;

TEST_F(NestedExtentsTest, NestedReferencesOfTextPolylinesAndHatchesWithinOneDeviceUnitAreNotDrawn) {
  hctSetEntityFilterProc(nullptr);
  struct Case {
    const char* kind;
    std::function<void(HctList*)> fill;  // content less than half a unit across
  } const cases[] = {
      {"TEXT",
       [&](HctList* list) {
         TestEntity text = make(kHctEntText);
         text.data->text.height = 0.1;
         std::strcpy(text.data->text.text, "AB");
         add(list, text);
       }},
      {"LWPOLYLINE",
       [&](HctList* list) {
         TestEntity lw = make(hctClassLwPolyline(dwg()));
         const std::vector<double> values = {0, 0, 0.5, 0.05, 0.05, 0.3, 0, 0, 0.05, 0.05};  // x, y, bulge, widths
         std::vector<uint8_t> bytes(values.size() * 8);
         std::memcpy(bytes.data(), values.data(), bytes.size());
         lw.data->lwPolyline.vertexCount = 2;
         lw.data->lwPolyline.flags = kHctLwBulges | kHctLwWidths;
         lw.data->lwPolyline.vertices = makeBlob(bytes);
         add(list, lw);
       }},
      {"POLYLINE",
       [&](HctList* list) {
         TestEntity poly = make(kHctEntPolyline);
         poly.data->polyline.flags = 1;
         add(list, poly);
         for (const HctPoint2d& p : std::vector<HctPoint2d>{{0, 0}, {0.4, 0}, {0.4, 0.4}}) {
           TestEntity v = make(kHctEntVertex);
           v.data->vertex.position = {p.x, p.y, 0};
           v.data->vertex.bulge = 0.5;
           add(list, v);
         }
         add(list, make(kHctEntSeqEnd));
       }},
      {"POLYFACE beside a shorter line",  // the mesh, not the line, tells how far the block reaches
       [&](HctList* list) {
         add(list, line(0, 0, 0.05, 0));
         TestEntity poly = make(kHctEntPolyline);
         poly.data->polyline.flags = kHctPolylinePolyface;
         poly.data->polyline.mVertexCount = 3;
         poly.data->polyline.nVertexCount = 1;
         add(list, poly);
         for (const HctPoint2d& p : std::vector<HctPoint2d>{{0, 0}, {0.4, 0}, {0.4, 0.4}}) {
           TestEntity v = make(kHctEntVertex);
           v.data->vertex.position = {p.x, p.y, 0};
           v.data->vertex.flags = 0xC0;
           add(list, v);
         }
         TestEntity face = make(kHctEntVertex);
         face.data->vertex.flags = kHctVertexFaceRecord;
         face.data->vertex.faceIndexCount = 3;
         face.data->vertex.faceIndices[0] = 1;
         face.data->vertex.faceIndices[1] = 2;
         face.data->vertex.faceIndices[2] = 3;
         add(list, face);
         add(list, make(kHctEntSeqEnd));
       }},
      {"HATCH",
       [&](HctList* list) {
         TestEntity hatch = make(hctClassHatch(dwg()));
         HatchBoundary square;
         square.square(0, 0, 0.4, 0.4);
         setHatch(&hatch.data->hatch, square, HatchPattern().family(0, 0, 0, 0, 0.05));
         add(list, hatch);
       }},
  };
  // Anything drawn in the square of side units from (x, y).
  const auto drawnAt = [&](int x, int y, int side) {
    for (const DeviceSegment& s : segments())
      if (s[0] >= x - 1 && s[0] <= x + side && s[1] >= y - 1 && s[1] <= y + side) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    HctList* content = nullptr;
    const HctHandle contentBlock = block(c.kind, &content);
    c.fill(content);
    HctList* outer = nullptr;
    const HctHandle outerBlock = block((std::string("OUTER_") + c.kind).c_str(), &outer);
    add(outer, insert(contentBlock, {20, 0, 0}));
    TestEntity larger = insert(contentBlock, {40, 0, 0});
    larger.data->insert.xScale = larger.data->insert.yScale = 8.0;
    add(outer, larger);
    HctList* space = nullptr;
    block((std::string("SPACE_") + c.kind).c_str(), &space);
    add(space, insert(outerBlock, {100, 100, 0}));
    resetSelections();
    device.clear();
    hctForgetBlockBoxes();
    EXPECT_EQ(draw(space), 1);
    EXPECT_FALSE(drawnAt(120, 100, 2));
    EXPECT_TRUE(drawnAt(140, 100, 8));
  }
}

// BYBLOCK colour passes down through nested references; the attributes after an INSERT take
// its colour as their BYBLOCK colour, also when its block holds an INSERT with attributes of
// its own or one on a frozen layer.
TEST_F(DispatchTest, ByBlockColourAndAttributesFollowTheInsert) {
  enum class Inner { plain, withAttributes, frozen };
  const HctHandle frozen = layer("FROZEN", 7, kHctLayerFrozen);
  for (const auto& [name, kind] : {std::pair{"plain", Inner::plain}, std::pair{"with attributes", Inner::withAttributes},
                                   std::pair{"frozen", Inner::frozen}}) {
    SCOPED_TRACE(name);
    const bool first = kind == Inner::plain;
    const std::string suffix = first ? "" : name;
    HctList* inner = nullptr;
    const HctHandle innerBlock = block(("INNER" + suffix).c_str(), &inner);
    TestEntity byBlock = line(10, 10, 20, 10);
    byBlock.header.colour = 0;
    add(inner, byBlock);
    TestEntity three = line(10, 30, 20, 30);
    three.header.colour = 3;
    add(inner, three);
    HctList* outer = nullptr;
    const HctHandle outerBlock = block(("OUTER" + suffix).c_str(), &outer);
    TestEntity two = line(50, 50, 60, 50);
    two.header.colour = 2;
    add(outer, two);
    TestEntity innerRef = insert(innerBlock);
    innerRef.header.colour = 0;  // BYBLOCK: the outer reference's colour
    innerRef.data->insert.hasAttributes = kind == Inner::withAttributes;
    add(outer, innerRef);
    if (kind == Inner::frozen) {
      TestEntity frozenRef = insert(innerBlock);
      frozenRef.header.layer = frozen;
      add(outer, frozenRef);
    }
    if (kind == Inner::withAttributes) {
      TestEntity innerAttrib = make(kHctEntAttrib);
      innerAttrib.header.colour = 4;
      add(outer, innerAttrib);
      add(outer, make(kHctEntSeqEnd));
    }

    HctList* space = dwg()->modelSpace;
    if (!first) block(("SPACE" + suffix).c_str(), &space);  // a list of its own, drawn as model space is
    TestEntity ref = insert(outerBlock);
    ref.header.colour = 5;
    ref.data->insert.hasAttributes = 1;
    add(space, ref);
    TestEntity attrib = make(kHctEntAttrib);
    attrib.header.colour = 0;
    add(space, attrib);
    add(space, make(kHctEntSeqEnd));
    resetSelections();
    EXPECT_EQ(draw(space), 1);
    EXPECT_EQ(segmentColours(), (std::vector<int32_t>{2, 5, 3}));
    const std::vector<RecordedCall> colours = device.callsNamed("color");
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.back().values[0], 5);  // the ATTRIB
    EXPECT_EQ(view->attributesPending, 0);
  }
}

// Blocks that insert themselves, directly or through another block, and nesting past the
// bound end with what was drawn so far; the reference refused through another block or past
// the bound sets error 188, and each kind left out is counted in one warning line.
TEST_F(DispatchTest, SelfReferencingBlocksEnd) {
  struct Case {
    const char* name;
    int blocks;      // a chain of blocks, each with one line and an INSERT of the next
    bool cycle;      // the last one inserts the first
    size_t lines;
    int32_t error;
    std::vector<std::string> warnings;
    int tops = 1;  // the references to the first block, each walking to the same one left out
  };
  const Case cases[] = {
      {"inserts itself", 1, true, 1, 0, {"1 block reference inserting its own block left out"}},
      {"through another block", 2, true, 2, kHctErrBlockHeaderInvalid,
       {"1 block reference inserting its own block left out"}},
      {"nested deeper than the bound", 40, false, kHctMaxBlockDepth, kHctErrBlockHeaderInvalid,
       {"1 block reference(s) nested deeper than 32 levels left out"}},
      // One reference left out is counted once, however many times the walk meets it.
      {"inserts itself, met three times", 1, true, 3, 0, {"1 block reference inserting its own block left out"}, 3},
      {"through another block, met three times", 2, true, 6, kHctErrBlockHeaderInvalid,
       {"1 block reference inserting its own block left out"}, 3},
      {"nested deeper than the bound, met three times", 40, false, 3 * kHctMaxBlockDepth, kHctErrBlockHeaderInvalid,
       {"1 block reference(s) nested deeper than 32 levels left out"}, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctHandle> handles;
    std::vector<HctList*> lists;
    for (int i = 0; i < c.blocks; ++i) {
      HctList* list = nullptr;
      handles.push_back(block(("CHAIN" + std::to_string(n) + "_" + std::to_string(i)).c_str(), &list));
      lists.push_back(list);
    }
    for (int i = 0; i < c.blocks; ++i) {
      add(lists[i], line(10 + i, 10, 20 + i, 10));
      if (i + 1 < c.blocks) add(lists[i], insert(handles[i + 1]));
      else if (c.cycle) add(lists[i], insert(handles[0]));
      else add(lists[i], insert(handles[i]));
    }
    HctList* top = nullptr;
    block(("TOP" + std::to_string(n++)).c_str(), &top);
    for (int k = 0; k < c.tops; ++k) add(top, insert(handles[0]));
    resetSelections();
    hctSetLastError(0);
    hctTakeDrawingWarnings();
    EXPECT_EQ(draw(top), 1);
    EXPECT_EQ(segments().size(), c.lines);
    EXPECT_EQ(hctGetLastError(), c.error);
    EXPECT_EQ(hctTakeDrawingWarnings(), c.warnings);
  }
}

TEST_F(DispatchTest, PointFigureHalfSizes) {
  struct Case {
    const char* name;
    uint8_t paperMode;
    int16_t records;
    double pdsize;
    bool drawn;
    double half;
  };
  view->records[0].viewHeight = 400;
  view->records[1].viewHeight = 100;
  const Case cases[] = {
      {"positive size as given", 0, 1, 7.5, true, 7.5},
      {"zero: 2% of the view height", 0, 1, 0, true, 8},
      {"negative: percent of the view height", 0, 1, -10, true, 20},
      {"paper mode with one viewport: its height", 1, 2, -10, true, 5},
      {"paper mode with more viewports: none", 1, 3, -10, false, 0},
      {"not finite", 0, 1, std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctViewState copy = *view;
    copy.paperMode = c.paperMode;
    copy.recordCount = c.records;
    double half = 0;
    EXPECT_EQ(hctPointFigureHalfSize(&copy, c.pdsize, &half), c.drawn);
    if (c.drawn) {
      EXPECT_DOUBLE_EQ(half, c.half);
    }
  }
}

// PDMODE 35 (circle and X, no dot) with PDSIZE -10: diagonals of half-length 0.05 x view
// height and a circle of radius 0.025 x view height about the point.
TEST_F(DispatchTest, PointWithPdmode35DrawsAnXAndACircle) {
  view->records[0].viewHeight = 400;  // half-size 20
  header()->pdmode = 35;
  header()->pdsize = -10;
  TestEntity point = make(kHctEntPoint);
  point.data->point.position = {500.5, 500.5, 0};
  add(dwg()->modelSpace, point);
  resetSelections();
  draw(dwg()->modelSpace);
  const std::vector<DeviceSegment> all = segments();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0], (DeviceSegment{486, 486, 514, 514}));
  EXPECT_EQ(all[1], (DeviceSegment{486, 514, 514, 486}));
  // The rest is the circle (once arcs are drawn): every point about 10 from the centre.
  for (size_t k = 2; k < all.size(); ++k) {
    for (int end = 0; end < 2; ++end) {
      const double dx = all[k][2 * end] - 500.5, dy = all[k][2 * end + 1] - 500.5;
      EXPECT_NEAR(std::hypot(dx, dy), 10.0, 1.5);
    }
  }
}

TEST_F(DispatchTest, SolidAndTraceOutlinesWithFillModeOff) {
  header()->fillmode = 0;
  struct Case {
    const char* name;
    uint16_t type;
    HctPoint3d corners[4];
    std::vector<DeviceSegment> strokes;
  };
  const Case cases[] = {
      {"SOLID with corner 4 = corner 1: two strokes",
       kHctEntSolid,
       {{10, 10, 0}, {50, 10, 0}, {10, 50, 0}, {10, 10, 0}},
       {{10, 10, 50, 10}, {10, 10, 10, 50}}},
      {"SOLID quadrilateral: 1-2, 2-4, 4-3, 3-1",
       kHctEntSolid,
       {{10, 10, 0}, {50, 10, 0}, {10, 50, 0}, {50, 50, 0}},
       {{10, 10, 50, 10}, {50, 10, 50, 50}, {50, 50, 10, 50}, {10, 50, 10, 10}}},
      {"TRACE with equal corners keeps four edges",
       kHctEntTrace,
       {{10, 10, 0}, {50, 10, 0}, {10, 50, 0}, {10, 10, 0}},
       {{10, 10, 50, 10}, {50, 10, 10, 10}, {10, 10, 10, 50}, {10, 50, 10, 10}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctList* list = nullptr;
    block(("SOLID" + std::to_string(n++)).c_str(), &list);
    TestEntity solid = make(c.type);
    for (int k = 0; k < 4; ++k) solid.data->trace.corners[k] = c.corners[k];
    add(list, solid);
    resetSelections();
    draw(list);
    EXPECT_EQ(segments(), c.strokes);
    EXPECT_TRUE(device.callsNamed("polygon").empty());
  }
}

TEST_F(DispatchTest, FaceEdgesFollowInvisibleBitsUnlessSplframe) {
  struct Case {
    const char* name;
    int16_t invisible;
    int16_t splframe;
    std::vector<DeviceSegment> edges;
  };
  const std::vector<DeviceSegment> all = {
      {10, 10, 50, 10}, {50, 10, 50, 50}, {50, 50, 10, 50}, {10, 50, 10, 10}};
  const Case cases[] = {
      {"all visible", 0, 0, all},
      {"edges 1 and 3 invisible", 0x05, 0, {all[1], all[3]}},
      {"SPLFRAME shows every edge", 0x0F, 1, all},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header()->splframe = c.splframe;
    HctList* list = nullptr;
    block(("FACE" + std::to_string(n++)).c_str(), &list);
    TestEntity face = make(kHctEnt3dFace);
    face.data->face3d = {{{10, 10, 0}, {50, 10, 0}, {50, 50, 0}, {10, 50, 0}}, c.invisible};
    add(list, face);
    resetSelections();
    draw(list);
    EXPECT_EQ(segments(), c.edges);
  }
}

// Device points of the cut lines may land a unit either side of the rectangle's edge and
// run either way: compared with a tolerance of one unit, ends in any order.
bool sameSegment(const DeviceSegment& got, const DeviceSegment& want) {
  auto near = [](const DeviceSegment& a, const DeviceSegment& b) {
    for (int k = 0; k < 4; ++k) {
      if (std::abs(a[k] - b[k]) > 1) return false;
    }
    return true;
  };
  return near(got, want) || near(got, {want[2], want[3], want[0], want[1]});
}

TEST_F(DispatchTest, InfiniteLinesAreCutToTheViewport) {
  struct Case {
    const char* name;
    uint16_t type;
    HctPoint3d base, direction;
    std::vector<DeviceSegment> drawn;
  };
  const Case cases[] = {
      {"XLINE spans the rectangle", kHctEntXLine, {500.5, 500.5, 0}, {1, 0, 0},
       {{0, 500, 1000, 500}}},
      {"RAY starts at its base", kHctEntRay, {500.5, 300.5, 0}, {0, 1, 0}, {{500, 300, 500, 1000}}},
      {"XLINE outside the rectangle", kHctEntXLine, {-50, -50, 0}, {1, 0, 0}, {}},
      {"RAY pointing away", kHctEntRay, {500, 1100, 0}, {0, 1, 0}, {}},
      {"direction not finite", kHctEntXLine, {500, 500, 0},
       {std::numeric_limits<double>::infinity(), 0, 0}, {}},
  };
  int n = 0;
  const uint64_t enabled = view->enabledMask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctList* list = nullptr;
    block(("INF" + std::to_string(n++)).c_str(), &list);
    TestEntity e = make(c.type);
    e.data->ray = {c.base, c.direction};
    add(list, e);
    resetSelections();
    draw(list);
    const std::vector<DeviceSegment> got = segments();
    ASSERT_EQ(got.size(), c.drawn.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(sameSegment(got[k], c.drawn[k]));
    EXPECT_EQ(view->enabledMask, enabled);
  }
}

TEST(InfiniteLineClip, ParametersOfTheVisiblePart) {
  const HctDeviceBox box{0, 0, 100, 100};
  double t0 = -1, t1 = -1;
  EXPECT_TRUE(hctClipInfiniteLine(-100, 50, 200, 50, box, &t0, &t1));
  EXPECT_NEAR(t0, 1.0 / 3, 1e-12);
  EXPECT_NEAR(t1, 2.0 / 3, 1e-12);
  EXPECT_FALSE(hctClipInfiniteLine(-100, 150, 200, 150, box, &t0, &t1));
  EXPECT_FALSE(hctClipInfiniteLine(-100, 50, -10, 50, box, &t0, &t1));
  EXPECT_FALSE(hctClipInfiniteLine(std::nan(""), 50, 200, 50, box, &t0, &t1));
}

// The first top-level VIEWPORT (the sheet) is not outlined; a later one is, in paper mode.
TEST_F(DispatchTest, ViewportBordersSkipTheSheet) {
  view->paperMode = 1;
  for (int k = 0; k < 2; ++k) {
    TestEntity vp = make(kHctEntViewport);
    vp.header.flags |= kHctEntFlagPaperSpace;
    vp.data->viewport.center = {500.5, 500.5, 0};
    vp.data->viewport.width = 200;
    vp.data->viewport.height = 100;
    add(dwg()->paperSpace, vp);
  }
  resetSelections();
  draw(dwg()->paperSpace);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{
                            {400, 450, 600, 450}, {600, 450, 600, 550}, {600, 550, 400, 550},
                            {400, 550, 400, 450}}));
  view->paperMode = 0;
}

// A floating viewport on a layer that is on but does not plot is not outlined, and the page
// keeps its place: the output bounds take in its rectangle as the outline would. One on a
// layer that is off neither outlines nor widens.
TEST_F(DispatchTest, ViewportsOnLayersThatDoNotPlotKeepTheirPlaceUnoutlined) {
  struct Case {
    const char* name;
    int16_t colour, plotFlag;
    bool outlined, widens;
  };
  const Case cases[] = {
      {"PLOTTED", 2, 1, true, true},
      {"NOPLOT", 2, 0, false, true},
      {"DEFPOINTS", 2, 1, false, true},
      {"OFF", -2, 1, false, false},
  };
  view->paperMode = 1;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HctHandle lay = layer(c.name, c.colour, 0, -3, c.plotFlag);
    HctList* list = nullptr;
    block(("SHEET" + std::to_string(n++)).c_str(), &list);
    for (const HctHandle& on : {HctHandle{}, lay}) {  // the sheet, then the floating one
      TestEntity vp = make(kHctEntViewport);
      vp.header.flags |= kHctEntFlagPaperSpace;
      if (!hctHandleIsNull(on)) vp.header.layer = on;
      vp.data->viewport.center = {500.5, 500.5, 0};
      vp.data->viewport.width = 200;
      vp.data->viewport.height = 100;
      add(list, vp);
    }
    view->boundsMinX = view->boundsMinY = HUGE_VAL;
    view->boundsMaxX = view->boundsMaxY = -HUGE_VAL;
    resetSelections();
    draw(list);
    EXPECT_EQ(segments().size(), c.outlined ? 4u : 0u);
    const std::vector<double> bounds = {view->boundsMinX, view->boundsMinY, view->boundsMaxX, view->boundsMaxY};
    const std::vector<double> widened = {400.5, 450.5, 600.5, 550.5};
    const std::vector<double> untouched = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    EXPECT_EQ(bounds, c.widens ? widened : untouched);
  }
  view->paperMode = 0;
}

// A draw-order table covering some entities: those follow their sort handles, the rest
// their own handles.
TEST_F(DispatchTest, DrawOrderTableReordersEntities) {
  HctList* list = nullptr;
  block("ORDERED", &list);
  TestEntity a = line(10, 10, 20, 10), b = line(10, 30, 20, 30), c = line(10, 50, 20, 50);
  add(list, a);
  add(list, b);
  add(list, c);
  // a sorts last, c first; b keeps its own handle.
  HctSortEntry entries[2] = {{c.header.handle, hctHandleFromU32(1)},
                             {a.header.handle, hctHandleFromU32(0x7FFFFFFF)}};
  const HctSortTable table{entries, 2, 2};
  resetSelections();
  EXPECT_EQ(draw(list, &table), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{
                            {10, 50, 20, 50}, {10, 30, 20, 30}, {10, 10, 20, 10}}));
}

TEST_F(DispatchTest, ProgressRisesInStepsOfFive) {
  for (int k = 0; k < 7; ++k) add(dwg()->modelSpace, line(10, 10 + k, 20, 10 + k));
  view->totalEntities = 7;
  view->drawnEntities = 0;
  view->progress = 0;
  resetSelections();
  draw(dwg()->modelSpace);
  std::vector<int32_t> reported;
  for (const RecordedCall& c : device.callsNamed("viewProgress")) reported.push_back(c.values[0]);
  ASSERT_FALSE(reported.empty());
  int32_t last = 0;
  for (int32_t value : reported) {
    EXPECT_EQ(value % 5, 0);
    EXPECT_GT(value, last);
    EXPECT_LE(value, 100);
    last = value;
  }
}

// Coordinates and transforms that are not finite never reach the integer device.
TEST_F(DispatchTest, NonFiniteGeometryDrawsNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  HctList* content = nullptr;
  const HctHandle b = block("FINITE", &content);
  add(content, line(10, 10, 20, 10));
  add(dwg()->modelSpace, line(std::nan(""), 10, 20, 10));
  TestEntity scaled = insert(b);
  scaled.data->insert.xScale = inf;
  add(dwg()->modelSpace, scaled);
  TestEntity moved = insert(b, {inf, 0, 0});
  add(dwg()->modelSpace, moved);
  TestEntity point = make(kHctEntPoint);
  point.data->point.position = {inf, 0, 0};
  add(dwg()->modelSpace, point);
  header()->pdmode = 3;
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  EXPECT_EQ(segments(), kNoSegments);
}

TEST_F(DispatchTest, WalkAllocationFailureReportsError234) {
  add(dwg()->modelSpace, line(10, 10, 20, 10));
  resetSelections();
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(draw(dwg()->modelSpace), 0);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(hctGetLastError(), kHctErrWalkBuffers);
  EXPECT_EQ(segments(), kNoSegments);
}

}  // namespace

namespace {

TEST_F(DispatchTest, PolylinesDrawEveryPieceAndCloseThemselves) {
  const std::vector<HctPoint2d> square = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  struct Case {
    const char* name;
    bool lightweight;
    bool closed;
    int32_t claimedCount;  // vertex count the LWPOLYLINE claims
    size_t pieces;
  };
  const Case cases[] = {
      {"closed LWPOLYLINE", true, true, 4, 4},
      {"open LWPOLYLINE", true, false, 4, 3},
      {"LWPOLYLINE claiming more vertices than it holds", true, false, 1000, 3},
      {"closed POLYLINE with VERTEX entities", false, true, 4, 4},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctList* list = nullptr;
    block(("PLINE" + std::to_string(n++)).c_str(), &list);
    if (c.lightweight) {
      TestEntity lw = make(hctClassLwPolyline(dwg()));
      lw.data->lwPolyline.vertexCount = c.claimedCount;
      lw.data->lwPolyline.flags = c.closed ? kHctLwClosed : 0;
      lw.data->lwPolyline.vertices = lwVertices(square);
      add(list, lw);
    } else {
      TestEntity poly = make(kHctEntPolyline);
      poly.data->polyline.flags = c.closed ? 1 : 0;
      add(list, poly);
      for (const HctPoint2d& p : square) {
        TestEntity v = make(kHctEntVertex);
        v.data->vertex.position = {p.x, p.y, 0};
        add(list, v);
      }
      add(list, make(kHctEntSeqEnd));
    }
    add(list, line(100, 100, 200, 100));  // after the sequence: still drawn
    resetSelections();
    EXPECT_EQ(draw(list), 1);
    const std::vector<DeviceSegment> got = segments();
    ASSERT_EQ(got.size(), c.pieces + 1);
    EXPECT_EQ(got.front()[0], 10);
    EXPECT_EQ(got.front()[1], 10);
    if (c.closed) {  // ends where it started
      EXPECT_EQ((std::array<int32_t, 2>{got[c.pieces - 1][2], got[c.pieces - 1][3]}),
                (std::array<int32_t, 2>{10, 10}));
    }
    EXPECT_EQ(got.back(), (DeviceSegment{100, 100, 200, 100}));
  }
}

}  // namespace

namespace {

std::vector<std::string>& failedPaths() {
  static std::vector<std::string> paths;
  return paths;
}
void recordFailedPath(const char* path, void*) { failedPaths().emplace_back(path); }

class XrefDispatchTest : public DispatchTest {
 protected:
  // An external-reference block whose BLOCK entity names path; overlay sets its flag.
  HctHandle xrefBlock(const char* name, const char* path, bool overlay) {
    HctList* list = nullptr;
    const HctPoint3d base{0, 0, 0};
    const HctHandle handle = block(name, &list, &base);
    HctBlockRecord record;
    EXPECT_EQ(hctGetBlockByHandle(dwg(), handle, &record), 1);
    record.flags |= kHctBlockXref;
    record.loaded = 0;  // the unloaded mark clear: the reference is drawn
    record.overlaid = overlay ? 1 : 0;
    EXPECT_EQ(hctUpdateBlock(dwg(), &record), 1);
    // The BLOCK entity was added without a path: give it one.
    hctRewindEntities(list);
    TestEntity opening;
    EXPECT_EQ(hctNextEntity(list, &opening.header, opening.data.get()), 1);
    std::strncpy(opening.data->block.xrefPath, path, sizeof opening.data->block.xrefPath - 1);
    EXPECT_EQ(hctWriteEntity(dwg(), list, opening.header.handle, &opening.header,
                             opening.data.get()), 1);
    add(list, line(10, 10, 20, 10));  // drawn only when the reference draws as a block
    return handle;
  }

  int32_t drawAtLevel(HctList* list, int16_t xrefLevel) {
    HctDrawCall call{dwg(), list, {}, 7, nullptr, nullptr, nullptr, 0, 0, xrefLevel, 0,
                     nullptr, nullptr, 0};
    hctMatrixSetIdentity(&call.transform);
    return hctDrawEntity(call);
  }
};

// A missing file gets ".dwg" (a drawing read from DWG) before the search, error 20 and one
// failure report; an overlay met inside an external drawing is not looked at at all.
TEST_F(XrefDispatchTest, MissingAndOverlayReferences) {
  struct Case {
    const char* name;
    const char* path;
    bool overlay;
    int16_t level;
    std::vector<std::string> failures;
  };
  const Case cases[] = {
      {"missing, no extension", "/nonexistent/part", false, 0, {"/nonexistent/part.dwg"}},
      {"missing, with extension", "/nonexistent/part.DXF", false, 0, {"/nonexistent/part.DXF"}},
      {"overlay in the root drawing", "/nonexistent/over", true, 0, {"/nonexistent/over.dwg"}},
      {"overlay inside an external drawing", "/nonexistent/over", true, 1, {}},
  };
  hctSetXrefFailProc(recordFailedPath);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "XREF" + std::to_string(n++);
    const HctHandle b = xrefBlock(name.c_str(), c.path, c.overlay);
    HctList* top = nullptr;
    block(("TOP" + name).c_str(), &top);
    add(top, insert(b));
    failedPaths().clear();
    resetSelections();
    hctSetLastError(0);
    EXPECT_EQ(drawAtLevel(top, c.level), 1);
    EXPECT_EQ(failedPaths(), c.failures);
    if (!c.failures.empty()) {
      EXPECT_EQ(hctGetLastError(), 20);
    }
  }
}

// A reference to a file that exists is handed to the layout driver's deferred list with its
// transform, block name and a path chain that holds the path; a reference to a drawing
// already in the chain is not queued.
TEST_F(XrefDispatchTest, ExistingReferenceIsQueuedOnce) {
  const std::string path = std::string(testDrawingsDir()) + "/dxf/ASCII_R12.dxf";
  const HctHandle b = xrefBlock("PART", path.c_str(), false);
  TestEntity ref = insert(b, {5, 6, 0});
  add(dwg()->modelSpace, ref);
  view->deferredXrefs = hctListNew();
  ASSERT_NE(view->deferredXrefs, nullptr);
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  EXPECT_EQ(segments(), kNoSegments);  // the block's own line is not drawn
  HctPendingXref record;
  ASSERT_EQ(hctPopPendingXref(view->deferredXrefs, &record), 1);
  EXPECT_EQ(std::string(record.path), path);
  EXPECT_EQ(std::string(record.blockName), "PART");
  EXPECT_EQ(record.depth, 1);
  EXPECT_DOUBLE_EQ(record.transform.m[3][0], 5);
  EXPECT_DOUBLE_EQ(record.transform.m[3][1], 6);
  EXPECT_EQ(record.insertHandle, ref.header.handle);
  EXPECT_EQ(hctPathInChain(record.pathChain, path.c_str()), 1);
  hctReleasePendingXref(&record);
  EXPECT_EQ(hctPopPendingXref(view->deferredXrefs, &record), 0);

  // Drawn again with that path in the chain: circular, nothing is queued.
  HctBlob* chain = hctBlobNew(kHctDefaultChunkSize);
  hctAppendPath(chain, path.c_str());
  HctDrawCall call{dwg(), dwg()->modelSpace, {}, 7, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                   chain, nullptr, 0};
  hctMatrixSetIdentity(&call.transform);
  EXPECT_EQ(hctDrawEntity(call), 1);
  EXPECT_EQ(hctListCount(view->deferredXrefs), 0);
  hctBlobFree(chain);
  hctFreePendingXrefList(view->deferredXrefs);
  view->deferredXrefs = nullptr;
}

// A DIMENSION draws its anonymous block at its insertion point with PDMODE 0 for the
// duration; an unset rotation skips it.
TEST_F(DispatchTest, DimensionDrawsItsBlock) {
  header()->pdmode = 3;
  HctList* content = nullptr;
  const HctHandle b = block("*D1", &content);
  add(content, line(10, 10, 20, 10));
  TestEntity point = make(kHctEntPoint);  // a definition point: a dot only with PDMODE 0
  point.data->point.position = {30.5, 30.5, 0};
  add(content, point);
  TestEntity dim = make(kHctEntDimension);
  dim.data->dimension.block = b;
  dim.data->dimension.point12 = {100, 200, 0};
  add(dwg()->modelSpace, dim);
  TestEntity unset = make(kHctEntDimension);
  unset.data->dimension.block = b;
  unset.data->dimension.insertionRotation = 1e100;
  add(dwg()->modelSpace, unset);
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{110, 210, 120, 210}, {130, 230, 130, 230}}));
  EXPECT_EQ(header()->pdmode, 3);
}

// A dimension whose block the drawing does not hold draws nothing and is counted, one line
// for all of them; the others draw as ever.
TEST_F(DispatchTest, DimensionsWithoutTheirBlockAreCounted) {
  HctList* content = nullptr;
  const HctHandle b = block("*D2", &content);
  add(content, line(10, 10, 20, 10));
  const HctHandle absent[] = {kHctNullHandle, hctHandleFromU64(0xFFFFFF)};
  for (const HctHandle& handle : absent) {
    TestEntity lost = make(kHctEntDimension);
    lost.data->dimension.block = handle;
    add(dwg()->modelSpace, lost);
  }
  TestEntity drawn = make(kHctEntDimension);
  drawn.data->dimension.block = b;
  add(dwg()->modelSpace, drawn);
  resetSelections();
  hctTakeDrawingWarnings();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{10, 10, 20, 10}}));
  EXPECT_EQ(hctTakeDrawingWarnings(), std::vector<std::string>{"2 dimensions without their block left out"});
}

// A multiple insert's row and column counts are 16-bit: one below 1 (0, or a file's count past
// 32767 read so) places one row or column, and each such reference is counted in one line.
TEST_F(DispatchTest, MultipleInsertCountsOutOfRangePlaceOneCellAndAreCounted) {
  HctList* content = nullptr;
  const HctHandle b = block("GRID", &content);
  add(content, line(0, 0, 0, 1));
  const std::string line = " multiple block reference drawn with one row or column: its row or column count is not "
                           "from 1 to 32767";
  struct Case {
    int16_t rows, columns;
    size_t cells;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {static_cast<int16_t>(40000), 1, 1, {"1" + line}},
      {3, -32768, 3, {"1" + line}},
      {-1, -1, 1, {"1" + line}},
      {0, 0, 1, {"1" + line}},
      {2, 0, 2, {"1" + line}},
      {1, 1, 1, {}},
      {2, 3, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.columns));
    HctList* top = nullptr;
    block(("TOP" + std::to_string(c.rows) + "_" + std::to_string(c.columns)).c_str(), &top);
    TestEntity grid = insert(b);
    grid.data->insert.rowCount = c.rows;
    grid.data->insert.columnCount = c.columns;
    // Cells one upon another: none is thinned out or clipped, each draws its line.
    grid.data->insert.rowSpacing = 0;
    grid.data->insert.columnSpacing = 0;
    add(top, grid);
    device.clear();
    hctTakeDrawingWarnings();
    EXPECT_EQ(draw(top), 1);
    EXPECT_EQ(segments().size(), c.cells);
    EXPECT_EQ(hctTakeDrawingWarnings(), c.warnings);
  }
}

}  // namespace

namespace {

// With a plot-style table the style's line-weight index picks the line weight:
// by colour with colour-dependent styles, else BYLAYER, the entity's own or BYBLOCK.
TEST_F(DispatchTest, PlotStyleLineweightIndex) {
  hctSetRawLineweights(1);
  HctPlotStyle byColour{}, own{}, byLayer{};
  byColour.lineWeight = 9;   // code 25
  own.lineWeight = 28;       // past the list: 0
  own.plotStyleNameHandle = hctHandleFromU32(0x7001);
  byLayer.lineWeight = 2;    // code 5
  byLayer.plotStyleNameHandle = hctHandleFromU32(0x7002);
  own.next = &byLayer;
  HctPlotStyleTable table{};
  table.firstStyle = &own;
  table.styleCount = 2;
  table.colorMapBuilt = 1;
  table.colorMap[2] = &byColour;  // colour 3
  struct Case {
    const char* name;
    uint8_t pstylemode;
    uint8_t entityFlags;
    int16_t colour;
    int32_t weightShown;
  };
  const Case cases[] = {
      {"colour-dependent style of colour 3", 1, 0, 3, 25},
      {"colour without a style keeps its own weight", 1, 0, 4, 13},
      {"named: the entity's own style", 0, 0, 3, 0},
      {"named: BYLAYER style", 0, kHctEntFlagPlotStyleByLayer, 3, 5},
      {"named: BYBLOCK without an inherited style", 0, kHctEntFlagPlotStyleDefault, 3, 13},
  };
  HctLayerRecord styled;
  hctInitLayerRecord(dwg(), &styled);
  std::strcpy(styled.name, "STYLED");
  styled.handle = built.newHandle();
  styled.plotStyle = byLayer.plotStyleNameHandle;
  ASSERT_EQ(hctAddLayer(dwg(), &styled), 1);
  view->plotStyles = &table;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header()->pstylemode = c.pstylemode;
    HctList* list = nullptr;
    block(("PS" + std::to_string(n++)).c_str(), &list);
    TestEntity e = line(10, 10, 20, 10);
    e.header.layer = styled.handle;
    e.header.colour = c.colour;
    e.header.lineWeight = 13;
    e.header.flags |= c.entityFlags;
    e.header.plotStyle = own.plotStyleNameHandle;
    add(list, e);
    resetSelections();
    draw(list);
    const std::vector<RecordedCall> weights = device.callsNamed("lineweight");
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0].values[0], c.weightShown);
  }
  view->plotStyles = nullptr;
}

const HctHeader* gWatchedHeader = nullptr;
std::vector<double>& seenLtscales() {
  static std::vector<double> values;
  return values;
}
void watchLtscale(HctEntityHeader* header, void*, int16_t, HctLinetypeRecord*, HctPlotStyle*,
                  void*) {
  if (header->type == kHctEntLine) seenLtscales().push_back(gWatchedHeader->ltscale);
}

// Inside a block scaled by 2 linetype patterns keep their world size (LTSCALE halved) and
// the minimum width is three device units; both are put back when the block ends.
TEST_F(DispatchTest, BlockScaleSetsLtscaleAndMinimumWidthForItsWalk) {
  HctList* content = nullptr;
  const HctHandle b = block("SCALED", &content);
  add(content, line(1, 1, 2, 1));
  TestEntity ref = insert(b);
  ref.data->insert.xScale = ref.data->insert.yScale = ref.data->insert.zScale = 2.0;
  add(dwg()->modelSpace, ref);
  add(dwg()->modelSpace, line(10, 10, 20, 10));
  header()->ltscale = 1.5;
  view->storedLtscale = 1.5;
  gWatchedHeader = header();
  seenLtscales().clear();
  hctSetEntityDrawProc(watchLtscale);
  resetSelections();
  draw(dwg()->modelSpace);
  EXPECT_EQ(seenLtscales(), (std::vector<double>{0.75, 1.5}));
  EXPECT_DOUBLE_EQ(header()->ltscale, 1.5);
  EXPECT_DOUBLE_EQ(view->minimumWidth, 0.0);  // put back to the value before the draw
}

}  // namespace

namespace {

// A spline-fit POLYLINE draws its fit vertices; with SPLFRAME set its frame (the control
// points) is drawn a second time, and the walk goes on after the polyline either way.
TEST_F(DispatchTest, SplineFitPolylineFramePass) {
  for (int16_t splframe : {0, 1}) {
    SCOPED_TRACE(splframe);
    header()->splframe = splframe;
    HctList* list = nullptr;
    block(("SPLF" + std::to_string(splframe)).c_str(), &list);
    TestEntity poly = make(kHctEntPolyline);
    poly.data->polyline.flags = kHctPolyline3dCurve;
    add(list, poly);
    const HctPoint3d control[4] = {{10, 10, 0}, {10, 90, 0}, {90, 90, 0}, {90, 10, 0}};
    const HctPoint3d fit[3] = {{20, 20, 0}, {50, 80, 0}, {80, 20, 0}};
    for (const HctPoint3d& p : control) {
      TestEntity v = make(kHctEntVertex);
      v.data->vertex.position = p;
      v.data->vertex.flags = 0x10;
      add(list, v);
    }
    for (const HctPoint3d& p : fit) {
      TestEntity v = make(kHctEntVertex);
      v.data->vertex.position = p;
      v.data->vertex.flags = 0x08;
      add(list, v);
    }
    add(list, make(kHctEntSeqEnd));
    add(list, line(100, 100, 200, 100));
    resetSelections();
    EXPECT_EQ(draw(list), 1);
    const std::vector<DeviceSegment> got = segments();
    ASSERT_EQ(got.size(), splframe ? 6u : 3u);
    EXPECT_EQ(got[0], (DeviceSegment{20, 20, 50, 80}));
    if (splframe) {
      EXPECT_EQ(got[2], (DeviceSegment{10, 10, 10, 90}));
    }
    EXPECT_EQ(got.back(), (DeviceSegment{100, 100, 200, 100}));
  }
}

// The change made to the block table when the marker line (from x = 50) is drawn.
std::function<void()> gChangeAtMarker;
void changeAtMarker(HctEntityHeader* header, void* data, int16_t, HctLinetypeRecord*, HctPlotStyle*, void*) {
  const bool marker = header->type == kHctEntLine && static_cast<HctEntityData*>(data)->line.start.x == 50;
  if (marker && gChangeAtMarker) std::exchange(gChangeAtMarker, nullptr)();
}

// Model space: an INSERT of each of three blocks, the marker line, and an INSERT of each
// again. While the marker is drawn the first block becomes an unloaded external reference,
// the second (an unloaded one) is filled in and the third takes a fourth block's entities:
// each INSERT after the marker draws its block's record as it now is.
TEST_F(DispatchTest, AReferenceDrawnAfterAChangeOfItsBlockDrawsTheChangedRecord) {
  const auto setField = [this](const HctHandle& block, const std::function<void(HctBlockRecord&)>& change) {
    HctBlockRecord record;
    ASSERT_EQ(hctGetBlockByHandle(dwg(), block, &record), 1);
    change(record);
    ASSERT_EQ(hctUpdateBlock(dwg(), &record), 1);
  };
  const auto setUnloaded = [&](const HctHandle& block, bool unloaded) {
    setField(block, [&](HctBlockRecord& r) {
      r.flags = static_cast<uint8_t>(unloaded ? r.flags | kHctBlockXref : r.flags & ~kHctBlockXref);
      r.loaded = unloaded ? 1 : 0;
    });
  };
  HctList* lists[4] = {};
  const char* names[4] = {"UNLOADED", "FILLED", "REPLACED", "OTHER"};
  HctHandle blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = block(names[i], &lists[i]);
    add(lists[i], line(10, 10 + 10 * i, 20, 10 + 10 * i));
  }
  setUnloaded(blocks[1], true);
  for (int i = 0; i < 3; ++i) add(dwg()->modelSpace, insert(blocks[i]));
  add(dwg()->modelSpace, line(50, 0, 50, 50));
  for (int i = 0; i < 3; ++i) add(dwg()->modelSpace, insert(blocks[i]));
  gChangeAtMarker = [&] {
    setUnloaded(blocks[0], true);
    setUnloaded(blocks[1], false);
    setField(blocks[2], [&](HctBlockRecord& r) { r.entities = lists[3]; });
    setField(blocks[3], [&](HctBlockRecord& r) { r.entities = lists[2]; });
  };
  hctSetEntityDrawProc(changeAtMarker);
  resetSelections();
  EXPECT_EQ(draw(dwg()->modelSpace), 1);
  gChangeAtMarker = nullptr;
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{
                            {10, 10, 20, 10}, {10, 30, 20, 30}, {50, 0, 50, 50}, {10, 20, 20, 20}, {10, 40, 20, 40}}));
}

}  // namespace
