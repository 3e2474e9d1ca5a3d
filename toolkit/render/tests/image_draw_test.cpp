// IMAGE entities drawn as their outline: the frame spans the picture's extent, a shown clip
// boundary replaces it, a definition of another class or an image that cannot be placed
// draws nothing, and a host that draws pictures itself gets their placement.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/tests/image_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct OutlineCase {
  const char* name;
  int16_t clipping, properties, boundaryType;
  std::vector<double> boundary;  // pixels: two corners, or the polygon's vertices
  std::vector<DeviceSegment> expected;
};

class ImageOutline : public ImageTest {};

// A 100 by 50 picture of 0.1-unit pixels at (100, 200), device units = drawing units.
TEST_F(ImageOutline, FrameOrShownBoundaryIsDrawnInColourSeven) {
  hctSetColorMapEntry(7, 3);
  const std::vector<OutlineCase> cases = {
      {"frame", 0, 0, 1, {}, {{100, 205, 110, 205}, {110, 205, 110, 200}, {110, 200, 100, 200},
                              {100, 200, 100, 205}}},
      {"clip on but not shown", 1, 0, 1, {10, 10, 20, 20}, {{100, 205, 110, 205},
                                                            {110, 205, 110, 200},
                                                            {110, 200, 100, 200},
                                                            {100, 200, 100, 205}}},
      // Pixel centres: x 10.5 and 60.5 → 101.05 and 106.05; rows 0.5 and 40.5 from the top
      // → 204.95 and 200.95; truncated on the device.
      {"rectangle", 1, 4, 1, {10, 0, 60, 40}, {{101, 204, 106, 204}, {106, 204, 106, 200},
                                               {106, 200, 101, 200}, {101, 200, 101, 204}}},
      {"polygon, first vertex repeated", 1, 4, 2, {0, 0, 99, 0, 99, 49, 0, 0},
       {{100, 204, 109, 204}, {109, 204, 109, 200}, {109, 200, 100, 204}}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestEntity e = image({100, 200, 0}, {0.1, 0, 0}, {0, 0.1, 0}, 100, 50, definition());
    HctImageData& im = e.data->image;
    im.clipping = c.clipping;
    im.displayProperties = c.properties;
    if (c.boundaryType == 1 && !c.boundary.empty()) {
      im.clipBoundaryType = 1;
      im.clipVertexCount = 2;
      im.clipCorner1 = {c.boundary[0], c.boundary[1]};
      im.clipCorner2 = {c.boundary[2], c.boundary[3]};
    } else if (c.boundaryType == 2) {
      setPolygon(&im, c.boundary);
    }
    HctList* list = nullptr;
    block(c.name, &list);
    add(list, e);
    resetSelections();
    hctTakeDrawingWarnings();
    ASSERT_EQ(draw(list), 1);
    EXPECT_EQ(segments(), c.expected);
    for (int32_t colour : segmentColours()) EXPECT_EQ(colour, 3);
    ASSERT_EQ(draw(list), 1);
    // No host places the picture: each draw is counted, told at the take.
    EXPECT_EQ(hctTakeDrawingWarnings(),
              std::vector<std::string>{"2 images drawn as their frames: their pictures are not placed"});
  }
}

TEST_F(ImageOutline, ThePartsOwnCaseSpansTheExtent) {
  TestEntity e = image({0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0}, 100, 50, definition());
  const std::vector<HctPoint3d> points = hctImageOutline(e.data->image);
  const std::vector<HctPoint3d> expected = {{0, 5, 0}, {10, 5, 0}, {10, 0, 0}, {0, 0, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-12);
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-12);
  }
}

TEST_F(ImageOutline, NothingIsDrawnForAWrongDefinitionOrAnImageThatCannotBePlaced) {
  struct Case {
    const char* name;
    HctPoint3d u, v;
    double w, h;
    bool otherClass;
    int32_t result;
  };
  const Case cases[] = {
      {"definition of another class", {1, 0, 0}, {0, 1, 0}, 10, 10, true, 0},
      {"zero u", {0, 0, 0}, {0, 1, 0}, 10, 10, false, 1},
      {"NaN v", {1, 0, 0}, {0, kNaN, 0}, 10, 10, false, 1},
      {"zero width", {1, 0, 0}, {0, 1, 0}, 0, 10, false, 1},
      {"negative height", {1, 0, 0}, {0, 1, 0}, 10, -3, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HctHandle def = c.otherClass ? definition(hctClassRasterVariables(dwg())) : definition();
    TestEntity e = image({10, 10, 0}, c.u, c.v, c.w, c.h, def);
    resetSelections();
    hctTakeDrawingWarnings();
    EXPECT_EQ(hctDrawImage(dwg(), nullptr, &e.header, &e.data->image, &view->records[0].matrix),
              c.result);
    EXPECT_TRUE(device.calls().empty()) << device.text();
    const std::vector<std::string> lines = hctTakeDrawingWarnings();
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.result));
    if (!lines.empty()) {
      EXPECT_EQ(lines[0].rfind(hctWarningEntityName("IMAGE", e.header.handle) + ": ", 0), 0u);
    }
  }
}

