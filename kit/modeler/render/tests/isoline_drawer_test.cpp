// Isolines of bodies on every kind of surface, trimmed to their faces: how many pieces each
// count gives, that every piece ends on its face's boundary, and what damaged counts and loops do.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_surface.h"
#include "kit/gi/geometry.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/kit_entry_points.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/param_graph.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/render/tests/isoline_checks.h"
#include "tests/support/test_paths.h"

namespace {

std::string satText(const std::string& name) {
  std::ifstream file(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name + ".sat", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct Isolines {
  CaptureDraw draw;
  QvBrepDrawReport report;
  std::size_t pieces = 0, openPieces = 0, endsOffBoundary = 0;
};

void drawIsolines(ACIS::File& model, std::uint32_t flags, const std::int32_t* counts, Isolines& out) {
  QvBrBrep brep;
  brep.set(&model, nullptr);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  ASSERT_TRUE(renderer.draw(&out.draw, flags, counts));
  out.report = renderer.lastReport();
  out.pieces = out.draw.primitives.size();
  const IsolineEnds ends = isolineEnds(brep, out.draw);
  out.openPieces = ends.open;
  out.endsOffBoundary = ends.off;
}

struct KindCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  std::size_t pieces[3];  // at counts 0, 1 and 4 given
};

TEST(IsolineDrawerTest, EachKindOfSurfaceGivesItsPiecesEndingOnTheFaceBoundary) {
  // Counts given: a plane gets count + 1 lines each way, the ends left out; a cylinder or cone
  // count + 1 circles from 0 in steps of its height / (count + 1) and count rulings; a sphere
  // count + 1 parallels between its poles and count meridians; a torus count each way.
  const std::vector<KindCase> cases = {
      {"box", [](ACIS::File& m) { return m.buildBox(2, 4, 6); }, {0, 12, 48}},
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, {1, 6, 25}},
      {"cone", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, {1, 4, 17}},
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, {1, 3, 9}},
      {"torus", [](ACIS::File& m) { return m.buildTorus(10, 2); }, {0, 2, 8}},
      {"cylinder_400", [](ACIS::File& m) { return m.readModelText(satText("cylinder_400")); }, {0, 6, 24}},
      {"sphere_400", [](ACIS::File& m) { return m.readModelText(satText("sphere_400")); }, {1, 3, 9}},
      {"torus_400", [](ACIS::File& m) { return m.readModelText(satText("torus_400")); }, {0, 2, 8}},
      // A patch of two control points each way draws no isolines at all.
      {"spline_400", [](ACIS::File& m) { return m.readModelText(satText("spline_400")); }, {0, 0, 0}},
      {"rotsur_band_400", [](ACIS::File& m) { return m.readModelText(satText("rotsur_band_400")); }, {0, 4, 16}},
      // A surface of revolution of an endless line with a face bounded by nothing: no range
      // to space lines over, so nothing (and no endless loop).
      {"rotsur_400", [](ACIS::File& m) { return m.readModelText(satText("rotsur_400")); }, {0, 0, 0}},
      {"box_400", [](ACIS::File& m) { return m.readModelText(satText("box_400")); }, {0, 12, 48}},
  };
  for (const KindCase& c : cases) {
    const std::int32_t counts[3][2] = {{0, 0}, {1, 1}, {4, 4}};
    for (int k = 0; k < 3; ++k) {
      ACIS::File model;
      ASSERT_TRUE(c.build(model)) << c.name;
      Isolines lines;
      drawIsolines(model, kQvBrepDrawIsolinesGiven, counts[k], lines);
      std::printf("%s at %d: %zu pieces (%zu open, %zu ends off the boundary)\n", c.name, counts[k][0], lines.pieces, lines.openPieces, lines.endsOffBoundary);
      EXPECT_EQ(lines.pieces, c.pieces[k]) << c.name << " at " << counts[k][0];
      EXPECT_EQ(lines.endsOffBoundary, 0u) << c.name << " at " << counts[k][0];
    }
  }
}

