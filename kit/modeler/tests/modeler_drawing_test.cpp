// Solids, regions and surfaces drawn through their body: in plain display the isolines are
// recorded beside the body once per isoline key and replayed afterwards, the edges drawn
// afresh; the recording draw hands everything on and keeps circles, arcs and polylines.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/modeler_wire_recorder.h"
#include "kit/modeler/region.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/wire_polyline.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/host_app_services.h"

namespace {

class ModelerDrawingTest : public StartedModelerModule {
 protected:
  void SetUp() override {
    StartedModelerModule::SetUp();
    database_ = qvCreateDatabase(&services_, true, 0);
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
  }
  void TearDown() override {
    context_.reset();
    database_.release();
    StartedModelerModule::TearDown();
  }

  QvStaticRxObject<QvDbHostAppServices> services_;
  QvDbDatabasePtr database_;
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
};

// A capture of a chosen regeneration kind bound to a drawing.
class KindCapture : public CaptureDraw {
 public:
  KindCapture(QvGiContext* context, std::uint32_t kind) : kind_(kind) { setContext(context); }
  std::uint32_t regenerationKind() const override { return kind_; }
  // The drawing's ISOLINES, as a draw bound to it answers.
  std::int32_t isolinesCount() const override { return context()->isolinesCount(); }

 private:
  std::uint32_t kind_;
};

// A capture that also counts the arcs given by centre and sweep.
class ArcCapture : public CaptureDraw {
 public:
  int arcs = 0;
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double, std::int32_t) override {
    ++arcs;
  }
};

struct CapturedShell {
  std::vector<QvGePoint3d> vertices;  // in world coordinates
  std::vector<QvGeVector3d> normals;
  std::vector<std::array<std::int32_t, 3>> triangles;
};

// A capture that also keeps the shells drawn.
class ShellCapture : public KindCapture {
 public:
  using KindCapture::KindCapture;
  std::vector<CapturedShell> shells;
  void drawShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t listLength, const std::int32_t* list,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes* data) override {
    CapturedShell& shell = shells.emplace_back();
    const QvGeTransform3d m = modelToWorldTransform();
    for (std::int32_t i = 0; i < count; ++i) {
      shell.vertices.push_back(qvTransformTimesPoint3d(m, vertices[i]));
      if (data != nullptr && data->normals != nullptr) shell.normals.push_back(data->normals[i]);
    }
    for (std::int32_t i = 0; i + 3 < listLength; i += 4) {
      EXPECT_EQ(list[i], 3);
      shell.triangles.push_back({list[i + 1], list[i + 2], list[i + 3]});
    }
  }
};

QvDb3dSolidPtr cylinder() {
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  EXPECT_EQ(solid->makeFrustum(2, 1, 1, 1), eQvOk);
  return solid;
}

// The number of primitives drawn, and of those that are not the edges (drawn as the exact
// curves of the loops' edges: ellipses and lines of two points) in plain display.
std::size_t countOf(const CaptureDraw& draw) { return draw.primitives.size(); }

// A stored wire that no renderer would make: a polyline of three points far away.
QvDbModelerWire markerWire() {
  QvDbModelerWire wire;
  wire.type = 1;
  wire.selectionMarker = -1;
  wire.points = {{100, 0, 0}, {101, 0, 0}, {102, 0, 0}};
  return wire;
}

bool drewMarkerWire(const CaptureDraw& draw) {
  for (const CapturedPrimitive& p : draw.primitives)
    if (p.kind == "polyline" && p.points.size() == 3 && p.points[0].equalsWithin({100, 0, 0})) return p.marker == 5;
  return false;
}

}  // namespace

