// Meshes through the ortho prism intersector: filled faces leave as the pieces of their
// triangles, each a shell of one face with hidden edges, the face normal and the vertex values
// of its corners (interpolated where the cut made a corner); drawn edges leave as polylines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/rx_object.h"

namespace {

// Keeps the colour index in force each time geometry is announced.
class MeshContext : public QvGiConveyorContext {
 public:
  QvGiContext* giContext() const override { return nullptr; }
  QvGiSubEntityTraits& subEntityTraits() override { return traits; }
  const QvGiSubEntityTraitsData& resolvedTraits() override { return traits.traitsData(); }
  const QvGiDrawableDesc* currentDrawableDesc() const override { return nullptr; }
  const QvGiDrawable* currentDrawable() const override { return nullptr; }
  // The log only grows. A test that sends several meshes through one context sees the entries of
  // all of them, in order, unless it clears the list.
  void beforeGeometry() override { colors.push_back(traits.colorIndex()); }
  bool conveyorDrawAborted() const override { return false; }
  const QvGiPathNode* currentDrawableDescMarked() override { return nullptr; }
  const QvGiDeviation& drawDeviation() const override { return deviation_; }
  const QvGiDeviation& modelDeviation() const override { return deviation_; }
  const QvGiDeviation& eyeDeviation() const override { return deviation_; }
  // Read from a plain public field so that a test can switch the mode between two meshes on the
  // same stage.
  std::int32_t viewRenderMode() const override { return renderMode; }

  QvStaticRxObject<QvGiSubEntityTraitsRecord> traits;
  std::vector<std::uint16_t> colors;
  std::int32_t renderMode = 0;

