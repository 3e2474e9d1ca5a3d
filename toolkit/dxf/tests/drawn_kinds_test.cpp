// Entities of other programs' files read as a kind the toolkit draws when they hold no
// graphics of their own: an MPOLYGON as the HATCH of its loops in its fill colour and the
// closed polyline of each loop's outline in its own colour; an ACAD_TABLE as the INSERT of its
// block, turned by its direction. Damaged MPOLYGONs and multileaders, multileaders that draw
// nothing for a part lost, and tables whose block is missing, are left out and told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/detail/table_entity.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/dxf/tests/dxf_fixture.h"

namespace {

// One model-space entity as read back.
struct SpaceEntity {
  HctEntityHeader header{};
  HctEntityData data{};
};

class DrawnKindsTest : public BothReadersDrawingTest {
 protected:
  // Opens an R2018 drawing of the given BLOCKS and ENTITIES groups (code and value in turn),
  // then a LINE at x 9 ending the entities; its model-space entities in order.
  std::vector<SpaceEntity> open(const std::vector<std::string>& entities, const std::vector<std::string>& blocks = {},
                                const std::vector<std::string>& classes = {}) {
    std::string text = asciiForm({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC"});
    if (!classes.empty())
      text += asciiForm({"0", "SECTION", "2", "CLASSES"}) + asciiForm(classes) + asciiForm({"0", "ENDSEC"});
    text += asciiForm({"0", "SECTION", "2", "BLOCKS"}) + asciiForm(blocks) + asciiForm({"0", "ENDSEC"});
    text += asciiForm({"0", "SECTION", "2", "ENTITIES"}) + asciiForm(entities) +
            asciiForm({"0", "LINE", "8", "0", "10", "9", "20", "0", "11", "9", "21", "1", "0", "ENDSEC", "0", "EOF"});
    return openText(text);
  }

  // Opens the drawing of that text; its model-space entities in order.
  std::vector<SpaceEntity> openText(const std::string& text) {
    hctFreeDrawing(drawing_);
    drawing_ = hctOpenDrawing(folder_.write("probe.dxf", text).c_str(), 1, 1);
    std::vector<SpaceEntity> read;
    if (drawing_ == nullptr) {
      ADD_FAILURE() << hctGetLastError();
      return read;
    }
    hctRewindEntities(drawing_->modelSpace);
    for (SpaceEntity e; hctNextEntity(drawing_->modelSpace, &e.header, &e.data) == 1;) read.push_back(e);
    return read;
  }

  TempFolder folder_;
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An MPOLYGON's groups up to its loops, its loops, then the rest.
std::vector<std::string> mpolygon(const std::vector<std::string>& loops, const std::vector<std::string>& rest,
                                  const char* loopCount = "2") {
  return std::vector<std::string>{"0", "MPOLYGON", "5", "2A", "8", "0", "62", "5", "100", "AcDbEntity",
                                  "100", "AcDbMPolygon", "70", "1", "10", "0", "20", "0", "30", "2.5",
                                  "210", "0", "220", "0", "230", "1", "2", "SOLID", "71", "1", "91", loopCount} +
         loops + rest;
}

// A triangle with a bulge on its second side (closed flag before has-bulges, as MPOLYGON
// writes them) and a square without bulges.
const std::vector<std::string> kTwoLoops = {
    "92", "3", "73", "1", "72", "1", "93", "3", "10", "0", "20", "0", "42", "0", "10", "10", "20", "0",
    "42", "1", "10", "10", "20", "10", "42", "0",
    "92", "2", "73", "1", "72", "0", "93", "4", "10", "2", "20", "2", "10", "4", "20", "2", "10", "4",
    "20", "4", "10", "2", "20", "4"};

// Vertices as x, y and bulge.
using Vertices = std::vector<std::array<double, 3>>;

// The polyline paths of a hatch: per path its vertices.
std::vector<Vertices> polylinePaths(const HctHatchData& hatch) {
  std::vector<Vertices> paths;
  HctStream* stream = hctStreamOpenRead(hatch.paths);
  for (int32_t p = 0; stream != nullptr && p < hatch.pathCount; ++p) {
    int32_t flags = 0, count = 0, objects = 0;
    int16_t bulges = 0, closed = 0;
    hctStreamRead(stream, &flags, 4);
    EXPECT_NE(flags & kHctHatchPathPolyline, 0);
    hctStreamRead(stream, &bulges, 2);
    hctStreamRead(stream, &closed, 2);
    hctStreamRead(stream, &count, 4);
    Vertices& path = paths.emplace_back();
    for (int32_t k = 0; k < count; ++k) {
      std::array<double, 3> v{};
      hctStreamRead(stream, v.data(), bulges != 0 ? 24 : 16);
      path.push_back(v);
    }
    hctStreamRead(stream, &objects, 4);
    EXPECT_EQ(objects, 0);
  }
  hctStreamFree(stream);
  return paths;
}

// An outline's vertices.
Vertices outlineVertices(const HctLwPolylineData& lw) {
  Vertices vertices;
  HctStream* stream = hctStreamOpenRead(lw.vertices);
  for (int32_t k = 0; stream != nullptr && k < lw.vertexCount; ++k) {
    std::array<double, 3> v{};
    hctStreamRead(stream, v.data(), (lw.flags & kHctLwBulges) != 0 ? 24 : 16);
    if ((lw.flags & kHctLwWidths) != 0) {
      double widths[2];
      hctStreamRead(stream, widths, sizeof widths);
    }
    vertices.push_back(v);
  }
  hctStreamFree(stream);
  return vertices;
}

TEST_F(DrawnKindsTest, MPolygonIsItsHatchAndItsOutline) {
  const std::vector<SpaceEntity> read =
      open(mpolygon(kTwoLoops, {"76", "1", "63", "1", "11", "5", "21", "6", "99", "0"}));
  ASSERT_EQ(read.size(), 4u);  // the hatch, two outlines, the LINE
  const SpaceEntity& hatch = read[0];
  ASSERT_EQ(hatch.header.type, hctClassHatch(drawing_));
  EXPECT_EQ(hctHandleToU64(hatch.header.handle), 0x2Au);
  EXPECT_EQ(hatch.header.colour, 1);  // the fill colour
  EXPECT_EQ(hatch.data.hatch.solidFill, 1);
  EXPECT_DOUBLE_EQ(hatch.data.hatch.elevation.z, 2.5);
  // The loops are moved by the offset (5, 6).
  const std::vector<Vertices> moved = {{{{5, 6, 0}, {15, 6, 1}, {15, 16, 0}}},
                                       {{{7, 8, 0}, {9, 8, 0}, {9, 10, 0}, {7, 10, 0}}}};
  EXPECT_EQ(polylinePaths(hatch.data.hatch), moved);
  // Each outline: a closed polyline (stored as an LWPOLYLINE) in the entity's colour at the
  // elevation, its vertices moved by the offset with their bulges.
  for (size_t k = 0; k < moved.size(); ++k) {
    const SpaceEntity& outline = read[1 + k];
    ASSERT_EQ(outline.header.type, hctClassLwPolyline(drawing_));
    EXPECT_EQ(outline.header.colour, 5);
    EXPECT_NE(hctHandleToU64(outline.header.handle), 0x2Au);  // a handle of its own
    EXPECT_NE(outline.data.lwPolyline.flags & kHctLwClosed, 0);
    EXPECT_DOUBLE_EQ(outline.data.lwPolyline.elevation, 2.5);
    EXPECT_EQ(outlineVertices(outline.data.lwPolyline), moved[k]);
  }
  EXPECT_EQ(read[3].header.type, kHctEntLine);
  EXPECT_TRUE(hctDxfSkippedEntities().empty());
}

TEST_F(DrawnKindsTest, MPolygonFillColourAndKind) {
  struct Case {
    const char* name;
    std::vector<std::string> rest;
    int16_t colour;
    int16_t solid;
  } cases[] = {
      {"no fill colour: the entity's own", {"76", "1"}, 5, 1},
      {"by layer", {"63", "256"}, kHctColourByLayer, 1},
      {"its index", {"63", "3"}, 3, 1},
      {"a true colour alone: the nearest index", {"421", "16711680"}, 1, 1},
      {"a true colour that is no number: the entity's own", {"421", "abc"}, 5, 1},
      {"a one-colour gradient: its colour",
       {"63", "4", "450", "1", "451", "0", "453", "1", "463", "0", "421", "65280"}, 3, 1},
      {"a gradient without colours: the fill colour", {"63", "4", "450", "1", "453", "0"}, 4, 1},
      {"a pattern: its lines",
       {"63", "2", "78", "1", "53", "45", "43", "0", "44", "0", "45", "-1", "46", "1", "79", "0"}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> g = mpolygon(kTwoLoops, c.rest);
    if (c.solid == 0) g[std::find(g.begin(), g.end(), "71") - g.begin() + 1] = "0";
    const std::vector<SpaceEntity> read = open(g);
    ASSERT_FALSE(read.empty());
    ASSERT_EQ(read[0].header.type, hctClassHatch(drawing_));
    EXPECT_EQ(read[0].header.colour, c.colour);
    EXPECT_EQ(read[0].data.hatch.solidFill, c.solid);
    EXPECT_EQ(read[0].data.hatch.definitionLineCount, c.solid ? 0 : 1);
    EXPECT_EQ(read[1].header.colour, 5);  // the outline keeps the entity's colour
  }
}

using Point = std::array<double, 3>;
Point xyz(const HctPoint3d& p) { return {p.x, p.y, p.z}; }

// The reals of a SPLINE record's data.
std::vector<double> splineReals(const HctSplineData& spline) {
  const size_t count = hctBlobSize(spline.data) / sizeof(double);
  std::vector<double> reals(count);
  HctStream* stream = hctStreamOpenRead(spline.data);
  if (stream != nullptr) hctStreamRead(stream, reals.data(), count * sizeof(double));
  hctStreamFree(stream);
  return reals;
}

TEST_F(DrawnKindsTest, MPolygonEdgeLoopsOutlinedByTheirEdges) {
  const std::vector<std::string> loops = {
      // A half disc: a line from (0, 0) to (10, 0), then a counter-clockwise arc about (5, 0)
      // back: one closed polyline.
      "92", "1", "93", "2", "72", "1", "10", "0", "20", "0", "11", "10", "21", "0",
      "72", "2", "10", "5", "20", "0", "40", "5", "50", "0", "51", "180", "73", "1",
      // A whole ellipse.
      "92", "1", "93", "1", "72", "3", "10", "20", "20", "0", "11", "4", "21", "0", "40", "0.5", "50", "0",
      "51", "360", "73", "1",
      // A clockwise half ellipse from (40, 0) below its centre to (30, 0), and two lines back.
      "92", "1", "93", "3", "72", "3", "10", "35", "20", "0", "11", "5", "21", "0", "40", "0.4", "50", "0",
      "51", "180", "73", "0", "72", "1", "10", "30", "20", "0", "11", "35", "21", "5",
      "72", "1", "10", "35", "20", "5", "11", "40", "21", "0",
      // A spline through three fit points and a line back.
      "92", "1", "93", "2", "72", "4", "94", "3", "73", "0", "74", "0", "95", "0", "96", "0", "97", "3",
      "11", "0", "21", "10", "11", "-2", "21", "5", "11", "0", "21", "0", "12", "1", "22", "2", "13", "3", "23", "4",
      "72", "1", "10", "0", "20", "0", "11", "0", "21", "10"};
  const std::vector<SpaceEntity> read = open(mpolygon(loops, {"11", "100", "21", "200"}, "4"));
  ASSERT_EQ(read.size(), 8u);  // the hatch, six pieces of outline, the LINE
  EXPECT_EQ(read[0].data.hatch.pathCount, 4);
  for (size_t k = 1; k < 7; ++k) EXPECT_EQ(read[k].header.colour, 5) << k;
  ASSERT_EQ(read[1].header.type, hctClassLwPolyline(drawing_));
  EXPECT_NE(read[1].data.lwPolyline.flags & kHctLwClosed, 0);
  const Vertices outline = outlineVertices(read[1].data.lwPolyline);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0], (std::array<double, 3>{100, 200, 0}));
  EXPECT_DOUBLE_EQ(outline[1][0], 110);
  EXPECT_NEAR(outline[1][1], 200, 1e-12);
  EXPECT_NEAR(outline[1][2], 1, 1e-12);  // a half turn counter-clockwise
  // The ellipses at the elevation, counter-clockwise: the clockwise half from its end.
  struct Ellipse {
    Point centre, major;
    double ratio, start, end;
  };
  const Ellipse ellipses[] = {{{120, 200, 2.5}, {4, 0, 0}, 0.5, 0, 2 * std::numbers::pi},
                              {{135, 200, 2.5}, {5, 0, 0}, 0.4, std::numbers::pi, 2 * std::numbers::pi}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(read[2 + k].header.type, kHctEntEllipse);
    const HctEllipseData& e = read[2 + k].data.ellipse;
    EXPECT_EQ(xyz(e.center), ellipses[k].centre);
    EXPECT_EQ(xyz(e.majorAxis), ellipses[k].major);
    EXPECT_EQ(e.ratio, ellipses[k].ratio);
    EXPECT_NEAR(e.startParameter, ellipses[k].start, 1e-12);
    EXPECT_NEAR(e.endParameter, ellipses[k].end, 1e-12);
  }
  // The lines after the half ellipse: an open polyline from its start to the last one's end.
  ASSERT_EQ(read[4].header.type, hctClassLwPolyline(drawing_));
  EXPECT_EQ(read[4].data.lwPolyline.flags & kHctLwClosed, 0);
  EXPECT_EQ(outlineVertices(read[4].data.lwPolyline), (Vertices{{130, 200, 0}, {135, 205, 0}, {140, 200, 0}}));
  // The spline through its fit points, moved, with its tangents as they are; then the line.
  ASSERT_EQ(read[5].header.type, kHctEntSpline);
  const HctSplineData& spline = read[5].data.spline;
  EXPECT_EQ(spline.controlCount, 0);
  EXPECT_EQ(spline.knotCount, 0);
  ASSERT_EQ(spline.fitCount, 3);
  EXPECT_EQ(splineReals(spline), (std::vector<double>{100, 210, 2.5, 98, 205, 2.5, 100, 200, 2.5}));
  EXPECT_EQ(xyz(spline.startTangent), (Point{1, 2, 0}));
  EXPECT_EQ(xyz(spline.endTangent), (Point{3, 4, 0}));
  ASSERT_EQ(read[6].header.type, hctClassLwPolyline(drawing_));
  EXPECT_EQ(outlineVertices(read[6].data.lwPolyline), (Vertices{{100, 200, 0}, {100, 210, 0}}));
  EXPECT_EQ(read[7].header.type, kHctEntLine);
}

// Loops of arc or ellipse edges of angles too large to place within a turn (a file's reals are
// numbers: one past the largest reads as the largest). An arc's sweep is at most a full turn:
// two half turns about (5, 0), radius 5; an ellipse after a line from (0, 0) to (10, 0) ends
// the line's open run and spans at most a full turn.
TEST_F(DrawnKindsTest, MPolygonOutlineOfEdgesPastATurn) {
  const std::vector<std::string> line = {"72", "1", "10", "0", "20", "0", "11", "10", "21", "0"};
  const auto arc = [](const char* start, const char* end, const char* ccw) {
    return std::vector<std::string>{"72", "2", "10", "5", "20", "0", "40", "5", "50", start, "51", end, "73", ccw};
  };
  const auto ellipse = [](const char* ratio, const char* start, const char* end) {
    return std::vector<std::string>{"72", "3", "10", "5",  "20", "0", "11", "5", "21", "0",
                                    "40", ratio, "50", start, "51", end, "73", "1"};
  };
  const Vertices fullTurn = {{10, 0, 1}, {0, 0, 1}};
  const Vertices lineRun = {{0, 0, 0}, {10, 0, 0}};
  struct Case {
    const char* name;
    std::vector<std::string> edges;
    Vertices polyline;  // the outline's first piece
    bool closed, ellipse;
  } cases[] = {
      {"an arc to far past a turn", arc("0", "1e300", "1"), fullTurn, true, false},
      {"an arc to past the largest number", arc("0", "1e999", "1"), fullTurn, true, false},
      {"a clockwise arc to far past a turn", arc("0", "1e300", "0"), {{10, 0, -1}, {0, 0, -1}}, true, false},
      {"an ellipse from far past a turn", line + ellipse("0.5", "1e300", "0"), lineRun, false, true},
      {"an ellipse of the largest ratio", line + ellipse("1e999", "1e300", "-1e300"), lineRun, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> head = {"92", "1", "93",
                                           std::to_string(std::count(c.edges.begin(), c.edges.end(), "72"))};
    const std::vector<SpaceEntity> read = open(mpolygon(head + c.edges, {}, "1"));
    ASSERT_EQ(read.size(), c.ellipse ? 4u : 3u);  // the hatch, the outline's pieces, the LINE
    ASSERT_EQ(read[1].header.type, hctClassLwPolyline(drawing_));
    EXPECT_EQ((read[1].data.lwPolyline.flags & kHctLwClosed) != 0, c.closed);
    const Vertices outline = outlineVertices(read[1].data.lwPolyline);
    ASSERT_EQ(outline.size(), c.polyline.size());
    for (size_t k = 0; k < outline.size(); ++k) {
      for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(outline[k][i], c.polyline[k][i], 1e-9) << k << " " << i;
    }
    if (!c.ellipse) continue;
    ASSERT_EQ(read[2].header.type, kHctEntEllipse);
    const HctEllipseData& e = read[2].data.ellipse;
    EXPECT_TRUE(std::isfinite(e.startParameter) && std::isfinite(e.endParameter));
    EXPECT_LE(e.endParameter - e.startParameter, 2 * std::numbers::pi + 1e-12);
  }
}

// An elliptic edge's ELLIPSE lies in the world where the MPOLYGON's extrusion puts its plane:
// (0, 0, -1) turns x and the elevation round.
TEST_F(DrawnKindsTest, MPolygonCurvedOutlineLiesInItsPlane) {
  std::vector<std::string> g =
      mpolygon({"92", "1", "93", "1", "72", "3", "10", "20", "20", "3", "11", "4", "21", "1", "40", "0.5", "50", "0",
                "51", "360", "73", "1"},
               {}, "1");
  g[std::find(g.begin(), g.end(), "230") - g.begin() + 1] = "-1";
  const std::vector<SpaceEntity> read = open(g);
  ASSERT_EQ(read.size(), 3u);
  ASSERT_EQ(read[1].header.type, kHctEntEllipse);
  EXPECT_EQ(xyz(read[1].header.extrusion), (Point{0, 0, -1}));
  EXPECT_EQ(xyz(read[1].data.ellipse.center), (Point{-20, 3, -2.5}));
  EXPECT_EQ(xyz(read[1].data.ellipse.majorAxis), (Point{-4, 1, 0}));
}

// The offset moves a spline edge's fit points with the loop's other points; its end tangents
// are directions and stay as they are.
TEST_F(DrawnKindsTest, MPolygonOffsetMovesSplineFitPointsNotTangents) {
  const std::vector<std::string> loop = {
      "92", "1", "93", "2", "72", "4", "94", "3", "73", "0", "74", "0", "95", "0", "96", "0", "97", "3",
      "11", "0", "21", "10", "11", "-2", "21", "5", "11", "0", "21", "0", "12", "1", "22", "2", "13", "3", "23", "4",
      "72", "1", "10", "0", "20", "0", "11", "0", "21", "10"};
  const std::vector<SpaceEntity> read = open(mpolygon(loop, {"11", "5", "21", "6"}, "1"));
  ASSERT_FALSE(read.empty());
  ASSERT_EQ(read[0].header.type, hctClassHatch(drawing_));
  const HctHatchData& hatch = read[0].data.hatch;
  ASSERT_EQ(hatch.pathCount, 1);
  // Flags, edge count; the spline: type, degree, two 16-bit flags, no knots or control points,
  // the fit count, three points, two tangents; the line: type, two points; no objects.
  struct SplineEdge {
    int32_t flags, edges;
    uint8_t type;
    int32_t degree;
    int16_t rational, periodic;
    int32_t knots, controls, fitCount;
    double fit[6], tangents[4];
  } spline{};
  struct LineEdge {
    uint8_t type;
    double ends[4];
  } line{};
  HctStream* stream = hctStreamOpenRead(hatch.paths);
  ASSERT_NE(stream, nullptr);
  hctStreamRead(stream, &spline.flags, 4);
  hctStreamRead(stream, &spline.edges, 4);
  hctStreamRead(stream, &spline.type, 1);
  hctStreamRead(stream, &spline.degree, 4);
  hctStreamRead(stream, &spline.rational, 2);
  hctStreamRead(stream, &spline.periodic, 2);
  hctStreamRead(stream, &spline.knots, 4);
  hctStreamRead(stream, &spline.controls, 4);
  hctStreamRead(stream, &spline.fitCount, 4);
  hctStreamRead(stream, spline.fit, sizeof spline.fit);
  hctStreamRead(stream, spline.tangents, sizeof spline.tangents);
  hctStreamRead(stream, &line.type, 1);
  hctStreamRead(stream, line.ends, sizeof line.ends);
  hctStreamFree(stream);
  EXPECT_EQ(spline.edges, 2);
  EXPECT_EQ(spline.type, kHctHatchEdgeSpline);
  EXPECT_EQ(spline.controls, 0);
  ASSERT_EQ(spline.fitCount, 3);
  EXPECT_EQ(std::vector<double>(spline.fit, spline.fit + 6), (std::vector<double>{5, 16, 3, 11, 5, 6}));
  EXPECT_EQ(std::vector<double>(spline.tangents, spline.tangents + 4), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(line.type, kHctHatchEdgeLine);
  EXPECT_EQ(std::vector<double>(line.ends, line.ends + 4), (std::vector<double>{5, 6, 5, 16}));
}

TEST_F(DrawnKindsTest, DamagedMPolygonsAreLeftOutAndTold) {
  struct Case {
    const char* name;
    std::vector<std::string> loops;
    const char* claim;
  } cases[] = {
      {"fewer loops than claimed", {"92", "2", "73", "1", "72", "0", "93", "1", "10", "0", "20", "0"}, "2"},
      {"an unknown edge type", {"92", "1", "93", "1", "72", "9", "10", "0", "20", "0"}, "1"},
      {"more vertices than the entity holds", {"92", "2", "73", "1", "72", "0", "93", "5", "10", "0", "20", "0"}, "1"},
      {"a negative count of loops", {}, "-2"},
      {"a negative count of vertices", {"92", "2", "73", "1", "72", "0", "93", "-1", "10", "0", "20", "0"}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SpaceEntity> read = open(mpolygon(c.loops, {"63", "1"}, c.claim));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].header.type, kHctEntLine);  // what follows is read as it stands
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "MPOLYGON");
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Au);
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

// A damaged multileader that names a leader linetype of the drawing, the last entity of the
// drawing: the drawing opens without it, and tells it.
TEST_F(DrawnKindsTest, ADamagedMultileaderLastOfTheEntitiesIsLeftOutAndTold) {
  const std::vector<std::string> head = {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC",
                                         "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "0", "LTYPE",
                                         "5", "14", "2", "DASHED", "70", "0", "0", "ENDTAB", "0", "ENDSEC",
                                         "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "9", "20", "0",
                                         "11", "9", "21", "1", "0", "MULTILEADER", "5", "2E", "8", "0",
                                         "100", "AcDbEntity", "100", "AcDbMLeader", "300", "CONTEXT_DATA{",
                                         "41", "2", "290", "1", "304", "note"};
  const std::vector<std::string> tail = {"0", "ENDSEC", "0", "EOF"};
  const struct Case {
    const char* name;
    std::vector<std::string> rest;  // the context's end and the entity's own groups
  } cases[] = {
      {"a second context", {"171", "1", "301", "}", "341", "14", "172", "2", "300", "CONTEXT_DATA{"}},
      {"a text of no alignment", {"301", "}", "341", "14", "172", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SpaceEntity> read = openText(asciiForm(head + c.rest + tail));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].header.type, kHctEntLine);
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "MULTILEADER");
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

// A multileader that is sound but draws nothing is told as damaged only when it lost a part the
// file holds: a block content naming a block the drawing lacks, a spline leader no curve fits.
// One whose parts draw nothing whatever the drawing holds is not told; one that draws a part
// and lost another is told as drawn without that part, and one whose arrowhead names a block
// the drawing lacks as drawn with the built-in arrowhead.
TEST_F(DrawnKindsTest, AMultileaderDrawingNothingIsToldWhenItLostAPart) {
  const std::vector<std::string> line = {"302", "LEADER{", "10", "5", "20", "6", "30", "0", "304", "LEADER_LINE{",
                                         "10", "1", "20", "2", "30", "0", "305", "}", "303", "}"};
  const std::vector<std::string> blockContent = {"296", "1", "341", "7F", "15", "0", "25", "0", "35", "0"};
  const std::vector<std::string> farApart = {"302", "LEADER{", "10", "0", "20", "0", "30", "0", "304",
                                             "LEADER_LINE{", "10", "1e308", "20", "0", "30", "0", "10", "-1e308",
                                             "20", "0", "30", "0", "305", "}", "303", "}"};
  const std::vector<std::string> noVertices = {"302", "LEADER{", "10", "5", "20", "6", "30", "0",
                                               "304", "LEADER_LINE{", "305", "}", "303", "}"};
  // A line whose one vertex is its root's connection point.
  const std::vector<std::string> onePoint = {"302", "LEADER{", "10", "5", "20", "6", "30", "0", "304", "LEADER_LINE{",
                                             "10", "5", "20", "6", "30", "0", "305", "}", "303", "}"};
  const struct Case {
    const char* name;
    std::vector<std::string> context;  // after its arrowhead size
    std::vector<std::string> own;      // the entity's own groups after the context
    size_t drawn;                      // entities read for it
    bool told;
    HctDxfPartLeftOut part = HctDxfPartLeftOut::none;  // what it was drawn without, when told so
  } cases[] = {
      {"a block content naming a block the drawing lacks", blockContent, {"172", "1"}, 0, true},
      {"the same with a leader line", blockContent + line, {"172", "1"}, 1, true,  // its POLYLINE
       HctDxfPartLeftOut::blockContent},
      {"a spline leader no curve fits", farApart, {"170", "2"}, 0, true},
      // Its other leader's SPLINE.
      {"a spline leader no curve fits beside one drawn", line + farApart, {"170", "2"}, 1, true,
       HctDxfPartLeftOut::splineLeader},
      // Its POLYLINE and the built-in arrowhead's SOLID.
      {"an arrowhead naming a block the drawing lacks", std::vector<std::string>{"140", "1"} + line, {"342", "7F"}, 2,
       true, HctDxfPartLeftOut::arrowhead},
      {"an arrowhead of no block", std::vector<std::string>{"140", "1"} + line, {"342", "0"}, 2, false},
      {"a block content of no block", {"296", "1", "15", "0", "25", "0", "35", "0"}, {"172", "1"}, 0, false},
      {"no leaders and no content", {}, {}, 0, false},
      {"a content of another kind", {"290", "1", "304", "note", "171", "1"}, {"172", "3"}, 0, false},
      {"hidden leaders", line, {"170", "0"}, 0, false},
      {"a leader line without vertices", noVertices, {}, 0, false},
      {"a spline leader of one point", onePoint, {"170", "2"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> mleader =
        std::vector<std::string>{"0", "MULTILEADER", "5", "2F", "8", "0", "100", "AcDbEntity", "100", "AcDbMLeader",
                                 "300", "CONTEXT_DATA{", "140", "0"} +
        c.context + std::vector<std::string>{"301", "}"} + c.own;
    const std::vector<SpaceEntity> read = open(mleader);
    ASSERT_EQ(read.size(), c.drawn + 1);
    EXPECT_EQ(read.back().header.type, kHctEntLine);
    ASSERT_EQ(hctDxfSkippedEntities().size(), c.told ? 1u : 0u);
    if (!c.told) continue;
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "MULTILEADER");
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Fu);
    EXPECT_EQ(hctDxfSkippedEntities()[0].damaged, c.part == HctDxfPartLeftOut::none);
    EXPECT_EQ(hctDxfSkippedEntities()[0].part, c.part);
  }
}

// A block "*T1" of one LINE, and a table referring to the block name given.
const std::vector<std::string> kTableBlock = {"0", "BLOCK", "8", "0", "2", "*T1", "70", "1", "10", "0", "20", "0",
                                              "30", "0", "3", "*T1", "0", "LINE", "8", "0", "10", "0", "20", "0",
                                              "11", "1", "21", "0", "0", "ENDBLK", "8", "0"};
std::vector<std::string> table(const char* block, const std::vector<std::string>& own) {
  return std::vector<std::string>{"0", "ACAD_TABLE", "5", "2B", "8", "0", "100", "AcDbEntity", "100",
                                  "AcDbBlockReference", "2", block, "10", "3", "20", "4", "30", "0",
                                  "100", "AcDbTable", "342", "0", "343", "0"} +
         own;
}

TEST_F(DrawnKindsTest, TableIsTheInsertOfItsBlockTurnedByItsDirection) {
  struct Case {
    const char* name;
    std::vector<std::string> own;  // the AcDbTable part
    double rotation;
  } cases[] = {
      {"along x", {"11", "1", "21", "0", "31", "0"}, 0},
      {"along y", {"11", "0", "21", "1", "31", "0"}, std::numbers::pi / 2},
      {"no direction", {}, 0},
      // The part's groups of other meanings (row and column counts, margins, heights) leave
      // the reference as it is.
      {"its cells' groups", {"11", "-1", "21", "0", "31", "0", "90", "22", "91", "2", "92", "1", "70", "1",
                             "40", "0.5", "41", "7", "141", "3", "142", "4", "2", "X"}, std::numbers::pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SpaceEntity> read = open(table("*T1", c.own), kTableBlock);
    ASSERT_EQ(read.size(), 2u);
    const HctInsertData& insert = read[0].data.insert;
    ASSERT_EQ(read[0].header.type, kHctEntInsert);
    EXPECT_EQ(hctHandleToU64(read[0].header.handle), 0x2Bu);
    HctHandle block{};
    ASSERT_EQ(hctFindBlockByName(drawing_, "*T1", &block), 1);
    EXPECT_EQ(hctHandleToU64(insert.block), hctHandleToU64(block));
    EXPECT_DOUBLE_EQ(insert.insertion.x, 3);
    EXPECT_DOUBLE_EQ(insert.insertion.y, 4);
    EXPECT_NEAR(insert.rotation, c.rotation, 1e-12);
    EXPECT_DOUBLE_EQ(insert.xScale, 1);
    EXPECT_EQ(insert.columnCount, 1);
    EXPECT_EQ(insert.rowCount, 1);
    EXPECT_TRUE(hctDxfSkippedEntities().empty());
  }
}

TEST(DxfTableRotation, DirectionInTheObjectSystem) {
  // Under the extrusion (0, 0, -1) the object system's x runs along world -x.
  EXPECT_NEAR(hctDxfTableRotation({-1, 0, 0}, {0, 0, -1}, 7), 0, 1e-12);
  EXPECT_NEAR(hctDxfTableRotation({0, 1, 0}, {0, 0, -1}, 7), std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(hctDxfTableRotation({0, 0, 1}, {0, 0, 1}, 7), 7);  // along the extrusion
  EXPECT_DOUBLE_EQ(hctDxfTableRotation({0, 0, 0}, {0, 0, 1}, 7), 7);
}

TEST_F(DrawnKindsTest, TableWithoutItsBlockIsLeftOutAndTold) {
  const std::vector<SpaceEntity> read = open(table("*T9", {"11", "1", "21", "0", "31", "0"}), kTableBlock);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].header.type, kHctEntLine);
  ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
  EXPECT_EQ(hctDxfSkippedEntities()[0].name, "ACAD_TABLE");
  EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Bu);
  EXPECT_FALSE(hctDxfSkippedEntities()[0].damaged);
}

TEST_F(DrawnKindsTest, DeclaredOnesWithGraphicsStayProxies) {
  const std::vector<std::string> classes = {
      "0", "CLASS", "1", "MPOLYGON", "2", "AcDbMPolygon", "3", "AutoCAD", "90", "3071", "280", "0", "281", "1",
      "0", "CLASS", "1", "ACAD_TABLE", "2", "AcDbTable", "3", "ObjectDBX Classes", "90", "1025", "280", "0",
      "281", "1"};
  const std::vector<std::string> graphics = {"92", "1", "310", "AB"};
  std::vector<std::string> m = mpolygon(kTwoLoops, {});
  m.insert(m.begin() + 10, graphics.begin(), graphics.end());  // after 100 AcDbEntity
  std::vector<std::string> t = table("*T1", {});
  t.insert(t.begin() + 8, graphics.begin(), graphics.end());
  for (const std::vector<std::string>& entity : {m, t}) {
    SCOPED_TRACE(entity[1]);
    const std::vector<SpaceEntity> read = open(entity, kTableBlock, classes);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].header.type, kHctEntProxy);
    EXPECT_EQ(read[1].header.type, kHctEntLine);
  }
}

}  // namespace
