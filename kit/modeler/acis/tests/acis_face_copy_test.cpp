// Copies of planar faces moved by a transform and faces turned over: new records everywhere,
// the loops in their order, corners shared between consecutive coedges, and a face reversed
// twice as it was.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_shape_text.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

Face& firstFaceOf(File& file) { return *dynamic_cast<Body&>(*file.firstBody()).firstLump()->firstShell()->firstFace(); }

// Follows next from the start coedge and stops on coming back to it, so each coedge is listed
// once; a chain that ends in null stops too.
std::vector<Coedge*> ringOf(Loop& loop) {
  std::vector<Coedge*> ring;
  for (Coedge* c = loop.startCoedge(); c != nullptr;) {
    ring.push_back(c);
    c = c->next();
    if (c == loop.startCoedge()) break;
  }
  return ring;
}

// A square of side 2 at the origin with a square hole in the xy plane.
void squareWithHole(File& file) {
  Shape shape;
  const ShapeTriple outer[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  // Seen from +z the hole runs clockwise and the outer square anticlockwise, so the face is on the
  // left of both loops.
  const ShapeTriple inner[] = {{0.5, 0.5, 0}, {0.5, 1.5, 0}, {1.5, 1.5, 0}, {1.5, 0.5, 0}};
  // Edges are numbered as they are added, 0 to 3 outside and 4 to 7 for the hole, and the face's
  // loops below name them by those numbers.
  for (int i = 0; i < 4; ++i) shape.straightEdge(outer[i], outer[(i + 1) % 4], false);
  for (int i = 0; i < 4; ++i) shape.straightEdge(inner[i], inner[(i + 1) % 4], false);
  shape.faces.push_back({Shape::planeSurface({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), false,
                         {{{0, false}, {1, false}, {2, false}, {3, false}}, {{4, false}, {5, false}, {6, false}, {7, false}}}});
  ASSERT_TRUE(file.readModelText(shapeText(shape, "Sat Dec 19 12:00:00 2026")));
}

TEST(AcisFaceCopyTest, ACopyIsMadeOfNewRecordsMovedByTheTransform) {
  File file;
  squareWithHole(file);
  Face& face = firstFaceOf(file);
  Face* copy = file.translatedFaceCopy(&face, QvGeVector3d(0, 0, 5));
  ASSERT_NE(copy, nullptr);
  // The copy comes back in no shell, so a walk down from the body does not reach it.
  EXPECT_EQ(copy->shell(), nullptr);
  QvGeVector3d normal;
  ASSERT_TRUE(copy->planeNormal(&normal));
  EXPECT_LT((normal - QvGeVector3d(0, 0, 1)).length(), 1e-12);
  const auto* plane = dynamic_cast<const Plane*>(copy->surfaceRecord());
  ASSERT_NE(plane, nullptr);
  // With a shared surface record, moving the copy would move the original face too.
  EXPECT_NE(copy->surfaceRecord(), face.surfaceRecord());
  EXPECT_DOUBLE_EQ(plane->definition().root().z, 5);
  std::vector<Loop*> loops;
  for (Loop* loop = copy->firstLoop(); loop != nullptr; loop = loop->next()) loops.push_back(loop);
  ASSERT_EQ(loops.size(), 2u);
  std::set<Entity*> oldRecords;
  for (Loop* loop = face.firstLoop(); loop != nullptr; loop = loop->next())
    for (Coedge* c : ringOf(*loop)) oldRecords.insert({c, c->edge(), c->startVertex(), c->edge()->curveRecord()});
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const std::vector<Coedge*> ring = ringOf(*loops[l]);
    ASSERT_EQ(ring.size(), 4u) << l;
    std::set<Entity*> corners;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      Coedge* c = ring[i];
      EXPECT_EQ(c->loop(), loops[l]);
      // The records themselves are compared, so two separate vertices at the same place would
      // fail; the remainder takes the last coedge back to the first.
      EXPECT_EQ(c->endVertex(), ring[(i + 1) % ring.size()]->startVertex()) << i;
      for (Entity* record : {static_cast<Entity*>(c), static_cast<Entity*>(c->edge()), static_cast<Entity*>(c->startVertex()),
                             c->edge()->curveRecord()})
        EXPECT_EQ(oldRecords.count(record), 0u);
      EXPECT_DOUBLE_EQ(c->startVertex()->position().z, 5);
      corners.insert(c->startVertex());
      // Curves must move with their points: one left behind at z = 0 would start 5 away from its
      // vertex.
      const std::unique_ptr<QvGeCurve3d> curve = c->orientedCurve();
      ASSERT_NE(curve, nullptr);
      QvGePoint3d start;
      ASSERT_TRUE(curve->hasStartPoint(start));
      EXPECT_LT(start.distance(c->startVertex()->position()), 1e-12);
    }
    EXPECT_EQ(corners.size(), 4u);
  }
  EXPECT_THROW(file.rotatedFaceCopy(nullptr, QvGePoint3d(), QvGeVector3d(0, 0, 1), 1), ABException);
}

TEST(AcisFaceCopyTest, ACircleCopiesToOneCornerAndAFaceReversedTwiceIsAsItWas) {
  const QvGeCircArc3d circle(QvGePoint3d(3, 0, 0), QvGeVector3d(0, 0, 1), 1.0);
  File round;
  ASSERT_TRUE(round.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&circle}));
  Face* turned = round.rotatedFaceCopy(&firstFaceOf(round), QvGePoint3d(), QvGeVector3d(0, 1, 0), 1.5707963267948966);
  const std::vector<Coedge*> ring = ringOf(*turned->firstLoop());
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0]->edge()->startVertex(), ring[0]->edge()->endVertex());
  // A quarter turn about y takes the centre (3, 0, 0) to (0, 0, -3). The corner may be anywhere on
  // the circle, so only its distance from there, the radius 1, is checked.
  EXPECT_NEAR(ring[0]->startVertex()->position().distance(QvGePoint3d(0, 0, -3)), 1, 1e-9);

  File file;
  squareWithHole(file);
  Face& face = firstFaceOf(file);
  const std::string before = satRecords(file, 700);
  file.reverseFace(face);
  QvGeVector3d normal;
  ASSERT_TRUE(face.planeNormal(&normal));
  EXPECT_LT((normal - QvGeVector3d(0, 0, -1)).length(), 1e-12);
  const std::vector<Coedge*> reversed = ringOf(*face.firstLoop());
  EXPECT_FALSE(reversed[0]->isForward());
  // The ring now runs backwards: after edge 0 comes edge 3, from (0, 2, 0) to the origin, where
  // edge 1 came before. The edge keeps its own direction and only its coedge turns.
  EXPECT_EQ(reversed[0]->next()->edge()->startVertex()->position(), QvGePoint3d(0, 2, 0));
  file.reverseFace(face);
  // Comparing the text also covers the order of the coedges and the pointers between records.
  EXPECT_EQ(satRecords(file, 700), before);
}

}  // namespace
