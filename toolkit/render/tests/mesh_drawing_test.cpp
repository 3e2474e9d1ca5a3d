// Polygon and polyface meshes through the walk: the grid edges with the wrap edges of
// closed directions, smoothed meshes, invisible face edges and SPLFRAME, face colours,
// and damaged indices and counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/render/tests/dispatch_fixture.h"

namespace {

// One mesh VERTEX: a position with its flags, or a face record.
struct MeshVertex {
  HctPoint3d point;
  int16_t flags;
  std::array<int16_t, 4> face;
  int16_t colour = 256;
  HctHandle layer{};
};

class MeshTest : public DispatchTest {
 protected:
  // Draws a POLYLINE with the given flags, counts and vertices from a block of its own;
  // the device segments with each one's ends in order (lower end first), sorted.
  std::vector<DeviceSegment> drawMesh(int16_t flags, int16_t m, int16_t n,
                                      const std::vector<MeshVertex>& vertices,
                                      int16_t smoothType = 0, int16_t mDensity = 0,
                                      int16_t nDensity = 0, int16_t colour = 7) {
    HctList* list = nullptr;
    block(("MESH" + std::to_string(blocks_++)).c_str(), &list);
    TestEntity poly = make(kHctEntPolyline);
    poly.data->polyline.flags = flags;
    poly.data->polyline.mVertexCount = m;
    poly.data->polyline.nVertexCount = n;
    poly.data->polyline.curveType = smoothType;
    poly.data->polyline.mDensity = mDensity;
    poly.data->polyline.nDensity = nDensity;
    add(list, poly);
    for (const MeshVertex& mv : vertices) {
      TestEntity v = make(kHctEntVertex);
      v.data->vertex.position = mv.point;
      v.data->vertex.flags = mv.flags;
      for (int k = 0; k < 4; ++k) v.data->vertex.faceIndices[k] = mv.face[k];
      v.header.colour = mv.colour;
      if (!hctHandleIsNull(mv.layer)) v.header.layer = mv.layer;
      add(list, v);
    }
    add(list, make(kHctEntSeqEnd));
    resetSelections();
    EXPECT_EQ(draw(list, nullptr, colour), 1);
    return sortedSegments();
  }

  std::vector<DeviceSegment> sortedSegments() const {
    std::vector<DeviceSegment> out = segments();
    for (DeviceSegment& s : out) {
      if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1])) s = {s[2], s[3], s[0], s[1]};
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // An m by n grid at (100 + 100 j, 100 + 100 i), row by row, with the given flags.
  static std::vector<MeshVertex> grid(int m, int n, int16_t flags = 0x40, int offset = 0) {
    std::vector<MeshVertex> out;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        out.push_back({{100.0 + 100 * j + offset, 100.0 + 100 * i + offset, 0}, flags, {}});
    return out;
  }

  static MeshVertex face(std::array<int16_t, 4> indices, int16_t colour = 256,
                         HctHandle layer = {}) {
    return {{0, 0, 0}, kHctVertexFaceRecord, indices, colour, layer};
  }

  int blocks_ = 0;
};

