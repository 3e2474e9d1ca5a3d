#include "toolkit/dxf/detail/mesh_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A mesh's groups, fed one by one into a collector: code and value.
class MeshGroups {
 public:
  MeshGroups() : group_(std::make_unique<HctDxfGroup>()) {}

  MeshGroups& add(uint16_t code, double value, int count = 1) {
    group_->code = code;
    group_->real = value;
    group_->int32 = static_cast<int32_t>(value);
    group_->int16 = static_cast<int16_t>(value);
    for (int k = 0; k < count; ++k) hctDxfMeshGroup(*group_, &mesh);
    return *this;
  }
  MeshGroups& points(int count) {
    for (int k = 0; k < count; ++k) add(10, k).add(20, 0).add(30, 0);
    return *this;
  }

  HctDxfMeshCollector mesh;

 private:
  std::unique_ptr<HctDxfGroup> group_;
};

// A mesh past what a polyface holds is damaged as soon as it passes it, and its lists stop
// growing there, whatever it claims or holds after.
TEST(MeshCollection, StopsAtWhatAPolyfaceHolds) {
  struct Case {
    const char* name;
    void (*groups)(MeshGroups&);
    bool damaged;
    size_t vertices, faceItems, edgeItems;
  };
  const Case cases[] = {
      {"as many vertices as a polyface indexes", [](MeshGroups& g) { g.add(92, 32767).points(32767); }, false, 32767, 0, 0},
      {"more vertices", [](MeshGroups& g) { g.add(92, 40000).points(40000); }, true, 32767, 0, 0},
      {"a face list longer than one of 32,767 faces holds",
       [](MeshGroups& g) { g.add(92, 1).points(1).add(93, 400000).add(90, 0, 400000); }, true, 1, 5 * 32767, 0},
      {"more edges", [](MeshGroups& g) { g.add(92, 1).points(1).add(93, 0).add(94, 40000).add(90, 0, 80000); }, true, 1,
       0, 2 * 32767},
      {"points after a group out of its place", [](MeshGroups& g) { g.add(140, 1).add(92, 3).points(3); }, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshGroups g;
    c.groups(g);
    EXPECT_EQ(g.mesh.damaged, c.damaged);
    EXPECT_EQ(g.mesh.vertices.size(), c.vertices);
    EXPECT_EQ(g.mesh.faceItems.size(), c.faceItems);
    EXPECT_EQ(g.mesh.edgeItems.size(), c.edgeItems);
  }
}

// The unit cube's corners and six faces, turning outwards.
const double kCube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int kCubeFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// A mesh at level of the cube (six faces) or of its first face alone; with crease, every
// edge of the cube creased so.
MeshGroups cube(int32_t level, bool whole = true, double crease = 0) {
  MeshGroups g;
  g.add(91, level).add(92, whole ? 8 : 4);
  for (int k = 0; k < (whole ? 8 : 4); ++k) g.add(10, kCube[k][0]).add(20, kCube[k][1]).add(30, kCube[k][2]);
  const int faces = whole ? 6 : 1;
  g.add(93, 5 * faces);
  for (int f = 0; f < faces; ++f) {
    g.add(90, 4);
    for (const int k : kCubeFaces[f]) g.add(90, whole ? k : (k == 3 ? 1 : k == 1 ? 3 : k));
  }
  g.add(94, 0);
  if (crease != 0) g.add(95, 12).add(140, crease, 12);
  else g.add(95, 0);
  return g;
}

// A mesh at level of a flat grid of n by n unit quadrilaterals.
MeshGroups grid(int n, int32_t level) {
  MeshGroups g;
  g.add(91, level).add(92, (n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) g.add(10, i).add(20, j).add(30, 0);
  g.add(93, 5 * n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i;
      g.add(90, 4).add(90, a).add(90, a + 1).add(90, a + n + 2).add(90, a + n + 1);
    }
  g.add(94, 0).add(95, 0);
  return g;
}

struct Polyface {
  bool made = false;
  HctDxfPartLeftOut lowered = HctDxfPartLeftOut::none;
  std::vector<HctPoint3d> vertices;
  std::vector<std::pair<int, int>> pieces;  // 1-based vertex numbers; the edge back invisible
};

Polyface polyfaceOf(const HctDxfMeshCollector& mesh) {
  Polyface out;
  HctPolylineData polyline{};
  std::vector<HctDxfMeshRecord> records;
  out.made = hctDxfMeshPolyface(mesh, &polyline, &records, &out.lowered);
  if (!out.made) return out;
  for (const HctDxfMeshRecord& record : records) {
    if (record.type != kHctEntVertex) continue;
    if (record.vertex.flags == 0xC0) out.vertices.push_back(record.vertex.position);
    else if (record.vertex.faceIndexCount == 2) out.pieces.push_back({record.vertex.faceIndices[0], record.vertex.faceIndices[1]});
  }
  EXPECT_EQ(static_cast<size_t>(polyline.mVertexCount), out.vertices.size());
  return out;
}

bool has(const std::vector<HctPoint3d>& points, double x, double y, double z) {
  for (const HctPoint3d& p : points)
    if (std::abs(p.x - x) < 1e-12 && std::abs(p.y - y) < 1e-12 && std::abs(p.z - z) < 1e-12) return true;
  return false;
}

// A MESH above level 0 is drawn as the images of its edges in the mesh smoothed by that many
// steps: each edge in 2^level pieces, the vertices those use only. One quadrilateral keeps its
// corners (two sides each) and halves its sides; the cube's corners move to 2/9 of the way
// in, unless every edge is creased for good (a corner of three creases stays at every
// level); creased for one step, a corner stays through the first and moves to 1/9 in the
// second. A level above 4 is drawn at 4, and says so; a level below 0 and faces the steps
// cannot take are refused.
TEST(MeshSmoothing, EdgesAreDrawnAsTheSmoothedMeshHasThem) {
  struct Case {
    const char* name;
    MeshGroups groups;
    bool made;
    size_t vertices, pieces;
    std::optional<HctPoint3d> kept, gone;  // a vertex the polyface holds, and one it does not
    HctDxfPartLeftOut lowered = HctDxfPartLeftOut::none;
  };
  const double moved = 2.0 / 9, creasedOnce = 1.0 / 9;
  MeshGroups twoCorners;
  twoCorners.add(91, 1).add(92, 3).points(3).add(93, 6).add(90, 2).add(90, 0).add(90, 1).add(90, 2).add(90, 1).add(90, 2);
  Case cases[] = {
      {"a quadrilateral at level 0: the control mesh", cube(0, false), true, 4, 0, {{1, 0, 0}}, {}},
      {"a quadrilateral at level 1", cube(1, false), true, 8, 8, {{0.5, 0, 0}}, {}},
      {"the cube at level 1", cube(1), true, 20, 24, {{moved, moved, moved}}, {{0, 0, 0}}},
      {"the cube at level 2", cube(2), true, 8 + 12 * 3, 48, {}, {{0, 0, 0}}},
      {"the cube at level 4", cube(4), true, 8 + 12 * 15, 192, {}, {{0, 0, 0}}},
      {"the cube creased for good", cube(1, true, -1), true, 20, 24, {{0, 0, 0}}, {}},
      {"the cube creased for good, at level 4", cube(4, true, -1), true, 8 + 12 * 15, 192, {{0, 0, 0}}, {}},
      {"the cube creased for one step, at level 2", cube(2, true, 1), true, 8 + 12 * 3, 48,
       {{creasedOnce, creasedOnce, creasedOnce}}, {{0, 0, 0}}},
      {"level 5", cube(5), true, 8 + 12 * 15, 192, {}, {{0, 0, 0}}, HctDxfPartLeftOut::smoothingAboveMost},
      {"level 30", cube(30), true, 8 + 12 * 15, 192, {}, {{0, 0, 0}}, HctDxfPartLeftOut::smoothingAboveMost},
      // 3,280 edges in 16 pieces each pass what a polyface indexes: in 8.
      {"a grid of 40 by 40 at level 4", grid(40, 4), true, 41 * 41 + 3280 * 7, 3280 * 8, {{0, 0, 0}}, {},
       HctDxfPartLeftOut::smoothingTooManyFaces},
      {"the same at level 6", grid(40, 6), true, 41 * 41 + 3280 * 7, 3280 * 8, {{0, 0, 0}}, {},
       HctDxfPartLeftOut::smoothingTooManyFaces},
      {"level -1", cube(-1), false, 0, 0, {}, {}},
      {"a face of two corners at level 1", std::move(twoCorners), false, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Polyface polyface = polyfaceOf(c.groups.mesh);
    ASSERT_EQ(polyface.made, c.made);
    if (!c.made) continue;
    EXPECT_EQ(polyface.lowered, c.lowered);
    EXPECT_EQ(polyface.vertices.size(), c.vertices);
    if (c.pieces > 0) EXPECT_EQ(polyface.pieces.size(), c.pieces);
    if (c.kept) EXPECT_TRUE(has(polyface.vertices, c.kept->x, c.kept->y, c.kept->z));
    if (c.gone) EXPECT_FALSE(has(polyface.vertices, c.gone->x, c.gone->y, c.gone->z));
    for (const auto& [from, to] : polyface.pieces) {
      EXPECT_TRUE(from >= 1 && static_cast<size_t>(from) <= polyface.vertices.size());
      EXPECT_TRUE(-to >= 1 && static_cast<size_t>(-to) <= polyface.vertices.size());
    }
  }
}

// The level drawn steps down while the pieces or their vertices would pass what a polyface
// indexes, or the steps would make more face-list entries than the bound.
TEST(MeshSmoothing, ALevelTooLargeToDrawIsDrawnLower) {
  struct Case {
    size_t faceItems, vertices, edges;
    int32_t level, drawn;
  };
  const Case cases[] = {
      {30, 8, 12, 4, 4},             // the cube
      {5 * 1000, 1000, 2047, 4, 4},  // 2047 edges in 16 pieces each fit
      {5 * 1000, 1000, 2048, 4, 3},  // 2048 do not
      {5 * 1000, 32000, 1000, 2, 0}, // the vertices of the pieces pass 32,767 at level 1
      {5 * 32767, 1000, 1, 4, 1},    // the longest face list, one edge listed: the bound
      {5 * 32767, 32767, 1, 0, 0},
      {30, 8, 12, 5, 4},             // above the most: the most
      {5 * 1000, 1000, 2048, 30, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.faceItems) + " " + std::to_string(c.edges) + " " + std::to_string(c.level));
    EXPECT_EQ(hctDxfMeshDrawnLevel(c.faceItems, c.vertices, c.edges, c.level), c.drawn);
  }
}

}  // namespace
