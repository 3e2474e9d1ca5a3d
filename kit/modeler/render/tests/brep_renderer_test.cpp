// The renderer's draw modes on primitive bodies: which primitives each mode sends, with which
// markers, and what flags of no mode, empty sources and damaged counts do.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/edge_drawing.h"
#include "kit/modeler/render/face_mesh.h"
#include "kit/modeler/render/render_guards.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/rx/error.h"
#include "tests/support/test_paths.h"

namespace {

QvBrBrep handleOn(ACIS::File& model) {
  QvBrBrep brep;
  brep.set(&model, nullptr);
  return brep;
}

struct Drawn {
  bool answer = false;
  CaptureDraw draw;
};

// The body drawn once with the flags.
void drawBody(ACIS::File& model, std::uint32_t flags, Drawn& out, const std::int32_t* counts = nullptr) {
  const QvBrBrep brep = handleOn(model);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  out.answer = renderer.draw(&out.draw, flags, counts);
}

TEST(BrepRendererTest, ABoxDrawsEachEdgeOnceOrOncePerLoopWithItsMarker) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(2, 4, 6));
  Drawn all, loops;
  drawBody(box, kQvBrepDrawAllEdges, all);
  drawBody(box, kQvBrepDrawLoopEdges | kQvBrepDrawAllEdges, loops);
  ASSERT_TRUE(all.answer);
  ASSERT_EQ(all.draw.primitives.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(all.draw.primitives[i].marker, std::int32_t(4 * i + 6));
    EXPECT_EQ(all.draw.primitives[i].points.size(), 2u);
  }
  ASSERT_EQ(loops.draw.primitives.size(), 24u);
  std::multiset<std::int32_t> markers;
  for (const CapturedPrimitive& p : loops.draw.primitives) markers.insert(p.marker);
  for (std::int32_t i = 0; i < 12; ++i) EXPECT_EQ(markers.count(4 * i + 6), 2u) << i;
}

TEST(BrepRendererTest, AFullCircleIsACircleAlongItsLoopsAndAnEllipticArcOnItsOwn) {
  ACIS::File cylinder;
  ASSERT_TRUE(cylinder.buildFrustum(10, 5, 5, 5));
  Drawn all, loops;
  drawBody(cylinder, kQvBrepDrawAllEdges, all);
  drawBody(cylinder, kQvBrepDrawLoopEdges, loops);
  EXPECT_EQ(all.draw.count("ellipse"), 2u);
  EXPECT_EQ(all.draw.count("circle"), 0u);
  EXPECT_EQ(loops.draw.count("circle"), 4u);  // each circle bounds a cap and the side
  for (const CapturedPrimitive& p : loops.draw.primitives) EXPECT_DOUBLE_EQ(p.radius, 5);
}

TEST(BrepRendererTest, FlagsChooseTheFirstModeAndOthersDrawNothing) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  struct Case {
    std::uint32_t flags;
    bool answer;
    std::size_t primitives;
  };
  const std::int32_t none[2] = {0, 0};
  for (const Case& c : {Case{0, true, 0}, Case{0x20, false, 0}, Case{0xA, true, 24}, Case{0x2, true, 12}}) {
    Drawn drawn;
    drawBody(box, c.flags, drawn, none);
    EXPECT_EQ(drawn.answer, c.answer) << c.flags;
    EXPECT_EQ(drawn.draw.primitives.size(), c.primitives) << c.flags;
  }
  // A null or empty source draws nothing and answers true.
  QvBrepRendererImpl renderer;
  CaptureDraw draw;
  EXPECT_TRUE(renderer.draw(&draw, kQvBrepDrawAllEdges, nullptr));
  const QvBrBrep empty;
  renderer.setBrepSource(&empty);
  EXPECT_TRUE(renderer.draw(&draw, kQvBrepDrawAllEdges, nullptr));
  EXPECT_TRUE(draw.primitives.empty());
}