TEST(IsolineDrawerTest, TheContextsCountDrawsNoPlaneLinesAndNoCylinderCircles) {
  struct ContextCase {
    const char* name;
    std::function<bool(ACIS::File&)> build;
    std::size_t pieces[2];  // at the context's count 0 and 4
  };
  const std::vector<ContextCase> cases = {
      {"box", [](ACIS::File& m) { return m.buildBox(2, 4, 6); }, {0, 0}},
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, {0, 4}},
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, {0, 7}},  // 4/2 - 4/10 + 1 parallels
      {"torus", [](ACIS::File& m) { return m.buildTorus(10, 2); }, {0, 8}},
  };
  for (const ContextCase& c : cases) {
    for (int k = 0; k < 2; ++k) {
      ACIS::File model;
      ASSERT_TRUE(c.build(model)) << c.name;
      Isolines lines;
      lines.draw.setIsolines(4 * k);
      // The counts handed in are read only when the flags say they are given.
      const std::int32_t ignored[2] = {9, 9};
      drawIsolines(model, kQvBrepDrawIsolines, ignored, lines);
      EXPECT_EQ(lines.pieces, c.pieces[k]) << c.name << " at " << 4 * k;
      EXPECT_EQ(lines.draw.count("circle"), 0u) << c.name;
      EXPECT_EQ(lines.endsOffBoundary, 0u) << c.name;
    }
  }
  // Counts said to be given but not handed in are the context's, still as given counts.
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(2, 4, 6));
  Isolines lines;
  drawIsolines(box, kQvBrepDrawIsolinesGiven, nullptr, lines);
  EXPECT_EQ(lines.pieces, 48u);
}

TEST(IsolineDrawerTest, TheFacesOfABodyShareTheirEdgesPoints) {
  for (const auto& [build, edges] : std::vector<std::pair<std::function<bool(ACIS::File&)>, std::size_t>>{
           {[](ACIS::File& m) { return m.buildBox(2, 4, 6); }, 12}, {[](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, 2}}) {
    ACIS::File model;
    ASSERT_TRUE(build(model));
    QvBrBrep brep;
    brep.set(&model, nullptr);
    QvBrepEdgeSamples samples;
    qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
      const auto wrapper = qvBrepCreateSurfaceWrapper(face.surfaceOfFace());
      std::vector<QvGePoint3d> points;
      QvBrepNodePool nodes;
      QvBrepFaceRegion region;
      EXPECT_TRUE(qvBrepFaceRegionOf(face, *wrapper, 1e-3, samples, points, nodes, region));
    });
    EXPECT_EQ(samples.size(), edges);
  }
}

TEST(IsolineDrawerTest, DamagedCountsAreCappedAndAVertexBudgetStopsTheBody) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(2, 4, 6));
  const std::int32_t huge[2] = {INT_MAX, INT_MAX}, negative[2] = {-5, -7};
  Isolines most, none;
  drawIsolines(box, kQvBrepDrawIsolinesGiven, huge, most);
  drawIsolines(box, kQvBrepDrawIsolinesGiven, negative, none);
  EXPECT_EQ(most.pieces, std::size_t(6 * 2 * kQvBrepMostIsolines));
  EXPECT_FALSE(most.report.budgetReached);
  EXPECT_EQ(none.pieces, 0u);
  QvBrBrep brep;
  brep.set(&box, nullptr);
  CaptureDraw draw;
  const QvBrepDrawReport report = qvDrawIsolines(brep, &draw, qvBrepCappedCounts(INT_MAX, INT_MAX, true), 1000);
  EXPECT_TRUE(report.budgetReached);
  EXPECT_EQ(report.points, 1000);
  EXPECT_EQ(draw.primitives.size(), 500u);
}

// box_400.sat with one record's text replaced.
std::string damagedBox(const std::string& sound, const std::string& damaged) {
  std::string text = satText("box_400");
  const std::size_t at = text.find(sound);
  EXPECT_NE(at, std::string::npos) << sound;
  if (at != std::string::npos) text.replace(at, sound.size(), damaged);
  return text;
}

