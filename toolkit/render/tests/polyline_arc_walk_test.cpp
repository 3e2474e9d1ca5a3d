// The pattern walk of wide linetyped polyline arcs: the chords of one bulged segment walk a
// bounded number of pattern pieces together, whatever the width makes visible, while arcs
// as a page shows them keep their dashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/polyline_output.h"
#include "toolkit/render/tests/line_pattern_fixture.h"

namespace {

// Polygons handed to the device (the fills of the wide dashes).
int64_t gArcDashFills = 0;
void countArcDashFill(HctIndexPair, const HctDevicePoint*, void*) { ++gArcDashFills; }

bool warnsOfContinuousArcs(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.find("wide polyline arc(s) drawn in part continuous") != std::string::npos) return true;
  }
  return false;
}

class PolylineArcWalkTest : public LinePatternTest {
 protected:
  void SetUp() override {
    LinePatternTest::SetUp();
    entity.type = kHctEntPolyline;
    hctSetArcSegments(50);  // the finest chords: 100 to a half circle
  }

  // A half circle of the given width from (x0, y) to (x1, y) on a 1000-unit page, dashed
  // by lt; the polygons the device was handed.
  int64_t drawHalfCircle(double x0, double x1, double y, double width, HctLinetypeRecord* lt) {
    return drawSegment(x0, x1, y, width, 1.0, lt);
  }

  // The same for one segment of the given bulge (0: straight), the pattern limits met in
  // device units precision times the page's.
  int64_t drawSegment(double x0, double x1, double y, double width, double bulge,
                      HctLinetypeRecord* lt, double precision = 1.0) {
    HctViewState* view = scaledView(1.0);
    view->precisionFactor = precision;
    view->planBits = 1;
    view->records[0].clampedRect = HctDeviceBox{0, 0, 1000, 1000};
    hctSetPolygonProc(countArcDashFill);
    gArcDashFills = 0;
    hctPolylineBegin(&drawing, 0, 0);
    for (double x : {x0, x1}) {
      HctPolylineVertex* record = hctPolylineIntakeRecord(&drawing);
      *record = HctPolylineVertex{};
      record->point = {x, y, 0};
      record->bulge = bulge;
      record->startWidth = record->endWidth = width;
      hctPolylineVertex(&drawing, nullptr, matrices, lt, nullptr);
    }
    hctPolylineEnd(&drawing, nullptr, matrices, lt, nullptr);
    return gArcDashFills;
  }
};

TEST_F(PolylineArcWalkTest, ChordsOfOneArcShareOneBoundOfPatternPieces) {
  struct Case {
    const char* name;
    double x0, x1, y, width;
    int64_t fewestDashes, mostDashes;
    bool warned;
  };
  // Dashes of 2 and gaps of 2 device units. A radius of 100,000 gives chords of 3,142 units,
  // each short enough (785 patterns) to be walked: as wide as its diameter every chord
  // covers the page and would walk all of its 785 dashes, 78,500 for the arc.
  const Case cases[] = {
      {"a width covering the page from every chord", 500 - 1e5, 500 + 1e5, 500, 2e5, 1,
       32768 + 100, true},
      {"an arc on the page", 100, 900, 500, 10, 300, 400, false},
      {"a large arc crossing the page, narrow", 500 - 1e5, 500 + 1e5, 500 + 1e5, 10, 200, 300,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctLinetypeRecord lt = linetypeOf({2, -2});
    hctTakeDrawingWarnings();
    const int64_t polygons = drawHalfCircle(c.x0, c.x1, c.y, c.width, &lt);
    EXPECT_GE(polygons, c.fewestDashes);
    EXPECT_LE(polygons, c.mostDashes);
    EXPECT_EQ(warnsOfContinuousArcs(hctTakeDrawingWarnings()), c.warned);
    hctEndView(&drawing);
  }
}

// Whether the walk draws a segment continuous is one rule for the walk and for the bound of
// an arc's pieces: a straight wide segment as long as one chord of the half circle is dashed
// exactly where the chords count against the bound, at the edge of each rule.
TEST_F(PolylineArcWalkTest, ArcBoundCountsChordsWhereTheWalkDashesThem) {
  struct Case {
    const char* name;
    std::vector<double> elements;
    bool text;
    double precision;
    bool walked;
  };
  // The chords of a half circle of radius 100,000 in 100 are 3,141.5 units long; the
  // patterns of 1.57 units are met at twice the page's units, so their elements show.
  const Case cases[] = {
      {"998 patterns to a chord", {1.5735, -1.5735}, false, 2.0, true},
      {"1001 patterns to a chord", {1.5685, -1.5685}, false, 2.0, false},
      {"1001 patterns to a chord, a text element", {1.5685, -1.5685}, true, 2.0, true},
      {"a dash and a zero element", {4, 0}, false, 1.0, false},
      {"a dash and a short gap", {4, -1e-3}, false, 1.0, true},
      {"average element 2.0 device units", {2, -2}, false, 1.0, true},
      {"average element 1.9 device units", {1.9, -1.9}, false, 1.0, false},
      {"a dot and a gap, a pattern of 1.0 device units", {0, -4}, false, 0.25, true},
      {"a dot and a gap, a pattern of 0.99 device units", {0, -3.96}, false, 0.25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctLinetypeRecord lt = linetypeOf({c.elements[0], c.elements[1]});
    if (c.text) lt.dashes[0].elementFlags = kHctDashText;
    const int64_t pieces = drawSegment(0, 3141.463, 500, 10, 0.0, &lt, c.precision);
    hctEndView(&drawing);
    // Drawn continuous it is one polygon; walked, its dashes or its dots (which fill none).
    EXPECT_EQ(pieces != 1, c.walked) << pieces << " polygons";
    hctTakeDrawingWarnings();
    drawSegment(500 - 1e5, 500 + 1e5, 500, 2e5, 1.0, &lt, c.precision);
    hctEndView(&drawing);
    EXPECT_EQ(warnsOfContinuousArcs(hctTakeDrawingWarnings()), c.walked);
  }
}

}  // namespace