 private:
  QvGiDeviationImpl deviation_;
};

// Holds copies of the arrays a shell was sent with, so the checks can run after the call that
// passed the pointers has returned. The flags tell an absent record from an empty one.
struct Shell {
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> faceList;
  std::vector<std::uint8_t> visibility;
  bool hasEdges = false, hasFaceNormal = false, hasVertexData = false;
  QvGeVector3d faceNormal;
  std::vector<QvGeVector3d> normals;
  std::vector<std::uint32_t> colors;
};

// Keeps every shell with its records, and every polyline.
class Sink : public QvGiEmptyGeometry {
 public:
  void onShell(std::int32_t count, const QvGePoint3d* points, std::int32_t length, const std::int32_t* faceList,
               const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
               const QvGiVertexAttributes* vertexData) override {
    Shell s;
    s.points.assign(points, points + count);
    s.faceList.assign(faceList, faceList + length);
    std::int32_t edgeCount = 0;
    // A face list is a run of corner counts, each followed by that many indices, and the sign of a
    // count doesn't change its length. For {3, 0, 1, 2} the walk adds 3, steps from 0 to 4 and
    // stops, giving three edges.
    for (std::int32_t at = 0; at < length; at += std::abs(faceList[at]) + 1) edgeCount += std::abs(faceList[at]);
    s.hasEdges = edges != nullptr;
    // Visibility has one entry per edge, not per point, hence the count taken from the face list.
    if (edges != nullptr && edges->visibility != nullptr)
      s.visibility.assign(edges->visibility, edges->visibility + edgeCount);
    s.hasFaceNormal = faces != nullptr && faces->normals != nullptr;
    // Just the first normal is kept, which is enough for shells of a single face.
    if (s.hasFaceNormal) s.faceNormal = faces->normals[0];
    s.hasVertexData = vertexData != nullptr;
    if (vertexData != nullptr && vertexData->normals != nullptr)
      s.normals.assign(vertexData->normals, vertexData->normals + count);
    if (vertexData != nullptr && vertexData->trueColors != nullptr)
      s.colors.assign(vertexData->trueColors, vertexData->trueColors + count);
    shells.push_back(s);
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    polylines.emplace_back(points, points + count);
  }
  std::vector<Shell> shells;
  std::vector<std::vector<QvGePoint3d>> polylines;
};

struct MeshClipping {
  // The entry point must be attached before in() is used, since in() dereferences the sink that
  // the entry point feeds. The box runs from x = 0 to `right` and from y = 0 to 10, so a test
  // picks the cut through `right` alone.
  explicit MeshClipping(double right) {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
    const QvGePoint2d box[4] = {{0, 0}, {right, 0}, {right, 10}, {0, 10}};
    stage.setBoundary(4, box, false, 0, false, 0);
    stage.setDrawContext(&context);
  }
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvGiOrthoPrismIntersector stage;
  QvGiConveyorEntryPoint entry;
  Sink sink;
  MeshContext context;
};

// Both colours share their top byte, so blending them leaves it at 194 and moves just the red and
// blue bytes.
constexpr std::uint32_t kRed = (194u << 24) | 0xFF0000u, kBlue = (194u << 24) | 0x0000FFu;

TEST(GiOrthoPrismMeshTest, FilledFacesInsideArriveAsTrianglesWithTheirCornersValues) {
  MeshClipping clip(10);
  clip.context.traits.setFillType(1);
  // Points run row by row: 0 and 1 at y = 1, then 2 and 3 at y = 3. They enclose one face, so each
  // face array below needs a single entry.
  const QvGePoint3d grid[4] = {{1, 1, 0}, {3, 1, 0}, {1, 3, 0}, {3, 3, 0}};
  // Each corner has its own normal, so a swapped corner shows up even where two corners share a
  // colour.
  const QvGeVector3d normals[4] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  const std::uint32_t colors[4] = {kRed, kBlue, kRed, kBlue};
  QvGiVertexAttributes vertexData;
  vertexData.normals = normals;
  vertexData.trueColors = colors;
  const QvGeVector3d faceNormal(0, 0, 1);
  const std::uint16_t faceColor = 5;
  QvGiFaceAttributes faces;
  faces.normals = &faceNormal;
  faces.colors = &faceColor;
  clip.in().onMesh(2, 2, grid, nullptr, &faces, &vertexData);

  ASSERT_EQ(clip.sink.shells.size(), 2u);
  EXPECT_TRUE(clip.sink.polylines.empty()) << "filled in render mode 0: no edges";
  // One entry for two shells: the colour is announced once for the face, not once for each
  // triangle.
  EXPECT_EQ(clip.context.colors, (std::vector<std::uint16_t>{5})) << "the face's colour is set before it";
  // The face is split along the diagonal from point 1 to point 2, and both triangles keep the same
  // turning direction.
  const std::vector<std::vector<int>> corners = {{0, 1, 2}, {3, 2, 1}};
  for (std::size_t t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const Shell& s = clip.sink.shells[t];
    // Indices count within the piece's own points, so the second triangle also starts from 0.
    EXPECT_EQ(s.faceList, (std::vector<std::int32_t>{3, 0, 1, 2}));
    EXPECT_EQ(s.visibility, (std::vector<std::uint8_t>{0, 0, 0})) << "no edge of a piece is drawn";
    EXPECT_TRUE(s.hasFaceNormal && s.faceNormal.equalsWithin(faceNormal));
    ASSERT_EQ(s.points.size(), 3u);
    ASSERT_EQ(s.normals.size(), 3u);
    ASSERT_EQ(s.colors.size(), 3u);
    // Each corner of the piece is one of the triangle's, and takes that corner's values.
    for (std::size_t k = 0; k < 3; ++k) {
      // Corners are looked up by position because a piece may start at any of them. The exact
      // comparison holds since an uncut corner keeps its coordinates.
      bool found = false;
      for (int c : corners[t])
        if (s.points[k] == grid[c]) {
          found = true;
          EXPECT_TRUE(s.normals[k].equalsWithin(normals[c]));
          EXPECT_EQ(s.colors[k], colors[c]);
        }
      EXPECT_TRUE(found) << k;
    }
  }

  // Smooth shading without vertex normals: the pieces carry the mesh's own.
  clip.sink.shells.clear();
  clip.context.renderMode = 4;
  // No records are passed, so the normals have to come from the points: the grid is flat in z = 0,
  // which gives (0, 0, 1) at each corner.
  clip.in().onMesh(2, 2, grid, nullptr, nullptr, nullptr);
  ASSERT_EQ(clip.sink.shells.size(), 2u);
  for (const Shell& s : clip.sink.shells) {
    EXPECT_FALSE(s.hasFaceNormal);
    ASSERT_EQ(s.normals.size(), 3u);
    for (const QvGeVector3d& n : s.normals) EXPECT_TRUE(n.equalsWithin({0, 0, 1}));
  }

  // A hidden face gives nothing.
  clip.sink.shells.clear();
  clip.context.renderMode = 0;
  const std::uint8_t hidden = 0;
  QvGiFaceAttributes hiding;
  hiding.visibility = &hidden;
  clip.in().onMesh(2, 2, grid, nullptr, &hiding, nullptr);
  EXPECT_TRUE(clip.sink.shells.empty());
}

TEST(GiOrthoPrismMeshTest, CutTrianglesInterpolateTheirNewCornersOverTheTriangle) {
  // The boundary at x = 8 cuts both triangles a quarter of the way from the red corners at
  // x = 6 to the blue ones at x = 14.
  MeshClipping clip(8);
  clip.context.traits.setFillType(1);
  const QvGePoint3d grid[4] = {{6, 2, 0}, {14, 2, 0}, {6, 6, 0}, {14, 6, 0}};
  // Normals and colours depend on the column alone, so a cut on the shared diagonal, at (8, 5),
  // gets the same values as one on a row edge.
  const QvGeVector3d normals[4] = {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}, {1, 0, 1}};
  const std::uint32_t colors[4] = {kRed, kBlue, kRed, kBlue};
  QvGiVertexAttributes vertexData;
  vertexData.normals = normals;
  vertexData.trueColors = colors;
  clip.in().onMesh(2, 2, grid, nullptr, nullptr, &vertexData);