// Coedge 23 of the box's first loop leads back to coedge 13 instead of on to 12, so the ring
// 13, 23 that is left does not close.
std::string boxWithAnOpenLoop() {
  return damagedBox("coedge $-1 $12 $13 $15 $30 reversed $4 $-1 #", "coedge $-1 $13 $13 $15 $30 reversed $4 $-1 #");
}

TEST(IsolineDrawerTest, FacesWhoseLoopsCannotBeCollectedAreSkippedAndCounted) {
  const std::pair<const char*, std::string> cases[] = {
      {"a loop that does not close", boxWithAnOpenLoop()},
      // The first plane moved one unit off the face's edges: its points do not invert.
      {"a boundary off its surface",
       damagedBox("plane-surface $-1 -0.5 -0.5 -0.5 0 0 -1", "plane-surface $-1 -0.5 -0.5 -1.5 0 0 -1")},
  };
  for (const auto& [name, text] : cases) {
    ACIS::File box;
    ASSERT_TRUE(box.readModelText(text)) << name;
    const std::int32_t four[2] = {4, 4};
    Isolines lines;
    drawIsolines(box, kQvBrepDrawIsolinesGiven, four, lines);
    EXPECT_EQ(lines.report.skippedFaces, 1) << name;
    EXPECT_EQ(lines.pieces, 5u * 8u) << name;  // the other five faces as drawn whole
    EXPECT_EQ(lines.endsOffBoundary, 0u) << name;
  }
}

// Damaged bodies that still draw: the faces their damage reaches are left out of the
// isolines with a report, the other faces drawn whole (8 pieces each at counts 4), and every
// edge still drawn.
// - A face whose record names no surface: its surface cannot be had, which once threw out of
//   the whole body's drawing.
// - An edge whose line has no direction: its curve gives no way from one vertex to the other,
//   so the two faces it bounds cannot close their loops.
TEST(IsolineDrawerTest, FacesADamagedRecordReachesAreLeftOutReportedAndEveryEdgeStillDraws) {
  struct DamageCase {
    const char* name;
    std::string text;
    std::int32_t skipped;
  };
  const std::vector<DamageCase> cases = {
      {"a face without a surface",
       damagedBox("face $-1 $6 $4 $2 $-1 $5 forward single #", "face $-1 $6 $4 $2 $-1 $-1 forward single #"), 1},
      {"a line without direction",
       damagedBox("straight-curve $-1 -0.5 -0.5 -0.5 0 1 0 I I #", "straight-curve $-1 -0.5 -0.5 -0.5 0 0 0 I I #"), 2},
  };
  for (const DamageCase& c : cases) {
    ACIS::File box;
    ASSERT_TRUE(box.readModelText(c.text)) << c.name;
    const std::int32_t four[2] = {4, 4};
    QvBrBrep brep;
    brep.set(&box, nullptr);
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    CaptureDraw lines;
    ASSERT_TRUE(renderer.draw(&lines, kQvBrepDrawIsolinesGiven, four)) << c.name;
    EXPECT_EQ(lines.primitives.size(), std::size_t(6 - c.skipped) * 8u) << c.name;
    EXPECT_EQ(renderer.lastReport().skippedFaces, c.skipped) << c.name;
    CaptureDraw edges;
    ASSERT_TRUE(renderer.draw(&edges, kQvBrepDrawAllEdges, nullptr)) << c.name;
    EXPECT_EQ(edges.primitives.size(), 12u) << c.name;
  }
}

// Services that keep the kit's warnings.
class WarningServices : public QvKitServices {
 public:
  static std::vector<QvString>& heard() {
    static std::vector<QvString> warnings;
    return warnings;
  }
  void reportWarning(const QvString& text) override { heard().push_back(text); }
};

