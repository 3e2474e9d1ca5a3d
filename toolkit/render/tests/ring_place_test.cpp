// Filled rings against a clip polygon: where a ring lies, told without the clipper, and the
// fills that hand rings wholly inside to the device as they are, drop those wholly outside
// and still clip those that cross the boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/tests/current_entity_fixture.h"

namespace {

using PointSet = std::set<std::pair<int32_t, int32_t>>;

// A polygon record over contours held by the caller.
struct ClipShape {
  std::vector<std::vector<HctVertex>> rings;
  std::vector<HctVertexList> lists;
  std::vector<int32_t> holes;
  HctPolygon polygon{};

  explicit ClipShape(std::vector<std::vector<HctVertex>> contours) : rings(std::move(contours)) {
    for (auto& ring : rings) lists.push_back({static_cast<int32_t>(ring.size()), ring.data()});
    holes.assign(rings.size(), 0);
    polygon = {static_cast<int32_t>(rings.size()), holes.data(), lists.data()};
  }
};

std::vector<HctVertex> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

const char* Name(HctRingPlace place) {
  switch (place) {
    case HctRingPlace::Inside:
      return "inside";
    case HctRingPlace::Outside:
      return "outside";
    case HctRingPlace::Crossing:
      return "crossing";
  }
  return "?";
}

TEST(RingPlace, RingsAreToldInsideOutsideOrCrossing) {
  // A square frame with a square hole (even-odd), and an L whose notch is outside.
  const ClipShape frame({Square(0, 0, 1000, 1000), Square(400, 400, 600, 600)});
  const ClipShape ell({{{0, 0}, {1000, 0}, {1000, 500}, {500, 500}, {500, 1000}, {0, 1000}}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const ClipShape& clip;
    std::vector<HctVertex> ring;
    HctRingPlace place;
  };
  const Case cases[] = {
      {"inside the frame", frame, Square(100, 100, 200, 200), HctRingPlace::Inside},
      {"beyond the clip's bounds", frame, Square(1100, 100, 1200, 200), HctRingPlace::Outside},
      {"in the hole", frame, Square(450, 450, 550, 550), HctRingPlace::Outside},
      {"around the hole", frame, Square(300, 300, 700, 700), HctRingPlace::Crossing},
      {"across the outer edge", frame, Square(900, 100, 1100, 200), HctRingPlace::Crossing},
      {"half a unit from the edge", frame, Square(100, 100, 200, 999.5), HctRingPlace::Crossing},
      {"two units from the edge", frame, Square(100, 100, 200, 998), HctRingPlace::Inside},
      {"in the notch, inside the bounds", ell, Square(600, 600, 900, 900), HctRingPlace::Outside},
      {"in the foot", ell, Square(600, 100, 900, 400), HctRingPlace::Inside},
      {"over the inner corner", ell, Square(400, 400, 600, 600), HctRingPlace::Crossing},
      {"slanted ring inside", ell, {{100, 100}, {300, 150}, {200, 400}}, HctRingPlace::Inside},
      {"a point not finite", frame, {{100, 100}, {nan, 150}, {200, 200}}, HctRingPlace::Crossing},
  };
  for (const Case& c : cases) {
    const HctClipBounds bounds = hctClipBounds(c.clip.polygon);
    EXPECT_STREQ(Name(hctPlaceRing(c.ring.data(), static_cast<int32_t>(c.ring.size()), c.clip.polygon, bounds)),
                 Name(c.place))
        << c.name;
  }
  // A clip without vertices tells nothing.
  const HctPolygon empty{};
  const std::vector<HctVertex> ring = Square(1, 1, 2, 2);
  EXPECT_EQ(hctPlaceRing(ring.data(), 4, empty, hctClipBounds(empty)), HctRingPlace::Crossing);
}

class RingFillTest : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntText);
    // The clip polygon: the triangle below the line x + y = 800.
    pushRing({{0, 0, 0}, {800, 0, 0}, {0, 800, 0}});
  }

  void pushRing(std::initializer_list<HctPoint3d> ring) { pushClipRing(view, ring); }

  // The rings of the polyPolygon calls, each as its point set.
  std::vector<PointSet> filledRings() {
    std::vector<PointSet> rings;
    for (const RecordedCall& call : device.callsNamed("polyPolygon")) {
      const std::vector<int32_t>& v = call.values;
      size_t at = 1;
      for (int32_t r = 0; !v.empty() && r < v[0]; ++r) {
        const int32_t corners = v[at++];
        PointSet ring;
        for (int32_t k = 0; k < corners; ++k, at += 2) ring.insert({v[at], v[at + 1]});
        rings.push_back(ring);
      }
    }
    return rings;
  }

  // What the clipper itself makes of the ring: its contours' truncated point sets.
  std::vector<PointSet> clipperRings(const std::vector<HctPoint3d>& ring) {
    std::vector<HctVertex> vertices;
    for (const HctPoint3d& p : ring) vertices.push_back({p.x, p.y});
    int32_t hole = 0;
    HctVertexList list{static_cast<int32_t>(vertices.size()), vertices.data()};
    HctPolygon subject{1, &hole, &list};
    HctPolygon result{};
    EXPECT_EQ(hctPolygonClip(hctClipIntersection, &subject, &view->clipNodes->polygons[0], &result), 1);
    std::vector<PointSet> rings;
    for (int32_t c = 0; c < result.contourCount; ++c) {
      PointSet set;
      for (int32_t i = 0; i < result.contours[c].count; ++i) {
        set.insert({static_cast<int32_t>(std::trunc(result.contours[c].vertices[i].x)),
                    static_cast<int32_t>(std::trunc(result.contours[c].vertices[i].y))});
      }
      rings.push_back(set);
    }
    hctPolygonFree(&result);
    return rings;
  }
};