// A solid's first display records its isolines beside the body for the drawing's ISOLINES;
// the next display replays them (the renderer draws the edges only) and draws the same
// picture; a new ISOLINES records them anew.
TEST_F(ModelerDrawingTest, ASolidRecordsItsIsolinesOnceAndReplaysThemWhileTheKeyHolds) {
  QvDb3dSolidPtr solid = cylinder();
  QvDb3dSolidImpl& record = *solid->solidImpl();
  database_->assignISOLINES(4);

  KindCapture first(context_.get(), kQvGiRegenStandard);
  EXPECT_FALSE(solid->drawWorld(&first));
  EXPECT_EQ(record.isolineCount, 4);
  ASSERT_FALSE(record.wires.empty());
  const std::size_t recorded = record.wires.size();

  KindCapture second(context_.get(), kQvGiRegenStandard);
  EXPECT_FALSE(solid->drawWorld(&second));
  EXPECT_EQ(record.wires.size(), recorded);
  EXPECT_TRUE(record.wiresChecked);
  ASSERT_EQ(countOf(second), countOf(first));
  for (std::size_t i = 0; i < countOf(first); ++i) {
    ASSERT_EQ(second.primitives[i].points.size() > 0, first.primitives[i].points.size() > 0) << i;
    EXPECT_TRUE(second.primitives[i].points.front().equalsWithin(first.primitives[i].points.front(), {1e-9, 1e-9})) << i;
  }

  // A replay really comes from the stored wires: a wire put there is drawn.
  record.wires.push_back(markerWire());
  KindCapture third(context_.get(), kQvGiRegenStandard);
  solid->drawWorld(&third);
  EXPECT_TRUE(drewMarkerWire(third));

  database_->assignISOLINES(8);
  KindCapture fourth(context_.get(), kQvGiRegenStandard);
  solid->drawWorld(&fourth);
  EXPECT_EQ(record.isolineCount, 8);
  EXPECT_FALSE(drewMarkerWire(fourth));
  EXPECT_GT(countOf(fourth), countOf(first));
}

// Stored wires are not replayed for a solid of a true colour (nor once a face carries one):
// they are recorded again on every display.
TEST_F(ModelerDrawingTest, ATrueColourSolidRecordsItsIsolinesOnEveryDisplay) {
  QvDb3dSolidPtr solid = cylinder();
  QvDb3dSolidImpl& record = *solid->solidImpl();
  KindCapture first(context_.get(), kQvGiRegenStandard);
  solid->drawWorld(&first);
  QvCmColor color;
  color.setRGB(10, 20, 30);
  ASSERT_EQ(solid->assignColor(color), eQvOk);
  record.wiresChecked = false;
  record.wires.push_back(markerWire());
  KindCapture second(context_.get(), kQvGiRegenStandard);
  solid->drawWorld(&second);
  EXPECT_FALSE(drewMarkerWire(second));
  EXPECT_EQ(countOf(second), countOf(first));
}

// A region shows only its edges in plain display and keeps no wires; in other kinds it draws
// as a solid does. A surface's isoline key is the sum of its own two counts.
TEST_F(ModelerDrawingTest, RegionsDrawEdgesAndSurfacesKeyTheirWiresByTheirCounts) {
  QvDbRegionPtr region = QvDbRegion::newInstance();
  QvDb3dSolidPtr solid = cylinder();
  QvBrBrep brep;
  ASSERT_TRUE(solid->body()->brepOfBody(brep));
  QvDbSurfacePtr surface = QvDbSurface::newInstance();
  ASSERT_EQ(surface->setBody(solid->body()), eQvOk);
  surface->assignIsolineCountU(3);
  surface->assignIsolineCountV(5);
  KindCapture draw(context_.get(), kQvGiRegenStandard);
  EXPECT_FALSE(surface->drawWorld(&draw));
  EXPECT_EQ(surface->surfaceImpl()->isolineCount, 8);
  EXPECT_FALSE(surface->surfaceImpl()->wires.empty());

  ASSERT_EQ(region->setBody(solid->body()), eQvOk);
  KindCapture edges(context_.get(), kQvGiRegenStandard);
  EXPECT_TRUE(region->drawWorld(&edges));
  EXPECT_GT(countOf(edges), 0u);
  EXPECT_TRUE(region->regionImpl()->wires.empty());
  EXPECT_EQ(region->regionImpl()->isolineCount, -1);
}

