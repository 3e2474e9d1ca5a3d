// The explode sinks of R12 files, dimensions and leaders: what each makes differently from the
// plain sink.
#include <cmath>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"

namespace {

// Gives the tests a way to empty a sink and look at its pieces as entities, and a way to count the
// vertices of a heavy 2D polyline. Each test draws into a sink, takes the pieces and checks their
// kind by casting, where a null result means another class.
class ExplodeSinkVariantsTest : public EntityTest {
 protected:
  // Taking also has to leave the sink empty: the R12 test draws an ellipse into a sink whose lines
  // were already taken and then expects exactly one piece.
  static std::vector<QvDbEntityPtr> taken(QvGiDrawObjectForExplode& sink) {
    QvArray<QvRxObjectPtr> pieces;
    sink.takePieces(pieces);
    std::vector<QvDbEntityPtr> out;
    for (const QvRxObjectPtr& piece : pieces) out.push_back(QvDbEntityPtr::cast(piece.get()));
    return out;
  }
  static int vertexCount(const QvDb2dPolyline& polyline) {
    int count = 0;
    for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step()) ++count;
    return count;
  }
};

TEST_F(ExplodeSinkVariantsTest, R12PiecesAreOfR12KindsOnly) {
  QvGiDrawObjectForExplodeAsR12 sink(8, 0.0);
  // Both infinite curves must come out as a finite line from the first argument to (1, 0, 0). With
  // the base at the origin, the second argument reads the same as a direction or as a point.
  sink.drawRay({0, 0, 0}, {1, 0, 0});
  sink.drawXline({0, 0, 0}, {1, 0, 0});
  for (const QvDbEntityPtr& piece : taken(sink)) {
    auto line = QvSmartPtr<QvDbLine>::cast(piece.get());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startPoint().equalsWithin({0, 0, 0}));
    EXPECT_TRUE(line->endPoint().equalsWithin({1, 0, 0}));
  }

  // A whole ellipse: floor(8 x 4 + 1.5) = 33 points, the last closing it.
  sink.drawEllipArc(QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2), nullptr, 0);
  std::vector<QvDbEntityPtr> outline = taken(sink);
  ASSERT_EQ(outline.size(), 1u);
  auto polyline = QvSmartPtr<QvDb2dPolyline>::cast(outline[0].get());
  ASSERT_TRUE(polyline);
  EXPECT_TRUE(polyline->isClosedCurve());
  // The 33rd sample falls on the first, so it is not stored as a vertex: the closed flag supplies
  // the last segment and 32 vertices remain.
  EXPECT_EQ(vertexCount(*polyline), 32);

  // A lightweight polyline drawn whole comes out as its line and arc.
  QvSmartPtr<QvDbPolyline> light = make<QvDbPolyline>();
  // A bulge belongs to the segment that starts at its vertex: 1.0 makes a half circle from (0, 0)
  // to (2, 0), and the next segment to (2, 3) is straight. Three vertices left open give two
  // pieces, in the order of the segments.
  light->insertVertex(0u, {0, 0}, 1.0);
  light->insertVertex(1u, {2, 0});
  light->insertVertex(2u, {2, 3});
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(sink.explodeEntity(*light, pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_TRUE(QvSmartPtr<QvDbArc>::cast(pieces[0].get()));
  EXPECT_TRUE(QvSmartPtr<QvDbLine>::cast(pieces[1].get()));
}

TEST_F(ExplodeSinkVariantsTest, DimensionsLeaveTheirDefinitionPointsOut) {
  QvGiDrawObjectForExplodeDimension sink;
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  // The point goes in first, so a sink that kept it would return two pieces with the point in
  // front.
  sink.drawDrawable(point.get());
  sink.drawDrawable(line.get());
  std::vector<QvDbEntityPtr> pieces = taken(sink);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(QvSmartPtr<QvDbLine>::cast(pieces[0].get()));
}

TEST_F(ExplodeSinkVariantsTest, LeaderCurvesBecomeSplines) {
  // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. The fourfold end knots make the
  // curve start and end on its outer control points.
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const QvGePoint3d points[] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  const QvGeNurbCurve3d curve(3, QvGeKnotVector(8, knots), points, 4, nullptr, 0);
  QvGiDrawObjectForExplodeLeader sink;
  // The transform has to be pushed before the curve is drawn. It lifts the last control point from
  // (4, 0, 0) to (4, 0, 5), which the stored spline must show.
  sink.pushModelTransform(QvGeTransform3d::translation({0, 0, 5}));
  sink.drawNurbs(curve);
  std::vector<QvDbEntityPtr> pieces = taken(sink);
  ASSERT_EQ(pieces.size(), 1u);
  auto spline = QvSmartPtr<QvDbSpline>::cast(pieces[0].get());
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->degree(), 3);
  EXPECT_TRUE(spline->controlPointAt(3).equalsWithin({4, 0, 5})) << "carried to world coordinates";

  // The plain sink samples the same curve.
  QvGiDrawObjectForExplode plain;
  // No transform is pushed here, as only the kind of the piece is compared.
  plain.drawNurbs(curve);
  pieces = taken(plain);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get()));
}

}  // namespace