TEST_F(MeshTest, PolygonMeshEdgesAndWrapEdges) {
  struct Case {
    const char* name;
    int16_t flags, m, n;
    int vertices;  // taken from the 3 by 3 grid
    size_t edges;
  } cases[] = {
      {"3 x 3 open", 0x10, 3, 3, 9, 12},
      {"closed in N adds each row's last-to-first", 0x30, 3, 3, 9, 15},
      {"closed in M adds last row to first", 0x11, 3, 3, 9, 15},
      {"closed both ways", 0x31, 3, 3, 9, 18},
      {"2 x 3 open", 0x10, 2, 3, 6, 7},
      {"short of vertices: the complete rows", 0x11, 3, 3, 7, 7},
      {"no complete row", 0x10, 3, 3, 2, 0},
      {"zero counts", 0x10, 0, 3, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> v = grid(3, 3);
    v.resize(c.vertices);
    EXPECT_EQ(drawMesh(c.flags, c.m, c.n, v).size(), c.edges);
  }
  // The wrap edges are the ones expected, each drawn once.
  const auto both = drawMesh(0x31, 3, 3, grid(3, 3));
  EXPECT_EQ(std::count(both.begin(), both.end(), DeviceSegment{100, 100, 300, 100}), 1);
  EXPECT_EQ(std::count(both.begin(), both.end(), DeviceSegment{300, 100, 300, 300}), 1);
  EXPECT_EQ(std::adjacent_find(both.begin(), both.end()), both.end());
}

TEST_F(MeshTest, SmoothedMeshDrawsItsSurfaceVertices) {
  // A 3 x 3 control frame (flag 0x10 added) and a 2 x 2 surface offset by 7.
  std::vector<MeshVertex> v = grid(3, 3, 0x50);
  for (const MeshVertex& s : grid(2, 2, 0x40, 7)) v.push_back(s);
  EXPECT_EQ(drawMesh(0x10, 3, 3, v, 6, 2, 2),
            (std::vector<DeviceSegment>{{107, 107, 107, 207}, {107, 107, 207, 107},
                                        {107, 207, 207, 207}, {207, 107, 207, 207}}));
  // Densities beyond the surface vertices: the rows it has.
  EXPECT_EQ(drawMesh(0x10, 3, 3, v, 6, 5, 2).size(), 4u);
}

TEST_F(MeshTest, PolyfaceFacesAndInvisibleEdges) {
  const std::vector<MeshVertex> square = {{{100, 100, 0}, 0xC0, {}}, {{500, 100, 0}, 0xC0, {}},
                                          {{500, 500, 0}, 0xC0, {}}, {{100, 500, 0}, 0xC0, {}}};
  struct Case {
    const char* name;
    std::array<int16_t, 4> face;
    int16_t splframe;
    std::vector<DeviceSegment> edges;
  } cases[] = {
      {"3-4 invisible", {1, 2, -3, 4}, 0,
       {{100, 100, 100, 500}, {100, 100, 500, 100}, {500, 100, 500, 500}}},
      {"SPLFRAME shows it", {1, 2, -3, 4}, 1,
       {{100, 100, 100, 500}, {100, 100, 500, 100}, {100, 500, 500, 500}, {500, 100, 500, 500}}},
      {"triangle", {1, 2, 3, 0}, 0, {{100, 100, 500, 100}, {100, 100, 500, 500}, {500, 100, 500, 500}}},
      {"index past the vertices", {1, 2, 9, 0}, 0, {{100, 100, 500, 100}}},
      {"zero index inside", {1, 0, 3, 4}, 0, {{100, 100, 100, 500}, {100, 500, 500, 500}}},
      {"most negative index", {1, -32768, 3, 0}, 0, {{100, 100, 500, 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header()->splframe = c.splframe;
    std::vector<MeshVertex> v = square;
    v.push_back(face(c.face));
    EXPECT_EQ(drawMesh(0x40, 4, 1, v), c.edges);
  }
  header()->splframe = 0;
  // A face record before any polyface vertex is not a face.
  std::vector<MeshVertex> early = {face({1, 2, 3, 4})};
  early.insert(early.end(), square.begin(), square.end());
  EXPECT_TRUE(drawMesh(0x40, 4, 1, early).empty());
}

TEST_F(MeshTest, FaceColours) {
  const HctHandle green = layer("GREEN", 3);
  std::vector<MeshVertex> v = {{{100, 100, 0}, 0xC0, {}}, {{500, 100, 0}, 0xC0, {}}};
  v.push_back(face({1, 2, 0, 0}, 256, green));  // BYLAYER: its layer's colour
  v.push_back(face({1, 2, 0, 0}, 0));           // BYBLOCK: the block's colour
  v.push_back(face({1, 2, 0, 0}, 2));           // its own
  drawMesh(0x40, 2, 3, v, 0, 0, 0, 5);
  // A two-vertex face is one edge drawn twice (there and back).
  EXPECT_EQ(segmentColours(), (std::vector<int32_t>{3, 3, 5, 5, 2, 2}));
}

}  // namespace