// A draw that leaves faces out says so once, naming the body's entity when the renderer knows
// it: isolines and the shaded mesh alike, for a loop that does not close and for a face
// without a surface.
TEST(IsolineDrawerTest, ABodyWithSkippedFacesWarnsOncePerDraw) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t mode;
    const char16_t* kind;
    const char16_t* handle;
    std::u16string warning;
  };
  const std::string noSurface =
      damagedBox("face $-1 $6 $4 $2 $-1 $5 forward single #", "face $-1 $6 $4 $2 $-1 $-1 forward single #");
  const std::vector<Case> cases = {
      {"isolines of a body", boxWithAnOpenLoop(), kQvBrepDrawIsolinesGiven, u"", u"",
       u"1 faces of a body were not drawn: their loops could not be collected"},
      {"isolines of a solid", boxWithAnOpenLoop(), kQvBrepDrawIsolinesGiven, u"3DSOLID", u"2A",
       u"3DSOLID 2A: 1 of its faces were not drawn, their surface or their loops could not be read"},
      {"shaded loops", boxWithAnOpenLoop(), kQvBrepDrawShaded, u"3DSOLID", u"2A",
       u"3DSOLID 2A: 1 of its faces were not drawn, their surface or their loops could not be read"},
      {"shaded without a surface", noSurface, kQvBrepDrawShaded, u"BODY", u"1F",
       u"BODY 1F: 1 of its faces were not drawn, their surface or their loops could not be read"},
  };
  for (const Case& c : cases) {
    QvKitHostSession session;
    WarningServices::heard().clear();
    session.start(qvNewKitServicesOf<WarningServices>());
    ACIS::File box;
    ASSERT_TRUE(box.readModelText(c.text)) << c.name;
    QvBrBrep brep;
    brep.set(&box, nullptr);
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    renderer.setOwner(QvString(c.kind), QvString(c.handle));
    CaptureDraw draw;
    const std::int32_t four[2] = {4, 4};
    ASSERT_TRUE(renderer.draw(&draw, c.mode, four)) << c.name;
    const std::vector<QvString> warnings = WarningServices::heard();
    session.stop();
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_EQ(std::u16string(warnings[0].c_str()), c.warning) << c.name;
  }
}

}  // namespace

namespace {

const char* const kSatHead = "400 0 1 0 \n7 mireval 8 ACIS 4.0 24 Mon Dec 14 08:00:00 2026 \n1 9.9999999999999995e-007 1e-010 \n";

// A half of the sphere of radius 5 about the origin, the half above the plane z = 0 (up) or
// below it, closed by the disc in that plane.
std::string hemisphereText(bool up) {
  return std::string(kSatHead) +
         "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
         "face $-1 $4 $5 $2 $-1 $7 forward single #\nface $-1 $-1 $6 $2 $-1 $8 forward single #\n"
         "loop $-1 $-1 $9 $3 #\nloop $-1 $-1 $10 $4 #\n"
         "sphere-surface $-1 0 0 0 5 1 0 0 0 0 1 forward_v I I I I #\n"
         "plane-surface $-1 0 0 0 0 0 " + (up ? "-1" : "1") + " 1 0 0 forward_v I I I I #\n"
         "coedge $-1 $9 $9 $10 $11 " + (up ? "forward" : "reversed") + " $5 $-1 #\n"
         "coedge $-1 $10 $10 $9 $11 " + (up ? "reversed" : "forward") + " $6 $-1 #\n"
         "edge $-1 $12 $12 $9 $14 forward #\nvertex $-1 $11 $13 #\npoint $-1 5 0 0 #\n"
         "ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #\nEnd-of-ACIS-data \n";
}

// The sphere of radius 5 about the origin between the planes z = -3 and z = 3, closed by discs.
std::string sphereBandText() {
  return std::string(kSatHead) +
         "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
         "face $-1 $4 $6 $2 $-1 $10 forward single #\nface $-1 $5 $8 $2 $-1 $11 forward single #\n"
         "face $-1 $-1 $9 $2 $-1 $12 forward single #\n"
         "loop $-1 $7 $13 $3 #\nloop $-1 $-1 $14 $3 #\nloop $-1 $-1 $15 $4 #\nloop $-1 $-1 $16 $5 #\n"
         "sphere-surface $-1 0 0 0 5 1 0 0 0 0 1 forward_v I I I I #\n"
         "plane-surface $-1 0 0 -3 0 0 -1 1 0 0 forward_v I I I I #\n"
         "plane-surface $-1 0 0 3 0 0 1 1 0 0 forward_v I I I I #\n"
         "coedge $-1 $13 $13 $15 $17 forward $6 $-1 #\ncoedge $-1 $14 $14 $16 $18 reversed $7 $-1 #\n"
         "coedge $-1 $15 $15 $13 $17 reversed $8 $-1 #\ncoedge $-1 $16 $16 $14 $18 forward $9 $-1 #\n"
         "edge $-1 $19 $19 $13 $23 forward #\nedge $-1 $20 $20 $14 $24 forward #\n"
         "vertex $-1 $17 $21 #\nvertex $-1 $18 $22 #\npoint $-1 4 0 -3 #\npoint $-1 4 0 3 #\n"
         "ellipse-curve $-1 0 0 -3 0 0 1 4 0 0 1 I I #\nellipse-curve $-1 0 0 3 0 0 1 4 0 0 1 I I #\n"
         "End-of-ACIS-data \n";
}

struct PoleCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  std::vector<double> reached;  // the heights of the poles the curved face reaches
  std::size_t pieces[3];        // at counts 1, 4 and 9 given: an elliptic cone draws as many as a round one
};

