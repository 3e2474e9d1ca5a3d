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
    HctViewState* view = scaledView(1.0);
    view->planBits = 1;
    view->records[0].clampedRect = HctDeviceBox{0, 0, 1000, 1000};
    hctSetPolygonProc(countArcDashFill);
    gArcDashFills = 0;
    hctPolylineBegin(&drawing, 0, 0);
    for (double x : {x0, x1}) {
      HctPolylineVertex* record = hctPolylineIntakeRecord(&drawing);
      *record = HctPolylineVertex{};
      record->point = {x, y, 0};
      record->bulge = 1.0;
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

}  // namespace