// Explode and recorded graphics draw the faces' meshes, or with AcisSaveAsMode 1 the edges and
// the isolines; shaded kinds draw the meshes; no regeneration kind draws nothing.
TEST_F(ModelerDrawingTest, ShadedKindsAndRecordedGraphicsDrawTheFacesAsShells) {
  QvDb3dSolidPtr solid = cylinder();
  QvDbHostAppServices* services = database_->appServices();
  ASSERT_NE(services, nullptr);
  for (const std::int16_t mode : {std::int16_t(0), std::int16_t(1)})
    for (const std::uint32_t kind : {kQvGiRegenProxyGraphics, kQvGiRegenExplode, kQvGiRegenHidden, kQvGiRegenRendered}) {
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(kind));
      services->writeAcisSaveAsMode(mode);
      ShellCapture draw(context_.get(), kind);
      EXPECT_FALSE(solid->drawWorld(&draw));
      const bool wires = mode == 1 && (kind == kQvGiRegenProxyGraphics || kind == kQvGiRegenExplode);
      EXPECT_EQ(draw.shells.empty(), wires);
      EXPECT_EQ(countOf(draw) > 0, wires);
    }
  ShellCapture none(context_.get(), 0);
  solid->drawWorld(&none);
  EXPECT_EQ(countOf(none) + none.shells.size(), 0u);
}

// With AcisSaveAsMode 1 an explode into R12 entities draws the edges alone, neither replaying
// nor recording the stored isolines; an explode for later versions records and draws them too.
TEST_F(ModelerDrawingTest, AnExplodeIntoR12EntitiesLeavesTheStoredWiresAlone) {
  QvDb3dSolidPtr solid = cylinder();
  database_->appServices()->writeAcisSaveAsMode(1);
  QvArray<QvRxObjectPtr> pieces;
  QvGiDrawObjectForExplodeAsR12 r12(4, 0.0);
  r12.setContext(context_.get());
  EXPECT_EQ(r12.explodeEntity(*solid, pieces), eQvOk);
  EXPECT_FALSE(pieces.isEmpty());
  EXPECT_EQ(solid->solidImpl()->isolineCount, -1);
  EXPECT_TRUE(solid->solidImpl()->wires.empty());
  QvArray<QvRxObjectPtr> later;
  QvGiDrawObjectForExplode sink;
  sink.setContext(context_.get());
  EXPECT_EQ(sink.explodeEntity(*solid, later), eQvOk);
  EXPECT_GT(later.length(), pieces.length());
  EXPECT_NE(solid->solidImpl()->isolineCount, -1);
  EXPECT_FALSE(solid->solidImpl()->wires.empty());
}

// The drawing's FACETRES steers how finely the faces are cut: the finest setting gives a
// cylinder's side more triangles than the coarsest.
TEST_F(ModelerDrawingTest, AFinerFacetResolutionCutsCurvedFacesFiner) {
  QvDb3dSolidPtr solid = cylinder();
  std::vector<std::size_t> triangles;
  for (const double facetRes : {0.01, 10.0}) {
    database_->assignFACETRES(facetRes);
    ShellCapture draw(context_.get(), kQvGiRegenHidden);
    solid->drawWorld(&draw);
    std::size_t count = 0;
    for (const CapturedShell& shell : draw.shells) count = std::max(count, shell.triangles.size());
    triangles.push_back(count);
  }
  EXPECT_GT(triangles[1], triangles[0]);
}