TEST_F(RingFillTest, AreasFillWhatTheClipperWouldLeave) {
  // Glyph-like rings: wholly inside (with fractions to truncate), wholly outside, across
  // the slanted edge, and a ring with a hole wholly inside.
  const std::vector<std::vector<HctPoint3d>> cases[] = {
      {{{100.7, 100.2, 0}, {300.9, 100.2, 0}, {300.9, 250.5, 0}, {180.3, 320.1, 0}, {100.7, 250.5, 0}}},
      {{{700, 700, 0}, {900, 700, 0}, {900, 900, 0}, {700, 900, 0}}},
      {{{300, 300, 0}, {600, 300, 0}, {600, 600, 0}, {300, 600, 0}}},
      {{{50, 50, 0}, {350, 50, 0}, {350, 350, 0}, {50, 350, 0}},
       {{100, 100, 0}, {100, 200, 0}, {200, 200, 0}, {200, 100, 0}}},
      // Sets whose box is not wholly inside, though a ring of them is: each ring is placed
      // on its own (one inside and one across; one inside and one outside).
      {{{50, 50, 0}, {150, 50, 0}, {150, 150, 0}, {50, 150, 0}},
       {{300, 300, 0}, {600, 300, 0}, {600, 600, 0}, {300, 600, 0}}},
      {{{50, 50, 0}, {150, 50, 0}, {150, 150, 0}, {50, 150, 0}},
       {{700, 700, 0}, {900, 700, 0}, {900, 900, 0}, {700, 900, 0}}},
  };
  for (const auto& rings : cases) {
    device.clear();
    std::vector<HctPoint3d> points;
    std::vector<int32_t> counts;
    std::vector<PointSet> expected;
    for (const auto& ring : rings) {
      points.insert(points.end(), ring.begin(), ring.end());
      counts.push_back(static_cast<int32_t>(ring.size()));
      for (const PointSet& set : clipperRings(ring)) expected.push_back(set);
    }
    EXPECT_EQ(hctFillArea(&drawing, points.data(), counts.data(), static_cast<int32_t>(counts.size()), matrices), 1);
    EXPECT_EQ(filledRings(), expected) << "first point " << rings[0][0].x << ", " << rings[0][0].y;
  }
}

// The device rings as ordered lists: each ring's points in the order they are handed on.
using DeviceRingList = std::vector<std::vector<std::pair<int32_t, int32_t>>>;

struct ClippedRings {
  int32_t ok = 1;
  DeviceRingList rings;
  bool allInside = false;
};