// The shaded mode comes before the others: a box draws one shell of two triangles per face
// and, having no wire edges, nothing else; without caching the renderer keeps no cache.
TEST(BrepRendererTest, TheShadedModeDrawsOneShellPerFaceBeforeAnyOtherMode) {
  class ShellCount : public CaptureDraw {
   public:
    std::vector<std::int32_t> listLengths;
    void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t length, const std::int32_t*,
                   const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
      listLengths.push_back(length);
    }
  };
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  const QvBrBrep brep = handleOn(box);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  ShellCount draw;
  EXPECT_TRUE(renderer.draw(&draw, kQvBrepDrawShaded | kQvBrepDrawIsolines, nullptr));
  EXPECT_EQ(draw.listLengths, std::vector<std::int32_t>(6, 8));
  EXPECT_TRUE(draw.primitives.empty());
  EXPECT_EQ(renderer.cache(), nullptr);
}

// The triangles of each face of the body meshed with the settings.
std::vector<std::size_t> faceTriangles(ACIS::File& model, const QvBrepTessellationSettings& settings) {
  const QvBrBrep brep = handleOn(model);
  std::vector<QvBrepFaceMesh> meshes;
  const QvBrepDrawReport report = qvBrepMeshFaces(brep, settings, nullptr, meshes);
  EXPECT_EQ(report.skippedFaces, 0);
  std::vector<std::size_t> counts;
  for (const QvBrepFaceMesh& mesh : meshes) counts.push_back(mesh.triangles.size());
  return counts;
}

// A face is meshed on the grid of its surface's step limits, whatever the count limit: the
// sphere's latitude (pi) and longitude (2 pi) cut into steps no longer than the angle
// tolerance, h x 2h cells, two triangles each but for the rows at the poles with one. Without
// any tolerance the sphere keeps the fewest steps that do not collapse it (two from pole to
// pole, three round); a tolerance far finer than a face may be meshed to is held to the most
// cells a face may have.
TEST(BrepRendererTest, TheGridOfTheStepLimitsSetsAFacesTrianglesWhateverTheCountLimit) {
  ACIS::File sphere;
  ASSERT_TRUE(sphere.buildSphere(10));
  QvBrepTessellationSettings settings;
  auto cells = [](std::size_t h) { return 2 * (h * 2 * h) - 2 * (2 * h); };
  for (const std::int32_t limit : {1, 3, 16, 0, 10000}) {
    settings.countLimit = limit;
    settings.angleTolerance = 15;
    EXPECT_EQ(faceTriangles(sphere, settings), std::vector<std::size_t>{cells(12)}) << limit;
    settings.angleTolerance = 7.5;
    EXPECT_EQ(faceTriangles(sphere, settings), std::vector<std::size_t>{cells(24)}) << limit;
  }
  settings.angleTolerance = 0;
  EXPECT_EQ(faceTriangles(sphere, settings), std::vector<std::size_t>{2 * 2 * 3 - 2 * 3});
  settings.distanceTolerance = 1e-4;
  const std::vector<std::size_t> finest = faceTriangles(sphere, settings);
  ASSERT_EQ(finest.size(), 1u);
  EXPECT_GT(finest[0], 100000u);
  EXPECT_LE(finest[0], 400000u);
}

// A plane is triangulated as it stands only while it has no step limit: with a distance
// tolerance its step is the tolerance over the root of two, and each unit square of the box
// goes through a grid of six steps each way (five are a hair too long), 6 x 6 cells of two
// triangles.
TEST(BrepRendererTest, APlaneWithAStepLimitIsMeshedOnItsGrid) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  QvBrepTessellationSettings settings;
  EXPECT_EQ(faceTriangles(box, settings), std::vector<std::size_t>(6, 2));
  settings.distanceTolerance = 0.25;
  EXPECT_EQ(faceTriangles(box, settings), std::vector<std::size_t>(6, 72));
}

