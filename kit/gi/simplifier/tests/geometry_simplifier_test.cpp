// The geometry simplifier: how finely curves are sampled, which closed shapes come out filled,
// how extruded polygons, meshes and shells break down, and what a malformed face list does.
#include "kit/gi/simplifier/geometry_simplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/geometry_error.h"
#include "kit/gi/font.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/raster_image.h"
#include "kit/gi/text_style.h"
#include "kit/gi/vectorize/base_vectorizer.h"

namespace {

struct Output {
  std::string kind;
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> indices;
  std::uint16_t color = 0;  // the traits' colour index when it was drawn
  std::uint32_t trueColor = 0, fill = 0;  // and their true colour and fill type
};

// Keeps every simple output; triangles by their vertex indices, shells by their face lists.
class Recording : public QvGiGeometrySimplifier {
 public:
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override {
    keep({"polyline", {points, points + count}, {}});
  }
  void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                      const QvGeVector3d* normal) override {
    if (!recordPolygons) return QvGiGeometrySimplifier::polygonAsShell(count, points, normal);
    keep({"polygon", {points, points + count}, {}});
  }
  void triangleOut(const std::int32_t* indices, const QvGeVector3d*) override {
    keep({"triangle", {}, {indices, indices + 3}});
  }
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* data) override {
    if (recordShells) {
      keep({"shell", {vertices, vertices + vertexCount}, {faceList, faceList + length}});
      return;
    }
    QvGiGeometrySimplifier::onShell(vertexCount, vertices, length, faceList, edges, faces, data);
  }
  void polygonOutIndexed(const std::int32_t* face, const std::int32_t* edgeNumbers,
                         const QvGeVector3d* normal) override {
    if (!recordIndexedPolygons) return QvGiGeometrySimplifier::polygonOutIndexed(face, edgeNumbers, normal);
    Output out{normal != nullptr ? "indexed, normal" : "indexed", {}, {face + 1, face + 1 + face[0]}};
    out.indices.insert(out.indices.end(), edgeNumbers, edgeNumbers + face[0]);  // then the edges
    keep(out);
  }
  void rasterImageOut(const QvGePoint3d& origin, const QvGeVector3d&, const QvGeVector3d&,
                      const QvGiRasterImage*, bool, double brightness, double, double) override {
    keep({"image", {origin}, {std::int32_t(brightness)}});
  }
  void rasterImageDone() override { keep({"image done", {}, {}}); }
  void keep(Output out) {
    if (drawContext() != nullptr) {
      out.color = drawContext()->subEntityTraits().colorIndex();
      out.trueColor = drawContext()->subEntityTraits().trueColor();
      out.fill = drawContext()->subEntityTraits().fillType();
    }
    outputs.push_back(std::move(out));
  }
  std::vector<Output> outputs;
  bool recordIndexedPolygons = false;
  bool recordPolygons = true;
  bool recordShells = false;
};

// The traits the simplifier reads come from a vectorizer acting as its draw context.
class Simplifying : public testing::Test {
 protected:
  Simplifying() { simplifier.setDrawContext(&vectorizer); }
  void setDeviation(double d) {
    QvGiDeviationTable table;
    for (int kind = 0; kind < 5; ++kind) table.append(d);
    simplifier.setDeviation(table);
  }
  QvGiBaseVectorizer vectorizer;
  Recording simplifier;
};

// A polygon handed on as a one-face shell carries its normal, when it has one, as that face's
// only data.
class ShellNormals : public QvGiGeometrySimplifier {
 public:
  void onShell(std::int32_t, const QvGePoint3d*, std::int32_t length, const std::int32_t* faceList,
               const QvGiEdgeAttributes*, const QvGiFaceAttributes* faces, const QvGiVertexAttributes*) override {
    lists.emplace_back(faceList, faceList + length);
    carried.push_back(faces);
    if (faces != nullptr) {
      normal = faces->normals != nullptr ? faces->normals[0] : QvGeVector3d();
      others = faces->colors != nullptr || faces->trueColors != nullptr || faces->layerIds != nullptr ||
               faces->visibility != nullptr || faces->materialIds != nullptr || faces->transparencies != nullptr;
    }
  }
  std::vector<std::vector<std::int32_t>> lists;
  std::vector<const QvGiFaceAttributes*> carried;
  QvGeVector3d normal;
  bool others = false;
};

