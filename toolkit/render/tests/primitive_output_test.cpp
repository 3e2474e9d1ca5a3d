// Primitive output: the records a segment is drawn in, whether a linetype applies, the
// centred dash pattern, its continuation across segments of one sequence, per-viewport
// patterns and the bounds kept on damaged input and on patterns too fine to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "toolkit/render/fuzz/polyline_input.h"
#include "toolkit/render/tests/line_pattern_fixture.h"
#include "toolkit/render/detail/wide_segment_fill.h"
#include "tests/support/test_paths.h"

namespace {

bool near(int32_t value, double expected) { return std::fabs(value - expected) <= 1.0; }

class PrimitiveTest : public LinePatternTest {
 protected:
  // A paper-mode view with records 0..count-1; record i shifts x by 1000 * i.
  HctViewState* paperView(int16_t count) {
    HctViewState* view = scaledView(1.0);
    view->paperMode = 1;
    view->recordCount = count;
    view->viewportCount = count;
    for (int i = 0; i < count; ++i) {
      view->records[i].clampedRect = HctDeviceBox{-1e7, -1e7, 1e7, 1e7};
      view->records[i].workingScale = 1.0;
      hctMatrixSetIdentity(&matrices[i]);
      matrices[i].m[3][0] = 1000.0 * i;
    }
    return view;
  }

