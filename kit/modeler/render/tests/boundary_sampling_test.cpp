// A body's face table and the sampling of its loops into the edge table: every edge once,
// every coedge's (u, v) polyline on its own face, cut at seams, split to the face's steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_table.h"
#include "kit/modeler/render/surface_wrapper.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "kit/rx/error.h"
#include "tests/support/test_paths.h"

namespace {

QvBrBrep brepOf(ACIS::File& model) {
  QvBrBrep brep;
  brep.set(&model, nullptr);
  return brep;
}

std::size_t faceCount(const QvBrBrep& brep) {
  std::size_t n = 0;
  qvBrepEachFace(brep, [&](const QvBrFace&, int) { ++n; });
  return n;
}

TEST(FaceTableTest, EveryFaceWithASurfaceHasAWrapperFoundByAnyHandleOfIt) {
  ACIS::File model;
  ASSERT_TRUE(model.buildFrustum(10, 5, 5, 0));  // a cone: side and base
  const QvBrBrep brep = brepOf(model);
  QvBrepFaceTable table;
  table.build(brep, QvBrepTessellationSettings{});
  ASSERT_EQ(table.size(), faceCount(brep));
  ASSERT_GE(table.size(), 2u);
  // Handles from another traversal find the entry of their own place.
  qvBrepEachFace(brep, [&](const QvBrFace& face, int index) {
    std::size_t found = 99;
    ASSERT_TRUE(table.findFace(face, found)) << index;
    EXPECT_EQ(found, std::size_t(index));
    EXPECT_NE(table.entryAt(found).surface, nullptr);
  });
  EXPECT_FALSE(table.findFace(QvBrFace(), *std::make_unique<std::size_t>()));
  EXPECT_THROW(table.entryAt(table.size()), QvError_InvalidIndex);

  // A body with no faces leaves the table empty.
  ACIS::File empty;
  QvBrepFaceTable none;
  none.build(brepOf(empty), QvBrepTessellationSettings{});
  EXPECT_TRUE(none.isEmpty());
}

// What holds of every sampled edge of a body, whatever its faces.
void expectSoundTable(const QvBrepEdgeTable& table, const std::vector<QvGePoint3d>& mesh, const std::string& name) {
  for (std::size_t e = 0; e < table.edgeCount(); ++e) {
    const QvBrepEdgeRecord& record = const_cast<QvBrepEdgeTable&>(table).edgeAt(e);
    ASSERT_EQ(record.pointIndices.size(), record.params.size()) << name << " edge " << e;
    for (std::size_t i = 1; i < record.params.size(); ++i) EXPECT_LE(record.params[i - 1], record.params[i]) << name << " edge " << e;
    for (const QvBrepEdgeUse& use : record.uses) {
      ASSERT_EQ(use.points.size(), record.params.size()) << name << " edge " << e;
      const QvBrepSurfaceWrapper& face = *use.face;
      for (std::size_t i = 0; i < use.points.size(); ++i) {
        const QvGePoint2d& p = use.points[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name << " edge " << e << " sample " << i;
        const QvGePoint3d& at = mesh.at(std::size_t(record.pointIndices[i]));
        EXPECT_LE(face.surface().evaluatePoint(p).distance(at), 1e-6) << name << " edge " << e << " sample " << i;
        if (i == 0) continue;
        // No step jumps across a seam but the cut itself, whose two ends lie on the seam.
        const QvGePoint2d& q = use.points[i - 1];
        const bool cutU = std::abs(std::abs(p.x - q.x) - face.periodU()) <= 1e-9;
        const bool cutV = std::abs(std::abs(p.y - q.y) - face.periodV()) <= 1e-9;
        if (face.periodU() > 0 && !cutU) EXPECT_LE(std::abs(p.x - q.x), 0.75 * face.periodU()) << name << " edge " << e;
        if (face.periodV() > 0 && !cutV) EXPECT_LE(std::abs(p.y - q.y), 0.75 * face.periodV()) << name << " edge " << e;
      }
    }
  }
}

TEST(BoundarySamplingTest, EveryEdgeIsSampledOnceForAllOfItsFaces) {
  struct Case {
    const char* name;
    std::function<bool(ACIS::File&)> build;
    std::size_t edges;        // sampled edges
    std::size_t pointLoops;   // loops of a lone vertex
    std::size_t cuts;         // seam cuts over all coedges: pairs of one parameter across a period
    bool straightOnly;        // every edge keeps its two samples
  };
  const std::vector<Case> cases = {
      {"box", [](ACIS::File& m) { return m.buildBox(4, 3, 2); }, 12, 0, 0, true},
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, 2, 0, 2, false},
      {"cone", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    const QvBrBrep brep = brepOf(model);
    QvBrepFaceTable faces;
    faces.build(brep, QvBrepTessellationSettings{});
    std::vector<QvGePoint3d> mesh;
    QvBrepEdgeTable table(mesh);
    ASSERT_TRUE(table.build(brep, faces)) << c.name;
    EXPECT_EQ(table.edgeCount(), c.edges) << c.name;
    EXPECT_EQ(table.pointLoopCount(), c.pointLoops) << c.name;
    expectSoundTable(table, mesh, c.name);
    std::size_t cuts = 0;
    for (std::size_t e = 0; e < table.edgeCount(); ++e) {
      const QvBrepEdgeRecord& record = table.edgeAt(e);
      EXPECT_EQ(record.uses.size(), 2u) << c.name << " edge " << e;  // a closed body: two coedges per edge
      if (c.straightOnly) EXPECT_EQ(record.params.size(), 2u) << c.name;
      else EXPECT_GT(record.params.size(), 6u) << c.name;  // split to the curved face's step
      for (const QvBrepEdgeUse& use : record.uses)
        for (std::size_t i = 1; i < use.points.size(); ++i) {
          const double du = std::abs(use.points[i].x - use.points[i - 1].x), dv = std::abs(use.points[i].y - use.points[i - 1].y);
          const bool cut = (use.face->periodU() > 0 && std::abs(du - use.face->periodU()) <= 1e-9) ||
                           (use.face->periodV() > 0 && std::abs(dv - use.face->periodV()) <= 1e-9);
          if (!cut) continue;
          ++cuts;
          EXPECT_EQ(record.params[i], record.params[i - 1]) << c.name;            // one parameter
          EXPECT_EQ(record.pointIndices[i], record.pointIndices[i - 1]) << c.name;  // one mesh point
        }
    }
    EXPECT_EQ(cuts, c.cuts) << c.name;
    for (std::size_t k = 0; k < table.pointLoopCount(); ++k) {
      const QvBrepPointLoop& loop = table.pointLoopAt(k);
      ASSERT_FALSE(loop.points.empty()) << c.name;
      ASSERT_EQ(loop.pointIndices.size(), loop.points.size()) << c.name;
      for (const std::int32_t index : loop.pointIndices) EXPECT_EQ(index, loop.pointIndices.front()) << c.name;
      for (const QvGePoint2d& p : loop.points) {
        EXPECT_TRUE(loop.face->isPole(p)) << c.name;
        EXPECT_LE(loop.face->surface().evaluatePoint(p).distance(mesh[std::size_t(loop.pointIndices[0])]), 1e-6) << c.name;
      }
    }
  }
}

TEST(BoundarySamplingTest, EveryCoedgeOfTheFixtureAndCorpusBodiesLiesOnItsFaceAndCrossesSeamsOnlyAtACut) {
  // Spheres with both poles, a torus closed both ways, splines and surfaces of revolution.
  std::vector<std::pair<std::string, std::unique_ptr<ACIS::File>>> bodies;
  const auto built = [&](const char* name, const std::function<bool(ACIS::File&)>& build) {
    auto model = std::make_unique<ACIS::File>();
    ASSERT_TRUE(build(*model)) << name;
    bodies.emplace_back(name, std::move(model));
  };
  built("sphere", [](ACIS::File& m) { return m.buildSphere(5); });
  built("torus", [](ACIS::File& m) { return m.buildTorus(10, 3); });
  built("wedge", [](ACIS::File& m) { return m.buildWedge(4, 3, 2); });
  for (const char* name : {"cylinder_400", "sphere_400", "torus_400", "spline_400", "rotsur_400", "box_400"})
    for (CorpusBody& body : corpusBodiesOfSatFile(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name + ".sat"))
      bodies.emplace_back(name, std::move(body.model));
  ASSERT_EQ(bodies.size(), 9u);
  // The bodies of the corpus drawings (3dsolids.dxf adds a cone, a torus and ellipses).
  for (const char* name : {"dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dwg/r13-example.dwg", "dwg/r14-example.dwg",
                           "dwg/r2004-sample.dwg", "dwg/r2007-sample.dwg", "dwg/r2010-sample.dwg", "dxf/3dsolids.dxf"})
    for (CorpusBody& body : corpusBodiesOfDrawing(std::string(testDrawingsDir()) + "/" + name))
      bodies.emplace_back(std::string(name) + " " + body.handle, std::move(body.model));
  ASSERT_GT(bodies.size(), 9u);
  for (auto& [name, model] : bodies) {
    // Without a distance tolerance, then with one of a hundredth of the body's size.
    double size = 0;
    for (const double fraction : {0.0, 0.01}) {
      const double distance = fraction * size;
      const QvBrBrep brep = brepOf(*model);
      QvBrepTessellationSettings settings;
      settings.distanceTolerance = distance;
      QvBrepFaceTable faces;
      faces.build(brep, settings);
      std::vector<QvGePoint3d> mesh;
      QvBrepEdgeTable table(mesh);
      ASSERT_TRUE(table.build(brep, faces)) << name;
      std::size_t sampled = 0;
      qvBrepEachEdge(brep, [&](const QvBrEdge& edge, int) {
        std::size_t index = 0;
        if (edge.curveOfEdge() != nullptr && table.findEdge(edge, index)) ++sampled;
      });
      EXPECT_EQ(sampled, table.edgeCount()) << name;  // each edge with a curve once
      expectSoundTable(table, mesh, name + " at " + std::to_string(distance));
      for (const QvGePoint3d& p : mesh) size = std::max(size, p.distance(mesh.front()));
    }
  }
}

TEST(BoundarySamplingTest, ASampleAtACornerOfATorusDomainGetsAGuideSampleOnEachSide) {
  ACIS::File model;
  ASSERT_TRUE(model.buildTorus(10, 3));
  const FaceOnKind torus = faceOnKind(model, kTorus);
  ASSERT_NE(torus.wrapper, nullptr);
  const QvBrepSurfaceWrapper& face = *torus.wrapper;
  ASSERT_TRUE(face.closedU() && face.closedV());
  // A circle on the torus through the image of the domain's corner.
  const QvGePoint3d corner = face.surface().evaluatePoint(QvGePoint2d(face.rangeU().lowerBound(), face.rangeV().lowerBound()));
  const double radius = std::hypot(corner.x, corner.y);
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, corner.z), QvGeVector3d(0, 0, 1), radius);
  double at = std::atan2(corner.y, corner.x);
  if (at < 0) at += 6.283185307179586;
  ASSERT_TRUE(circle.evaluatePoint(at).equalsWithin(corner, QvGeTolerance{1e-9, 1e-9}));

