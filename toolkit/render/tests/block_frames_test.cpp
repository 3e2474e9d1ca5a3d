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
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/tests/layout_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {

// What a measured draw gave: the zoom it handed back, the page's calls and how often the
// bounds were widened on the way.
struct Measured {
  // Goes in holding the device's extents and comes out as the zoom the measured draw settled on,
  // so it is both input and result.
  HctDeviceExtents zoom{};
  std::vector<RecordedCall> page;
  // A difference of two counter readings, not a total. It shows whether frames were really used,
  // which the zoom and the page cannot show when they agree.
  uint64_t widenings = 0;
};

// The add helpers append entities to a block's or a space's list, and measure() then runs one
// measured draw of the result with frames on or off. A test makes both runs over the same drawing
// and compares what came back.
class BlockFrames : public LayoutTest {
 protected:
  void TearDown() override {
    // The switch outlives a single drawing, and a test may stop with frames off. Turning them back
    // on here keeps that setting from reaching the next test.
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

  void addPoint(HctList* list, HctPoint3d at, HctPoint3d extrusion = {0, 0, 1}) {
    addEntity(list, kHctEntPoint, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 5;
      // The flag and the direction are stored only when the normal leans in x or y. The default
      // {0, 0, 1} therefore gives a plain point, and so would {0, 0, -1}, since z alone is not
      // looked at.
      if (extrusion.x != 0.0 || extrusion.y != 0.0) {
        h.flags |= kHctEntFlagExtruded;
        h.extrusion = extrusion;
      }
      d.point.position = at;
      d.point.xAxisAngle = 0.4;
    });
  }

  void addSolid(HctList* list, double x, double y) {
    addEntity(list, kHctEntSolid, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 1;
      // Corners go in the order a SOLID keeps them: the two lower ones, then the two upper ones,
      // each pair left to right. Listing them around the outline instead would give a bow tie, not
      // a 6 by 3 rectangle.
      const HctPoint3d corners[4] = {{x, y, 0}, {x + 6, y, 0}, {x, y + 3, 0}, {x + 6, y + 3, 0}};
      std::memcpy(d.trace.corners, corners, sizeof corners);
    });
  }

  // A thin polyline of two arcs and a straight segment.
  void addBulgedPolyline(HctList* list) {
    addEntity(list, kHctEntPolyline, [](HctEntityHeader& h, HctEntityData&) { h.colour = 6; });
    const HctPoint3d points[] = {{0, 0, 0}, {5, 1, 0}, {7, 6, 0}, {1, 8, 0}};
    // A bulge is the tangent of a quarter of the arc's angle and belongs to the segment that
    // leaves its vertex. So 0.6 turns 4 * atan(0.6), about 124 degrees, counter-clockwise, and
    // -0.3 about 67 degrees clockwise. The third segment is straight.
    const double bulges[] = {0.6, -0.3, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
      addEntity(list, kHctEntVertex, [&](HctEntityHeader&, HctEntityData& d) {
        d.vertex.position = points[k];
        d.vertex.bulge = bulges[k];
      });
    }
    // Vertices are separate entities after the polyline's own, so this end mark is what stops
    // later entities of the list from being taken as part of it.
    addEntity(list, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
  }

  // Rays and construction lines keep their base and direction in the same data member, so one
  // helper serves both types. It writes to model space only; a ray inside a block is added by
  // hand.
  void addRay(uint16_t type, HctPoint3d base, HctPoint3d direction) {
    addEntity(built->modelSpace, type, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 4;
      d.ray.base = base;
      d.ray.direction = direction;
    });
  }

  // A block of line work: a square, its diagonal, a circle and an arc, off its base point.
  HctHandle addPart(const char* name) {
    // The base point {2, 1} is what lands on a reference's insertion point. At scale 1 without
    // rotation, a reference at (-31.3, 17.1) puts the square's corner (0, 0) at (-33.3, 16.1), so
    // a frame that forgot the base point would be shifted.
    return addBlock(name, {2, 1, 0}, [&](HctList* list) {
      addLine(list, {0, 0, 0}, {8, 0, 0}, 1);
      addLine(list, {8, 0, 0}, {8, 8, 0}, 1);
      addLine(list, {8, 8, 0}, {0, 8, 0}, 1);
      addLine(list, {0, 8, 0}, {0, 0, 0}, 256);
      addLine(list, {0, 0, 0}, {8, 8, 0}, 0);
      addCircle(list, {4.3, 3.7, 0}, 2.9);
      // This arc passes its topmost point, angle pi/2, and reaches y = 7 + 1.7 = 8.7, above the
      // square's 8. Its end points alone would give only about 8.37, so the frame has to follow
      // the curve.
      addArc(list, {1, 7, 0}, 1.7, 0.3, 2.2);
    });
  }

  // n references of block on a grid of pitch 13.7 from (-31.3, 17.1).
  void addGrid(const HctHandle& block, int n, double scale = 1.0, double rotation = 0.0) {
    // Seven references to a row, filled from the left and then upwards: i = 8 is column 1 of row
    // 1, at (-17.6, 30.8). Two grids in one drawing share their insertion points.
    for (int i = 0; i < n; ++i) {
      addInsert(built->modelSpace, block, {-31.3 + 13.7 * (i % 7), 17.1 + 13.7 * (i / 7), 0}, scale, rotation,
                static_cast<int16_t>(1 + i % 3));
    }
  }

  // A procedure that sees every entity draws every reference: the product sets none.
  Measured measure(bool frames, HctPoint3d extMin, HctPoint3d extMax, bool paper = false) {
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    hctUseBlockFrames(frames);
    if (paper) {
      beginPaper(extMin, extMax, rect);
    } else {
      beginModel(extMin, extMax, rect);
    }
    Measured out;
    EXPECT_EQ(hctGetDeviceExtents(built, &out.zoom), 1);
    // The counter keeps running across draws, so only the difference around this call belongs to
    // it.
    const uint64_t before = hctBoundsWidenings();
    EXPECT_EQ(hctDrawViewMeasured(built, &out.zoom, &rect, kHctMeasureAlways, measurer.userValue()), 1);
    out.widenings = hctBoundsWidenings() - before;
    out.page = device.calls();
    return out;
  }

  HctRect rect{0, 0, 1400, 1000};
  RecordingDevice measurer;
};