// What the imageFrame procedure was handed.
struct FrameSeen {
  HctDevicePoint corners[4];
  std::vector<HctDevicePoint> window, boundary;
  int32_t value = 0;
};
std::vector<FrameSeen> gFrames;

void onImageFrame(HctImageFrame* f, void*) {
  FrameSeen seen;
  std::copy(f->corners, f->corners + 4, seen.corners);
  seen.window.assign(f->points1, f->points1 + f->count1);
  if (f->count2) seen.boundary.assign(f->points2, f->points2 + f->count2);
  seen.value = f->value;
  gFrames.push_back(seen);
}

// A picture larger than the window: its visible window is clipped to the record and may
// have more than the old fixed array's room; the boundary is clipped when it is shown.
TEST_F(ImageOutline, AHostThatDrawsPicturesGetsCornersWindowAndBoundary) {
  gFrames.clear();
  hctSetImageFrameProc(&onImageFrame);
  // Rotated by 45 degrees about (500, 500): the corners stick out of the 1000 square.
  const double s = std::sqrt(0.5);
  TestEntity e = image({500, -207.1067811865, 0}, {s, s, 0}, {-s, s, 0}, 1000, 1000, definition());
  HctImageData& im = e.data->image;
  im.clipping = 1;
  im.displayProperties = 4;
  im.clipBoundaryType = 1;
  im.clipVertexCount = 2;
  im.clipCorner1 = {-0.5, -0.5};
  im.clipCorner2 = {999.5, 999.5};
  EXPECT_EQ(hctDrawImageFrame(dwg(), im, &view->records[0].matrix), 1);
  ASSERT_EQ(gFrames.size(), 1u);
  const FrameSeen& f = gFrames[0];
  EXPECT_EQ(f.value, 4);
  EXPECT_EQ(f.corners[0].x, 500);  // the insertion point, rounded
  EXPECT_EQ(f.corners[0].y, -206);
  // The diamond cut by the square window: an octagon.
  EXPECT_EQ(f.window.size(), 8u);
  for (const HctDevicePoint& p : f.window) {
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 1000);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 1000);
  }
  EXPECT_EQ(f.boundary.size(), 8u);
}

// A wipeout hides what was drawn before it: its outline filled in the paper's colour, then
// its frame in its own colour while the view shows wipeout frames (a wipeout read from DXF
// carries no graphics of its own).
TEST_F(ImageTest, AWipeoutFillsItsOutlineInThePapersColourAndFramesIt) {
  const uint16_t wipeout = hctClassWipeout(dwg());
  ASSERT_NE(wipeout, 0);
  for (uint8_t shown : {1, 0}) {
    SCOPED_TRACE(shown ? "frames shown" : "frames hidden");
    device.clear();
    view->wipeoutFrame = shown;
    HctList* list = nullptr;
    block(shown ? "W1" : "W0", &list);
    add(list, line(50, 150, 250, 150));
    TestEntity e = make(wipeout);
    HctImageData& w = e.data->image;
    w.insertion = {100, 100, 0};
    w.uVector = {100, 0, 0};
    w.vVector = {0, 100, 0};
    w.sizeInPixels = {1, 1};
    setPolygon(&w, {-0.5, 0.5, 0.5, 0.5, 0.5, -0.5, -0.5, -0.5, -0.5, 0.5});  // the whole square
    w.clipping = 1;
    w.displayProperties = 7;
    e.header.colour = 5;
    add(list, e);
    ASSERT_EQ(draw(list), 1);
    // In order: the line, the paper fill of the square, the frame.
    std::vector<std::string> order;
    int32_t colour = -1;
    std::vector<int32_t> fillColours;
    for (const RecordedCall& c : device.calls()) {
      if (c.name == "color") colour = c.values[0];
      if (c.name == "polygon" || c.name == "polyPolygon") {
        fillColours.push_back(colour);
        order.push_back("fill");
      } else if (c.name == "lineTo" && (order.empty() || order.back() != "stroke")) {
        order.push_back("stroke");
      }
    }
    EXPECT_EQ(fillColours, std::vector<int32_t>{kHctPaperColour});
    EXPECT_EQ(order, shown ? (std::vector<std::string>{"stroke", "fill", "stroke"})
                           : (std::vector<std::string>{"stroke", "fill"}));
    const auto drawn = segments();
    ASSERT_EQ(drawn.size(), shown ? 5u : 1u);
    if (shown) {
      EXPECT_EQ(segmentColours().back(), 5);
      for (size_t i = 1; i < drawn.size(); ++i)
        for (int k : {0, 1, 2, 3}) EXPECT_TRUE(drawn[i][k] == 100 || drawn[i][k] == 200) << i;
    }
  }
}

}  // namespace