TEST(GeometrySimplifierPolygons, AOneFaceShellCarriesThePolygonsNormal) {
  ShellNormals simplifier;
  const QvGePoint3d square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const QvGeVector3d up(0, 0, 1);
  simplifier.polygonAsShell(4, square, &up);
  simplifier.polygonAsShell(4, square, nullptr);
  ASSERT_EQ(simplifier.lists.size(), 2u);
  EXPECT_EQ(simplifier.lists[0], (std::vector<std::int32_t>{4, 0, 1, 2, 3}));
  ASSERT_NE(simplifier.carried[0], nullptr);
  EXPECT_TRUE(simplifier.normal.equalsWithin(up));
  EXPECT_FALSE(simplifier.others);
  EXPECT_EQ(simplifier.carried[1], nullptr);
}

// Connected to a vectorizer fed by a view, the simplifier takes the view's render mode; a
// vectorizer without a view, or no vectorizer, gives 0.
class ShadedViewVectorizer : public QvGiBaseVectorizer {
 public:
  std::int32_t viewRenderMode() const override { return 5; }
};

TEST(GeometrySimplifierContext, TakesTheRenderModeOfTheViewThatFeedsIt) {
  ShadedViewVectorizer shaded;
  QvGiBaseVectorizer plain;
  QvGiGeometrySimplifier simplifier;
  simplifier.setRenderMode(3);
  simplifier.setDrawContext(&shaded);
  EXPECT_EQ(simplifier.renderMode(), 5);
  simplifier.setDrawContext(&plain);
  EXPECT_EQ(simplifier.renderMode(), 0);
  simplifier.setRenderMode(3);
  simplifier.setDrawContext(nullptr);
  EXPECT_EQ(simplifier.renderMode(), 0);
}

TEST_F(Simplifying, CirclesAreSampledWithinTheDeviation) {
  struct Case {
    double radius, deviation;
    std::size_t points;
  } const cases[] = {
      {1, 0.0, 33},        // no deviation: 32 chords
      {1, 0.01, 24},       {10, 0.01, 72},  {1, 1e-7, 1001},
      {1, 0.08, 9},        // from 1 - cos(pi/8) up to under twice the radius: 8 chords
      {1, 2.0, 5},         // twice the radius or more: 4
      {0, 0.01, 1},
  };
  for (const Case& c : cases) {
    setDeviation(c.deviation);
    simplifier.outputs.clear();
    simplifier.onCircle({1, 2, 0}, c.radius, {0, 0, 1}, nullptr);
    ASSERT_EQ(simplifier.outputs.size(), 1u);
    const Output& out = simplifier.outputs[0];
    EXPECT_EQ(out.kind, "polyline");
    EXPECT_EQ(out.points.size(), c.points) << "radius " << c.radius << ", deviation " << c.deviation;
    EXPECT_TRUE(out.points.front() == out.points.back());
  }
  // Filled, a circle is a polygon.
  vectorizer.setFillType(1);
  simplifier.outputs.clear();
  simplifier.onCircle({0, 0, 0}, 1, {0, 0, 1}, nullptr);
  EXPECT_EQ(simplifier.outputs.at(0).kind, "polygon");
}