  struct Case {
    const char* name;
    std::vector<double> params;  // of the samples; sample 1 at the corner unless none is
    std::size_t resolve;
    bool again;
    std::size_t added, samples;
  };
  const double step = 0.5;
  const std::vector<Case> cases = {
      {"corner between two samples", {at - step, at, at + step}, 1, true, 1, 5},
      {"corner as the last sample", {at - step, at}, 1, false, 1, 3},
      {"corner as the first sample", {at, at + step}, 0, true, 0, 3},
      {"no corner", {at - step, at - step / 2, at + step}, 1, false, 0, 3},
  };
  for (const Case& c : cases) {
    std::vector<QvGePoint3d> mesh;
    QvBrepEdgeTable table(mesh);
    QvBrepEdgeRecord record;
    for (const double t : c.params) {
      record.params.push_back(t);
      mesh.push_back(circle.evaluatePoint(t));
      record.pointIndices.push_back(std::int32_t(mesh.size() - 1));
    }
    record.uses.resize(1);
    record.uses[0].face = &face;
    record.uses[0].points.assign(c.params.size(), QvGePoint2d(1e308 * 10, 1e308 * 10));
    std::size_t added = 99;
    EXPECT_EQ(table.resolveSample(c.resolve, record.uses[0], record, circle, added), c.again) << c.name;
    EXPECT_EQ(added, c.added) << c.name;
    ASSERT_EQ(record.params.size(), c.samples) << c.name;
    ASSERT_EQ(record.uses[0].points.size(), c.samples) << c.name;
    ASSERT_EQ(record.pointIndices.size(), c.samples) << c.name;
    // Guides sit a tenth of the way to their neighbours, on their own mesh points.
    const std::size_t i = c.resolve + added;
    if (added == 1) EXPECT_NEAR(record.params[i - 1], at - 0.1 * step, 1e-12) << c.name;
    if (c.again) EXPECT_NEAR(record.params[i + 1], at + 0.1 * step, 1e-12) << c.name;
    for (std::size_t k = 0; k < c.samples; ++k) {
      EXPECT_TRUE(mesh.at(std::size_t(record.pointIndices[k])).equalsWithin(circle.evaluatePoint(record.params[k]))) << c.name;
      if (k == i || std::isfinite(record.uses[0].points[k].x))
        EXPECT_LE(face.surface().evaluatePoint(record.uses[0].points[k]).distance(mesh[std::size_t(record.pointIndices[k])]), 1e-6)
            << c.name << " sample " << k;
    }
  }
}