// What the fill makes of a set of rings when each is placed on its own: a ring wholly inside
// truncated as it is, one across the boundary as the clipper leaves it, one outside (or of
// fewer than three points) as nothing; all inside when each ring of the set is. A ring the
// clipper refuses (a point not a number) fails the whole set, which then has no rings.
ClippedRings ringByRing(const std::vector<std::vector<HctVertex>>& set, HctPolygon& clip) {
  ClippedRings out;
  out.allInside = true;
  const HctClipBounds bounds = hctClipBounds(clip);
  auto truncated = [](const HctVertex* v, int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> ring;
    for (int32_t i = 0; i < n; ++i) ring.push_back({hctTruncateToDevice(v[i].x), hctTruncateToDevice(v[i].y)});
    return ring;
  };
  for (const std::vector<HctVertex>& ring : set) {
    const int32_t n = static_cast<int32_t>(ring.size());
    const HctRingPlace place = n >= 3 ? hctPlaceRing(ring.data(), n, clip, bounds) : HctRingPlace::Outside;
    out.allInside = out.allInside && place == HctRingPlace::Inside;
    if (place == HctRingPlace::Inside) out.rings.push_back(truncated(ring.data(), n));
    if (place != HctRingPlace::Crossing) continue;
    int32_t hole = 0;
    HctVertexList list{n, const_cast<HctVertex*>(ring.data())};
    HctPolygon subject{1, &hole, &list};
    HctPolygon result{};
    if (hctPolygonClip(hctClipIntersection, &subject, &clip, &result) != 1) return ClippedRings{0, {}, false};
    for (int32_t c = 0; c < result.contourCount; ++c)
      out.rings.push_back(truncated(result.contours[c].vertices, result.contours[c].count));
    hctPolygonFree(&result);
  }
  return out;
}

ClippedRings asPlaced(const HctDeviceRings& rings) {
  ClippedRings out;
  out.allInside = rings.allInside != 0;
  const HctDevicePoint* p = rings.points;
  for (int32_t r = 0; r < rings.ringCount; ++r) {
    std::vector<std::pair<int32_t, int32_t>> ring;
    for (int32_t i = 0; i < rings.counts[r]; ++i, ++p) ring.push_back({p->x, p->y});
    out.rings.push_back(ring);
  }
  return out;
}