// A face closed on itself stays a closed shell at every fineness: its seams' sides and its
// poles' ends weld, however the grid's ends merge into them.
TEST(BrepRendererTest, ClosedFacesGiveClosedShellsAtEveryTolerance) {
  ACIS::File sphere, torus, thin;
  ASSERT_TRUE(sphere.buildSphere(10));
  ASSERT_TRUE(torus.buildTorus(10, 2));
  ASSERT_TRUE(thin.buildTorus(10, 0.5));
  struct Tolerance {
    double angle, distance;
  };
  for (ACIS::File* model : {&sphere, &torus, &thin})
    for (const Tolerance& t : {Tolerance{15, 0}, Tolerance{40, 0}, Tolerance{3, 0}, Tolerance{0, 0.5}, Tolerance{0, 0},
                               Tolerance{11, 1.0}}) {
      QvBrepTessellationSettings settings;
      settings.angleTolerance = t.angle;
      settings.distanceTolerance = t.distance;
      const QvBrBrep brep = handleOn(*model);
      std::vector<QvBrepFaceMesh> meshes;
      qvBrepMeshFaces(brep, settings, nullptr, meshes);
      ASSERT_EQ(meshes.size(), 1u);
      ASSERT_FALSE(meshes[0].triangles.empty()) << t.angle << " " << t.distance;
      const std::vector<std::int32_t> across = meshes[0].neighbours();
      EXPECT_EQ(std::count(across.begin(), across.end(), -1), 0) << t.angle << " " << t.distance;
      std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
      for (const auto& tr : meshes[0].triangles)
        for (int k = 0; k < 3; ++k) ++sides[std::minmax(tr[std::size_t(k)], tr[std::size_t((k + 1) % 3)])];
      for (const auto& [side, count] : sides) EXPECT_EQ(count, 2) << t.angle << " " << t.distance;
    }
}

TEST(BrepRendererTest, OnlyEdgesThatBoundNoFaceAreWireEdges) {
  std::ifstream file(std::string(testSourceDir()) + "/toolkit/solids/tests/data/wire_400.sat");
  ACIS::File wire, box;
  ASSERT_TRUE(wire.readModelText(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>())));
  ASSERT_TRUE(box.buildBox(1, 1, 1));
  CaptureDraw wires, boxes, loops;
  const QvBrBrep wireBrep = handleOn(wire), boxBrep = handleOn(box);
  qvDrawWireEdges(wireBrep, &wires);
  qvDrawWireEdges(boxBrep, &boxes);
  qvDrawLoopEdges(wireBrep, &loops);
  ASSERT_EQ(wires.primitives.size(), 1u);
  EXPECT_EQ(wires.primitives[0].marker, 6);
  EXPECT_EQ(wires.primitives[0].points.front().distance(QvGePoint3d(0, 0, 0)), 0);
  EXPECT_NEAR(wires.primitives[0].points.back().distance(QvGePoint3d(10, 0, 0)), 0, 1e-6);
  EXPECT_TRUE(boxes.primitives.empty());
  EXPECT_TRUE(loops.primitives.empty());
}

TEST(BrepRendererTest, GuardsPutBackWhatTheyChangedAndLeaveEmptyColoursAlone) {
  CaptureDraw draw;
  const std::uint32_t entity = (std::uint32_t(194) << 24) | 0x102030;
  draw.setTrueColor(entity);
  const std::uint32_t red = (std::uint32_t(194) << 24) | 0xFF0000;
  for (const std::uint32_t word : {red, std::uint32_t(200) << 24, (std::uint32_t(195) << 24) | 257}) {
    {
      const QvBrepAutoColor color(word, draw);
      EXPECT_EQ(draw.trueColor(), qvBrepColorWordIsEmpty(word) ? entity : red);
    }
    EXPECT_EQ(draw.trueColor(), entity);
  }
  EXPECT_FALSE(qvBrepColorWordIsEmpty(red));
  {
    const QvBrepAutoModelTransform same(QvGeTransform3d(), draw);
    EXPECT_EQ(draw.pushes, 0);
    const QvBrepAutoModelTransform moved(QvGeTransform3d::translation(QvGeVector3d(1, 2, 3)), draw);
    EXPECT_EQ(draw.pushes, 1);
  }
  EXPECT_TRUE(draw.modelToWorldTransform().equalsWithin(QvGeTransform3d()));
  {
    const QvBrepAutoMaterial material(&draw);
    QvGiMappingSettings mapper;
    mapper.projection = 3;
    draw.setMapper(&mapper);
  }
  EXPECT_EQ(draw.mapper(), nullptr);
}

}  // namespace