// box_400.sat with coedge 23 of the first loop leading back to coedge 13 instead of on to 12:
// the walk of that loop comes back to a coedge it met and stops there instead of going round
// for ever; the edges it reached are sampled as sound as any.
TEST(BoundarySamplingTest, ALoopThatRunsBackIntoItselfEndsItsWalk) {
  const std::string text = boxWithLoopRunningBack();
  ASSERT_FALSE(text.empty());
  ACIS::File model;
  ASSERT_TRUE(model.readModelText(text));
  const QvBrBrep brep = brepOf(model);
  QvBrepFaceTable faces;
  faces.build(brep, QvBrepTessellationSettings{});
  std::vector<QvGePoint3d> mesh;
  QvBrepEdgeTable table(mesh);
  EXPECT_TRUE(table.build(brep, faces));
  EXPECT_EQ(table.edgeCount(), 12u);
  expectSoundTable(table, mesh, "damaged box");
}

TEST(BoundarySamplingTest, AnEdgeAmongPlanesTakesTheFixedCountAndOneBesideACurvedFaceItsSteps) {
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), 5);
  const QvGeCurve3d* curves[] = {&circle};
  struct Case {
    const char* name;
    bool region;  // a flat region bounded by the circle, else a cylinder
    std::int32_t fixedCount;
    std::size_t samples;  // 0: more than 6
  };
  const std::vector<Case> cases = {
      {"region, fixed count 9", true, 9, 9},
      {"region, fixed count 3 counts as 6", true, 3, 6},
      {"region, the circle's own samples", true, 0, 0},
      {"cylinder ignores the fixed count", false, 9, 0},
  };
  for (const Case& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.region ? model.buildPlanarRegion(curves) : model.buildFrustum(10, 5, 5, 5)) << c.name;
    const QvBrBrep brep = brepOf(model);
    QvBrepTessellationSettings settings;
    settings.edgeSampleCount = c.fixedCount;
    QvBrepFaceTable faces;
    faces.build(brep, settings);
    std::vector<QvGePoint3d> mesh;
    QvBrepEdgeTable table(mesh);
    ASSERT_TRUE(table.build(brep, faces)) << c.name;
    ASSERT_GE(table.edgeCount(), 1u) << c.name;
    for (std::size_t e = 0; e < table.edgeCount(); ++e) {
      const std::size_t n = table.edgeAt(e).params.size();
      if (c.samples > 0) EXPECT_EQ(n, c.samples) << c.name;
      else EXPECT_GT(n, 9u) << c.name;
      EXPECT_FALSE(table.edgeAt(e).uses.empty()) << c.name;
    }
    expectSoundTable(table, mesh, c.name);
  }
}

}  // namespace