TEST_F(RingFillTest, ASetPlacedAtOnceGivesWhatItsRingsGiveOneByOne) {
  // Clips: the fixture's triangle below x + y = 800, and a square frame around a square hole.
  ClipShape frame({Square(0, 0, 1000, 1000), Square(400, 400, 600, 600)});
  HctPolygon& triangle = view->clipNodes->polygons[0];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<HctVertex> inside = {{100.7, 100.2}, {300.9, 100.2}, {300.9, 250.5}, {100.7, 250.5}};
  const std::vector<HctVertex> counter = {{150, 150}, {150, 200}, {200, 200}, {200, 150}};
  const std::vector<HctVertex> across = Square(300, 300, 600, 600);
  const std::vector<HctVertex> beyond = Square(1100, 100, 1200, 200);
  const std::vector<HctVertex> inHole = Square(450, 450, 550, 550);
  // A clip reaching far beyond the 32-bit device range, and rings in it whose points are
  // truncated toward zero (-0 and fractions below zero), clamped at the range's ends, or
  // both, with odd and even counts of points.
  ClipShape vast({Square(-1e12, -1e12, 1e12, 1e12)});
  const std::vector<HctVertex> aboutZero = {{-0.0, -0.0}, {-1.5, -0.5}, {2.9, -0.0}, {-0.7, 3.99}, {0.5, 1.5}};
  const std::vector<HctVertex> pastRange = {{3e9, 100}, {3e9 + 50, -4e9}, {-2147483648.9, 2147483647.9}};
  const std::vector<HctVertex> rangeEdge = {{-2147483648.9, -2147483648.9}, {2147483647.9, -2147483648.9},
                                            {2147483647.9, 2147483647.9}, {-2147483648.9, 2147483647.9}};
  // Upright rectangles with their corners in either turn from any corner, and four-point
  // clips that are not one: a turned square, one side gone over twice, a corner and back, a
  // trapezoid.
  ClipShape upright({Square(0, 0, 1000, 1000)});
  ClipShape clockwise({{{1000, 0}, {0, 0}, {0, 1000}, {1000, 1000}}});
  ClipShape fromTop({{{0, 1000}, {0, 0}, {1000, 0}, {1000, 1000}}});
  ClipShape turned({{{500, 0}, {1000, 500}, {500, 1000}, {0, 500}}});
  ClipShape sideTwice({{{0, 0}, {1000, 0}, {1000, 1000}, {1000, 0}}});
  ClipShape cornerAndBack({{{0, 0}, {0, 0}, {1000, 1000}, {1000, 1000}}});
  ClipShape trapezoid({{{0, 0}, {1000, 0}, {700, 1000}, {300, 1000}}});
  // Rings whose box keeps the margin of one unit from the edges by a hair, exactly, or not.
  const std::vector<HctVertex> byAHair = Square(1 + 1e-9, 1 + 1e-9, 999 - 1e-9, 999 - 1e-9);
  const std::vector<HctVertex> atTheMargin = Square(1, 300, 500, 600);
  const std::vector<HctVertex> withinTheMargin = Square(200, 200, 999.5, 400);
  struct Case {
    const char* name;
    HctPolygon& clip;
    std::vector<std::vector<HctVertex>> set;
  };
  const Case cases[] = {
      {"one ring inside", triangle, {inside}},
      {"a ring with its hole inside", triangle, {inside, counter}},
      {"one ring across", triangle, {across}},
      {"one ring outside the bounds", triangle, {Square(700, 700, 900, 900)}},
      {"inside and across", triangle, {inside, across}},
      {"inside and outside", triangle, {inside, Square(700, 700, 900, 900)}},
      {"in the frame's hole", frame.polygon, {inHole}},
      {"beyond the frame", frame.polygon, {beyond, Square(1300, 100, 1400, 200)}},
      {"in the frame and in its hole", frame.polygon, {inside, inHole}},
      {"around the hole", frame.polygon, {Square(300, 300, 700, 700)}},
      {"an empty ring beside one inside", triangle, {{}, inside}},
      {"a ring of one point", triangle, {{{100, 100}}}},
      {"a ring of one point beside one inside", triangle, {inside, {{120, 120}}}},
      {"a ring of two points outside", triangle, {{{900, 900}, {950, 950}}}},
      {"a point not a number", triangle, {inside, {{100, 100}, {nan, 150}, {200, 200}}}},
      {"a point at infinity", frame.polygon, {{{100, 100}, {inf, 150}, {200, 200}}, inside}},
      {"points about zero", vast.polygon, {aboutZero}},
      {"points about zero, rings of odd counts", vast.polygon, {aboutZero, {{-0.0, 5}, {9.9, -0.0}, {-9.9, -9.9}}}},
      {"points at the ends of the device range", vast.polygon, {rangeEdge, aboutZero}},
      {"points beyond the device range", vast.polygon, {aboutZero, pastRange}},
      {"points beyond the device range beside a ring of two", vast.polygon, {pastRange, {{1, 1}, {2, 2}}, inside}},
      {"points about zero beside a ring of two", vast.polygon, {aboutZero, {{1, 1}, {2, 2}}, inside}},
      {"inside an upright rectangle", upright.polygon, {inside, counter}},
      {"inside a rectangle turned clockwise", clockwise.polygon, {inside, counter}},
      {"inside a rectangle from its top corner", fromTop.polygon, {inside}},
      {"inside a turned square", turned.polygon, {Square(400, 400, 600, 600)}},
      {"across a turned square", turned.polygon, {inside}},
      {"inside a clip going over a side twice", sideTwice.polygon, {Square(400, 100, 600, 200)}},
      {"inside a clip going to a corner and back", cornerAndBack.polygon, {Square(400, 100, 600, 200)}},
      {"beside a trapezoid, within its bounds", trapezoid.polygon, {Square(900, 500, 950, 550)}},
      {"a hair within the margin", upright.polygon, {byAHair}},
      {"at the margin", upright.polygon, {atTheMargin, inside}},
      {"within the margin", clockwise.polygon, {inside, withinTheMargin}},
      {"outside an upright rectangle", upright.polygon, {Square(1100, 100, 1200, 200)}},
  };
  for (const Case& c : cases) {
    std::vector<HctVertex> points;
    std::vector<int32_t> counts;
    for (const auto& ring : c.set) {
      points.insert(points.end(), ring.begin(), ring.end());
      counts.push_back(static_cast<int32_t>(ring.size()));
    }
    const ClippedRings expected = ringByRing(c.set, c.clip);
    const HctRingBox box = hctRingBox(points.data(), static_cast<int32_t>(points.size()));
    for (const HctRingBox* given : {static_cast<const HctRingBox*>(nullptr), &box}) {
      HctDeviceRings rings{};
      const int32_t ok = hctClipRingsToPolygon(points.data(), counts.data(), static_cast<int32_t>(counts.size()),
                                               &c.clip, &rings, given);
      ClippedRings placed = asPlaced(rings);
      placed.ok = ok;
      EXPECT_EQ(placed.ok, expected.ok) << c.name << (given ? ", box given" : "");
      EXPECT_EQ(placed.rings, expected.rings) << c.name << (given ? ", box given" : "");
      EXPECT_EQ(placed.allInside, expected.allInside) << c.name << (given ? ", box given" : "");
    }
  }
  // No rings at all: nothing, and nothing is said to be inside.
  HctDeviceRings none{};
  const HctVertex point{1, 1};
  const int32_t zero = 0;
  EXPECT_EQ(hctClipRingsToPolygon(&point, &zero, 0, &triangle, &none), 1);
  EXPECT_EQ(none.ringCount, 0);
  EXPECT_EQ(none.allInside, 0);
}

