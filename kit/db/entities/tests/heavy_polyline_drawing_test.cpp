// How the heavy polylines draw: a 2D polyline as the lightweight polyline made from it (plus
// the spline frame while SPLFRAME is on), a 3D polyline as its fitted chain and frame, a polygon
// mesh as the grid of its vertices (rows closed, short rows filled with hidden faces), a
// polyface mesh as a shell of its face records; bad vertex lists draw nothing rather than fail.
// The polylines explode into the lines and arcs of their segments.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/error.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"

namespace {

// Builds heavy polylines and meshes from short tables of numbers, through assign and append calls
// that let a test hold the odd values a file might. The drawing tests then compare the text lines
// recorded by drawn(), and the explode tests look at the entities that come out.
class HeavyPolylineDrawingTest : public EntityTest {
 protected:
  // The defaults describe an ordinary vertex with a straight segment after it, so a table row
  // needs more than x and y only where a test is about bulges or flags.
  struct V2 {
    double x, y, bulge = 0.0;
    std::uint8_t flags = 0;
  };
  QvDb2dPolylinePtr polyline2d(const std::vector<V2>& vertices, double elevation = 0.0) {
    QvDb2dPolylinePtr made = make<QvDb2dPolyline>();
    made->assignElevation(elevation);
    for (const V2& v : vertices) {
      QvDb2dVertexPtr vertex = make<QvDb2dVertex>();
      // The vertex z stays 0: the height of a 2D polyline comes from its elevation, which the
      // expected points show as their z.
      vertex->assignPosition({v.x, v.y, 0});
      vertex->vertexRecord()->bulge = v.bulge;  // as a file may hold it, unchecked
      vertex->assignFlags(v.flags);
      made->appendVertexEntity(vertex.get());
    }
    return made;
  }
  // The number beside each position is the vertex kind: 0 for a plain vertex, kControlKind or
  // kFitKind for those of a fitted curve.
  QvDb3dPolylinePtr polyline3d(const std::vector<std::pair<QvGePoint3d, int>>& vertices) {
    QvDb3dPolylinePtr made = make<QvDb3dPolyline>();
    for (const auto& [position, kind] : vertices) {
      QvSmartPtr<QvDb3dPolylineVertex> vertex = make<QvDb3dPolylineVertex>();
      vertex->assignPosition(position);
      vertex->assignVertexKind(kind);
      made->appendVertexEntity(vertex.get());
    }
    return made;
  }
  // A rows x columns mesh whose first `present` vertices (row by row) are at (column, row, 0).
  QvDbPolygonMeshPtr mesh(int rows, int columns, int present, std::uint16_t flags) {
    QvDbPolygonMeshPtr made = make<QvDbPolygonMesh>();
    made->assignFlags(flags);
    made->assignRowCount(std::int16_t(rows));
    made->assignColumnCount(std::int16_t(columns));
    // The place follows from the running number: with 4 columns, vertex 9 is at column 9 % 4 = 1
    // and row 9 / 4 = 2. The number present is independent of rows x columns, which is how the
    // short meshes are made. The column count must not be 0 when there are vertices, as both
    // results divide by it.
    for (int i = 0; i < present; ++i) {
      QvSmartPtr<QvDbPolygonMeshVertex> vertex = make<QvDbPolygonMeshVertex>();
      vertex->assignPosition({double(i % columns), double(i / columns), 0});
      made->appendMeshVertex(vertex.get());
    }
    return made;
  }
  // The vertices fill a grid two wide, so the fourth is at (1, 1, 0). Face indices count from 1, 0
  // means no vertex, and a negative index names the same vertex but hides the edge that starts
  // there.
  QvDbPolyFaceMeshPtr polyface(int vertexCount, const std::vector<std::array<std::int16_t, 4>>& faces) {
    QvDbPolyFaceMeshPtr made = make<QvDbPolyFaceMesh>();
    for (int i = 0; i < vertexCount; ++i) {
      QvDbPolyFaceMeshVertexPtr vertex = make<QvDbPolyFaceMeshVertex>();
      vertex->assignPosition({double(i % 2), double(i / 2), 0});
      made->appendVertex(vertex.get());
    }
    for (const auto& indices : faces) {
      QvDbFaceRecordPtr face = make<QvDbFaceRecord>();
      for (int place = 0; place < 4; ++place) face->setVertexAt(place, indices[std::size_t(place)]);
      made->appendFaceRecord(face.get());
    }
    return made;
  }
  // The recorder prints one flag per edge and per face of a shell, so a test that expects a shell
  // passes the two counts, for example 6 and 2 for two triangles. Other drawings leave them at 0.
  std::vector<std::string> drawn(const QvDbEntity& entity, std::int32_t shellEdges = 0, std::int32_t shellFaces = 0) {
    RecordingDraw draw;
    draw.shellEdges = shellEdges;
    draw.shellFaces = shellFaces;
    entity.drawWorld(&draw);
    return draw.lines;
  }
  // The points of a grid given row by row as x values, at (x, row, 0); -1 a filler (0, 0, 0).
  static std::string gridPoints(const std::vector<std::vector<double>>& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (double x : rows[r]) out += " " + text(x < 0 ? QvGePoint3d() : QvGePoint3d(x, double(r), 0));
    return out;
  }
};

// The 2D values are bits of a vertex's flags, the 3D ones below are plain kind numbers. They are
// not interchangeable: 8 and 16 go to assignFlags, 2 and 1 to assignVertexKind.
constexpr std::uint8_t kFit = 8;
constexpr std::uint8_t kControl = 16;
constexpr int kFitKind = 2;
constexpr int kControlKind = 1;

TEST_F(HeavyPolylineDrawingTest, A2dPolylineDrawsAsItsLightweightFormAtItsElevation) {
  QvDb2dPolylinePtr closed = polyline2d({{0, 0, 1}, {10, 0}, {10, 10}}, 2);
  closed->markClosed();
  // A bulge of 1 is a half circle, so the chord of 10 gives radius 5. Closing adds the third
  // segment, from (10, 10) back to the start, and every point carries the elevation 2.
  EXPECT_EQ(drawn(*closed), (std::vector<std::string>{
                                "pline closed A0,0,2>10,0,2 r5.000000 L10,0,2>10,10,2 L10,10,2>0,0,2"}));
  // A bulge that is no number draws straight; one vertex is a single point; none draws nothing.
  const double infinite = std::numeric_limits<double>::infinity();
  // The first segment has an infinite bulge and the second a NaN one. Both must come out as lines,
  // with no such value reaching the arc calculation's result.
  EXPECT_EQ(drawn(*polyline2d({{0, 0, infinite}, {4, 0, std::nan("")}, {4, 4}})),
            (std::vector<std::string>{"pline L0,0,0>4,0,0 L4,0,0>4,4,0 |"}));
  EXPECT_EQ(drawn(*polyline2d({{1, 2}})), (std::vector<std::string>{"pline . |"}));
  EXPECT_TRUE(drawn(*polyline2d({})).empty());
}

TEST_F(HeavyPolylineDrawingTest, SplineFramesShowOnlyWhileSplframeIsOn) {
  // Control points and fitted points sit in one vertex list and are told apart by their flag
  // alone. The chain takes the last three, the frame the first three.
  QvDb2dPolylinePtr fitted2d = polyline2d({{0, 0, 0, kControl}, {5, 5, 0, kControl}, {10, 0, 0, kControl},
                                           {0, 0, 0, kFit}, {5, 3, 0, kFit}, {10, 0, 0, kFit}});
  fitted2d->assignCurveKind(3);
  QvDb3dPolylinePtr fitted3d = polyline3d({{{0, 0, 0}, kControlKind},
                                           {{5, 5, 1}, kControlKind},
                                           {{0, 0, 0}, kFitKind},
                                           {{5, 3, 1}, kFitKind}});
  fitted3d->assignFlags(4);
  fitted3d->assignCurveType(6);
  const std::string chain2d = "pline L0,0,0>5,3,0 L5,3,0>10,0,0 |";
  const std::string chain3d = "polyline 0,0,0 5,3,1";
  EXPECT_EQ(drawn(*fitted2d), (std::vector<std::string>{chain2d}));
  EXPECT_EQ(drawn(*fitted3d), (std::vector<std::string>{chain3d}));
  // The same two polylines are drawn before and after the switch without being touched, so the
  // setting has to be looked up in the database at each draw. The frame follows the chain as a
  // second primitive, and only the 2D one carries a normal.
  database_->assignSPLFRAME(true);
  EXPECT_EQ(drawn(*fitted2d), (std::vector<std::string>{chain2d, "polyline 0,0,0 5,5,0 10,0,0 n0,0,1"}));
  EXPECT_EQ(drawn(*fitted3d), (std::vector<std::string>{chain3d, "polyline 0,0,0 5,5,1"}));
}

TEST_F(HeavyPolylineDrawingTest, A3dPolylineIsOneChainClosedBackToItsStart) {
  QvDb3dPolylinePtr simple = polyline3d({{{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{1, 1, 1}, 0}});
  EXPECT_EQ(drawn(*simple), (std::vector<std::string>{"polyline 0,0,0 1,0,0 1,1,1"}));
  // Closing shows as a repeated first point: three vertices are drawn as four points.
  simple->markClosed();
  EXPECT_EQ(drawn(*simple), (std::vector<std::string>{"polyline 0,0,0 1,0,0 1,1,1 0,0,0"}));
  EXPECT_TRUE(drawn(*polyline3d({})).empty());
}

TEST_F(HeavyPolylineDrawingTest, PolygonMeshesDrawTheGridTheirVerticesFill) {
  constexpr std::uint16_t kClosedInM = 1, kClosedInN = 32, kMeshFlag = 16;
  struct Case {
    const char* name;
    int rows, columns, present;
    std::uint16_t flags;
    std::string expected;  // empty: nothing drawn
  };
  const std::vector<double> full{0, 1, 2, 3};
  // Closing in N adds a column (2 x 3 becomes 2 x 4), closing in M a row (2 x 2 becomes 3 x 2).
  // With 10 of 12 vertices the last row has two real points, so of its three faces only the first
  // avoids a filler: the flags read 1,1,1 for the upper faces and 1,0,0 for the lower. With 5
  // vertices in two columns the third row is begun and the fourth never reached, which leaves 3 x
  // 2 and flags 1,0. A grid less than two points wide or high has no face and draws nothing.
  const Case cases[] = {
      {"complete", 3, 4, 12, kMeshFlag, "mesh 3x4" + gridPoints({full, full, full}) + " e- f- v-"},
      {"closed in N: each row repeats its first point", 2, 3, 6, kMeshFlag | kClosedInN,
       "mesh 2x4" + gridPoints({{0, 1, 2, 0}, {0, 1, 2, 0}}) + " e- f- v-"},
      {"closed in M: the first row again at the end", 2, 2, 4, kMeshFlag | kClosedInM,
       "mesh 3x2 0,0,0 1,0,0 0,1,0 1,1,0 0,0,0 1,0,0 e- f- v-"},
      {"short last row: filler points whose faces are hidden", 3, 4, 10, kMeshFlag,
       "mesh 3x4" + gridPoints({full, full, {0, 1, -1, -1}}) + " e- f: v1,1,1,1,0,0 v-"},
      {"rows never reached are dropped", 4, 2, 5, kMeshFlag,
       "mesh 3x2" + gridPoints({{0, 1}, {0, 1}, {0, -1}}) + " e- f: v1,0 v-"},
      {"one row only", 3, 4, 3, kMeshFlag, ""},
      {"no columns", 3, 1, 3, kMeshFlag, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = drawn(*mesh(c.rows, c.columns, c.present, c.flags));
    if (c.expected.empty()) {
      EXPECT_TRUE(lines.empty());
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{c.expected}));
    }
  }
}

TEST_F(HeavyPolylineDrawingTest, PolyfaceMeshesDrawTheirFaceRecordsAsAShell) {
  // Vertices 1-4 at (0,0), (1,0), (0,1), (1,1); a negative index hides the edge it starts.
  QvDbPolyFaceMeshPtr mesh = polyface(4, {{1, 2, 4, 0}, {1, -4, 3, 3}, {0, 1, 2, 3}});
  const std::string points = " 0,0,0 1,0,0 0,1,0 1,1,0 |";
  // Shell indices count from 0, so 1, 2, 4 becomes 0 1 3 and 1, 4, 3 becomes 0 3 2, each after its
  // corner count. The edge flags run face by face, which puts the hidden edge fifth. Both faces
  // have color 256, by layer, and are on layer 0, whose id is known only at run time, so that part
  // of the text is put together here.
  EXPECT_EQ(drawn(*mesh, 6, 2), (std::vector<std::string>{"shell" + points + " 3 0 1 3 3 0 3 2 e: v1,1,1,1,0,1 f: c256,256 l" +
                                                          std::to_string(reinterpret_cast<std::intptr_t>(
                                                              database_->layerZeroId().stub())) +
                                                          "," +
                                                          std::to_string(reinterpret_cast<std::intptr_t>(
                                                              database_->layerZeroId().stub())) +
                                                          " v1,1 v-"}));
  // A face naming a vertex the mesh does not have, or too few vertices: nothing.
  EXPECT_TRUE(drawn(*polyface(4, {{1, 2, 9, 0}})).empty());
  // Both indices exist here; it is the vertex count of two that leaves no face to draw.
  EXPECT_TRUE(drawn(*polyface(2, {{1, 2, 0, 0}})).empty());
}

TEST_F(HeavyPolylineDrawingTest, PolylinesExplodeIntoTheirSegments) {
  // A half circle of bulge 1 from (0, 0) to (10, 0) at elevation 2, then straight back, closed;
  // the control point is passed over.
  QvDb2dPolylinePtr flat = polyline2d({{0, 0, 1}, {10, 0}, {5, 9, 0, kControl}}, 2);
  flat->markClosed();
  // Thickness is set on the polyline and must reach the pieces, as the arc shows below.
  flat->assignThickness(3);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(flat->explode(pieces), 0u);
  ASSERT_EQ(pieces.length(), 2);
  auto* arc = dynamic_cast<QvDbArc*>(pieces[0].get());
  ASSERT_NE(arc, nullptr);
  QvGePoint3d start, end;
  ASSERT_EQ(arc->startPoint(start), 0u);
  ASSERT_EQ(arc->endPoint(end), 0u);
  // One bound on the sum of the two distances holds both ends at once. An arc with its ends
  // exchanged would miss by about 20.
  EXPECT_LE(start.distance({0, 0, 2}) + end.distance({10, 0, 2}), 1e-9) << "the arc runs from vertex to vertex";
  EXPECT_NEAR(arc->radius(), 5, 1e-12);
  EXPECT_EQ(arc->thickness(), 3);
  auto* back = dynamic_cast<QvDbLine*>(pieces[1].get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->startPoint(), QvGePoint3d(10, 0, 2));
  EXPECT_EQ(back->endPoint(), QvGePoint3d(0, 0, 2));

  QvArray<QvRxObjectPtr> lines;
  // The second vertex is a control point, so three vertices count and give two lines. Had it been
  // used, there would be three.
  QvDb3dPolylinePtr open = polyline3d({{{0, 0, 0}, 0}, {{1, 2, 3}, kControlKind}, {{1, 0, 5}, 0}, {{1, 1, 1}, 0}});
  ASSERT_EQ(open->explode(lines), 0u);
  ASSERT_EQ(lines.length(), 2);
  EXPECT_EQ(static_cast<QvDbLine*>(lines[1].get())->endPoint(), QvGePoint3d(1, 1, 1));

  QvArray<QvRxObjectPtr> none;
  // No vertices and nothing but control points amount to the same: no segment can start, and the
  // code is returned, not thrown.
  EXPECT_EQ(polyline2d({})->explode(none), eQvGeDegenerateGeometry);
  EXPECT_EQ(polyline3d({{{0, 0, 0}, kControlKind}})->explode(none), eQvGeDegenerateGeometry);
  QvArray<QvRxObjectPtr> dot;
  // A single vertex is not degenerate in this sense. It succeeds with one line of zero length at
  // that point.
  ASSERT_EQ(polyline2d({{4, 4}})->explode(dot), 0u);
  ASSERT_EQ(dot.length(), 1);
  EXPECT_EQ(static_cast<QvDbLine*>(dot[0].get())->startPoint(), static_cast<QvDbLine*>(dot[0].get())->endPoint());
}

TEST_F(HeavyPolylineDrawingTest, MeshesExplodeIntoTheFacesTheyShow) {
  constexpr std::uint16_t kMeshFlag = 16;
  QvArray<QvRxObjectPtr> faces;
  // The grid of 3 x 4 points has 2 x 3 = 6 faces. The 10 vertices end after the second point of
  // the last row, which spoils two of them.
  ASSERT_EQ(mesh(3, 4, 10, kMeshFlag)->explode(faces), 0u);
  EXPECT_EQ(faces.length(), 4) << "the two faces reaching the filler points are left out";
  auto* last = dynamic_cast<QvDbFace*>(faces[3].get());
  ASSERT_NE(last, nullptr);
  // Faces come row by row, three from the first, so index 3 is the first face of the second row.
  // Its corners go around the face, not along the grid rows, which would cross its sides.
  EXPECT_EQ(last->faceImpl()->corners, (std::array<QvGePoint3d, 4>{{{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}}));
  QvArray<QvRxObjectPtr> none;
  EXPECT_EQ(mesh(3, 4, 3, kMeshFlag)->explode(none), eQvGeDegenerateGeometry);

  QvArray<QvRxObjectPtr> records;
  // The 0 in fourth place makes the first record a triangle, and -2 hides the edge from its second
  // corner. The other record starts with 0 and yields no face.
  ASSERT_EQ(polyface(4, {{1, -2, 3, 0}, {0, 1, 2, 3}})->explode(records), 0u);
  ASSERT_EQ(records.length(), 1);
  const QvDbFaceImpl& triangle = *static_cast<QvDbFace*>(records[0].get())->faceImpl();
  EXPECT_EQ(triangle.corners[3], triangle.corners[2]) << "a triangle repeats its last corner";
  EXPECT_TRUE(triangle.isEdgeVisibleAt(0));
  EXPECT_FALSE(triangle.isEdgeVisibleAt(1));
  QvArray<QvRxObjectPtr> broken;
  // Exploding throws for a vertex index the mesh does not have, while drawing the same mesh
  // quietly gives nothing.
  EXPECT_THROW(polyface(4, {{1, 2, 9, 0}})->explode(broken), QvError);
}

}  // namespace