TEST(IsolineDrawerTest, PiecesEndAtThePolesTheirFaceReachesAndAtNoOther) {
  // The frustum's heights run from -5 to 5, so its cone's apex lies at 5 when the top shrinks
  // to a point and at 15 when the top's radius is half the base's; a cone cut below its apex
  // spaces its circles over its own height, as a cylinder does.
  const std::vector<PoleCase> cases = {
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, {-5, 5}, {3, 9, 19}},
      {"cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, {5}, {4, 17, 36}},
      {"cone cut below its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 2.5); }, {}, {6, 25, 54}},
      {"elliptic cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 3, 0); }, {5}, {4, 17, 36}},
      {"elliptic cone cut below its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 3, 2.5); }, {}, {6, 25, 54}},
      {"upper hemisphere", [](ACIS::File& m) { return m.readModelText(hemisphereText(true)); }, {5}, {3, 12, 27}},
      {"lower hemisphere", [](ACIS::File& m) { return m.readModelText(hemisphereText(false)); }, {-5}, {3, 12, 27}},
      {"sphere band", [](ACIS::File& m) { return m.readModelText(sphereBandText()); }, {}, {7, 23, 49}},
  };
  for (const PoleCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    QvBrBrep brep;
    brep.set(&model, nullptr);
    // The check itself: the poles it finds reached, and a piece run to any other pole is off.
    CaptureDraw wrong;
    qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
      const std::unique_ptr<QvGeSurface> surface = face.surfaceOfFace();
      const std::vector<QvGePoint3d> poles = surfacePoles(surface.get());
      if (poles.empty()) return;
      std::vector<double> heights;
      for (const QvGePoint3d& pole : polesReached(face, 1e-3)) heights.push_back(pole.z);
      std::sort(heights.begin(), heights.end());
      ASSERT_EQ(heights.size(), c.reached.size()) << c.name;
      for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.reached[i], 1e-9) << c.name;
      const std::vector<std::vector<QvGePoint3d>> loops = faceLoopPolylines(face);
      for (const QvGePoint3d& pole : poles) {
        if (std::any_of(c.reached.begin(), c.reached.end(), [&](double z) { return std::abs(z - pole.z) < 1e-9; })) continue;
        CapturedPrimitive piece;
        piece.kind = "polyline";
        piece.marker = qvBrepFaceMarker(index);
        piece.points = {loops.front().front(), pole};
        wrong.primitives.push_back(piece);
      }
    });
    EXPECT_EQ(isolineEnds(brep, wrong).off, wrong.primitives.size()) << c.name;
    for (int k = 0; k < 3; ++k) {
      const std::int32_t count = std::array{1, 4, 9}[k];
      const std::int32_t counts[2] = {count, count};
      Isolines lines;
      drawIsolines(model, kQvBrepDrawIsolinesGiven, counts, lines);
      EXPECT_EQ(lines.pieces, c.pieces[k]) << c.name << " at " << count;
      EXPECT_GT(lines.openPieces, 0u) << c.name << " at " << count;
      EXPECT_EQ(lines.endsOffBoundary, 0u) << c.name << " at " << count;
    }
  }
}

}  // namespace

