// The extrusion stage: strokes take its vector, arcs keep every value but that, other
// primitives pass as they are, and without a vector the stage is out of the chain.
#include "kit/gi/conveyor/add_extrusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ge/ellip_arc3d.h"

namespace {

struct Received {
  std::string kind;
  // The address is kept rather than the vector's value, so a test can tell the stage's own vector
  // from an equal copy. It is good only while the vector it names lives.
  const QvGeVector3d* extrusion;
};

// Keeps the kind of each primitive with the extrusion it carried (the pointer as given).
class Extrusions : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d* e,
                  std::int32_t) override {
    got.push_back({"polyline", e});
  }
  void onPolygon(std::int32_t, const QvGePoint3d*, const QvGeVector3d*,
                 const QvGeVector3d* e) override {
    got.push_back({"polygon", e});
  }
  void onShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,
               const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {
    // This call carries no extrusion, so null is recorded in its place.
    got.push_back({"shell", nullptr});
  }
  void onCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,
                       const QvGeVector3d* e) override {
    got.push_back({"circle3", e});
  }
  void onCircle(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d* e) override {
    got.push_back({"circle", e});
  }
  void onArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t,
                    const QvGeVector3d* e) override {
    got.push_back({"arc3", e});
  }
  void onArc(const QvGePoint3d& c, double r, const QvGeVector3d& n, const QvGeVector3d& s,
             double sweep, std::int32_t kind, const QvGeVector3d* e) override {
    got.push_back({"arc", e});
    center = c;
    radius = r;
    normal = n;
    start = s;
    arcSweep = sweep;
    arcKind = kind;
  }
  void onEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t,
                  const QvGeVector3d* e) override {
    got.push_back({"ellipse", e});
  }
  std::vector<Received> got;
  QvGePoint3d center;
  double radius = 0, arcSweep = 0;
  QvGeVector3d normal, start;
  // Starts at a kind the test does not send, so an arc that never arrived cannot pass for one.
  std::int32_t arcKind = -1;
};

TEST(GiAddExtrusionTest, StrokesTakeTheStagesVectorAndEverythingElsePassesAsItIs) {
  Extrusions sink;
  QvGiConveyorEntryPoint entry;
  QvGiAddExtrusion stage;
  const QvGeVector3d wall(0, 0, 2.5), own(1, 0, 0);
  stage.setExtrusion(&wall);
  stage.input().attachSource(entry);
  stage.output().setSink(&sink);
  // Taken after the vector is set and the source attached, because the reference keeps to the sink
  // of this moment and does not follow a later re-pointing.
  QvGiConveyorGeometry& in = *entry.sink();
  const QvGePoint3d points[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // One triangle: the loop's count 3, then its vertices 0, 1 and 2, which makes the list length 4
  // passed to onShell.
  const std::int32_t face[4] = {3, 0, 1, 2};
  const QvGeVector3d z(0, 0, 1);
  in.onPolyline(3, points, nullptr, nullptr, -1);
  // Strokes are sent both with no extrusion and with one of their own, since the stage's vector
  // must win in both cases.
  in.onCircle3Points(points[0], points[1], points[2], &own);
  in.onCircle(points[0], 1, z, nullptr);
  in.onArc3Points(points[0], points[1], points[2], 0, nullptr);
  // Neither 0.1 + 0.2 nor 1.0 / 3.0 comes out exact in binary, so rounding or recomputing on the
  // way would be likely to show in the exact comparisons below.
  in.onArc({1.25, -3, 0.5}, 0.1 + 0.2, z, {0.6, 0.8, 0}, 1.0 / 3.0, 2, &own);
  in.onEllipArc(QvGeEllipArc3d(), nullptr, 0, nullptr);
  in.onPolygon(3, points, nullptr, &own);
  in.onShell(3, points, 4, face, nullptr, nullptr, nullptr);

  const char* strokes[] = {"polyline", "circle3", "circle", "arc3", "arc", "ellipse"};
  // ASSERT stops the test here on a wrong count, as the lines below index up to got[7].
  ASSERT_EQ(sink.got.size(), 8u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(sink.got[i].kind, strokes[i]);
    EXPECT_EQ(sink.got[i].extrusion, &wall) << strokes[i];
  }
  EXPECT_EQ(sink.got[6].kind, "polygon");
  EXPECT_EQ(sink.got[6].extrusion, &own) << "a polygon keeps its own extrusion";
  EXPECT_EQ(sink.got[7].kind, "shell") << "faces are passed on, not swallowed";
  EXPECT_TRUE(sink.center == QvGePoint3d(1.25, -3, 0.5));
  EXPECT_EQ(sink.radius, 0.1 + 0.2) << "bit for bit";
  EXPECT_EQ(sink.arcSweep, 1.0 / 3.0);
  EXPECT_TRUE(sink.start == QvGeVector3d(0.6, 0.8, 0));
  EXPECT_EQ(sink.arcKind, 2);
}

TEST(GiAddExtrusionTest, WithoutAVectorTheSourcesDeliverStraightIntoTheSink) {
  Extrusions first, second;
  QvGiConveyorEntryPoint entry;
  QvGiAddExtrusion stage;
  stage.input().attachSource(entry);
  stage.output().setSink(&first);
  // Comparing the entry point's sink shows that primitives bypass the stage altogether, not merely
  // that it passes them on.
  EXPECT_EQ(entry.sink(), &first);
  stage.output().setSink(&second);
  EXPECT_EQ(entry.sink(), &second) << "a new sink re-points the source";
  const QvGeVector3d wall(0, 0, 1);
  stage.setExtrusion(&wall);
  EXPECT_NE(entry.sink(), &second) << "with a vector the stage takes the strokes";
  // Null takes the stage out again, and the source must return to the sink set last, not to the
  // first.
  stage.setExtrusion(nullptr);
  EXPECT_EQ(entry.sink(), &second);
}

}  // namespace