// One drawing to measure. The build function runs inside the loop, after the fixture has been set
// up anew, so it must reach the drawing through the fixture at that moment and not hold on to an
// earlier one.
struct FrameCase {
  const char* name;
  std::function<void()> build;
  // The extents given to the begin call. A minimum of kU with a maximum of -kU is an inverted box
  // and means that no extents are known; other values may be too small for what the drawing holds.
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
         // Endless lines in model space itself do not stop the references beside them from using
         // frames; the next case puts the ray inside the block, where they do not serve.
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
         // One insert that stands for 3 * 4 = 12 copies. The last lies 3 * 9.25 = 27.75 along the
         // columns and 2 * 11.5 = 23 along the rows from the first, so the frame must be added for
         // the whole array.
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
           // Ends the attribute list that hasAttributes announces, here an empty one. It has to
           // follow its own insert directly, before the next reference is added.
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
         // The extents cover 0 to 30 both ways, while insertion points run from -31.3 to 50.9 in x
         // and 17.1 to 71.9 in y. Only two of the 30 lie inside, so most fills start outside the
         // stated view.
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
         // Both blocks stand in one drawing, and the widenings are compared for the two grids
         // together.
         addGrid(thick, 8);
         addGrid(filled, 8);
       },
       {0, 0, 0}, {20, 20, 0}, false},
      {"points with dots and figures of a set size",
       [this] {
         built->header->pdmode = 35;
         // A positive size is in drawing units, so the figures have a fixed extent that a frame
         // can hold.
         built->header->pdsize = 1.5;
         const HctHandle block = addBlock("D", {1, 0, 0}, [&](HctList* list) {
           addPoint(list, {0, 0, 0});
           addPoint(list, {4.5, 2.25, 0});
           addLine(list, {0, 0, 0}, {4.5, 2.25, 0}, 2);
         });
         addGrid(block, 20, 1.0, kPi / 5);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, true},
      {"points with figures sized by the view",
       [this] {
         built->header->pdmode = 98;
         // A negative size is taken from the view instead of drawing units, so a figure's extent
         // is not settled by the block alone. Frames are still expected to serve here.
         built->header->pdsize = -4.0;
         const HctHandle block = addBlock("F", {}, [&](HctList* list) {
           addPoint(list, {2, 3, 0});
           addCircle(list, {0, 0, 0}, 1.25);
         });
         addGrid(block, 16, 2.0);
       },
       {0, 0, 0}, {40, 40, 0}, true},
      {"a point off the block's plane", [this] { addGrid(addBlock("E", {}, [&](HctList* list) {
                                             addLine(list, {0, 0, 0}, {3, 1, 0}, 1);
                                             // The normal (0, 0.6, 0.8) has length 1 and a y part,
                                             // so the point is stored as extruded. This one tilted
                                             // entity is enough to keep the whole block from using
                                             // a frame.
                                             addPoint(list, {1, 2, 0}, {0, 0.6, 0.8});
                                           }), 12); },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
      {"a fill before the block's line work",
       [this] {
         const HctHandle block = addBlock("L", {}, [&](HctList* list) {
           // The fill is the block's first entity, so the line work after it is reached once the
           // block is already unfit for a frame.
           addSolid(list, 1, 1);
           addBulgedPolyline(list);
           addLine(list, {0, 0, 0}, {9, 2, 0}, 3);
           addArc(list, {3, 3, 0}, 2.5, 0.5, 4.0);
         });
         addGrid(block, 15, 1.5, 0.3);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
      {"nested references",
       [this] {
         const HctHandle part = addPart("P");
         const HctHandle outer = addBlock("N", {1, 1, 0}, [&](HctList* list) {
           // The inner block serves by frame when model space refers to it directly, as in the
           // first case. Reached through another block it does not, and the outer references are
           // drawn.
           addInsert(list, part, {3, 3, 0}, 0.5);
           addLine(list, {0, 0, 0}, {9, 1, 0}, 1);
         });
         addGrid(outer, 9);
       },
       {kU, kU, kU}, {-kU, -kU, -kU}, false},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh drawing, because block names such as P recur and header settings
    // such as pdmode would carry over. The pairs stay balanced: the last SetUp is matched by the
    // test's own TearDown.
    TearDown();
    SetUp();
    c.build();
    const Measured drawn = measure(false, c.extMin, c.extMax);
    const Measured framed = measure(true, c.extMin, c.extMax);
    // Compares bits, not values: a last-digit difference from another order of arithmetic fails,
    // and so would 0.0 against -0.0.
    EXPECT_EQ(std::memcmp(&drawn.zoom, &framed.zoom, sizeof drawn.zoom), 0);
    EXPECT_TRUE(drawn.page == framed.page);
    if (c.framesServe) {
      // Equal zooms and pages would also come from frames that were never used. A strictly smaller
      // count proves that some reference took the short way.
      EXPECT_LT(framed.widenings, drawn.widenings);
    } else {
      // The same count shows that switching frames on changed nothing in how the bounds grew.
      EXPECT_EQ(framed.widenings, drawn.widenings);
    }
  }
}

// Model space in a paper layout without viewports reaches no record. A reference whose
// frame cannot be kept (a fill in its block) leaves the rest of its block undrawn as it
// would without frames: the same zoom, page and entities left undrawn with frames on or off.
TEST_F(BlockFrames, AReferenceWithoutAFrameDrawsAsWithFramesOff) {
  const HctHandle block = addBlock("S", {}, [&](HctList* list) {
    addSolid(list, 0, 0);
    addCircle(list, {3, 3, 0}, 2);
    addArc(list, {1, 1, 0}, 4, 0.2, 2.9);
    addBulgedPolyline(list);
  });
  addGrid(block, 5);
  // The references sit in model space, so this line is the only entity put on the sheet itself.
  addLine(built->paperSpace, {5, 5, 0}, {95, 60, 0}, 7);
  // Both arrays are indexed by the loop's bool: 0 holds the run without frames, 1 the run with
  // them.
  uint64_t undrawn[2] = {};
  Measured measured[2];
  for (const bool frames : {false, true}) {
    const uint64_t before = hctUndrawnEntities();
    measured[frames] = measure(frames, {kU, kU, kU}, {-kU, -kU, -kU}, true);
    undrawn[frames] = hctUndrawnEntities() - before;
  }
  EXPECT_EQ(std::memcmp(&measured[0].zoom, &measured[1].zoom, sizeof measured[0].zoom), 0);
  EXPECT_TRUE(measured[0].page == measured[1].page);
  // Without this, the equality below would also hold as 0 == 0, with no entity left undrawn in
  // either run.
  EXPECT_GT(undrawn[0], 0u);
  EXPECT_EQ(undrawn[0], undrawn[1]);
}

// A draw that is not a measuring pass draws every reference: the same page with frames on
// or off.
TEST_F(BlockFrames, PlainDrawsDrawEveryReference) {
  addGrid(addPart("P"), 9);
  std::vector<RecordedCall> pages[2];
  for (const bool frames : {false, true}) {
    hctUseBlockFrames(frames);
    // The extents hold the whole grid: nine parts reach from about -33.3 to 56.9 in x and 16.1 to
    // 38.5 in y. No reference is missing merely for lying outside the view.
    beginModel({-40, 0, 0}, {80, 120, 0}, rect);
    ASSERT_EQ(hctDrawView(built), 1);
    pages[frames] = device.calls();
  }
  EXPECT_TRUE(pages[0] == pages[1]);
  // Two empty pages would compare equal, so the page must hold something for the check above to
  // count.
  EXPECT_FALSE(pages[0].empty());
}

}  // namespace