namespace {

// A sheet bent over a parabola: at every v, x = 10 u and z = 20 u (1 - u) (so z = 2x - x^2/5),
// straight along y = 10 v.
std::unique_ptr<QvGeNurbSurface> parabolicSheet() {
  QvArray<QvGePoint3d> points;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(0, 10, 0), QvGePoint3d(5, 0, 10), QvGePoint3d(5, 10, 10),
                               QvGePoint3d(10, 0, 0), QvGePoint3d(10, 10, 0)})
    points.append(p);
  const double uKnots[] = {0, 0, 0, 1, 1, 1}, vKnots[] = {0, 0, 1, 1};
  auto sheet = std::make_unique<QvGeNurbSurface>();
  sheet->setDefinition(2, 1, 0, 0, 3, 2, points, QvArray<double>(), QvGeKnotVector(6, uKnots), QvGeKnotVector(4, vKnots));
  return sheet;
}

// The distance of the point, in the plane of a constant y, from the parabola z = 2x - x^2/5.
double fromParabola(const QvGePoint3d& p) {
  const auto distance = [&](double x) { return std::hypot(x - p.x, 2 * x - x * x / 5 - p.z); };
  double low = p.x - 0.5, high = p.x + 0.5;
  for (int k = 0; k < 200; ++k) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (distance(a) < distance(b)) high = b;
    else low = a;
  }
  return distance((low + high) / 2);
}

TEST(IsolineDrawerTest, NurbsIsolinesAreTheSurfacesCurvesSampledToTheDeviation) {
  for (const double deviation : {1e-2, 1e-5}) {
    const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(parabolicSheet());
    ASSERT_NE(wrapper, nullptr);
    wrapper->setLineDeviation(deviation);
    CaptureDraw draw;
    QvGiGeometry& geometry = draw.primitiveSink();
    // The bent line at v = 0.5 from u = 0.1 to 0.9, the straight one at u = 0.3 from v = 0.2 to 0.8.
    const int bent = wrapper->drawLineAtV(0.5, 0.1, 0.9, geometry);
    wrapper->drawLineAtU(0.3, 0.2, 0.8, geometry);
    // A value off the knots draws nothing.
    EXPECT_EQ(wrapper->drawLineAtV(1.5, 0.1, 0.9, geometry), 0);
    ASSERT_EQ(draw.primitives.size(), 2u) << deviation;
    const std::vector<QvGePoint3d>& line = draw.primitives[0].points;
    ASSERT_EQ(int(line.size()), bent);
    EXPECT_LT(line.front().distance(QvGePoint3d(1, 5, 1.8)), 1e-9);
    EXPECT_LT(line.back().distance(QvGePoint3d(9, 5, 1.8)), 1e-9);
    double worst = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      EXPECT_LT(fromParabola(line[i]), 1e-9);
      worst = std::max(worst, fromParabola(line[i] + (line[i + 1] - line[i]) / 2));
    }
    EXPECT_LE(worst, deviation * (1 + 1e-6)) << deviation;
    EXPECT_GT(worst, deviation / 10) << deviation;  // sampled to it, not far finer
    const std::vector<QvGePoint3d>& straight = draw.primitives[1].points;
    EXPECT_LT(straight.front().distance(QvGePoint3d(3, 2, 4.2)), 1e-9);
    EXPECT_LT(straight.back().distance(QvGePoint3d(3, 8, 4.2)), 1e-9);
  }
}

}  // namespace