TEST_F(Simplifying, ArcsAndEllipsesByKindAndDegenerateInput) {
  setDeviation(0.01);
  const QvGePoint3d center(0, 0, 0);
  const QvGeVector3d z(0, 0, 1), x(1, 0, 0);
  // A sector filled ends at its centre; outlined it closes through the centre.
  vectorizer.setFillType(1);
  simplifier.onArc(center, 1, z, x, std::numbers::pi / 2, 1, nullptr);
  vectorizer.setFillType(2);
  simplifier.onArc(center, 1, z, x, std::numbers::pi / 2, 1, nullptr);
  simplifier.onArc(center, 1, z, x, std::numbers::pi / 2, 3, nullptr);  // no such kind
  ASSERT_EQ(simplifier.outputs.size(), 2u);
  const Output& filled = simplifier.outputs[0];
  EXPECT_EQ(filled.kind, "polygon");
  EXPECT_TRUE(filled.points.back() == center);
  const Output& outline = simplifier.outputs[1];
  EXPECT_EQ(outline.kind, "polyline");
  EXPECT_TRUE(outline.points[outline.points.size() - 2] == center);
  EXPECT_TRUE(outline.points.back() == outline.points.front());

  // Degenerate: an arc within the deviation, collinear points.
  simplifier.outputs.clear();
  simplifier.onArc(center, 0.005, z, x, 1.0, 0, nullptr);
  simplifier.onCircle3Points({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, nullptr);
  simplifier.onArc3Points({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 3u);
  EXPECT_EQ(simplifier.outputs[0].points.size(), 2u);
  EXPECT_EQ(simplifier.outputs[1].points.size(), 3u);
  EXPECT_EQ(simplifier.outputs[2].points.size(), 2u);
  // A whole turn within the deviation is the circle it is: four chords, as the circle draws.
  simplifier.outputs.clear();
  simplifier.onCircle(center, 0.005, z, nullptr);
  simplifier.onArc(center, 0.005, z, x, 2 * std::numbers::pi, 0, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 2u);
  EXPECT_EQ(simplifier.outputs[0].points.size(), 5u);
  EXPECT_EQ(simplifier.outputs[1].points.size(), 5u);

  // A whole turn within the deviation is the circle it traces, as a view turning the device's
  // y down hands its circles on: not a dot.
  simplifier.outputs.clear();
  simplifier.onArc(center, 0.005, z, x, 2 * std::numbers::pi, 0, nullptr);
  simplifier.onCircle(center, 0.005, z, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 2u);
  EXPECT_EQ(simplifier.outputs[0].points.size(), simplifier.outputs[1].points.size());
  EXPECT_GT(simplifier.outputs[0].points.size(), 2u);

  // Three points on an arc keep their exact ends; an ellipse takes its end overrides.
  simplifier.outputs.clear();
  const QvGePoint3d start(1, 0, 0), mid(0, 1, 0), end(-1, 0, 0);
  simplifier.onArc3Points(start, mid, end, 0, nullptr);
  const QvGeEllipArc3d ellipse(center, x, QvGeVector3d(0, 1, 0), 2, 1, 0, std::numbers::pi);
  const QvGePoint3d ends[2] = {{2, 0, 0}, {-2, 0, 0}};
  simplifier.onEllipArc(ellipse, ends, 0, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 2u);
  EXPECT_TRUE(simplifier.outputs[0].points.front() == start);
  EXPECT_TRUE(simplifier.outputs[0].points.back() == end);
  EXPECT_TRUE(simplifier.outputs[1].points.back() == ends[1]);
}

TEST_F(Simplifying, PolygonsAndTheEntryPointsThatDrawNothing) {
  const QvGePoint3d two[2] = {{0, 0, 0}, {1, 0, 0}};
  simplifier.recordPolygons = false;
  simplifier.onPolygon(2, two, nullptr, nullptr);
  simplifier.onXline(two[0], two[1]);
  simplifier.onRay(two[0], two[1]);
  simplifier.onMetafile(two[0], {1, 0, 0}, {0, 1, 0}, nullptr, false, false);
  ASSERT_EQ(simplifier.outputs.size(), 1u);
  EXPECT_EQ(simplifier.outputs[0].kind, "polyline") << "two points make no shell";

  simplifier.outputs.clear();
  simplifier.recordShells = true;
  const QvGePoint3d triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const QvGeVector3d up(0, 0, 1);
  simplifier.onPolygon(3, triangle, nullptr, &up);
  ASSERT_EQ(simplifier.outputs.size(), 1u);
  const Output& prism = simplifier.outputs[0];
  EXPECT_EQ(prism.points.size(), 6u);
  EXPECT_TRUE(prism.points[0] == QvGePoint3d(0, 0, 1));
  EXPECT_EQ(prism.indices, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 5, 4, 3, 4, 1, 0, 3, 4, 4, 2,
                                                      1, 4, 5, 4, 0, 2, 5, 3}));
}