// A glyph's rings fill alike whether passed over by their box or projected, and whether
// handed as points or as x, y pairs.
TEST_F(RingFillTest, AGlyphPassedOverByItsBoxFillsAsWhenItsPointsAreProjected) {
  // Rings about the origin, moved by each map to inside the triangle clip, across its
  // slanted edge, into its bounds but beyond the edge, and beyond its bounds on every side.
  const std::vector<HctPoint3d> points = {{-40, -30, 0}, {40, -30, 0}, {40, 30, 0}, {-40, 30, 0},
                                          {-10, -10, 0}, {-10, 10, 0}, {10, 10, 0}, {10, -10, 0}};
  const std::vector<int32_t> counts = {4, 4};
  HctRingBox flat;
  std::vector<double> pairs;
  for (const HctPoint3d& p : points) {
    hctWidenRingBox(&flat, {p.x, p.y});
    pairs.insert(pairs.end(), {p.x, p.y});
  }
  struct Map {
    const char* name;
    double a, b, c, d;  // x' = a x + c y + e, y' = b x + d y + f
    double e, f;
    bool draws;  // some ring reaches the device
  };
  const Map maps[] = {
      {"inside", 1, 0, 0, 1, 200, 200, true},
      {"across the edge", 1, 0, 0, 1, 400, 400, true},
      {"beyond the edge, inside the bounds", 1, 0, 0, 1, 700, 700, false},
      {"left of the bounds", 1, 0, 0, 1, -60, 300, false},
      {"overlapping the left bound", 1, 0, 0, 1, 30, 300, true},
      {"right of the bounds", 1, 0, 0, 1, 900, 100, false},
      {"below the bounds, turned", 0, 1, -1, 0, 300, -50, false},
      {"above the bounds, mirrored and scaled", -2, 0, 0, 3, 300, 1200, false},
      {"inside, turned", 0, 1, -1, 0, 300, 100, true},
      {"inside, slanted", 1, 0.5, 0.25, 1, 150, 250, true},
  };
  for (const Map& map : maps) {
    hctMatrixSetIdentity(&matrices[0]);
    matrices[0].m[0][0] = map.a;
    matrices[0].m[0][1] = map.b;
    matrices[0].m[1][0] = map.c;
    matrices[0].m[1][1] = map.d;
    matrices[0].m[3][0] = map.e;
    matrices[0].m[3][1] = map.f;
    const HctGlyphOrigin glyph{65, nullptr, {1, 0, 0, 1, 0, 0}};
    // With the output bounds gathered (every point widens them) and after.
    HctViewState* root = hctViewOf(view->root);
    ASSERT_NE(root, nullptr);
    for (const uint8_t gathered : {0, 1}) {
      // Points without their box, points with it, pairs with it.
      std::string drawn[3];
      std::vector<double> bounds[3];
      for (int form = 0; form < 3; ++form) {
        device.clear();
        root->extentsGathered = gathered;
        root->boundsMinX = root->boundsMinY = HUGE_VAL;
        root->boundsMaxX = root->boundsMaxY = -HUGE_VAL;
        EXPECT_EQ(form == 2 ? hctFillGlyphPairs(&drawing, pairs.data(), counts.data(), 2, matrices, glyph, flat)
                            : hctFillGlyph(&drawing, points.data(), counts.data(), 2, matrices, glyph,
                                           form == 1 ? &flat : nullptr),
                  1);
        drawn[form] = device.text();
        bounds[form] = {root->boundsMinX, root->boundsMinY, root->boundsMaxX, root->boundsMaxY};
      }
      for (int form = 1; form < 3; ++form) {
        EXPECT_EQ(drawn[form], drawn[0]) << map.name << ", form " << form;
        EXPECT_EQ(bounds[form], bounds[0]) << map.name << ", form " << form;
      }
      EXPECT_EQ(drawn[0].find("polyPolygon") != std::string::npos, map.draws) << map.name << ": " << drawn[0];
    }
  }
}