namespace {

// Tori whose tube crosses their axis (apple and lemon) or touches it (vortex): the face is
// bounded only by loops of one vertex at the points where the tube meets the axis, poles of
// the tube's circles. Every circle of the tube is cut there, so that its pieces end at the
// two apexes; the circles about the axis come round whole. A vortex's tube circles only touch
// the axis and stay whole.
TEST(IsolineDrawerTest, ToriThroughTheirAxisDrawTubePiecesFromApexToApex) {
  struct TubeCase {
    const char* name;
    double major, minor;
    bool cut;
  };
  for (const TubeCase& c : {TubeCase{"apple", 3, 5, true}, TubeCase{"lemon", -3, 5, true}, TubeCase{"vortex", 5, 5, false}}) {
    for (const std::int32_t count : {1, 4}) {
      ACIS::File model;
      ASSERT_TRUE(model.buildTorus(c.major, c.minor)) << c.name;
      const std::int32_t counts[2] = {count, count};
      Isolines lines;
      drawIsolines(model, kQvBrepDrawIsolinesGiven, counts, lines);
      EXPECT_EQ(lines.report.skippedFaces, 0) << c.name;
      EXPECT_GT(lines.pieces, std::size_t(count)) << c.name << " at " << count;
      EXPECT_EQ(lines.openPieces, c.cut ? std::size_t(count) : 0u) << c.name << " at " << count;
      EXPECT_EQ(lines.endsOffBoundary, 0u) << c.name << " at " << count;
    }
  }
}

}  // namespace

namespace {

// The half of the cylinder of radius 5 about the z axis from z = 0 to 10 where y >= 0: a
// sheet whose loop runs along the seam (the line x = 5) with the one coedge of that edge.
std::string halfCylinderText() {
  return std::string(kSatHead) +
         "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
         "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
         "cone-surface $-1 0 0 0 0 0 1 5 0 0 1 I I 0 1 5 forward I I I I #\n"
         "coedge $-1 $7 $9 $-1 $10 forward $4 $-1 #\ncoedge $-1 $8 $6 $-1 $11 forward $4 $-1 #\n"
         "coedge $-1 $9 $7 $-1 $12 reversed $4 $-1 #\ncoedge $-1 $6 $8 $-1 $13 forward $4 $-1 #\n"
         "edge $-1 $14 $17 $6 $18 forward #\nedge $-1 $17 $16 $7 $19 forward #\n"
         "edge $-1 $15 $16 $8 $20 forward #\nedge $-1 $15 $14 $9 $21 forward #\n"
         "vertex $-1 $10 $22 #\nvertex $-1 $12 $23 #\nvertex $-1 $11 $24 #\nvertex $-1 $10 $25 #\n"
         "ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #\nstraight-curve $-1 -5 0 0 0 0 1 I I #\n"
         "ellipse-curve $-1 0 0 10 0 0 1 5 0 0 1 I I #\nstraight-curve $-1 5 0 10 0 0 -1 I I #\n"
         "point $-1 5 0 0 #\npoint $-1 5 0 10 #\npoint $-1 -5 0 10 #\npoint $-1 -5 0 0 #\nEnd-of-ACIS-data \n";
}

TEST(IsolineDrawerTest, ALoopAlongTheSeamKeepsItsFaceOnItsSideOfTheSeam) {
  for (const std::int32_t count : {1, 4}) {
    ACIS::File model;
    ASSERT_TRUE(model.readModelText(halfCylinderText()));
    const std::int32_t counts[2] = {count, count};
    Isolines lines;
    drawIsolines(model, kQvBrepDrawIsolinesGiven, counts, lines);
    EXPECT_EQ(lines.report.skippedFaces, 0);
    EXPECT_GT(lines.pieces, 0u) << count;
    EXPECT_EQ(lines.endsOffBoundary, 0u) << count;
    // No piece strays into the other half.
    for (const CapturedPrimitive& p : lines.draw.primitives) {
      EXPECT_NE(p.kind, "circle") << count;
      for (const QvGePoint3d& q : p.points) EXPECT_GE(q.y, -1e-6) << count << " " << p.kind;
    }
  }
}

}  // namespace

