// NURBS faces and faces on surfaces of no known kind: knot spans merged into step limits,
// poles from the property words or from sampling, the pole segment of a vertex, no isolines in
// a direction of two control points, seam gaps, and meshes gridded on the knots.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

#include "kit/ge/brep_traversers.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_surface.h"
#include "kit/ge/sphere.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/grid_lines.h"
#include "kit/modeler/render/surface_wrapper.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "tests/support/test_paths.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string fixture(const std::string& name) {
  const std::string folder = name == "spline_400" ? "/toolkit/solids/tests/data/" : "/kit/modeler/render/tests/data/";
  std::ifstream file(std::string(testSourceDir()) + folder + name + ".sat", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(NurbsWrapperTest, KnotsMergeByTheGapKeepingTheFirstAndTheLast) {
  struct Case {
    std::vector<double> knots;
    double gap;
    double result;
    std::vector<double> merged;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0.5, 1, 1, 1}, 1.0 / 3, 0.5, {0, 0.5, 1}},
      {{0, 0, 0.1, 1, 1}, 1.0 / 3, 1.0, {0, 1}},          // a close neighbour of the first goes
      {{0, 0, 0.9, 1, 1}, 1.0 / 3, 0.9, {0, 1}},          // of the last, the one before it
      {{0, 0.4, 0.45, 1}, 0.25, 0.4, {0, 0.4, 1}},        // elsewhere the later one
      {{0, 0, 0.01, 0.01}, 0.5, 0.01, {0, 0.01}},         // two values both stay
      {{2, 2, 2}, 0.1, kInf, {2}},
  };
  for (const Case& c : cases) {
    std::vector<double> merged;
    const double result = wrMergedKnotGap(QvGeKnotVector(int(c.knots.size()), c.knots.data()), merged, c.gap);
    EXPECT_DOUBLE_EQ(result, c.result) << c.knots.size() << " knots from " << c.knots[1];
    EXPECT_EQ(merged, c.merged) << c.knots.size() << " knots from " << c.knots[1];
  }
}

struct SurfaceCase {
  const char* name;
  double du, dv;  // at two divisions of a span
  bool skipU, skipV;
};

TEST(NurbsWrapperTest, StepLimitsFollowTheSmallestMergedSpanAndTwoControlPointsDrawNoIsolines) {
  // The wave has the u knots 0, 0.5, 1 (spacing 1/3, merged gap 0.5); the bulge one span each
  // way; the flat patch two control points each way.
  const std::vector<SurfaceCase> cases = {
      {"wave_400", 0.5 / 3, 1.0 / 3, false, false},
      {"bulge_400", 1.0 / 3, 1.0 / 3, false, false},
      {"spline_400", 1.0 / 3, 1.0 / 3, true, true},
  };
  QvBrepTessellationSettings settings;
  settings.angleTolerance = 5;  // the tolerances play no part
  settings.distanceTolerance = 0.001;
  for (const SurfaceCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(model.readModelText(fixture(c.name))) << c.name;
    const FaceOnKind face = faceOnKind(model, kNurbSurface);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    double du = 0, dv = 0;
    face.wrapper->stepLimits(settings, du, dv);
    EXPECT_DOUBLE_EQ(du, c.du) << c.name;
    EXPECT_DOUBLE_EQ(dv, c.dv) << c.name;
    for (const bool given : {false, true}) {
      const QvBrepIsolineCounts counts{4, 4, given};
      EXPECT_EQ(face.wrapper->skipLinesU(counts), c.skipU) << c.name;
      EXPECT_EQ(face.wrapper->skipLinesV(counts), c.skipV) << c.name;
    }
    // Open both ways: no seams.
    EXPECT_EQ(face.wrapper->seamGapU(), kInf) << c.name;
    EXPECT_EQ(face.wrapper->seamGapV(), kInf) << c.name;
    EXPECT_FALSE(face.wrapper->isPole(QvGePoint2d(0, 0.5))) << c.name;
  }
}

