/*
 * Checks the transform stage and the translation-only stage that can work alone or stand in for an
 * owner. The matrix given to a stage decides its kind, and the kind decides where the sources
 * point: at the sink for the identity, at a separate receiver for a translation, or at the stage
 * itself. Primitives then enter through entry.sink() and are compared as they reach the recorder.
 * Mirroring gets particular attention, because it reverses shell loops and with them the order of
 * edge attributes. The last test runs pairs of matrices to show that nothing of an earlier one
 * lingers.
 */
#include "kit/gi/conveyor/transform_stage.h"

#include <gtest/gtest.h>

#include <numbers>

#include "attribute_recorder.h"
#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/primitive_attributes.h"

namespace {

struct Chain {
  Chain() {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
  }
  // Fetched anew for each primitive, since setMatrix can repoint the entry to another receiver.
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvGiConveyorEntryPoint entry;
  QvGiXform stage;
  QvGiRecorder sink;
};

TEST(GiTransformStageTest, TheMatrixDecidesTheRoute) {
  Chain chain;
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.sink));  // identity
  chain.stage.setMatrix(QvGeTransform3d::scaling(2, 1, 1));
  EXPECT_EQ(chain.stage.kind(), QvGiXform::kOrthogonal);
  // Kept for comparison: other matrices that need the full stage must lead to this same pointer,
  // and a translation must not.
  QvGiConveyorGeometry* full = chain.entry.sink();
  EXPECT_EQ(full, static_cast<QvGiConveyorGeometry*>(&chain.stage));
  chain.stage.setMatrix(QvGeTransform3d::rotation(0.5, {0, 0, 1}));
  EXPECT_EQ(chain.stage.kind(), QvGiXform::kUniform);
  EXPECT_EQ(chain.entry.sink(), full);
  chain.stage.setMatrix(QvGeTransform3d::translation({5, 0, 0}));
  EXPECT_EQ(chain.stage.kind(), QvGiXform::kTranslation);
  EXPECT_NE(chain.entry.sink(), full);
  chain.in().onCircle({1, 1, 1}, 2, {0, 0, 1}, nullptr);
  ASSERT_EQ(chain.sink.received.size(), 1u);
  // Only the centre moves, 1 + 5 = 6; the radius arrives as sent.
  expectPoint(chain.sink.received[0].points[0], {6, 1, 1}, 0);
  EXPECT_EQ(chain.sink.received[0].radius, 2);
  chain.stage.setMatrix(QvGeTransform3d());
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.sink));
  QvGeTransform3d skew;
  skew.entry[0][1] = 0.5;
  chain.stage.setMatrix(skew);
  EXPECT_EQ(chain.stage.kind(), QvGiXform::kSkewed);
  chain.stage.setMatrix(QvGeTransform3d::scaling(0, 1, 1));
  EXPECT_EQ(chain.stage.kind(), QvGiXform::kDegenerate);
}

// The translation stage alone: its matrix or offset turns it on and off; bound to an owner it
// takes the owner's translation and sink and its ends are the owner's.
TEST(GiTransformStageTest, TheTranslationStageWorksAloneOrAsAFaceOfItsOwner) {
  QvGiTranslationXform shift;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
  shift.input().attachSource(entry);
  shift.output().setSink(&sink);
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&sink)) << "no offset: left out";
  // The rotation has no translation part, so the offset stays zero. The false return tells the
  // caller that something in the matrix was not taken over.
  EXPECT_FALSE(shift.setMatrix(QvGeTransform3d::rotation(0.5, {0, 0, 1})))
      << "only the translation part is kept";
  EXPECT_TRUE(shift.setMatrix(QvGeTransform3d::translation({0, 3, 0})));
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&shift));
  EXPECT_TRUE(shift.matrix().translationPart().equalsWithin({0, 3, 0}));
  EXPECT_TRUE(shift.matrix().determinant3() == 1.0);
  shift.setTranslation({});
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&sink));
  shift.input().detachSource(entry);

  QvGiXform owner;
  owner.output().setSink(&sink);
  owner.setMatrix(QvGeTransform3d::translation({4, 0, 0}));
  QvGiTranslationXform face;
  face.attachOwner(&owner);
  EXPECT_TRUE(face.offset().equalsWithin({4, 0, 0}));
  EXPECT_EQ(face.output().sink(), static_cast<QvGiConveyorGeometry*>(&sink)) << "the owner's sink";
  QvGiConveyorEntryPoint through;
  // The source ends up on the owner's input, which is why it is detached through the owner further
  // down, before the face is unbound.
  face.input().attachSource(through);  // attached to the owner, which routes it
  ASSERT_NE(through.sink(), static_cast<QvGiConveyorGeometry*>(&sink));
  // The temporary vector lives until the end of the full expression, so data() stays valid for the
  // whole call. Later tests pass their points in the same way.
  through.sink()->onPolyline(1, std::vector<QvGePoint3d>{{1, 1, 1}}.data(), nullptr, nullptr, -1);
  ASSERT_EQ(sink.received.size(), 1u);
  expectPoint(sink.received[0].points[0], {5, 1, 1}, 0);
  owner.input().detachSource(through);
  face.attachOwner(nullptr);
  EXPECT_EQ(face.output().sink(), nullptr) << "unbound: its own sink, never given";
}

