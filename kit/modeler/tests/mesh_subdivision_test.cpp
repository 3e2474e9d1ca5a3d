// Catmull-Clark subdivision of control meshes: the points and faces one step makes of an open
// quadrilateral and a closed cube, creases carried and lowered step by step, the levels that do
// nothing, and the meshes refused.
#include <gtest/gtest.h>

#include <vector>

#include "kit/modeler/mesh_subdivision.h"

namespace {

struct Mesh {
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faces;
};

// The unit cube's corners and its six faces, each counter-clockwise seen from outside.
Mesh cube() {
  Mesh mesh;
  for (int i = 0; i < 8; ++i) mesh.vertices.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  const std::int32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& quad : quads) mesh.faces.insert(mesh.faces.end(), {4, quad[0], quad[1], quad[2], quad[3]});
  return mesh;
}

struct Result {
  std::vector<QvGePoint3d> vertices;
  std::vector<std::int32_t> faces;
  QvMeshCreases creases;
  bool ok = false;
};

Result subdivide(const Mesh& mesh, const QvMeshCreases& creases, int level, QvMeshFaceData* data = nullptr) {
  Result result;
  result.ok = qvSubdivideMesh(mesh.vertices, mesh.faces, creases, result.vertices, result.faces, data, level,
                              result.creases);
  return result;
}

TEST(MeshSubdivisionTest, OneStepMakesFacePointsEdgePointsAndMovedCorners) {
  Mesh quad{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {4, 0, 1, 2, 3}};
  QvMeshFaceData data;
  data.arrays[1] = {7};
  const Result open = subdivide(quad, {}, 1, &data);
  ASSERT_TRUE(open.ok);
  ASSERT_EQ(open.vertices.size(), 9u);
  // Open corners stay, the face point is the centre, edge points are the edges' middles.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(open.vertices[std::size_t(i)].equalsWithin(quad.vertices[std::size_t(i)]));
  EXPECT_TRUE(open.vertices[4].equalsWithin({1, 1, 0}));
  const QvGePoint3d middles[] = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(open.vertices[std::size_t(5 + i)].equalsWithin(middles[i])) << i;
  // Corner 0's quadrilateral: the edge point before it (edge 3-0), the corner, the edge point
  // after it (edge 0-1), the face point.
  ASSERT_EQ(open.faces.size(), 20u);
  EXPECT_EQ(std::vector<std::int32_t>(open.faces.begin(), open.faces.begin() + 5), (std::vector<std::int32_t>{4, 8, 0, 5, 4}));
  EXPECT_EQ(data.arrays[1], (std::vector<std::int32_t>{7, 7, 7, 7}));
  EXPECT_TRUE(data.arrays[0].empty());

  const Mesh closed = cube();
  const Result once = subdivide(closed, {}, 1);
  ASSERT_TRUE(once.ok);
  EXPECT_EQ(once.vertices.size(), 26u);
  EXPECT_EQ(once.faces.size(), 24u * 5);
  // Corner 0 (at the origin) moves to P/3 + S/9, S summing its three neighbours (1, 1, 1 in
  // all) and the centres of its three faces (1, 1, 1 in all).
  EXPECT_TRUE(once.vertices[0].equalsWithin(QvGePoint3d(2.0 / 9, 2.0 / 9, 2.0 / 9))) << once.vertices[0].x;
  // Two steps of a closed cube: 98 vertices and 96 faces.
  const Result twice = subdivide(closed, {}, 2);
  ASSERT_TRUE(twice.ok);
  EXPECT_EQ(twice.vertices.size(), 98u);
  EXPECT_EQ(twice.faces.size(), 96u * 5);
}

TEST(MeshSubdivisionTest, CreasesStaySharpForTheirStepsAndAreLoweredEachStep) {
  const Mesh closed = cube();
  std::int32_t middle = -1;
  struct Row {
    double value;
    double afterOne, afterTwo;
  };
  // A value that is not whole falls to 0, never below it (a negative value is sharp for ever).
  const Row rows[] = {{2, 1, 0}, {-1, -1, -1}, {0.5, 0, 0}, {1.5, 0.5, 0}, {2.5, 1.5, 0.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const QvMeshCreases edge{{1}, {row.value}, {0, 1}};
    const Result once = subdivide(closed, edge, 1);
    ASSERT_TRUE(once.ok);
    // The edge's two halves, each listed once, with its id; its edge point is its middle.
    ASSERT_EQ(once.creases.size(), 2u);
    EXPECT_EQ(once.creases.values, (std::vector<double>{row.afterOne, row.afterOne}));
    EXPECT_EQ(once.creases.ids, (std::vector<std::int32_t>{1, 1}));
    middle = once.creases.vertexPairs[1];
    EXPECT_TRUE(once.vertices[std::size_t(middle)].equalsWithin({0.5, 0, 0}));
    const Result twice = subdivide(closed, edge, 2);
    ASSERT_TRUE(twice.ok);
    ASSERT_EQ(twice.creases.size(), 4u);
    for (const double value : twice.creases.values) EXPECT_EQ(value, row.afterTwo);
  }
  // Smooth, the same edge's point is drawn inwards off its middle.
  const Result smooth = subdivide(closed, {}, 1);
  ASSERT_GE(middle, 14);
  EXPECT_TRUE(smooth.vertices[std::size_t(middle)].equalsWithin({0.5, 0.125, 0.125}));
}

TEST(MeshSubdivisionTest, LevelsOutsideTheRangeDoNothingAndBadMeshesAreRefused) {
  const Mesh closed = cube();
  for (const int level : {0, 5, -1}) {
    Result untouched;
    untouched.faces = {9};
    EXPECT_TRUE(qvSubdivideMesh(closed.vertices, closed.faces, {}, untouched.vertices, untouched.faces, nullptr,
                                level, untouched.creases))
        << level;
    EXPECT_EQ(untouched.faces, std::vector<std::int32_t>{9}) << level;
  }
  struct Row {
    const char* what;
    Mesh mesh;
    QvMeshCreases creases;
  };
  const Row rows[] = {
      {"a corner past the vertices", {closed.vertices, {4, 0, 1, 2, 8}}, {}},
      {"a face running past the list", {closed.vertices, {4, 0, 1, 2}}, {}},
      {"a face of two corners", {closed.vertices, {2, 0, 1}}, {}},
      {"more crease values than edges", closed, {{1}, {1, 2}, {0, 1}}},
      {"a crease naming no vertex", closed, {{1}, {1}, {0, 12}}},
  };
  for (const Row& row : rows) {
    Result out = subdivide(row.mesh, row.creases, 1);
    EXPECT_FALSE(out.ok) << row.what;
    EXPECT_TRUE(out.vertices.empty() && out.faces.empty()) << row.what;
  }
  QvMeshFaceData short_;
  short_.arrays[2] = {1, 2};
  EXPECT_FALSE(subdivide(closed, {}, 1, &short_).ok) << "face data shorter than the faces";
}

}  // namespace