TEST(NurbsWrapperTest, AFlatPatchDrawsNoIsolinesAtAnyCount) {
  for (const std::int32_t count : {0, 1, 4}) {
    ACIS::File model;
    ASSERT_TRUE(model.readModelText(fixture("spline_400")));
    QvBrBrep brep;
    brep.set(&model, nullptr);
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    CaptureDraw draw;
    const std::int32_t counts[2] = {count, count};
    ASSERT_TRUE(renderer.draw(&draw, kQvBrepDrawIsolinesGiven, counts));
    EXPECT_TRUE(draw.primitives.empty()) << count;
  }
  // A bulge of three control points each way does: count + 1 lines of each direction.
  ACIS::File model;
  ASSERT_TRUE(model.readModelText(fixture("bulge_400")));
  QvBrBrep brep;
  brep.set(&model, nullptr);
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  CaptureDraw draw;
  const std::int32_t counts[2] = {3, 3};
  ASSERT_TRUE(renderer.draw(&draw, kQvBrepDrawIsolinesGiven, counts));
  EXPECT_GT(draw.primitives.size(), 0u);
}

// A patch whose u end collapses into one point: the words say a pole at the end of u.
std::unique_ptr<QvGeNurbSurface> poleAtUEnd() {
  QvArray<QvGePoint3d> points;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(0, 10, 0), QvGePoint3d(10, 5, 0), QvGePoint3d(10, 5, 0)})
    points.append(p);
  const double knots[] = {0, 0, 1, 1};
  auto surface = std::make_unique<QvGeNurbSurface>();
  surface->setDefinition(1, 1, 0, 0, 2, 2, points, QvArray<double>(), QvGeKnotVector(4, knots), QvGeKnotVector(4, knots));
  return surface;
}

TEST(NurbsWrapperTest, APoleOfThePropertyWordsGivesAVertexItsSideInTheFacesDirection) {
  const std::unique_ptr<QvBrepSurfaceWrapper> wrapper = qvBrepCreateSurfaceWrapper(poleAtUEnd());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_TRUE(wrapper->isPole(QvGePoint2d(1, 0.3)));
  EXPECT_FALSE(wrapper->isPole(QvGePoint2d(0, 0.3)));
  EXPECT_FALSE(wrapper->isPole(QvGePoint2d(0.5, 0)));
  std::vector<QvGePoint2d> run;
  // A face that runs with its surface goes up the u max side, one that runs against it down.
  for (const bool sense : {true, false}) {
    wrapper->setFaceSense(sense);
    ASSERT_TRUE(wrapper->addPoleRun(QvGePoint3d(10, 5, 0), run)) << sense;
    ASSERT_EQ(run.size(), 2u) << sense;
    EXPECT_EQ(run[0], QvGePoint2d(1, sense ? 0 : 1)) << sense;
    EXPECT_EQ(run[1], QvGePoint2d(1, sense ? 1 : 0)) << sense;
  }
  // A vertex inside the patch and a point with no image add nothing.
  EXPECT_FALSE(wrapper->addPoleRun(wrapper->surface().evaluatePoint(QvGePoint2d(0.5, 0.5)), run));
  EXPECT_TRUE(run.empty());
  EXPECT_FALSE(wrapper->addPoleRun(QvGePoint3d(0, 0, 1e6), run));
  EXPECT_TRUE(run.empty());
}

// A sphere that says it is of no kind the renderer knows: its wrapper finds the poles by
// sampling.
class UnknownSphere : public QvGeSphere {
 public:
  using QvGeSphere::QvGeSphere;
  QvGeEntityKind kind() const override { return kExternalSurface; }
  bool isOfKind(QvGeEntityKind k) const override { return k == kExternalSurface || QvGeSurface::isOfKind(k); }
  QvGeEntity3d* clone() const override { return new UnknownSphere(*this); }
};