// Every face of a box, cylinder, cone, sphere and torus draws one shell whose triangles face
// along the face's outward normal, each vertex normal the surface's there; a face closed on
// itself (the sphere's, the torus') gives a closed shell, every side shared by two triangles.
TEST_F(ModelerDrawingTest, EveryFaceMeshIsAShellFacingOutwardAndClosedWhereTheFaceIs) {
  struct Shape {
    const char* name;
    std::function<QvResultCode(QvDb3dSolid&)> make;
    std::size_t faces;
    bool closed;  // every face closed on itself
  };
  const std::vector<Shape> shapes = {
      {"box", [](QvDb3dSolid& s) { return s.makeBox(2, 3, 4); }, 6, false},
      {"cylinder", [](QvDb3dSolid& s) { return s.makeFrustum(2, 1, 1, 1); }, 3, false},
      {"cone", [](QvDb3dSolid& s) { return s.makeFrustum(2, 1, 1, 0); }, 2, false},
      {"sphere", [](QvDb3dSolid& s) { return s.makeSphere(1.5); }, 1, true},
      {"torus", [](QvDb3dSolid& s) { return s.makeTorus(3, 1); }, 1, true},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
    ASSERT_EQ(shape.make(*solid), eQvOk);
    ASSERT_EQ(solid->applyTransform(QvGeTransform3d::translation({5, -2, 1})), eQvOk);
    ShellCapture draw(context_.get(), kQvGiRegenHidden);
    solid->drawWorld(&draw);
    ASSERT_EQ(draw.shells.size(), shape.faces);
    // The solid's middle: inside every one of these convex shapes (the torus aside).
    const QvGePoint3d middle(5, -2, 1);
    for (const CapturedShell& shell : draw.shells) {
      ASSERT_FALSE(shell.triangles.empty());
      std::map<std::pair<std::int32_t, std::int32_t>, int> sides;
      for (const auto& t : shell.triangles) {
        const QvGePoint3d &a = shell.vertices[t[0]], &b = shell.vertices[t[1]], &c = shell.vertices[t[2]];
        const QvGeVector3d winding = (b - a).cross(c - a);
        ASSERT_GT(winding.length(), 0.0);
        for (int k = 0; k < 3; ++k) {
          const QvGeVector3d& n = shell.normals[t[k]];
          EXPECT_NEAR(n.length(), 1.0, 1e-9);
          EXPECT_GT(n.dot(winding), 0.0);
          ++sides[std::minmax(t[k], t[(k + 1) % 3])];
        }
        if (std::string(shape.name) != "torus") {
          EXPECT_GT(winding.dot(a - middle), 0.0);
        }
        if (std::string(shape.name) == "sphere") {
          const QvGeVector3d radial = (a - middle) / 1.5;
          EXPECT_LT((shell.normals[t[0]] - radial).length(), 1e-6);
        }
      }
      if (shape.closed)
        for (const auto& [side, count] : sides) EXPECT_EQ(count, 2);
    }
  }
}

// The recording draw hands every primitive on unchanged and keeps circles, arcs and
// polylines as wires of their kind with the traits' colour and the selection marker stored
// so that a replay sets it again; lightweight polylines are neither kept nor handed on.
TEST(ModelerWireRecorder, KeepsCirclesArcsAndPolylinesAndReplaysThemWithTheirMarkers) {
  ArcCapture target;
  std::vector<QvDbModelerWire> wires;
  QvModelerWiresWorldDraw recorder(target, wires);
  std::uint32_t green = 0;
  QvCmColorWord::setColorIndexOf(green, 3);
  recorder.setTrueColor(green);
  recorder.setSelectionMarker(5);
  const QvGePoint3d seven[7] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}, {5, 2, 1}, {6, 3, 1}};
  recorder.geometry().drawPolyline(7, seven, nullptr, -1);
  recorder.setSelectionMarker(-3);
  const QvGePoint3d center(1, 2, 3);
  const QvGeVector3d normal = QvGeVector3d(1, 1, 1) / std::sqrt(3.0);
  recorder.geometry().drawCircle(center, 2.0, normal);
  recorder.geometry().drawArc(center, 2.0, normal, normal.somePerpendicular(), std::numbers::pi / 2, 1);

  ASSERT_EQ(target.primitives.size(), 2u);
  EXPECT_EQ(target.arcs, 1);
  EXPECT_EQ(target.primitives[0].points.size(), 7u);
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[0].type, 1);
  EXPECT_EQ(wires[0].points.size(), 7u);
  EXPECT_EQ(wires[0].selectionMarker, -1);
  EXPECT_EQ(wires[0].color, green);
  EXPECT_EQ(wires[1].type, 2);
  EXPECT_EQ(wires[1].selectionMarker, 1);
  const QvGeCircArc3d circle(center, normal, 2.0);
  const double angles[3] = {-std::numbers::pi, -std::numbers::pi / 3, std::numbers::pi / 3};
  ASSERT_EQ(wires[1].points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(wires[1].points[i].distance(center), 2.0, 1e-12) << i;
    EXPECT_TRUE(wires[1].points[i].equalsWithin(circle.evaluatePoint(angles[i]), {1e-12, 1e-12})) << i;
  }
  EXPECT_EQ(wires[2].type, 3);
  ASSERT_EQ(wires[2].points.size(), 3u);
  EXPECT_TRUE(wires[2].points[0].equalsWithin(center + normal.somePerpendicular() * 2.0, {1e-12, 1e-12}));

  CaptureDraw replay;
  qvDrawStoredWires(replay, wires, {});
  ASSERT_EQ(replay.primitives.size(), 3u);
  EXPECT_EQ(replay.primitives[0].marker, 5);
  EXPECT_EQ(replay.primitives[1].marker, -3);
  EXPECT_EQ(replay.primitives[0].kind, "polyline");
  EXPECT_EQ(replay.primitives[1].kind, "circle3");
  EXPECT_EQ(replay.primitives[2].kind, "arc3");
  EXPECT_EQ(replay.primitives[0].color, green);
}