TEST_F(Simplifying, MeshesSplitIntoTrianglesOrEdges) {
  const QvGePoint3d grid[9] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0},
                               {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}};
  vectorizer.setFillType(1);
  const QvGePoint3d square[4] = {grid[0], grid[1], grid[3], grid[4]};
  simplifier.onMesh(2, 2, square, nullptr, nullptr, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 2u);
  EXPECT_EQ(simplifier.outputs[0].indices, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(simplifier.outputs[1].indices, (std::vector<std::int32_t>{3, 2, 1}));

  vectorizer.setFillType(2);
  simplifier.outputs.clear();
  simplifier.onMesh(3, 3, grid, nullptr, nullptr, nullptr);
  simplifier.onMesh(0, 3, grid, nullptr, nullptr, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 9u) << "per row 3 vertical edges and the row, then the last row";
  EXPECT_EQ(simplifier.outputs[3].points.size(), 3u);

  // Edge records: each shown edge alone, per cell along then down, then the last column and
  // the last row. Edges down the columns follow those along the rows, column by column: edges
  // 0, 2 (along) and 10 (the first down the last column) are hidden.
  const std::uint8_t shows[12] = {0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  QvGiEdgeAttributes edges;
  edges.visibility = shows;
  simplifier.outputs.clear();
  simplifier.onMesh(3, 3, grid, &edges, nullptr, nullptr);
  std::vector<std::pair<QvGePoint3d, QvGePoint3d>> drawn;
  for (const auto& out : simplifier.outputs) {
    ASSERT_EQ(out.points.size(), 2u);
    drawn.emplace_back(out.points[0], out.points[1]);
  }
  const std::vector<std::pair<QvGePoint3d, QvGePoint3d>> expected = {
      {grid[0], grid[3]}, {grid[1], grid[2]}, {grid[1], grid[4]}, {grid[3], grid[6]},
      {grid[4], grid[5]}, {grid[4], grid[7]}, {grid[5], grid[8]}, {grid[6], grid[7]},
      {grid[7], grid[8]}};
  EXPECT_EQ(drawn, expected);
}

double areaOf(const std::vector<Output>& triangles, const QvGePoint3d* vertices) {
  double area = 0;
  for (const Output& t : triangles) {
    const QvGePoint3d& a = vertices[t.indices[0]];
    area += (vertices[t.indices[1]] - a).cross(vertices[t.indices[2]] - a).length() / 2;
  }
  return area;
}

TEST_F(Simplifying, ShellFacesWithHolesAndFacesThatHaveNoPlane) {
  const QvGePoint3d vertices[12] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                    {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
  vectorizer.setFillType(1);
  vectorizer.setLineweight(40);
  const std::int32_t withHole[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  simplifier.onShell(12, vertices, 10, withHole, nullptr, nullptr, nullptr);
  EXPECT_NEAR(areaOf(simplifier.outputs, vertices), 16.0 - 4.0, 1e-9);
  EXPECT_EQ(vectorizer.traitsData().lineweight, 40) << "the lineweight is back after the faces";
  for (const Output& t : simplifier.outputs) EXPECT_EQ(t.kind, "triangle");

  // An L-shaped face (not convex) is cut along its inside only.
  const QvGePoint3d ell[6] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  const std::int32_t ellFace[] = {6, 0, 1, 2, 3, 4, 5};
  simplifier.outputs.clear();
  simplifier.onShell(6, ell, 7, ellFace, nullptr, nullptr, nullptr);
  EXPECT_NEAR(areaOf(simplifier.outputs, ell), 3.0, 1e-9);

  // Collinear vertices: nothing filled, but the edges of an unfilled shell are still drawn.
  const std::int32_t flat[] = {4, 8, 9, 10, 11};
  simplifier.outputs.clear();
  simplifier.onShell(12, vertices, 5, flat, nullptr, nullptr, nullptr);
  EXPECT_TRUE(simplifier.outputs.empty());
  vectorizer.setFillType(2);
  simplifier.outputs.clear();
  simplifier.onShell(12, vertices, 5, flat, nullptr, nullptr, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 2u) << "the loop, then its closing segment";
}

// Whole faces as indexed polygons for classes that take them: small faces without holes go on
// whole with their running edge numbers, others as triangles with edge numbers -1 and the face
// normal; a face without a plane that would be cut is left out, its edges still counted.
TEST_F(Simplifying, ShellFacesAsPolygonsKeepSmallFacesWhole) {
  const QvGePoint3d vertices[12] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                    {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {5, 2, 0}};
  const std::int32_t faces[] = {4, 0, 1, 2, 3,          // edges 0-3: whole
                                5, 8, 9, 10, 9, 8,      // no plane: edges 4-8 consumed
                                5, 0, 1, 11, 2, 3,      // too many corners: triangles
                                4, 0, 1, 2, 3, -4, 4, 5, 6, 7,  // a hole: triangles
                                3, 4, 5, 6};            // edges 22-24: whole
  simplifier.recordIndexedPolygons = true;
  simplifier.setVertexData(12, vertices, nullptr);
  simplifier.shellFacesAsPolygons(std::int32_t(std::size(faces)), faces, nullptr, 4);
  ASSERT_GE(simplifier.outputs.size(), 3u);
  EXPECT_EQ(simplifier.outputs.front().kind, "indexed");
  EXPECT_EQ(simplifier.outputs.front().indices, (std::vector<std::int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(simplifier.outputs.back().kind, "indexed");
  EXPECT_EQ(simplifier.outputs.back().indices, (std::vector<std::int32_t>{4, 5, 6, 22, 23, 24}));
  std::vector<Output> triangles(simplifier.outputs.begin() + 1, simplifier.outputs.end() - 1);
  for (Output& t : triangles) {
    EXPECT_EQ(t.kind, "indexed, normal");
    ASSERT_EQ(t.indices.size(), 6u);
    EXPECT_EQ(std::vector<std::int32_t>(t.indices.begin() + 3, t.indices.end()),
              (std::vector<std::int32_t>{-1, -1, -1}));
    t.indices.resize(3);
  }
  EXPECT_NEAR(areaOf(triangles, vertices), (16.0 + 2.0) + (16.0 - 4.0), 1e-9)
      << "the five-cornered face, then the face with its hole";
}

// A class that fills rings itself takes a face with holes whole, with its plane's normal; the
// faces around it go on as before.
TEST_F(Simplifying, FacesWithHolesGoWholeToAClassThatTakesThem) {
  class HoleTaker : public Recording {
   public:
    void faceWithHolesOut(std::int32_t length, const std::int32_t* record,
                          const QvGeVector3d& normal) override {
      keep({"holes", {}, {record, record + length}});
      EXPECT_TRUE(normal == QvGeVector3d(0, 0, 1) || normal == QvGeVector3d(0, 0, -1));
    }
  } taker;
  taker.setDrawContext(&vectorizer);
  taker.recordIndexedPolygons = true;
  const QvGePoint3d vertices[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                   {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  const std::int32_t faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -3, 4, 5, 6,  // two holes
                                3, 0, 1, 2};
  taker.setVertexData(8, vertices, nullptr);
  taker.shellFacesAsPolygons(std::int32_t(std::size(faces)), faces, nullptr, 4);
  ASSERT_EQ(taker.outputs.size(), 2u);
  EXPECT_EQ(taker.outputs[0].kind, "holes");
  EXPECT_EQ(taker.outputs[0].indices, std::vector<std::int32_t>(faces, faces + 14));
  EXPECT_EQ(taker.outputs[1].kind, "indexed");
}

// Quick text: only the measured box of the text, outlined, and the fill type as it was.
class QuickTextContext : public QvStaticRxObject<QvGiContext> {
 public:
  bool quickTextMode() const override { return true; }
  void textExtents(const QvGiTextStyle&, const char16_t*, std::int32_t, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d* end) const override {
    low = {0, -0.25, 0};
    high = {3, 1, 0};
    if (end != nullptr) *end = {3, 0, 0};
  }
  void drawText(QvGiConveyorGeometry&, const QvGePoint3d&, const QvGeVector3d&,
                const QvGeVector3d&, const char16_t*, std::int32_t, bool, const QvGiTextStyle&,
                const QvGeVector3d*) override {
    ++rendered;
  }
  int rendered = 0;
};

TEST_F(Simplifying, QuickTextDrawsOnlyTheOutlinedBox) {
  QuickTextContext context;
  vectorizer.setContext(&context);
  vectorizer.setFillType(1);
  QvGiTextStyle style;
  simplifier.recordPolygons = false;
  simplifier.recordShells = true;
  simplifier.onText({10, 0, 0}, {2, 0, 0}, {0, 2, 0}, u"abc", 3, false, &style, nullptr);
  EXPECT_EQ(context.rendered, 0);
  ASSERT_EQ(simplifier.outputs.size(), 1u);
  const std::vector<QvGePoint3d>& box = simplifier.outputs[0].points;
  ASSERT_EQ(box.size(), 4u);
  EXPECT_TRUE(box[0] == QvGePoint3d(10, -0.5, 0));
  EXPECT_TRUE(box[2] == QvGePoint3d(16, 2, 0));
  EXPECT_EQ(vectorizer.traitsData().fillType, 1u) << "the fill type is back afterwards";
  vectorizer.setContext(nullptr);
}

// Smooth shading: a mesh that brings no vertex normals gets them from its faces, across the
// seam where it closes on itself; one that brings them keeps its own; flat modes make none.
TEST(GiMeshVertexNormalsTest, NormalsAreTheFacesAroundEachVertexAcrossSeams) {
  const double h = std::sqrt(0.5);
  // A flat sheet of 2 x 3 vertices: every normal is the sheet's.
  const QvGePoint3d sheet[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  for (const QvGeVector3d& n : qvGiMeshVertexNormals(2, 3, sheet))
    EXPECT_TRUE(n == QvGeVector3d(0, 0, 1));
  // A square tube: two rows of five vertices, each row closing on itself. Every corner, the one
  // on the seam too, takes the two walls beside it.
  const QvGePoint3d ring[5] = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  QvGePoint3d tube[10];
  for (int j = 0; j < 5; ++j) tube[j] = ring[j], tube[5 + j] = ring[j] + QvGeVector3d(0, 0, 1);
  const std::vector<QvGeVector3d> normals = qvGiMeshVertexNormals(2, 5, tube);
  const QvGeVector3d corners[5] = {{h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h, -h, 0}, {h, -h, 0}};
  const double side = normals[1].dot(corners[1]) > 0 ? 1.0 : -1.0;  // the way the faces turn
  for (int j = 0; j < 5; ++j)
    for (int i : {0, 1})
      EXPECT_TRUE(normals[std::size_t(i * 5 + j)] == corners[j] * side) << "vertex " << i << ", " << j;
  // A degenerate mesh: every vertex in one place has no normal to give.
  const QvGePoint3d point[4] = {};
  for (const QvGeVector3d& n : qvGiMeshVertexNormals(2, 2, point)) EXPECT_TRUE(n == QvGeVector3d());
}

// Records the vertex normals each triangle of a mesh was handed with.
class NormalsSeen : public QvGiGeometrySimplifier {
 public:
  void triangleOut(const std::int32_t*, const QvGeVector3d*) override {
    const QvGiVertexAttributes* a = vertexAttributes();
    normals = a != nullptr ? a->normals : nullptr;
    orientation = a != nullptr ? a->orientation : 0;
    colors = a != nullptr ? a->trueColors : nullptr;
  }
  const QvGeVector3d* normals = nullptr;
  std::int32_t orientation = 0;
  const std::uint32_t* colors = nullptr;
};

TEST(GiMeshVertexNormalsTest, SmoothShadedModesMakeNormalsOnlyWhenNoneCame) {
  QvGiBaseVectorizer vectorizer;
  vectorizer.setFillType(1);
  NormalsSeen simplifier;
  simplifier.setDrawContext(&vectorizer);
  const QvGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const QvGeVector3d given[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  const std::uint32_t colors[4] = {1, 2, 3, 4};
  QvGiVertexAttributes withNormals, colorsOnly;
  withNormals.normals = given;
  colorsOnly.trueColors = colors;
  struct Case {
    std::int32_t mode;
    const QvGiVertexAttributes* data;
    bool made;
  } const cases[] = {{4, nullptr, true}, {6, &colorsOnly, true}, {4, &withNormals, false},
                     {0, nullptr, false}, {3, &colorsOnly, false}};
  for (const Case& c : cases) {
    simplifier.setRenderMode(c.mode);
    simplifier.normals = nullptr;
    simplifier.onMesh(2, 2, square, nullptr, nullptr, c.data);
    if (!c.made) {
      EXPECT_EQ(simplifier.normals, c.data != nullptr ? c.data->normals : nullptr) << c.mode;
      continue;
    }
    ASSERT_NE(simplifier.normals, nullptr) << c.mode;
    EXPECT_TRUE(simplifier.normals[3] == QvGeVector3d(0, 0, 1)) << c.mode;
    EXPECT_EQ(simplifier.orientation, -1);
    EXPECT_EQ(simplifier.colors, c.data != nullptr ? colors : nullptr) << "the colours go along";
  }
}

// A context that renders nothing but notes the fill type each text was handed over with.
class FillNotingContext : public QvStaticRxObject<QvGiContext> {
 public:
  explicit FillNotingContext(QvGiBaseVectorizer& vectorizer) : vectorizer_(vectorizer) {}
  void drawText(QvGiConveyorGeometry&, const QvGePoint3d&, const QvGeVector3d&,
                const QvGeVector3d&, const char16_t*, std::int32_t, bool, const QvGiTextStyle&,
                const QvGeVector3d*) override {
    fillTypes.push_back(vectorizer_.resolvedTraits().fillType);
  }
  std::vector<std::uint32_t> fillTypes;

 private:
  QvGiBaseVectorizer& vectorizer_;
};

class StrokeFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return kShapesVersion11; }
  bool hasShape(std::uint32_t) const override { return true; }
};
class OutlineFont : public StrokeFont {
 public:
  std::uint32_t kindFlags() const override { return kTrueType; }
  bool isShapeFont() const override { return false; }
};

// Outline fonts are filled as the drawing's text fill says; a shape font's strokes never are,
// whatever the style's own shape flag says: the loaded font decides.
TEST_F(Simplifying, TextIsFilledByTheKindOfItsLoadedFont) {
  FillNotingContext context(vectorizer);
  vectorizer.setContext(&context);
  struct Case {
    const char* what;
    bool outlineFont, styleForShapes;
    std::uint32_t fill;
  } const cases[] = {
      {"outline font", true, false, 1},
      {"outline font in a style for shapes", true, true, 1},
      {"shape font", false, false, 2},
      {"shape font in a style for shapes", false, true, 2},
  };
  for (const Case& c : cases) {
    QvGiTextStyle style;
    style.setShapeFile(c.styleForShapes);
    if (c.outlineFont)
      style.setLoadedFont(QvSmartPtr<QvRxObject>(QvRxObjectImpl<OutlineFont>::createObject().get()));
    else
      style.setLoadedFont(QvSmartPtr<QvRxObject>(QvRxObjectImpl<StrokeFont>::createObject().get()));
    context.fillTypes.clear();
    simplifier.onText({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, u"a", 1, false, &style, nullptr);
    ASSERT_EQ(context.fillTypes.size(), 1u) << c.what;
    EXPECT_EQ(context.fillTypes[0], c.fill) << c.what;
    EXPECT_EQ(vectorizer.traitsData().fillType, 2u) << c.what << ": the fill type is back";
  }
  vectorizer.setContext(nullptr);
}

std::vector<QvResultCode> reported;
void recordCode(QvResultCode code) { reported.push_back(code); }

TEST_F(Simplifying, MalformedFacesAreReportedAndLeftOutWhileTheRestDraws) {
  const QvGePoint3d vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    const char* what;
    std::vector<std::int32_t> faceList;
    std::size_t edgeOutputs;
  } const cases[] = {
      {"an index past the vertices", {3, 0, 1, 9, 3, 0, 2, 3}, 2},
      {"a negative index", {3, 0, -1, 2, 3, 0, 2, 3}, 2},
      {"a loop count of 0", {3, 0, 1, 2, 0, 3, 0, 2, 3}, 2},
      {"a hole with no face", {-3, 0, 1, 2, 3, 0, 2, 3}, 2},
      {"a count that runs past the list", {3, 0, 2, 3, 5, 0, 1}, 2},
      {"a huge count", {3, 0, 2, 3, 0x7fffffff, 0}, 2},
  };
  const QvGeErrorHook before = qvGeSetErrorHandler(recordCode);
  for (const Case& c : cases) {
    reported.clear();
    simplifier.outputs.clear();
    simplifier.onShell(4, vertices, std::int32_t(c.faceList.size()), c.faceList.data(), nullptr,
                       nullptr, nullptr);
    EXPECT_EQ(reported, std::vector<QvResultCode>{28}) << c.what;
    EXPECT_EQ(simplifier.outputs.size(), c.edgeOutputs) << c.what;
  }
  qvGeSetErrorHandler(before);
}

// Edge records hide shell edges by their number along the list (loop by loop); once a face is
// left out the numbers no longer fit and every edge of the rest is drawn.
TEST_F(Simplifying, ShellEdgesHiddenByTheirRecords) {
  const QvGePoint3d vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::uint8_t shows[6] = {1, 0, 1, 1, 1, 0};  // edges 1 (1-2) and 5 (3-0) hidden
  QvGiEdgeAttributes edges;
  edges.visibility = shows;
  vectorizer.setFillType(2);
  const std::int32_t twoTriangles[] = {3, 0, 1, 2, 3, 0, 2, 3};
  simplifier.onShell(4, vertices, 8, twoTriangles, &edges, nullptr, nullptr);
  std::vector<std::pair<QvGePoint3d, QvGePoint3d>> drawn;
  for (const Output& out : simplifier.outputs) {
    ASSERT_EQ(out.points.size(), 2u);
    drawn.emplace_back(out.points[0], out.points[1]);
  }
  const std::vector<std::pair<QvGePoint3d, QvGePoint3d>> expected = {
      {vertices[0], vertices[1]}, {vertices[2], vertices[0]}, {vertices[0], vertices[2]},
      {vertices[2], vertices[3]}};
  EXPECT_EQ(drawn, expected);

  const QvGeErrorHook before = qvGeSetErrorHandler(recordCode);
  const std::int32_t firstMalformed[] = {3, 0, 1, 9, 3, 0, 2, 3};
  simplifier.outputs.clear();
  simplifier.onShell(4, vertices, 8, firstMalformed, &edges, nullptr, nullptr);
  qvGeSetErrorHandler(before);
  EXPECT_EQ(simplifier.outputs.size(), 2u) << "the second triangle's loop and closing segment";
}

// Face and edge records: each face and edge draws in its own colour, one whose record says it
// is invisible is left out, and a hidden face takes its edge numbers with it.
TEST_F(Simplifying, FacesAndEdgesDrawWithTheirRecords) {
  const QvGePoint3d vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::int32_t twoTriangles[] = {3, 0, 1, 2, 3, 0, 2, 3};
  const std::uint16_t faceColors[2] = {1, 2};
  const std::uint8_t secondHidden[2] = {1, 0};
  QvGiFaceAttributes faces;
  faces.colors = faceColors;
  const auto colorsOf = [&] {
    std::vector<std::uint16_t> colors;
    for (const Output& out : simplifier.outputs) colors.push_back(out.color);
    simplifier.outputs.clear();
    return colors;
  };

  vectorizer.setFillType(1);
  simplifier.onShell(4, vertices, 8, twoTriangles, nullptr, &faces, nullptr);
  EXPECT_EQ(colorsOf(), (std::vector<std::uint16_t>{1, 2}));
  faces.visibility = secondHidden;
  simplifier.onShell(4, vertices, 8, twoTriangles, nullptr, &faces, nullptr);
  EXPECT_EQ(colorsOf(), (std::vector<std::uint16_t>{1}));

  // Outlined: the hidden face's three edges are passed over; edge 1 of the first face is off
  // by its record and the others take the edge records' colours.
  vectorizer.setFillType(2);
  const std::uint16_t edgeColors[6] = {5, 6, 7, 8, 9, 10};
  const std::uint8_t edgeShown[6] = {1, 0, 1, 1, 1, 1};
  QvGiEdgeAttributes edges;
  edges.colors = edgeColors;
  edges.visibility = edgeShown;
  simplifier.onShell(4, vertices, 8, twoTriangles, &edges, &faces, nullptr);
  EXPECT_EQ(colorsOf(), (std::vector<std::uint16_t>{5, 7}));

  // A mesh with face records and no edge records: each shown face as its closed outline.
  const std::uint8_t firstHidden[1] = {0};
  faces.visibility = nullptr;
  simplifier.onMesh(2, 2, vertices, nullptr, &faces, nullptr);
  ASSERT_EQ(simplifier.outputs.size(), 1u);
  EXPECT_EQ(simplifier.outputs[0].points.size(), 5u);
  EXPECT_EQ(colorsOf(), (std::vector<std::uint16_t>{1}));
  faces.visibility = firstHidden;
  simplifier.onMesh(2, 2, vertices, nullptr, &faces, nullptr);
  EXPECT_TRUE(simplifier.outputs.empty());
}

// A picture of width x 2 pixels that has its lines.
class Pixels : public QvGiRasterImage {
 public:
  std::uint32_t widthInPixels() const override { return width; }
  std::uint32_t heightInPixels() const override { return 2; }
  std::uint32_t bitsPerPixel() const override { return bits; }
  std::uint32_t width = 4, bits = 24;
};

// The image goes to its output, then its frame as a filled white shell (the pixel rectangle,
// rows running down from the top edge; or the boundary), the traits back after; an image
// without lines draws nothing.
TEST_F(Simplifying, RasterImagesReachTheirOutputsWithAWhiteFrame) {
  QvStaticRxObject<Pixels> picture;
  simplifier.recordShells = true;
  vectorizer.setFillType(2);
  const QvGePoint3d origin(10, 20, 0);
  const QvGeVector3d u(1, 0, 0), v(0, 1, 0);
  struct Case {
    const char* what;
    std::vector<QvGePoint2d> boundary;
    std::vector<QvGePoint3d> frame;
  } cases[] = {
      {"no boundary", {}, {{10, 22, 0}, {10, 20, 0}, {14, 20, 0}, {14, 22, 0}}},
      {"two points", {{0.5, -0.5}, {2.5, 0.5}}, {{11, 22, 0}, {11, 21, 0}, {13, 21, 0}, {13, 22, 0}}},
      {"a triangle", {{-0.5, -0.5}, {3.5, -0.5}, {-0.5, 1.5}}, {{10, 22, 0}, {14, 22, 0}, {10, 20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simplifier.outputs.clear();
    simplifier.onRasterImage(origin, u, v, &picture, c.boundary.empty() ? nullptr : c.boundary.data(),
                             std::uint32_t(c.boundary.size()), false, 50.0, 50.0, 0.0);
    ASSERT_EQ(simplifier.outputs.size(), 3u);
    EXPECT_EQ(simplifier.outputs[0].kind, "image");
    EXPECT_EQ(simplifier.outputs[0].indices, std::vector<std::int32_t>{50});
    const Output& shell = simplifier.outputs[1];
    EXPECT_EQ(shell.kind, "shell");
    ASSERT_EQ(shell.points.size(), c.frame.size());
    for (std::size_t k = 0; k < c.frame.size(); ++k) EXPECT_TRUE(shell.points[k].equalsWithin(c.frame[k])) << k;
    EXPECT_EQ(shell.indices.front(), std::int32_t(c.frame.size()));
    EXPECT_EQ(shell.trueColor, 0xC2FFFFFFu);
    EXPECT_EQ(shell.fill, 1u);
    EXPECT_EQ(simplifier.outputs[2].kind, "image done");
    EXPECT_EQ(simplifier.outputs[2].fill, 2u) << "the fill type is back";
  }
  simplifier.outputs.clear();
  picture.bits = 0;  // no bytes per line
  simplifier.onRasterImage(origin, u, v, &picture, nullptr, 0, false, 50, 50, 0);
  simplifier.onRasterImage(origin, u, v, nullptr, nullptr, 0, false, 50, 50, 0);
  EXPECT_TRUE(simplifier.outputs.empty());
}

}  // namespace