// Poles at both ends of a direction count at each end.
TEST(NurbsWrapperTest, ASurfaceOfNoKnownKindFindsItsPolesBySamplingAndHasNoStepLimits) {
  const std::unique_ptr<QvBrepSurfaceWrapper> wrapper =
      qvBrepCreateSurfaceWrapper(std::make_unique<UnknownSphere>(5.0, QvGePoint3d(0, 0, 0)));
  ASSERT_NE(wrapper, nullptr);
  const double lo = wrapper->rangeU().lowerBound(), hi = wrapper->rangeU().upperBound();
  EXPECT_TRUE(wrapper->isPole(QvGePoint2d(lo, 0.4)));
  EXPECT_TRUE(wrapper->isPole(QvGePoint2d(hi, -1)));
  EXPECT_FALSE(wrapper->isPole(QvGePoint2d((lo + hi) / 2, 0.4)));
  EXPECT_FALSE(wrapper->isPole(QvGePoint2d(0.3, wrapper->rangeV().lowerBound())));
  // Closed round the axis only: the seam gap three quarters of the turn there.
  EXPECT_EQ(wrapper->seamGapU(), kInf);
  EXPECT_NEAR(wrapper->seamGapV(), 1.5 * kPi, 1e-12);
  double du = 1, dv = 1;
  wrapper->stepLimits(QvBrepTessellationSettings(), du, dv);
  EXPECT_EQ(du, 0.0);
  EXPECT_EQ(dv, 0.0);
}

TEST(NurbsWrapperTest, SeamGapsAreThreeQuartersOfAClosedDirectionsPeriod) {
  struct GapCase {
    const char* name;
    std::function<bool(ACIS::File&)> build;
    QvGeEntityKind kind;
    double gapU, gapV;
  };
  const std::vector<GapCase> cases = {
      {"torus", [](ACIS::File& m) { return m.buildTorus(10, 2); }, kTorus, 1.5 * kPi, 1.5 * kPi},
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, kInf, 1.5 * kPi},
      {"box", [](ACIS::File& m) { return m.buildBox(2, 4, 6); }, kPlane, kInf, kInf},
  };
  for (const GapCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    const FaceOnKind face = faceOnKind(model, c.kind);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    for (const auto& [got, want] : {std::pair(face.wrapper->seamGapU(), c.gapU), std::pair(face.wrapper->seamGapV(), c.gapV)}) {
      if (std::isinf(want)) EXPECT_EQ(got, want) << c.name;
      else EXPECT_NEAR(got, want, 1e-12) << c.name;
    }
  }
}

class ShellDraw : public CaptureDraw {
 public:
  std::vector<QvGePoint3d> vertices;
  std::vector<std::array<std::int32_t, 3>> triangles;
  void drawShell(std::int32_t count, const QvGePoint3d* points, std::int32_t length, const std::int32_t* list,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    const std::int32_t offset = std::int32_t(vertices.size());
    vertices.insert(vertices.end(), points, points + count);
    for (std::int32_t i = 0; i + 3 < length; i += 4)
      triangles.push_back({list[i + 1] + offset, list[i + 2] + offset, list[i + 3] + offset});
  }
};

struct MeshFigures {
  std::size_t triangles = 0;
  double deviation = 0;  // the farthest a triangle's centre lies from the surface
  std::vector<double> us, vs;  // the distinct parameters of the vertices
};

MeshFigures meshOf(const std::string& name, double angle, std::uint16_t divisions) {
  MeshFigures figures;
  ACIS::File model;
  EXPECT_TRUE(model.readModelText(fixture(name))) << name;
  QvBrBrep brep;
  brep.set(&model, nullptr);
  const FaceOnKind face = faceOnKind(model, kNurbSurface);
  EXPECT_NE(face.wrapper, nullptr) << name;
  if (face.wrapper == nullptr) return figures;
  QvBrepTessellationSettings settings;
  settings.angleTolerance = angle;
  settings.gridDivisions = divisions;
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  renderer.setTessellationSettings(&settings);
  ShellDraw draw;
  EXPECT_TRUE(renderer.draw(&draw, kQvBrepDrawShaded, nullptr));
  const QvGeSurface& surface = face.wrapper->surface();
  figures.triangles = draw.triangles.size();
  for (const auto& t : draw.triangles) {
    const QvGePoint3d& a = draw.vertices[std::size_t(t[0])];
    const QvGePoint3d& b = draw.vertices[std::size_t(t[1])];
    const QvGePoint3d& c = draw.vertices[std::size_t(t[2])];
    const QvGePoint3d centre(a.x / 3 + b.x / 3 + c.x / 3, a.y / 3 + b.y / 3 + c.y / 3, a.z / 3 + b.z / 3 + c.z / 3);
    figures.deviation = std::max(figures.deviation, surface.evaluatePoint(surface.parameterOf(centre)).distance(centre));
  }
  const auto addDistinct = [](std::vector<double>& values, double x) {
    for (const double v : values)
      if (std::abs(v - x) <= 1e-7) return;
    values.push_back(x);
  };
  for (const QvGePoint3d& p : draw.vertices) {
    const QvGePoint2d uv = surface.parameterOf(p);
    addDistinct(figures.us, uv.x);
    addDistinct(figures.vs, uv.y);
  }
  std::sort(figures.us.begin(), figures.us.end());
  std::sort(figures.vs.begin(), figures.vs.end());
  return figures;
}