// A renderer caching its meshes draws them again while the settings that steer tessellation
// hold (the flag for deriving the angle aside), makes them anew when one changes, moves them
// with transformCache, and reads the silhouette of a view off them: for a sphere seen along
// (1, 1, 1) the sides on its rim, between faces turned to and from the viewer.
TEST_F(ModelerDrawingTest, TheRenderCacheReplaysMeshesWhileTheSettingsHoldAndGivesSilhouettes) {
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  ASSERT_EQ(solid->makeSphere(2), eQvOk);
  QvBrBrep brep;
  ASSERT_TRUE(solid->body()->brepOfBody(brep));
  QvBrepTessellationSettings settings;
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  renderer.setTessellationSettings(&settings);
  renderer.turnCacheOn();

  ShellCapture first(context_.get(), kQvGiRegenHidden);
  ASSERT_TRUE(renderer.draw(&first, kQvBrepDrawShaded, nullptr));
  ASSERT_NE(renderer.cache(), nullptr);
  const std::vector<QvBrepRenderCacheElement>* meshes = &renderer.cache()->elements;
  const QvGePoint3d* kept = meshes->front().vertices.begin();
  settings.deriveAngleFlag = 1;
  ShellCapture second(context_.get(), kQvGiRegenHidden);
  renderer.draw(&second, kQvBrepDrawShaded, nullptr);
  EXPECT_EQ(renderer.cache()->elements.front().vertices.begin(), kept);
  ASSERT_EQ(second.shells.size(), first.shells.size());
  EXPECT_EQ(second.shells[0].triangles, first.shells[0].triangles);

  renderer.transformCache(QvGeTransform3d::translation({10, 0, 0}));
  ShellCapture moved(context_.get(), kQvGiRegenHidden);
  renderer.draw(&moved, kQvBrepDrawShaded, nullptr);
  ASSERT_EQ(moved.shells.size(), 1u);
  EXPECT_TRUE(moved.shells[0].vertices[0].equalsWithin(first.shells[0].vertices[0] + QvGeVector3d(10, 0, 0)));

  settings.distanceTolerance = 0.01;
  ShellCapture finer(context_.get(), kQvGiRegenHidden);
  renderer.draw(&finer, kQvBrepDrawShaded, nullptr);
  EXPECT_EQ(renderer.cache()->settings.distanceTolerance, 0.01);
  EXPECT_TRUE(renderer.cache()->transform.equalsWithin(QvGeTransform3d()));
  ASSERT_EQ(finer.shells.size(), 1u);
  EXPECT_GT(finer.shells[0].triangles.size(), first.shells[0].triangles.size());

  const QvGeVector3d view = QvGeVector3d(1, 1, 1) / std::sqrt(3.0);
  ShellCapture rim(context_.get(), kQvGiRegenStandard);
  ASSERT_TRUE(renderer.drawSilhouettes(&rim, view));
  ASSERT_GT(rim.primitives.size(), 20u);
  for (const CapturedPrimitive& side : rim.primitives) {
    ASSERT_EQ(side.points.size(), 2u);
    EXPECT_EQ(side.marker, 5);
    for (const QvGePoint3d& p : side.points) {
      EXPECT_NEAR(p.asVector().length(), 2.0, 1e-9);
      EXPECT_LT(std::abs(p.asVector().dot(view)), 0.2);  // within a facet of the rim
    }
  }
  EXPECT_NE(renderer.cache(), nullptr);
  renderer.turnCacheOff(false);
  ShellCapture again(context_.get(), kQvGiRegenStandard);
  EXPECT_TRUE(renderer.drawSilhouettes(&again, view));
  EXPECT_EQ(renderer.cache(), nullptr);
  EXPECT_EQ(again.primitives.size(), rim.primitives.size());
}