// The bounds the fills keep for a record's clip polygon are those of the polygon in force,
// through pushes, pops and replacements (a node pushed after a pop may take the popped one's
// place in memory).
TEST_F(RingFillTest, TheClipBoundsKeptForARecordAreThoseOfItsPolygonInForce) {
  auto expectCurrent = [&](const char* step) {
    const HctPolygon& polygon = view->clipNodes->polygons[0];
    const HctClipBounds kept = hctClipNodeBounds(view, 0, polygon), found = hctClipBounds(polygon);
    EXPECT_EQ(kept.valid, found.valid) << step;
    EXPECT_EQ(std::vector<double>({kept.x0, kept.y0, kept.x1, kept.y1}),
              std::vector<double>({found.x0, found.y0, found.x1, found.y1}))
        << step;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"the fixture's triangle", [] {}},
      {"asked again", [] {}},
      {"a square pushed", [&] { pushRing({{100, 100, 0}, {300, 100, 0}, {300, 300, 0}, {100, 300, 0}}); }},
      {"popped", [&] { hctPopClipNode(view); }},
      {"another square pushed", [&] { pushRing({{500, 20, 0}, {700, 20, 0}, {700, 90, 0}, {500, 90, 0}}); }},
      {"popped again", [&] { hctPopClipNode(view); }},
      {"the record's rectangle made smaller", [&] {
         view->records[0].clampedRect = HctDeviceBox{10, 20, 400, 450};
         EXPECT_EQ(hctViewportClipPolygon(view, 0), 1);
       }},
  };
  for (const Step& step : steps) {
    step.change();
    expectCurrent(step.name);
  }
}

TEST(RingBox, APointNotFiniteSpoilsTheBoxForGood) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<HctVertex> finite = {{3, -2}, {-1, 5}, {2, 2}};
  const HctRingBox box = hctRingBox(finite.data(), 3);
  EXPECT_TRUE(hctRingBoxFinite(box));
  EXPECT_EQ(std::vector<double>({box.x0, box.y0, box.x1, box.y1}), std::vector<double>({-1, -2, 3, 5}));
  for (const HctVertex bad : {HctVertex{nan, 0}, HctVertex{0, nan}, HctVertex{inf, 0}, HctVertex{0, -inf}}) {
    std::vector<HctVertex> points = finite;
    points.insert(points.begin() + 1, bad);
    EXPECT_FALSE(hctRingBoxFinite(hctRingBox(points.data(), 4))) << bad.x << ", " << bad.y;
  }
}