TEST(GiTransformStageTest, CirclesAndArcsUnderEachKind) {
  Chain chain;
  chain.stage.setMatrix(QvGeTransform3d::scaling(2, 1, 1));
  chain.in().onCircle({0, 0, 0}, 1, {0, 0, 1}, nullptr);
  // A circle of radius 0 becomes a polyline of a single point, with its centre scaled to 2 * 3 =
  // 6.
  chain.in().onCircle({3, 0, 0}, 0, {0, 0, 1}, nullptr);
  // The three points lie on one line and define no circle, so they are passed on as a polyline.
  chain.in().onCircle3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, nullptr);
  const QvGeVector3d up(0, 0, 1);
  chain.in().onPolyline(2, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}}.data(), &up, nullptr, -1);
  // A reference to the recorder's own list, so clearing it below also empties the recorder for the
  // next part.
  auto& got = chain.sink.received;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, "ellipse");
  EXPECT_NEAR(got[0].ellipse.majorRadius(), 2, 1e-12);
  EXPECT_NEAR(got[0].ellipse.minorRadius(), 1, 1e-12);
  EXPECT_EQ(got[1].kind, "polyline");
  ASSERT_EQ(got[1].points.size(), 1u);
  expectPoint(got[1].points[0], {6, 0, 0}, 0);
  EXPECT_EQ(got[2].kind, "polyline");
  EXPECT_EQ(got[2].points.size(), 3u);
  EXPECT_TRUE(got[3].hasNormal);

  // A normal the matrix maps to zero is passed as none.
  got.clear();
  chain.stage.setMatrix(QvGeTransform3d::scaling(1, 1, 0));
  chain.in().onPolyline(2, std::vector<QvGePoint3d>{{0, 0, 0}, {1, 0, 0}}.data(), &up, nullptr, -1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].hasNormal);

  // A mirror keeps the arc an arc; its end is the mirror image of the old end.
  got.clear();
  chain.stage.setMatrix(QvGeTransform3d::scaling(-1, 1, 1));
  chain.in().onArc({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0}, std::numbers::pi / 2, 0, nullptr);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, "arc");
  // The start (1, 0, 0) goes to (-1, 0, 0). With the normal turned to -z, the same positive
  // quarter turn leads from there to (0, 1, 0); had the normal stayed, it would end at (0, -1, 0).
  EXPECT_EQ(got[0].sweep, std::numbers::pi / 2);
  expectPoint(got[0].points[1], {0, 1, 0}, 1e-12);  // the old end (0, 1, 0) mirrored in x
  EXPECT_LT(got[0].normal.z, 0);

  // And a shell's loops keep their outside.
  got.clear();
  const std::vector<QvGePoint3d> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::int32_t loops[] = {4, 0, 1, 2, 3, -3, 0, 1, 2};
  chain.in().onShell(4, square.data(), 9, loops, nullptr, nullptr, nullptr);
  ASSERT_EQ(got.size(), 1u);
  // The first index of a loop stays in place and the rest are reversed: 0 1 2 3 becomes 0 3 2 1. A
  // negative count keeps its sign, and its loop is reversed in the same way.
  EXPECT_EQ(got[0].faceList, (std::vector<std::int32_t>{4, 0, 3, 2, 1, -3, 0, 2, 1}));
  // The vertices keep their order and just their coordinates change; the reversal is confined to
  // the face list.
  expectPoint(got[0].points[1], {-1, 0, 0}, 0);
}