  ASSERT_EQ(clip.sink.shells.size(), 2u);
  std::size_t made = 0;
  for (const Shell& s : clip.sink.shells) {
    ASSERT_EQ(s.normals.size(), s.points.size());
    ASSERT_EQ(s.colors.size(), s.points.size());
    EXPECT_FALSE(s.hasFaceNormal);
    for (std::size_t k = 0; k < s.points.size(); ++k) {
      EXPECT_LE(s.points[k].x, 8 + 1e-12);
      // The mesh's own points lie at x = 6 and x = 14, so whatever is found at 8 was made by the
      // cut.
      if (s.points[k].x < 8 - 1e-9) {
        EXPECT_EQ(s.colors[k], kRed) << "a corner of the triangle keeps its own";
        continue;
      }
      ++made;
      // A quarter of the way from red to blue, red is 255 * 0.75 = 191.25 and blue 255 * 0.25 =
      // 63.75. Rounding to nearest gives 191 and 64, where truncation would give 63.
      EXPECT_EQ(s.colors[k], (194u << 24) | (191u << 16) | 64u) << k;
      // The blend 0.75 * (0, 0, 1) + 0.25 * (1, 0, 1) is expected as it stands, not scaled to unit
      // length.
      EXPECT_TRUE(s.normals[k].equalsWithin({0.25, 0, 1})) << k;
    }
  }
  // The first triangle is cut at (8, 2) and (8, 5), the second at (8, 5) and (8, 6). The
  // diagonal's cut counts twice because the pieces share no points.
  EXPECT_EQ(made, 4u) << "two new corners on each triangle";
}

TEST(GiOrthoPrismMeshTest, DrawnEdgesArriveAsClippedPolylines) {
  MeshClipping clip(10);
  clip.context.traits.setFillType(2);
  const QvGePoint3d grid[4] = {{6, 2, 0}, {14, 2, 0}, {6, 6, 0}, {14, 6, 0}};
  // Without records: per row its column edges, then the row.
  clip.in().onMesh(2, 2, grid, nullptr, nullptr, nullptr);
  EXPECT_TRUE(clip.sink.shells.empty());
  ASSERT_EQ(clip.sink.polylines.size(), 3u) << "the edge from (14, 2) to (14, 6) lies outside";
  EXPECT_EQ(clip.sink.polylines[0], (std::vector<QvGePoint3d>{grid[0], grid[2]}));
  EXPECT_EQ(clip.sink.polylines[1], (std::vector<QvGePoint3d>{grid[0], {10, 2, 0}}));
  EXPECT_EQ(clip.sink.polylines[2], (std::vector<QvGePoint3d>{grid[2], {10, 6, 0}}));

  // With edge records: edges 0 and 1 along the rows, 2 and 3 down the columns; edge 1 is
  // hidden, and each shown edge is drawn in its own colour.
  clip.sink.polylines.clear();
  const std::uint8_t shows[4] = {1, 0, 1, 1};
  const std::uint16_t edgeColors[4] = {1, 2, 3, 4};
  QvGiEdgeAttributes edges;
  edges.visibility = shows;
  edges.colors = edgeColors;
  clip.in().onMesh(2, 2, grid, &edges, nullptr, nullptr);
  // Edge 1 is hidden and edge 3 lies outside at x = 14, which leaves edges 0 and 2. They arrive in
  // record order, the row before the column, unlike the mesh without records.
  ASSERT_EQ(clip.sink.polylines.size(), 2u);
  EXPECT_EQ(clip.sink.polylines[0], (std::vector<QvGePoint3d>{grid[0], {10, 2, 0}}));
  EXPECT_EQ(clip.sink.polylines[1], (std::vector<QvGePoint3d>{grid[0], grid[2]}));
  // The list also covers the first mesh, which announced nothing. Colour 4 is there although edge
  // 3 left no polyline, as the announcement comes before the clipping; hidden edge 1 isn't
  // announced at all.
  EXPECT_EQ(clip.context.colors, (std::vector<std::uint16_t>{1, 3, 4}));
}

}  // namespace