namespace {

// A fillet: the quarter of a tube of radius 1 round a circle of radius 3, a quarter turn round
// the axis, made by turning the quarter disc at (3, 0, 0) a quarter turn about the z axis. Its
// torus face is bounded by two quarter circles of the tube and two of its parallels, each lying
// on a parameter value the isolines are spaced from.
bool buildFillet(ACIS::File& model) {
  const QvGeCircArc3d arc(QvGePoint3d(3, 0, 0), QvGeVector3d(0, -1, 0), QvGeVector3d(1, 0, 0), 1.0, 0,
                          1.5707963267948966);
  const QvGeLineSeg3d down(QvGePoint3d(3, 0, 1), QvGePoint3d(3, 0, 0)), out(QvGePoint3d(3, 0, 0), QvGePoint3d(4, 0, 0));
  const QvGeCurve3d* profile[] = {&arc, &down, &out};
  return model.buildPlanarRegion(profile) && model.revolve(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), 1.5707963267948966);
}

TEST(IsolineDrawerTest, AnIsolineOnAFilletsTorusFaceIsOnePieceAlsoWhereItRunsAlongTheBoundary) {
  for (const std::int32_t count : {4, 8, 12}) {
    ACIS::File model;
    ASSERT_TRUE(buildFillet(model));
    Isolines lines;
    lines.draw.setIsolines(count);
    drawIsolines(model, kQvBrepDrawIsolines, nullptr, lines);
    std::map<std::int32_t, std::size_t> perFace;
    for (const CapturedPrimitive& p : lines.draw.primitives) ++perFace[p.marker];
    std::size_t torus = 0;
    for (const auto& [marker, n] : perFace) torus = std::max(torus, n);
    std::printf("fillet at %d: %zu pieces, at most %zu on a face\n", count, lines.pieces, torus);
    // A quarter turn each way holds count / 4 + 1 lines of each direction, each one piece
    // (the sampled sides along the lines at 0 and a quarter turn cut them into ten at 4).
    EXPECT_LE(torus, std::size_t(2 * (count / 4 + 1))) << count;
    EXPECT_EQ(lines.endsOffBoundary, 0u) << count;
  }
}

// A draw whose curve deviation (kind 1) is its own, every other kind far finer; it keeps the
// points it was asked at.
class CurveDeviationDraw : public CaptureDraw {
 public:
  explicit CurveDeviationDraw(double curves) : curves_(curves) {}
  mutable std::vector<QvGePoint3d> asked;
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override {
    if (kind != 1) return 1e-9;
    asked.push_back(point);
    return curves_;
  }

 private:
  double curves_;
};

TEST(IsolineDrawerTest, ANurbsIsolineTakesTheDrawsCurveDeviationAtItsFirstControlPoint) {
  for (const double deviation : {1e-2, 1e-4}) {
    const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(parabolicSheet());
    ASSERT_NE(wrapper, nullptr);
    wrapper->setLineDeviation(1.0);  // what the draw gives holds over it
    CurveDeviationDraw draw(deviation);
    wrapper->setLineContext(&draw);
    ASSERT_GT(wrapper->drawLineAtV(0.5, 0.1, 0.9, draw.primitiveSink()), 2);
    ASSERT_EQ(draw.asked.size(), 1u);
    // The curve at v = 0.5 starts at the control point (0, 5, 0).
    EXPECT_LT(draw.asked[0].distance(QvGePoint3d(0, 5, 0)), 1e-9);
    const std::vector<QvGePoint3d>& line = draw.primitives.at(0).points;
    double worst = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      worst = std::max(worst, fromParabola(line[i] + (line[i + 1] - line[i]) / 2));
    EXPECT_LE(worst, deviation * (1 + 1e-6)) << deviation;
    EXPECT_GT(worst, deviation / 10) << deviation;
  }
  // A draw that gives no deviation leaves the line deviation.
  const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(parabolicSheet());
  wrapper->setLineDeviation(1e-2);
  CurveDeviationDraw none(0.0);
  wrapper->setLineContext(&none);
  const int coarse = wrapper->drawLineAtV(0.5, 0.1, 0.9, none.primitiveSink());
  wrapper->setLineDeviation(1e-5);
  EXPECT_GT(wrapper->drawLineAtV(0.5, 0.1, 0.9, none.primitiveSink()), coarse);
}

}  // namespace