// The box of x, y pairs, placed or not, is the box widened point by point, bit for bit: zeros
// of both signs keep the first of equal values, a point not finite spoils it.
TEST(RingBox, ThePairsBoxIsThePointByPointBox) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> sets = {
      {},
      {3, -2},
      {3, -2, -1, 5, 2, 2, 7.5, -9},
      {0.0, -0.0, -0.0, 0.0, 1, 1},
      {-0.0, 0.0, 0.0, -0.0, -1, -1},
      {1, 2, nan, 0, 3, 4},
      {1, 2, 0, inf, -inf, 4},
      {nan, nan},
      {1e308, -1e308, -1e308, 1e308, std::numeric_limits<double>::denorm_min(), -0.0},
      // Finite points whose sum overflows, lane by lane.
      {1e308, -1e308, 1e308, -1e308, 1e308, 1},
      // Longer than a turn of four: ties and a spoiling point past the first turn.
      {5, 5, 1, 1, 5, 5, 2, 2, -0.0, 0.0, 0.0, -0.0, 7, -7, 7, -7, -3, 9},
      {5, 5, 1, 1, 5, 5, 2, 2, 1, 1, 4, inf, 0, 0},
  };
  auto bits = [](const HctRingBox& box) {
    std::vector<uint64_t> b(5);
    const double values[5] = {box.x0, box.y0, box.x1, box.y1, hctRingBoxFinite(box) ? 0.0 : 1.0};
    std::memcpy(b.data(), values, sizeof values);
    return b;
  };
  // Placed at origin + scale x the pair.
  const double placements[][4] = {{0, 0, 1, 1}, {-0.0, -0.0, 1, 1}, {12.5, -3, 0.25, 4}, {1e300, 0, 1e10, 1e-300}};
  for (size_t s = 0; s < sets.size(); ++s) {
    const std::vector<double>& set = sets[s];
    HctRingBox expected;
    for (size_t i = 0; i + 1 < set.size(); i += 2) hctWidenRingBox(&expected, {set[i], set[i + 1]});
    EXPECT_EQ(bits(hctPairsRingBox(set.data(), set.size() / 2)), bits(expected)) << "set " << s;
    for (const double* at : placements) {
      HctRingBox placed;
      for (size_t i = 0; i + 1 < set.size(); i += 2)
        hctWidenRingBox(&placed, {at[0] + at[2] * set[i], at[1] + at[3] * set[i + 1]});
      EXPECT_EQ(bits(hctPlacedPairsRingBox(set.data(), set.size() / 2, at, at + 2)), bits(placed))
          << "set " << s << " at " << at[0] << ", " << at[1];
    }
  }
}

// Rings projected in one pass with their box: each point as hctProjectPoint projects it and
// the box as the point-by-point box of what they became, bit for bit (a NaN as any NaN: which
// operand's NaN a sum keeps is the compiler's choice, and nothing reads it), for pairs (z 0)
// and for world points, under maps that turn, mirror, slant, blow up, shrink, lift z, or
// carry a value that is not finite.
TEST(RingBox, ProjectedPointsAndTheirBoxAreThePointByPointOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Map {
    const char* name;
    double m[4][2];  // rows 0-3, columns 0 and 1
  };
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Map maps[] = {
      {"identity", {{1, 0}, {0, 1}, {0, 0}, {0, 0}}},
      {"turned and moved", {{c, s}, {-s, c}, {0, 0}, {123.25, -7.5}}},
      {"mirrored", {{-1, 0}, {0, 1}, {0, 0}, {-0.0, -0.0}}},
      {"slanted", {{2, 0}, {0.7, 3}, {0, 0}, {10, 20}}},
      {"huge", {{1e300, 0}, {0, -1e300}, {0, 0}, {1e308, 0}}},
      {"tiny", {{1e-300, 0}, {0, 1e-310}, {0, 0}, {-1e-320, 0}}},
      {"z lifted", {{1, 0.25}, {0.5, 1}, {-3, 2}, {1, 1}}},
      {"z column infinite", {{1, 0}, {0, 1}, {inf, -inf}, {0, 0}}},
      {"translation not a number", {{1, 0}, {0, 1}, {0, 0}, {nan, 0}}},
  };
  const std::vector<HctPoint3d> all = {{3, -2, 0},    {-1, 5, 2},       {0.0, -0.0, -0.0}, {-0.0, 0.0, 1},
                                       {1e200, 1, 0}, {2.5, 2.5, -4},   {7, -9, 0.5},      {nan, 1, 0},
                                       {1, inf, 0},   {-1e-300, 4, 0}};
  auto bits = [](const std::vector<double>& values) {
    std::vector<uint64_t> b(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const double v = std::isnan(values[i]) ? std::numeric_limits<double>::quiet_NaN() : values[i];
      std::memcpy(&b[i], &v, sizeof v);
    }
    return b;
  };
  auto boxBits = [&](const HctRingBox& box) {
    return bits({box.x0, box.y0, box.x1, box.y1, hctRingBoxFinite(box) ? 0.0 : 1.0});
  };
  for (const Map& map : maps) {
    HctMatrix m;
    hctMatrixSetIdentity(&m);
    for (int r = 0; r < 4; ++r) {
      m.m[r][0] = map.m[r][0];
      m.m[r][1] = map.m[r][1];
    }
    // Every length up to the whole list, and every start, so that each point comes at every
    // place of a turn.
    for (size_t first = 0; first < all.size(); ++first) {
      for (size_t count = 0; first + count <= all.size(); ++count) {
        for (const bool pairs : {true, false}) {
          std::vector<double> xy;
          std::vector<HctPoint3d> points;
          for (size_t i = first; i < first + count; ++i) {
            xy.insert(xy.end(), {all[i].x, all[i].y});
            points.push_back(pairs ? HctPoint3d{all[i].x, all[i].y, 0} : all[i]);
          }
          std::vector<double> expected;
          HctRingBox expectedBox;
          for (const HctPoint3d& p : points) {
            const HctVertex v = hctProjectPoint(p, m);
            expected.insert(expected.end(), {v.x, v.y});
            hctWidenRingBox(&expectedBox, v);
          }
          std::vector<HctVertex> to(count + 1, HctVertex{-1, -1});
          const HctRingBox box = pairs ? hctProjectRingPairs(xy.data(), count, m, to.data())
                                       : hctProjectRingPoints(points.data(), count, m, to.data());
          std::vector<double> got;
          for (size_t i = 0; i < count; ++i) got.insert(got.end(), {to[i].x, to[i].y});
          const std::string where = std::string(map.name) + (pairs ? ", pairs" : ", points") + " from " +
                                    std::to_string(first) + ", " + std::to_string(count);
          EXPECT_EQ(bits(got), bits(expected)) << where;
          EXPECT_EQ(boxBits(box), boxBits(expectedBox)) << where;
          EXPECT_EQ(to[count].x, -1) << where << ": written past the points";
        }
      }
    }
  }
}