// A real wire body of two straight edges drawn by the renderer becomes the 3D polyline or the
// lightweight polyline through its three corners.
TEST_F(ModelerDrawingTest, AWireBodyOfTwoStraightEdgesBecomesAPolylineThroughItsCorners) {
  const std::string sat =
      "400 0 1 0 \n7 mireval 8 ACIS 4.0 24 Mon Dec 14 08:00:00 2026 \n1 9.9999999999999995e-007 1e-010 \n"
      "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $-1 $3 $1 #\nwire $-1 $-1 $4 $2 $-1 out #\n"
      "coedge $-1 $5 $5 $-1 $6 forward $-1 $-1 #\ncoedge $-1 $4 $4 $-1 $7 forward $-1 $-1 #\n"
      "edge $-1 $8 $9 $4 $14 forward #\nedge $-1 $9 $10 $5 $15 forward #\n"
      "vertex $-1 $6 $11 #\nvertex $-1 $7 $12 #\nvertex $-1 $7 $13 #\n"
      "point $-1 0 0 0 #\npoint $-1 10 0 0 #\npoint $-1 10 5 0 #\n"
      "straight-curve $-1 0 0 0 1 0 0 I I #\nstraight-curve $-1 10 0 0 0 1 0 I I #\nEnd-of-ACIS-data\n";
  std::vector<QvModelerGeometryPtr> bodies;
  ASSERT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, modelerStream(sat).get(), true), eQvOk);
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<QvGePoint3d> corners = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};

  const QvDbEntityPtr spatial = qvEntityFromWireBody(bodies[0].get(), 16);
  const auto* polyline3d = dynamic_cast<const QvDb3dPolyline*>(spatial.get());
  ASSERT_NE(polyline3d, nullptr);
  std::vector<QvGePoint3d> points;
  for (QvDbObjectIteratorPtr it = polyline3d->iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr object = it->entity(kQvDbForRead);
    if (const auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(object.get())) points.push_back(vertex->position());
  }
  ASSERT_EQ(points.size(), 3u);
  // The chain may run either way.
  if (!points.front().equalsWithin(corners.front())) std::reverse(points.begin(), points.end());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(points[i].equalsWithin(corners[i], {1e-9, 1e-9})) << i;

  const QvDbEntityPtr flat = qvEntityFromWireBody(bodies[0].get(), 15);
  const auto* lw = dynamic_cast<const QvDbPolyline*>(flat.get());
  ASSERT_NE(lw, nullptr);
  ASSERT_EQ(lw->vertexCount(), 3u);
  EXPECT_FALSE(lw->isClosedCurve());
  std::vector<QvGePoint3d> flatPoints(3);
  for (unsigned i = 0; i < 3; ++i) {
    lw->worldPointOfVertex(i, flatPoints[i]);
    EXPECT_EQ(lw->bulgeOfVertex(i), 0.0);
  }
  if (!flatPoints.front().equalsWithin(corners.front())) std::reverse(flatPoints.begin(), flatPoints.end());
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(flatPoints[i].equalsWithin(corners[i], {1e-9, 1e-9}))
        << i << ": " << flatPoints[i].x << " " << flatPoints[i].y << " " << flatPoints[i].z;
}