std::vector<double> steps(std::initializer_list<double> values) { return values; }

void expectValues(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-7) << what << " at " << i;
}

TEST(NurbsWrapperTest, ANurbsFaceIsMeshedOnItsKnotsWithTheDivisionsOfEachSpan) {
  // The bulge's one span each way cut into three at two divisions, six at five; the wave's two
  // u spans each cut into three. The angle plays no part.
  for (const double angle : {15.0, 5.0}) {
    const std::string at = " at " + std::to_string(int(angle));
    const MeshFigures bulge = meshOf("bulge_400", angle, 2);
    expectValues(bulge.us, steps({0, 1.0 / 3, 2.0 / 3, 1}), "bulge u" + at);
    expectValues(bulge.vs, steps({0, 1.0 / 3, 2.0 / 3, 1}), "bulge v" + at);
    EXPECT_EQ(bulge.triangles, 18u) << at;
    const MeshFigures finer = meshOf("bulge_400", angle, 5);
    EXPECT_EQ(finer.us.size(), 7u) << at;
    EXPECT_EQ(finer.triangles, 72u) << at;
    // Two triangles over the bulge would miss its top by 2 (a quarter of the middle control
    // point's height); each grid cell's pair misses it by far less, and less on the finer grid.
    EXPECT_LT(bulge.deviation, 0.5) << at;
    EXPECT_LT(finer.deviation, bulge.deviation / 2) << at;
    const MeshFigures wave = meshOf("wave_400", angle, 2);
    expectValues(wave.us, steps({0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1}), "wave u" + at);
    expectValues(wave.vs, steps({0, 1.0 / 3, 2.0 / 3, 1}), "wave v" + at);
    EXPECT_EQ(wave.triangles, 36u) << at;
  }
}

TEST(NurbsWrapperTest, GridLinesLieOnTheKnotsWellInsideTheFace) {
  struct LineCase {
    const char* name;
    std::uint16_t divisions;
    std::vector<double> us, vs;
  };
  // At no divisions the bulge's only knots are its ends, within 1e-4 of the box: no lines.
  const std::vector<LineCase> cases = {
      {"bulge_400", 0, {}, {}},
      {"bulge_400", 2, {1.0 / 3, 2.0 / 3}, {1.0 / 3, 2.0 / 3}},
      {"wave_400", 0, {0.5}, {}},
      {"wave_400", 1, {0.25, 0.5, 0.75}, {0.5}},
  };
  for (const LineCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(model.readModelText(fixture(c.name))) << c.name;
    const FaceOnKind face = faceOnKind(model, kNurbSurface);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    QvBrepTessellationSettings settings;
    settings.gridDivisions = c.divisions;
    std::vector<double> us, vs;
    for (const QvBrepGridLine& line : qvBrepFaceGridLines(face.region.polygons, *face.wrapper, 0.01, 0.01, &settings)) {
      (line.alongV ? us : vs).push_back(line.at);
      EXPECT_NEAR(line.from, 0, 1e-9) << c.name;  // the face is the whole patch
      EXPECT_NEAR(line.to, 1, 1e-9) << c.name;
    }
    expectValues(us, c.us, std::string(c.name) + " u at " + std::to_string(c.divisions));
    expectValues(vs, c.vs, std::string(c.name) + " v at " + std::to_string(c.divisions));
  }
}

}  // namespace