using AttributeSink = QvGiAttributeRecorder;

// Normals turn with the matrix (not made unit); under a mirroring the edge arrays follow the
// reversed loops: within a loop of n edges, edge j takes old edge n - 1 - j.
TEST(GiTransformStageTest, AttributeNormalsTurnAndMirroredEdgesFollowTheirLoops) {
  QvGiConveyorEntryPoint entry;
  QvGiXform stage;
  AttributeSink sink;
  stage.input().attachSource(entry);
  stage.output().setSink(&sink);
  QvGeTransform3d mirror = QvGeTransform3d::scaling(-2, 1, 1);
  stage.setMatrix(mirror);

  const std::vector<QvGePoint3d> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  // Two loops, with 4 + 3 = 7 edges. The edge arrays below run on through both, so the second
  // loop's edges begin at index 4.
  const std::int32_t loops[] = {4, 0, 1, 2, 3, 3, 1, 4, 2};
  const QvGeVector3d faceNormals[] = {{1, 0, 0}, {0, 0, 1}};
  const QvGeVector3d vertexNormals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}};
  const std::uint8_t visible[] = {1, 0, 1, 1, 1, 1, 0};  // loop 1: edge 1 hidden; loop 2: edge 2
  const std::uint16_t colors[] = {10, 11, 12, 13, 20, 21, 22};
  QvGiEdgeAttributes edges;
  edges.visibility = visible;
  edges.colors = colors;
  QvGiFaceAttributes faces;
  faces.normals = faceNormals;
  QvGiVertexAttributes vertexData;
  vertexData.normals = vertexNormals;
  entry.sink()->onShell(5, points.data(), 9, loops, &edges, &faces, &vertexData);
  ASSERT_EQ(sink.faceNormals.size(), 2u);
  // The matrix is applied to the normal as it stands: x is multiplied by -2 and the length 2 is
  // kept.
  EXPECT_TRUE(sink.faceNormals[0].equalsWithin({-2, 0, 0}));
  EXPECT_TRUE(sink.faceNormals[1].equalsWithin({0, 0, 1}));
  ASSERT_EQ(sink.vertexNormals.size(), 5u);
  EXPECT_TRUE(sink.vertexNormals[3].equalsWithin({-2, 1, 0}));
  // Loop 0 1 2 3 becomes 0 3 2 1: its edges 3 2 1 0; loop 1 4 2 becomes 1 2 4: edges 2 1 0.
  EXPECT_EQ(sink.colors, (std::vector<std::uint16_t>{13, 12, 11, 10, 22, 21, 20}));
  // The hidden edge between vertices 1 and 2 moves from index 1 to index 2; the hidden last edge
  // of the second loop moves from index 6 to index 4.
  EXPECT_EQ(sink.visibility, (std::vector<std::uint8_t>{1, 1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(faceNormals[0].x, 1.0) << "the caller's arrays are left alone";

  // A mesh's vertex and face normals turn with it too.
  stage.setMatrix(QvGeTransform3d::rotation(std::numbers::pi / 2, {0, 0, 1}));
  const QvGeVector3d meshFace[] = {{1, 0, 0}};
  QvGiFaceAttributes meshFaces;
  meshFaces.normals = meshFace;
  // A mesh of 2 by 2 has four vertices and one face, so the fifth normal in vertexData is not
  // used. The sizes below also rely on the recorder replacing its arrays with each primitive.
  entry.sink()->onMesh(2, 2, points.data(), nullptr, &meshFaces, &vertexData);
  ASSERT_EQ(sink.faceNormals.size(), 1u);
  EXPECT_TRUE(sink.faceNormals[0].equalsWithin({0, 1, 0}));
  ASSERT_EQ(sink.vertexNormals.size(), 4u);
  // A quarter turn about z takes (0, 1, 0) to (-1, 0, 0).
  EXPECT_TRUE(sink.vertexNormals[1].equalsWithin({-1, 0, 0}));
}

// A stage given one matrix after another treats each as a stage given it alone: the kind, the
// route of its sources and what comes out, whatever came before (the same axes moved, a move
// onto or off the identity, a move too small to count, other axes).
TEST(GiTransformStageTest, EachMatrixIsTreatedAsAFreshStageTreatsItWhateverCameBefore) {
  // Takes the matrix by value, so stretch, mirror and the others are not altered when a moved
  // variant is made.
  const auto moved = [](QvGeTransform3d m, double x, double y) {
    m.entry[0][3] = x;
    m.entry[1][3] = y;
    return m;
  };
  QvGeTransform3d skew;
  skew.entry[0][1] = 0.5;
  const QvGeTransform3d turn = QvGeTransform3d::rotation(0.5, {0, 0, 1});
  const QvGeTransform3d stretch = QvGeTransform3d::scaling(2, 1, 1), mirror = QvGeTransform3d::scaling(-1.5, 1.5, 1.5);
  // The list mixes the kinds so that the pairs cover a change of translation alone, a change of
  // axes, and steps to and from the identity. The 1e-30 entries test an offset that is there but
  // negligible.
  const QvGeTransform3d matrices[] = {
      QvGeTransform3d(),     moved({}, 5, 0),       moved({}, -2, 7),        moved({}, 1e-30, 0),
      stretch,               moved(stretch, 3, 1),  moved(stretch, 0, 1e-30), mirror,
      moved(mirror, 1, 2),   turn,                  moved(turn, -4, 4),      moved(skew, 1, 1),
      moved(QvGeTransform3d::scaling(0, 1, 1), 2, 2), QvGeTransform3d::scaling(0.5, 0.5, 0.5)};
  const std::vector<QvGePoint3d> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::int32_t loops[] = {4, 0, 1, 2, 3};
  // Returns a copy of what arrived. The circle lies away from the origin, so its centre shows both
  // scaling and translation, and the shell shows whether its loop was reversed.
  const auto probe = [&](Chain& chain) {
    chain.sink.received.clear();
    chain.in().onCircle({1, 2, 0}, 1.5, {0, 0, 1}, nullptr);
    chain.in().onPolyline(2, square.data(), nullptr, nullptr, -1);
    chain.in().onShell(4, square.data(), 5, loops, nullptr, nullptr, nullptr);
    return chain.sink.received;
  };
  // Two chains have different addresses, so their routes are compared as codes: 0 for the sink, 1
  // for the stage, 2 for another receiver such as the one for translations.
  const auto route = [](Chain& chain) {
    const QvGiConveyorGeometry* in = chain.entry.sink();
    return in == &chain.sink ? 0 : in == &chain.stage ? 1 : 2;
  };
  for (std::size_t a = 0; a < std::size(matrices); ++a) {
    for (std::size_t b = 0; b < std::size(matrices); ++b) {
      SCOPED_TRACE(testing::Message() << "matrix " << a << " then " << b);
      // New chains for each pair, so that matrices[a] is the whole history of the first stage and
      // the second has none.
      Chain after, fresh;
      after.stage.setMatrix(matrices[a]);
      after.stage.setMatrix(matrices[b]);
      fresh.stage.setMatrix(matrices[b]);
      EXPECT_EQ(after.stage.kind(), fresh.stage.kind());
      EXPECT_EQ(route(after), route(fresh));
      const auto got = probe(after), wanted = probe(fresh);
      // The sizes must agree before the loops index both lists; a failure here ends the whole
      // test, not just this pair.
      ASSERT_EQ(got.size(), wanted.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, wanted[k].kind);
        EXPECT_EQ(got[k].faceList, wanted[k].faceList);
        EXPECT_EQ(got[k].radius, wanted[k].radius);
        ASSERT_EQ(got[k].points.size(), wanted[k].points.size());
        // Tolerance 0 asks for identical coordinates, so a stage that updated its old matrix step
        // by step and gathered rounding errors would fail.
        for (std::size_t i = 0; i < got[k].points.size(); ++i) expectPoint(got[k].points[i], wanted[k].points[i], 0);
      }
    }
  }
}

}  // namespace