// Points truncated two coordinates at once are what hctTruncateToDevice makes of each: every
// pair of values about zero, at the edges of the 32-bit range, beyond it, infinite or NaN.
TEST(DeviceTruncation, PointsTruncateAsEachOfTheirCoordinates) {
  const double values[] = {0.0, -0.0, 0.5, -0.5, 1.9999, -1.9999, std::numeric_limits<double>::denorm_min(),
                           2147483647.0, 2147483647.9, 2147483648.0, -2147483648.0, -2147483648.9,
                           -2147483649.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  std::vector<HctVertex> points;
  for (const double x : values)
    for (const double y : values) points.push_back({x, y});
  std::vector<HctDevicePoint> truncated(points.size() + 1, HctDevicePoint{7, 7});
  hctTruncatePoints(points.data(), static_cast<int32_t>(points.size()), truncated.data());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(truncated[i].x, hctTruncateToDevice(points[i].x)) << points[i].x << ", " << points[i].y;
    EXPECT_EQ(truncated[i].y, hctTruncateToDevice(points[i].y)) << points[i].x << ", " << points[i].y;
  }
  EXPECT_EQ(truncated.back().x, 7) << "written past the points";
}

TEST_F(RingFillTest, ACrossingRingIsStillCutAtTheBoundary) {
  const HctPoint3d square[] = {{300, 300, 0}, {600, 300, 0}, {600, 600, 0}, {300, 600, 0}};
  const int32_t counts[] = {4};
  EXPECT_EQ(hctFillArea(&drawing, square, counts, 1, matrices), 1);
  const std::vector<PointSet> rings = filledRings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0], (PointSet{{300, 300}, {500, 300}, {300, 500}}));
}

TEST_F(RingFillTest, SolidsInsideOutsideAndAcrossTheClipPolygon) {
  struct Case {
    const char* name;
    HctPoint3d c1, c2, c3, c4;
    std::vector<PointSet> expected;
  };
  const Case cases[] = {
      {"inside", {100, 100, 0}, {200, 100, 0}, {100, 200, 0}, {200, 200, 0},
       {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}}},
      {"outside", {700, 700, 0}, {900, 700, 0}, {700, 900, 0}, {900, 900, 0}, {}},
      {"across", {300, 300, 0}, {600, 300, 0}, {300, 600, 0}, {600, 600, 0},
       {{{300, 300}, {500, 300}, {300, 500}}}},
  };
  entity.type = kHctEntSolid;
  for (const Case& c : cases) {
    device.clear();
    EXPECT_EQ(hctFillSolid(&drawing, c.c1, c.c2, c.c3, c.c4, matrices), 1);
    std::vector<PointSet> filled;
    for (const RecordedCall& call : device.callsNamed("polygon")) {
      PointSet set;
      for (size_t k = 0; k + 1 < call.values.size(); k += 2) set.insert({call.values[k], call.values[k + 1]});
      filled.push_back(set);
    }
    EXPECT_EQ(filled, c.expected) << c.name;
  }
}

}  // namespace