  // The records that received strokes (from the x offset of each stroke).
  std::set<int> recordsDrawn() const {
    std::set<int> out;
    for (const Stroke& s : strokes()) out.insert((s.x0 + 500) / 1000);
    return out;
  }
};

struct RangeCase {
  const char* name;
  uint8_t paperMode;
  bool paperSpaceEntity;
  uint8_t layoutBlockFlag;
  std::set<int> expected;
};

TEST_F(PrimitiveTest, RecordRangeFollowsModeEntitySpaceAndMasks) {
  const RangeCase cases[] = {
      {"model mode", 0, false, 0, {0}},
      {"paper-space entity", 1, true, 0, {0}},
      {"layout's own block", 1, false, 1, {0}},
      {"model content in paper mode", 1, false, 0, {1, 3}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    HctViewState* view = paperView(5);
    view->paperMode = c.paperMode;
    view->layoutBlockFlag = c.layoutBlockFlag;
    view->skipMask = uint64_t{1} << 2;           // record 2 masked
    view->enabledMask = ~(uint64_t{1} << 4);     // record 4 disabled
    entity.flags = c.paperSpaceEntity ? kHctEntFlagPaperSpace : 0;
    HctLinetypeRecord dashed = linetypeOf({20, -10});
    for (HctLinetypeRecord* lt : {static_cast<HctLinetypeRecord*>(nullptr), &dashed}) {
      device.clear();
      emit({1, 1, 0}, {301, 1, 0}, lt, hctNextPatternSequence(&drawing));
      EXPECT_EQ(recordsDrawn(), c.expected) << (lt ? "dashed" : "continuous");
    }
  }
}

TEST_F(PrimitiveTest, TenUnitLineIsCentredBetweenEqualEndDashes) {
  scaledView(1000.0);  // S = 1000 device units per pattern unit
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  emit({0, 0, 0}, {10, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  const std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 14u);  // start dash, 12 whole dashes, end dash
  EXPECT_TRUE(near(s.front().x0, 0) && near(s.front().x1, 375)) << device.text();
  EXPECT_TRUE(near(s.back().x0, 9625) && near(s.back().x1, 10000)) << device.text();
  for (size_t k = 1; k + 1 < s.size(); ++k) {
    EXPECT_TRUE(near(s[k].length(), 500)) << k;
    EXPECT_TRUE(near(s[k].x0 - s[k - 1].x1, 250)) << k;  // the gap before it
  }
}

TEST_F(PrimitiveTest, SameSequenceContinuesAndNewSequenceRestarts) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  scaledView(1000.0);
  emit({0, 0, 0}, {10, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  const std::string whole = device.text();

  // Two halves of one sequence, centred over the whole length: the same dashes.
  scaledView(1000.0);
  const int32_t sequence = hctNextPatternSequence(&drawing);
  emit({0, 0, 0}, {5, 0, 0}, &lt, sequence, 10.0);
  emit({5, 0, 0}, {10, 0, 0}, &lt, sequence, 10.0);
  EXPECT_EQ(device.text(), whole);

  // A new sequence for the second half: its own centred pattern, starting with a 0.5
  // start dash at the joint.
  scaledView(1000.0);
  emit({0, 0, 0}, {5, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  const size_t firstHalf = strokes().size();
  ASSERT_EQ(firstHalf, 7u);  // 5 units: start dash, 5 whole dashes, end dash
  emit({5, 0, 0}, {10, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  const Stroke next = strokes().at(firstHalf);
  EXPECT_TRUE(near(next.x0, 5000) && near(next.x1, 5500)) << device.text();
}

TEST_F(PrimitiveTest, NewSequenceMetBySolidSegmentStillRestartsThePattern) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  scaledView(1000.0);
  emit({0, 0, 0}, {5, 0, 0}, &lt, 5);  // ends on its tail: no whole pattern left
  const size_t first = strokes().size();
  emit({0, 50, 0}, {5, 50, 0}, nullptr, 6);  // the new sequence starts solid
  emit({0, 100, 0}, {5, 100, 0}, &lt, 6);   // then applies: a fresh centred pattern
  const std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 2 * first + 1) << device.text();
  EXPECT_TRUE(near(s[first + 1].x1, 500)) << device.text();
}

// Resetting the dash states at an entity's start leaves every record's state as a reset
// gives it, whether the entity before walked a pattern or drew thin solid segments only, in
// a view of one record and in one whose records walk patterns of their own (records 1 to 3
// of a paper layout).
TEST_F(PrimitiveTest, AResetLeavesEveryRecordsDashStateAsNew) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  const struct {
    const char* name;
    int16_t records;  // 0: one record in model space
  } views[] = {{"one record", 0}, {"records of their own", 4}};
  // What a reset gives, taken before any record walked a pattern.
  HctPatternWork& work = hctRenderState()->pattern;
  hctResetDashStates();
  std::vector<uint8_t> reset(sizeof work.slots);
  std::memcpy(reset.data(), work.slots, reset.size());
  const auto slotsAsReset = [&] { return std::memcmp(reset.data(), work.slots, reset.size()) == 0; };
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    HctViewState* view = v.records == 0 ? scaledView(1000.0) : paperView(v.records);
    for (int i = 0; i < v.records; ++i) {
      view->records[i].workingScale = 1000.0;
      matrices[i].m[0][0] = matrices[i].m[1][1] = 1000.0;
    }
    emit({0, 0, 0}, {5.3, 0, 0}, &lt, hctNextPatternSequence(&drawing));
    hctResetDashStates();
    EXPECT_TRUE(slotsAsReset());
    for (bool patternBetween : {true, false}) {
      emit({0, 10, 0}, {3.7, 10, 0}, &lt, hctNextPatternSequence(&drawing));  // mid-pattern
      EXPECT_FALSE(slotsAsReset());
      hctResetDashStates();
      if (patternBetween) emit({0, 20, 0}, {2.9, 20, 0}, &lt, hctNextPatternSequence(&drawing));
      emit({0, 30, 0}, {4, 30, 0}, nullptr, hctNextPatternSequence(&drawing));  // thin solid
      hctResetDashStates();
      EXPECT_TRUE(slotsAsReset()) << patternBetween;
      EXPECT_EQ(work.restartPending, 1);
    }
  }
}

struct ApplyCase {
  const char* name;
  double scale;           // record 0
  double linetypeScale;   // the entity's
  double length;          // of the line, drawing units
  HctLinetypeRecord linetype;
  int16_t textElement;    // index of an element carrying text, -1 none
  bool continuousHandle;  // the linetype is the view's CONTINUOUS record
  uint8_t hidden;         // the view's linetypes-hidden byte
  uint16_t type;
  bool walked;
  double precision = 1.0;  // device units per unit of the view's rectangle
};

TEST_F(PrimitiveTest, WhenThePatternIsWalkedOrDrawnSolid) {
  const HctLinetypeRecord dashGap = linetypeOf({1, -1});
  const ApplyCase cases[] = {
      {"average element 1.9 device units", 100, 0.019, 10, dashGap, -1, false, 0, kHctEntLine,
       false},
      {"average element 2.0 device units", 100, 0.02, 10, dashGap, -1, false, 0, kHctEntLine,
       true},
      {"a dash and a zero element", 100, 1, 10, linetypeOf({1, 0}), -1, false, 0, kHctEntLine,
       false},
      {"1000 pattern lengths", 2, 1, 4000, dashGap, -1, false, 0, kHctEntLine, false},
      {"1000 pattern lengths with a text element", 2, 1, 4000, dashGap, 1, false, 0,
       kHctEntLine, true},
      {"the CONTINUOUS record", 100, 1, 10, dashGap, -1, true, 0, kHctEntLine, false},
      {"linetypes hidden", 100, 1, 10, dashGap, -1, false, 1, kHctEntLine, false},
      {"a kind drawn solid", 100, 1, 10, dashGap, -1, false, 0, kHctEntText, false},
      {"a class-numbered kind", 100, 1, 10, dashGap, -1, false, 0, 500, true},
      // Recorded for the display-list cache, in units 0.3125 of the device's: the limits
      // stay device units.
      {"average element 1.9 device units, finer units", 320, 0.019, 10, dashGap, -1, false, 0,
       kHctEntLine, false, 0.3125},
      {"average element 2.0 device units, finer units", 320, 0.02, 10, dashGap, -1, false, 0,
       kHctEntLine, true, 0.3125},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HctViewState* view = scaledView(c.scale);
    view->linetypesHidden = c.hidden;
    view->precisionFactor = c.precision;
    entity.linetypeScale = c.linetypeScale;
    entity.type = c.type;
    HctLinetypeRecord lt = c.linetype;
    if (c.textElement >= 0) lt.dashes[c.textElement].elementFlags = kHctDashText;
    if (c.continuousHandle) lt.handle = view->firstLinetype;
    emit({0, 0, 0}, {c.length, 0, 0}, &lt, hctNextPatternSequence(&drawing));
    const std::vector<Stroke> s = strokes();
    if (c.walked) {
      EXPECT_GT(s.size(), 2u);
    } else {
      ASSERT_EQ(s.size(), 1u) << device.text();
      EXPECT_TRUE(near(s[0].x1, c.length * c.scale));
    }
  }
}

TEST_F(PrimitiveTest, DotGapPatternShowsAtAnyScaleAndDotsShortSegmentEnds) {
  HctLinetypeRecord lt = linetypeOf({0, -0.2});
  scaledView(100.0);  // a pattern of 20 device units, average element 10
  emit({0, 0, 0}, {1, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 5u) << device.text();
  for (size_t k = 0; k < s.size(); ++k) {
    EXPECT_EQ(s[k].length(), 0.0);
    EXPECT_TRUE(near(s[k].x0, 20.0 * k));
  }
  // Shorter than one pattern: a dot at each end instead of a line.
  device.clear();
  emit({0, 0, 0}, {0.1, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  EXPECT_EQ(device.text(), "moveTo 0 0\nlineTo 0 0\nmoveTo 10 0\nlineTo 10 0\n");
}

TEST_F(PrimitiveTest, PerViewportPatternsKeepOneDeviceDashLength) {
  HctViewState* view = paperView(3);
  view->records[0].workingScale = 10.0;  // the sheet: S = 10
  matrices[1].m[0][0] = matrices[1].m[1][1] = 10.0;
  matrices[2].m[0][0] = matrices[2].m[1][1] = 20.0;  // zoomed in twice as far
  matrices[2].m[3][0] = 0.0;
  matrices[2].m[3][1] = 1000.0;
  HctLinetypeRecord lt = linetypeOf({1, -1});
  emit({0, 0, 0}, {10, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  std::vector<Stroke> inFirst, inSecond;
  for (const Stroke& s : strokes()) (s.y0 == 0 ? inFirst : inSecond).push_back(s);
  ASSERT_EQ(inFirst.size(), 6u) << device.text();    // 100 device units
  ASSERT_EQ(inSecond.size(), 11u) << device.text();  // 200 device units
  for (const auto* list : {&inFirst, &inSecond}) {
    for (size_t k = 1; k + 1 < list->size(); ++k) EXPECT_TRUE(near((*list)[k].length(), 10));
  }
}

TEST_F(PrimitiveTest, NonFinitePointsDrawNothing) {
  scaledView(10.0);
  HctLinetypeRecord lt = linetypeOf({1, -1});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  emit({nan, 0, 0}, {10, 0, 0}, &lt, hctNextPatternSequence(&drawing));
  emit({0, 0, 0}, {inf, 0, 0}, nullptr, hctNextPatternSequence(&drawing));
  emit({0, 0, 0}, {1, 0, nan}, &lt, hctNextPatternSequence(&drawing));
  EXPECT_EQ(device.text(), "");
}

TEST_F(PrimitiveTest, DamagedLinetypesStayBounded) {
  // A stored pattern length far above its elements: drawn solid, not in billions of pieces.
  scaledView(4.0);
  entity.type = kHctEntSpline;  // its pattern never ends on a tail
  HctLinetypeRecord tiny = linetypeOf({1e-9, -1e-9});
  tiny.patternLength = 1.0;
  emit({0, 0, 0}, {10, 0, 0}, &tiny, hctNextPatternSequence(&drawing));
  EXPECT_EQ(device.text(), "moveTo 0 0\nlineTo 40 0\n");

  // Dots only: the walk never moves on; after a bounded number of dots the rest is solid.
  device.clear();
  HctLinetypeRecord dots = linetypeOf({0, 0});
  dots.patternLength = 1.0;
  emit({0, 0, 0}, {10, 0, 0}, &dots, hctNextPatternSequence(&drawing));
  const std::vector<Stroke> s = strokes();
  ASSERT_FALSE(s.empty());
  EXPECT_LE(s.size(), 70000u);
  EXPECT_EQ(s.back().x1, 40);
}

TEST_F(PrimitiveTest, PatternsOutsideTheWindowArePassedOverInStep) {
  HctViewState* view = scaledView(1.0);
  view->records[0].clampedRect = HctDeviceBox{0, 0, 1000, 1000};
  // Two million device units with a text element (applies at any length): 100,000
  // patterns, of which only those in the window are walked.
  HctLinetypeRecord lt = linetypeOf({10, -10});
  lt.dashes[1].elementFlags = kHctDashText;
  emit({-1e6, 50, 0}, {1e6, 50, 0}, &lt, hctNextPatternSequence(&drawing));
  const std::vector<Stroke> s = strokes();
  ASSERT_GE(s.size(), 49u) << device.text();
  ASSERT_LE(s.size(), 51u) << device.text();
  for (const Stroke& k : s) {
    // Centred from x = -1e6: a 5-unit start dash, then dashes starting at 15 mod 20.
    const int32_t start = std::min(k.x0, k.x1);
    if (start > 0) {
      EXPECT_EQ((start - 15) % 20, 0) << start;
    }
    EXPECT_LE(k.length(), 10.0);
  }
}

struct BoundCase {
  const char* name;
  double scale;
  HctLinetypeRecord linetype;
  bool textElement;  // element 1 carries text: the pattern applies at any length
  bool extruded;     // the walk is not narrowed to the window
  double length;
  size_t strokes;    // 1: drawn continuous
};

TEST_F(PrimitiveTest, DashWalkIsBoundedByWhatTheDeviceShows) {
  HctLinetypeRecord dotsUnderStoredLength = linetypeOf({0, 0});
  dotsUnderStoredLength.patternLength = 0.25;
  const BoundCase cases[] = {
      {"dots only under a stored pattern length", 10, dotsUnderStoredLength, false, false, 1000,
       1},
      {"a dot and a 1e-9 gap on a 1e6 line", 1, linetypeOf({0, -1e-9}), true, false, 1e6, 1},
      {"a 1e-9 dash on a 1e6 line", 1, linetypeOf({1e-9, -1e-9}), true, false, 1e6, 1},
      {"a dot and a gap 0.9 device units apart", 1, linetypeOf({0, -0.9}), false, false, 9, 1},
      {"a dot and a gap 1 device unit apart", 1, linetypeOf({0, -1}), false, false, 10, 10},
      {"100,000 patterns along an extruded entity", 1, linetypeOf({10, -10}), true, true, 2e6,
       1},
      {"500 patterns along an extruded entity", 1, linetypeOf({10, -10}), true, true, 1e4, 501},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    scaledView(c.scale);
    entity.type = kHctEntSpline;  // the pattern never ends on a tail
    entity.flags = c.extruded ? kHctEntFlagExtruded : 0;
    HctLinetypeRecord lt = c.linetype;
    if (c.textElement) lt.dashes[1].elementFlags = kHctDashText;
    emit({0, 0, 0}, {c.length, 0, 0}, &lt, hctNextPatternSequence(&drawing));
    const std::vector<Stroke> s = strokes();
    ASSERT_EQ(s.size(), c.strokes) << (s.size() < 20 ? device.text() : "");
    if (c.strokes == 1) {
      EXPECT_TRUE(near(s[0].x1, c.length * c.scale)) << device.text();
    }
  }

  // Per viewport: each record draws the segment continuous on its own.
  paperView(3);
  HctLinetypeRecord fine = linetypeOf({0, -1e-6});
  fine.dashes[1].elementFlags = kHctDashText;
  emit({0, 0, 0}, {100, 0, 0}, &fine, hctNextPatternSequence(&drawing));
  EXPECT_EQ(device.text(), "moveTo 1000 0\nlineTo 1100 0\nmoveTo 2000 0\nlineTo 2100 0\n");
}

// Strokes and filled polygons drawn by the counting device below.
int gStrokes = 0;
void countStroke(int32_t, int32_t, void*) { ++gStrokes; }
void countFill(HctIndexPair, const HctDevicePoint*, void*) { ++gStrokes; }

// The inputs that once stalled the polyline fuzz target, replayed through the same drawing
// code on a device that only counts strokes and fills (the dashes of wide segments): every
// segment is walked in a bounded number of pieces.
TEST_F(PrimitiveTest, PolylineFuzzRegressionsDrawBoundedPieces) {
  const std::filesystem::path folder =
      std::filesystem::path(testDataDir()) / "../../fuzz/regressions/polyline_fuzzer";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  installFuzzDevice();
  hctSetLineToProc(countStroke);
  hctSetPolygonProc(countFill);
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(bytes.empty());
    gStrokes = 0;
    drawPolylineInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_GT(gStrokes, 0);
    EXPECT_LT(gStrokes, 100000);
    ++inputs;
  }
  EXPECT_GE(inputs, 1);
}

}  // namespace

namespace {

// The corner lists of the filled polygons in the log.
std::vector<std::vector<int32_t>> polygons(const RecordingDevice& device) {
  std::vector<std::vector<int32_t>> out;
  for (const RecordedCall& call : device.callsNamed("polygon")) out.push_back(call.values);
  return out;
}

bool hasCorner(const std::vector<int32_t>& polygon, double x, double y) {
  for (size_t k = 0; k + 1 < polygon.size(); k += 2) {
    if (near(polygon[k], x) && near(polygon[k + 1], y)) return true;
  }
  return false;
}

TEST_F(PrimitiveTest, WideSolidPiecesAreHeldAndMitredAtTheJoint) {
  scaledView(10.0)->planBits = 1;
  const HctWideSegment wide{2, 2, kHctNoMitre, kHctNoMitre};
  HctPoint3d a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0};
  hctEmitPrimitive(&drawing, a, b, nullptr, matrices, nullptr, nullptr, &wide, 7, 0);
  EXPECT_TRUE(polygons(device).empty());  // held for the next piece
  hctEmitPrimitive(&drawing, b, c, nullptr, matrices, nullptr, nullptr, &wide, 8, 0);
  hctFlushWidePieces(&drawing, matrices);
  const auto p = polygons(device);
  ASSERT_EQ(p.size(), 2u) << device.text();
  for (const auto& polygon : p) {
    EXPECT_TRUE(hasCorner(polygon, 110, -10) && hasCorner(polygon, 90, 10)) << device.text();
  }
  device.clear();
  hctFlushWidePieces(&drawing, matrices);  // nothing is held any more
  EXPECT_EQ(device.text(), "");
}

}  // namespace
