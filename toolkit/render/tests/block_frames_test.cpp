// The frame of a measured draw when block references add their kept frames instead of being
// drawn: the same zoom, bit for bit, and the same page as when every reference is drawn,
// for drawings framed by their measuring pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/tests/layout_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {

// What a measured draw gave: the zoom it handed back, the page's calls and how often the
// bounds were widened on the way.
struct Measured {
  HctDeviceExtents zoom{};
  std::vector<RecordedCall> page;
  uint64_t widenings = 0;
};

class BlockFrames : public LayoutTest {
 protected:
  void TearDown() override {
    hctUseBlockFrames(true);
    LayoutTest::TearDown();
  }

  void addCircle(HctList* list, HctPoint3d centre, double radius) {
    addEntity(list, kHctEntCircle, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 2;
      d.circle.center = centre;
      d.circle.radius = radius;
    });
  }

  void addArc(HctList* list, HctPoint3d centre, double radius, double from, double to) {
    addEntity(list, kHctEntArc, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 3;
      d.arc.center = centre;
      d.arc.radius = radius;
      d.arc.startAngle = from;
      d.arc.endAngle = to;
    });
  }

  void addRay(uint16_t type, HctPoint3d base, HctPoint3d direction) {
    addEntity(built->modelSpace, type, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 4;
      d.ray.base = base;
      d.ray.direction = direction;
    });
  }

  // A block of line work: a square, its diagonal, a circle and an arc, off its base point.
  HctHandle addPart(const char* name) {
    return addBlock(name, {2, 1, 0}, [&](HctList* list) {
      addLine(list, {0, 0, 0}, {8, 0, 0}, 1);
      addLine(list, {8, 0, 0}, {8, 8, 0}, 1);
      addLine(list, {8, 8, 0}, {0, 8, 0}, 1);
      addLine(list, {0, 8, 0}, {0, 0, 0}, 256);
      addLine(list, {0, 0, 0}, {8, 8, 0}, 0);
      addCircle(list, {4.3, 3.7, 0}, 2.9);
      addArc(list, {1, 7, 0}, 1.7, 0.3, 2.2);
    });
  }

  // n references of block on a grid of pitch 13.7 from (-31.3, 17.1).
  void addGrid(const HctHandle& block, int n, double scale = 1.0, double rotation = 0.0) {
    for (int i = 0; i < n; ++i) {
      addInsert(built->modelSpace, block, {-31.3 + 13.7 * (i % 7), 17.1 + 13.7 * (i / 7), 0}, scale, rotation,
                static_cast<int16_t>(1 + i % 3));
    }
  }

  // A procedure that sees every entity draws every reference: the product sets none.
  Measured measure(bool frames, HctPoint3d extMin, HctPoint3d extMax) {
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    hctUseBlockFrames(frames);
    beginModel(extMin, extMax, rect);
    Measured out;
    EXPECT_EQ(hctGetDeviceExtents(built, &out.zoom), 1);
    const uint64_t before = hctBoundsWidenings();
    EXPECT_EQ(hctDrawViewMeasured(built, &out.zoom, &rect, kHctMeasureAlways, measurer.userValue()), 1);
    out.widenings = hctBoundsWidenings() - before;
    out.page = device.calls();
    return out;
  }

  HctRect rect{0, 0, 1400, 1000};
  RecordingDevice measurer;
};

struct FrameCase {
  const char* name;
  std::function<void()> build;
  HctPoint3d extMin, extMax;
  bool framesServe;  // some reference widens by its kept frame
};

