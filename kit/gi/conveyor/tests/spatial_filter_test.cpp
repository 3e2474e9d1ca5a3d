/*
 * Checks that the spatial filter sorts primitives by their extents into three outputs: inside,
 * intersecting and outside. A test sets the bounds, sends a primitive through the entry point and
 * asks which recorder received it. Without any bounds the filter steps aside and its sources
 * deliver straight to the outside sink. The recorders keep what they receive, so they are cleared
 * before each new primitive.
 */
#include "kit/gi/conveyor/spatial_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"

namespace {

using GiSpatialFilterTest = QvGiConveyorClassesTest;

struct Filtered {
  Filtered() {
    filter.input().attachSource(entry);
    filter.insideOutput().setSink(&inside);
    filter.intersectingOutput().setSink(&intersecting);
    filter.outsideOutput().setSink(&outside);
  }
  void bound(double lo, double hi, bool clipLower, double lower, bool clipUpper, double upper) {
    QvGiFilterRectangle box;
    // With lo > hi the box stays as default-constructed, which the tests use as "no box"; calls
    // such as bound(1, 0, ...) rely on this.
    if (lo <= hi) box = {{lo, lo}, {hi, hi}};
    filter.setBounds(box, clipLower, lower, clipUpper, upper);
  }
  // Where a polyline through the points went: "inside", "intersecting", "outside" or "".
  std::string route(std::vector<QvGePoint3d> points) {
    for (QvGiRecorder* r : {&inside, &intersecting, &outside}) r->received.clear();
    entry.sink()->onPolyline(std::int32_t(points.size()), points.data(), nullptr, nullptr, -1);
    return where();
  }
  // Answers with the first recorder that holds anything, so a primitive left over from an earlier
  // send would give a false answer.
  std::string where() const {
    if (!inside.received.empty()) return "inside";
    if (!intersecting.received.empty()) return "intersecting";
    if (!outside.received.empty()) return "outside";
    return "";
  }
  QvGiSpatialFilter filter;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder inside, intersecting, outside;
};

TEST_F(GiSpatialFilterTest, PrimitivesLeaveByTheOutputOfTheirExtents) {
  struct Case {
    std::vector<QvGePoint3d> points;
    std::string where;
  };
  Filtered f;
  f.bound(0, 10, false, 0, false, 0);
  for (const Case& c : {Case{{{1, 1, 0}, {9, 9, 0}}, "inside"},
                        Case{{{5, 5, 0}, {15, 5, 0}}, "intersecting"},
                        Case{{{11, 11, 0}, {12, 12, 0}}, "outside"},
                        Case{{{10, 2, 0}, {10, 8, 0}}, "inside"},  // on the right edge
                        Case{{}, "intersecting"}})  // measured nothing: left to the clipping
    EXPECT_EQ(f.route(c.points), c.where);

  f.bound(0, 10, false, 0, true, 5);
  // Z runs from 4 to 6 across the upper limit 5, so the line straddles it although its plan lies
  // within the box.
  EXPECT_EQ(f.route({{1, 1, 4}, {2, 2, 6}}), "intersecting");
  for (QvGiRecorder* r : {&f.inside, &f.intersecting, &f.outside}) r->received.clear();
  // The circle fits the box in plan, but its whole height, z = 6, is above the limit.
  f.entry.sink()->onCircle({5, 5, 6}, 1, {0, 0, 1}, nullptr);
  EXPECT_EQ(f.where(), "outside");

  f.bound(1, 0, true, 0, false, 0);  // no box: only Z decides
  EXPECT_EQ(f.route({{100, 100, -1}}), "outside");
  EXPECT_EQ(f.route({{100, 100, 1}}), "inside");

  for (QvGiRecorder* r : {&f.inside, &f.intersecting, &f.outside}) r->received.clear();
  f.entry.sink()->onXline({1000, 1000, 0}, {1001, 1000, 0});  // never measured
  EXPECT_EQ(f.where(), "intersecting");

  // Text and shapes by the box of their direction and up vectors (no drawing context here).
  f.bound(0, 10, false, 0, false, 0);
  struct Placed {
    QvGePoint3d position;
    std::string where;
  };
  // The direction adds 4 in x and the up vector 1 in y. From x = 1 the box ends at 5, inside; from
  // x = 8 it ends at 12, across the edge at 10; from 20 it starts beyond it.
  for (const Placed& c : {Placed{{1, 1, 0}, "inside"}, Placed{{8, 1, 0}, "intersecting"},
                          Placed{{20, 20, 0}, "outside"}}) {
    for (QvGiRecorder* r : {&f.inside, &f.intersecting, &f.outside}) r->received.clear();
    f.entry.sink()->onText(c.position, {4, 0, 0}, {0, 1, 0}, u"ab", 2, false, nullptr, nullptr);
    EXPECT_EQ(f.where(), c.where) << "text at " << c.position.x;
    for (QvGiRecorder* r : {&f.inside, &f.intersecting, &f.outside}) r->received.clear();
    f.entry.sink()->onShape(c.position, {4, 0, 0}, {0, 1, 0}, 1, nullptr, nullptr);
    EXPECT_EQ(f.where(), c.where) << "shape at " << c.position.x;
  }

  // No bounds at all: the sources deliver straight into the outside sink.
  f.bound(1, 0, false, 0, false, 0);
  EXPECT_EQ(f.entry.sink(), static_cast<QvGiConveyorGeometry*>(&f.outside));

  // A class whose sink is the empty sink drops the primitive.
  f.bound(0, 10, false, 0, false, 0);
  // The bounds had to be set again first, since an unbounded filter would send the line to the
  // outside recorder.
  f.filter.insideOutput().setSink(qvGiEmptySink());
  EXPECT_EQ(f.route({{1, 1, 0}, {2, 2, 0}}), "");
}

}  // namespace