// Every case is measured with the references drawn and with kept frames: the zoom handed
// back is the same bits and the page the same calls; where frames serve, the bounds are
// widened less often.
TEST_F(BlockFrames, TheFrameIsTheOneDrawingEveryReferenceGives) {
  constexpr double kPi = std::numbers::pi;
  const FrameCase cases[] = {
      {"undefined extents (1e20 marks)", [this] { addGrid(addPart("P"), 40); },
       {kU, kU, kU}, {-kU, -kU, -kU}, true},
      {"stale header extents, most references outside them",
       [this] { addGrid(addPart("P"), 40); }, {0, 0, 0}, {10, 10, 0}, true},
      {"empty model space", [] {}, {kU, kU, kU}, {-kU, -kU, -kU}, false},
      {"rays and construction lines beside references",
       [this] {
         addGrid(addPart("P"), 12);
         addRay(kHctEntRay, {5, 5, 0}, {1, 1, 0});
         addRay(kHctEntXLine, {-50, 0, 0}, {0, 1, 0});
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, true},
      {"a ray inside the block",
       [this] {
         const HctHandle block = addBlock("R", {}, [&](HctList* list) {
           addLine(list, {0, 0, 0}, {3, 4, 0}, 1);
           addEntity(list, kHctEntRay, [](HctEntityHeader&, HctEntityData& d) {
             d.ray.base = {1, 1, 0};
             d.ray.direction = {1, 0, 0};
           });
         });
         addGrid(block, 10);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
      {"rotated, scaled and mirrored references",
       [this] {
         const HctHandle block = addPart("P");
         addGrid(block, 14, 1.0, kPi / 7);
         addGrid(block, 14, 2.5, 0.0);
         addGrid(block, 14, -1.0, 1.1);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, true},
      {"references with rows and columns",
       [this] {
         const HctHandle block = addPart("P");
         addEntity(built->modelSpace, kHctEntInsert, [&](HctEntityHeader&, HctEntityData& d) {
           d.insert.block = block;
           d.insert.insertion = {3, 4, 0};
           d.insert.rowCount = 3;
           d.insert.columnCount = 4;
           d.insert.rowSpacing = 11.5;
           d.insert.columnSpacing = 9.25;
         });
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, true},
      {"references with attributes (none given) and a polyline in their block",
       [this] {
         const HctHandle block = addBlock("A", {}, [&](HctList* list) {
           addEntity(list, kHctEntPolyline, [](HctEntityHeader&, HctEntityData&) {});
           for (const HctPoint3d& p : {HctPoint3d{0, 0, 0}, HctPoint3d{4, 1, 0}, HctPoint3d{2, 5, 0}}) {
             addEntity(list, kHctEntVertex, [&](HctEntityHeader&, HctEntityData& d) { d.vertex.position = p; });
           }
           addEntity(list, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
         });
         for (int i = 0; i < 6; ++i) {
           addEntity(built->modelSpace, kHctEntInsert, [&](HctEntityHeader&, HctEntityData& d) {
             d.insert.block = block;
             d.insert.insertion = {7.5 * i, 3.25 * i, 0};
             d.insert.hasAttributes = 1;
           });
           addEntity(built->modelSpace, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
         }
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
      {"a wide polyline, filled where it lies on the device, stale extents",
       [this] {
         const HctHandle block = addBlock("W", {}, [&](HctList* list) {
           addEntity(list, kHctEntPolyline, [](HctEntityHeader&, HctEntityData& d) {
             d.polyline.defaultStartWidth = d.polyline.defaultEndWidth = 1.5;
           });
           for (const HctPoint3d& p : {HctPoint3d{0, 0, 0}, HctPoint3d{6, 1, 0}, HctPoint3d{3, 7, 0}}) {
             addEntity(list, kHctEntVertex, [&](HctEntityHeader&, HctEntityData& d) { d.vertex.position = p; });
           }
           addEntity(list, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
         });
         addGrid(block, 30);
       },
       {0, 0, 0}, {30, 30, 0}, false},
      {"a thick block and a filled one",
       [this] {
         const HctHandle thick = addBlock("T", {}, [&](HctList* list) {
           addEntity(list, kHctEntLine, [](HctEntityHeader& h, HctEntityData& d) {
             h.thickness = 3;
             d.line.end = {5, 2, 0};
           });
         });
         const HctHandle filled = addBlock("S", {}, [&](HctList* list) {
           addEntity(list, kHctEntSolid, [](HctEntityHeader& h, HctEntityData& d) {
             h.colour = 1;
             const HctPoint3d corners[4] = {{0, 0, 0}, {6, 0, 0}, {0, 3, 0}, {6, 3, 0}};
             std::memcpy(d.trace.corners, corners, sizeof corners);
           });
         });
         addGrid(thick, 8);
         addGrid(filled, 8);
       },
       {0, 0, 0}, {20, 20, 0}, false},
      {"nested references",
       [this] {
         const HctHandle part = addPart("P");
         const HctHandle outer = addBlock("N", {1, 1, 0}, [&](HctList* list) {
           addInsert(list, part, {3, 3, 0}, 0.5);
           addLine(list, {0, 0, 0}, {9, 1, 0}, 1);
         });
         addGrid(outer, 9);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.build();
    const Measured drawn = measure(false, c.extMin, c.extMax);
    const Measured framed = measure(true, c.extMin, c.extMax);
    EXPECT_EQ(std::memcmp(&drawn.zoom, &framed.zoom, sizeof drawn.zoom), 0);
    EXPECT_TRUE(drawn.page == framed.page);
    if (c.framesServe) {
      EXPECT_LT(framed.widenings, drawn.widenings);
    } else {
      EXPECT_EQ(framed.widenings, drawn.widenings);
    }
  }
}

// A draw that is not a measuring pass draws every reference: the same page with frames on
// or off.
TEST_F(BlockFrames, PlainDrawsDrawEveryReference) {
  addGrid(addPart("P"), 9);
  std::vector<RecordedCall> pages[2];
  for (const bool frames : {false, true}) {
    hctUseBlockFrames(frames);
    beginModel({-40, 0, 0}, {80, 120, 0}, rect);
    ASSERT_EQ(hctDrawView(built), 1);
    pages[frames] = device.calls();
  }
  EXPECT_TRUE(pages[0] == pages[1]);
  EXPECT_FALSE(pages[0].empty());
}

}  // namespace
