// Hatches and MPolygons drawing themselves: pattern strokes, solid fills and gradients in the
// hatch's plane, with the warnings of a pattern too dense and of a damaged gradient.
#include "kit/db/hatch/hatch_drawing.h"
#include "kit/db/hatch/hatch_explode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/database/database.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/ge/ge_messages.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/rx/rx_messages.h"

namespace {

// Draws hatches and MPolygons into a recorder and compares what reaches it with strokes, faces,
// areas and colours worked out by hand. A drawing test builds an entity in the fixture's database,
// gives it boundary loops and a pattern or gradient, then passes a FillRecorder to drawWorld and
// reads the recorder's public fields. Those fields mostly add up from call to call, so a second
// drawing needs a new recorder. Warnings arrive by another path, through the database's services
// into services_.warnings. The explode tests hold the pieces against the recorded strokes or the
// known areas.
struct Segment3 {
  QvGePoint3d a, b;
};

// Keeps the polylines (as segments), the shells' covered area and colours, and the extents.
class FillRecorder : public QvGiWorldDrawStub {
 public:
  // The test picks the regeneration through the public field kind. Set to kQvGiRegenExtents, it
  // makes the hatch give its box to setExtents instead of drawing strokes.
  std::uint32_t regenerationKind() const override { return kind; }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override {
    for (std::int32_t i = 1; i < count; ++i) segments.push_back({points[i - 1], points[i]});
    // Pattern strokes come as polylines of two points, so they are kept here as well as in
    // segments. A polyline of three or more points adds to segments alone, which lets the tests
    // tell strokes from an outline.
    if (count == 2) dashes.push_back({points[0], points[1]});
    polylineColors.push_back(trueColor());
  }
  void drawShell(std::int32_t count, const QvGePoint3d* vertices, std::int32_t length, const std::int32_t* faces,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes* data) override {
    // The vertex data are optional. A plain fill leaves vertexColors empty, and the damaged
    // gradient test relies on that to show that nothing was shaded.
    if (data != nullptr && data->trueColors != nullptr)
      for (std::int32_t i = 0; i < count; ++i) vertexColors.push_back({vertices[i], data->trueColors[i]});
    // The face list is a run of records, each a corner count followed by that many vertex indices.
    // With {4, 0, 1, 2, 3} the first step reads n = 4 and moves f from 0 to 5, the end. A negative
    // count is taken by its size and its area is added, so an island of area 4 sent that way
    // inside 16 would give 20, not the 12 the tests want.
    for (std::int32_t f = 0; f < length; f += 1 + std::abs(faces[f])) {
      const std::int32_t n = std::abs(faces[f]);
      double twice = 0.0;
      for (std::int32_t i = 0; i < n; ++i) {
        const QvGePoint3d &a = vertices[faces[f + 1 + i]], &b = vertices[faces[f + 1 + (i + 1) % n]];
        // Shoelace sum over the corners, the last one paired with the first by the % n. The square
        // 0..4 gives 0 + 16 + 16 + 0 = 32, halved to 16. Taking the absolute value makes the
        // winding irrelevant; z is left out, so the result is the true area only for faces
        // parallel to the x-y plane.
        twice += a.x * b.y - b.x * a.y;
        heights.push_back(a.z);
      }
      area += std::fabs(twice) / 2;
      faceSizes.push_back(n);
    }
    // The colour and fill type in force at this call are kept, and a later shell replaces them,
    // whereas area, heights and faceSizes go on growing.
    shellColor = trueColor();
    filled = fillType() == kQvGiFillAlways;
  }
  void setExtents(const QvGePoint3d& low, const QvGePoint3d& high) override { box = {low, high}; }
  // What a hatch never draws.
  void pushModelTransform(const QvGeTransform3d&) override { ADD_FAILURE(); }
  // ADD_FAILURE fails the running test without leaving the function, so an unexpected primitive is
  // reported and the drawing still runs to its end.
  void pushModelTransformByNormal(const QvGeVector3d&) override { ADD_FAILURE(); }
  void popModelTransform() override { ADD_FAILURE(); }
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override { ADD_FAILURE(); }
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t) override {
    ADD_FAILURE();
  }
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double, std::int32_t) override {
    ADD_FAILURE();
  }
  void drawPolygon(std::int32_t, const QvGePoint3d*) override { ADD_FAILURE(); }
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override { ADD_FAILURE(); }
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                const QvGiVertexAttributes*) override {
    ADD_FAILURE();
  }
  void drawTextStyled(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*, std::int32_t,
                      bool, const QvGiTextStyle&) override {
    ADD_FAILURE();
  }
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double, double,
                const QvString&) override {
    ADD_FAILURE();
  }
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawNurbs(const QvGeNurbCurve3d&) override { ADD_FAILURE(); }
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override { ADD_FAILURE(); }
  void drawDrawable(const QvGiDrawable*) override { ADD_FAILURE(); }
  void pushClipBoundary(const QvGiClipBoundary&) override { ADD_FAILURE(); }
  void popClipBoundary() override { ADD_FAILURE(); }
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }

  std::uint32_t kind = 0;
  std::vector<Segment3> segments, dashes;
  std::vector<std::uint32_t> polylineColors;
  std::vector<double> heights;
  std::vector<std::int32_t> faceSizes;
  double area = 0.0;
  std::uint32_t shellColor = 0;
  std::vector<std::pair<QvGePoint3d, std::uint32_t>> vertexColors;
  bool filled = false;
  Segment3 box;
};

// The corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1. The first corner is
// not repeated at the end: the closed flag supplies the fourth side.
QvGePolyline2d square(double x0, double y0, double x1, double y1) {
  QvGePolyline2d line;
  for (const QvGePoint2d& p : {QvGePoint2d(x0, y0), {x1, y0}, {x1, y1}, {x0, y1}}) line.vertices().append(p);
  line.setClosed(true);
  return line;
}

// Upright lines x = 0.5 + k.
QvArray<QvHatchPatternLine> uprightLines() {
  QvHatchPatternLine line;
  line.angle = std::numbers::pi / 2;
  line.basePoint = {0.5, 0};
  // The step from one line to the next, square to the upright direction. The family runs both ways
  // from the base point, so stepping by -1 still gives 1.5, 2.5 and 3.5 to the right of 0.5. No
  // dashes are set, which makes the lines continuous.
  line.offset = {-1, 0};
  QvArray<QvHatchPatternLine> lines;
  lines.append(line);
  return lines;
}

class HatchDrawingTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    database_->setAppServices(&services_);
  }
  void TearDown() override {
    // The database goes before the base class's TearDown, mirroring SetUp, where the module is
    // started before the database is created.
    database_.release();
    StartedDwgModule::TearDown();
  }
  template <class T>
  QvSmartPtr<T> make() {
    QvSmartPtr<T> made = T::newInstance();
    // The entity joins database_, whose services are services_, so what a drawing warns of can be
    // counted in services_.warnings.
    database_->addObject(made.get());
    made->applyDatabaseDefaults(database_.get());
    return made;
  }
  // A hatch over the square 0..4 with the island 1..3, at elevation 2.
  QvSmartPtr<QvDbHatch> islandHatch() {
    QvSmartPtr<QvDbHatch> hatch = make<QvDbHatch>();
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, square(0, 0, 4, 4));
    // The island goes without the external flag. It takes 2 x 2 out of 4 x 4, which is where the
    // area of 12 in the tests comes from.
    hatch->addBoundaryLoop(QvDbHatchImpl::kPolyline, square(1, 1, 3, 3));
    hatch->assignElevation(2.0);
    return hatch;
  }
  // Counts the warnings that contain text, over everything gathered since the test began or since
  // the list was last cleared.
  std::size_t warningsWith(const std::u16string& text) const {
    return std::count_if(services_.warnings.begin(), services_.warnings.end(),
                         [&](const std::u16string& w) { return w.find(text) != std::u16string::npos; });
  }
  // Declared ahead of database_, which is given its address: members are destroyed in reverse
  // order, so the services outlive the database pointer.
  QvStaticRxObject<RecordingServices> services_;
  QvDbDatabasePtr database_;
};

TEST_F(HatchDrawingTest, PatternStrokesAroundTheIslandInThePlane) {
  QvSmartPtr<QvDbHatch> hatch = islandHatch();
  hatch->assignPatternLines(uprightLines());
  FillRecorder draw;
  EXPECT_TRUE(hatch->drawWorld(&draw));
  std::vector<std::vector<double>> got;
  for (const Segment3& s : draw.dashes) {
    EXPECT_DOUBLE_EQ(s.a.z, 2.0);
    // The lower end is put first and the list is sorted below, so the test depends neither on the
    // direction of a stroke nor on the order of drawing.
    got.push_back({s.a.x, std::min(s.a.y, s.b.y), std::max(s.a.y, s.b.y)});
  }
  std::sort(got.begin(), got.end());
  // The lines at 0.5 and 3.5 pass beside the island 1..3 and run the full height. Those at 1.5 and
  // 2.5 are cut at y = 1 and y = 3 into two strokes each, six strokes in all.
  const std::vector<std::vector<double>> want = {{0.5, 0, 4}, {1.5, 0, 1}, {1.5, 3, 4},
                                                 {2.5, 0, 1}, {2.5, 3, 4}, {3.5, 0, 4}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(services_.warnings.empty());

  FillRecorder extents;
  extents.kind = kQvGiRegenExtents;
  hatch->drawWorld(&extents);
  EXPECT_TRUE(extents.dashes.empty());
  // The box is that of the boundary, not of the strokes, which would only span x from 0.5 to 3.5.
  EXPECT_EQ(extents.box.a, QvGePoint3d(0, 0, 2));
  EXPECT_EQ(extents.box.b, QvGePoint3d(4, 4, 2));
}

TEST_F(HatchDrawingTest, TooDenseAPatternIsLeftOutWithOneWarning) {
  QvSmartPtr<QvDbHatch> hatch = islandHatch();
  hatch->assignPatternLines(uprightLines());
  services_.writeMAXHATCHDENSITY(2);  // four lines cross the square
  for (int pass = 0; pass < 2; ++pass) {  // measured, then drawn: one warning
    FillRecorder draw;
    hatch->drawWorld(&draw);
    // Past the limit the whole pattern is left out; it is not cut down to the two lines the limit
    // would allow.
    EXPECT_TRUE(draw.dashes.empty());
  }
  EXPECT_EQ(warningsWith(u"Hatch pattern too dense"), 1u);
  // The count by text would miss a warning of another kind, so the full number is checked too.
  EXPECT_EQ(services_.warnings.size(), 1u);
}

TEST_F(HatchDrawingTest, SolidFillCoversTheAreaWithoutTheIsland) {
  QvSmartPtr<QvDbHatch> hatch = islandHatch();
  hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  FillRecorder draw;
  hatch->drawWorld(&draw);
  EXPECT_NEAR(draw.area, 16 - 4, 1e-9);
  EXPECT_TRUE(draw.filled);
  EXPECT_TRUE(std::all_of(draw.heights.begin(), draw.heights.end(), [](double z) { return z == 2.0; }));
  EXPECT_TRUE(draw.segments.empty());
  // One face given by a single ring of corners cannot leave out the island, so this fill has to
  // come as triangles.
  EXPECT_TRUE(std::all_of(draw.faceSizes.begin(), draw.faceSizes.end(), [](std::int32_t n) { return n == 3; }));

  // One loop that does not cross itself fills as one face; a bow tie as triangles.
  struct Case {
    const char* name;
    std::vector<QvGePoint2d> corners;
    std::vector<std::int32_t> faces;
    double area;
  };
  // The bow tie's diagonals cross at (1, 1), leaving a triangle on the left and one on the right,
  // each of base 2 and height 1, so the area is 2. Drawn as a single face, its two halves wind
  // opposite ways and the recorder's shoelace sum would come to 0.
  const Case cases[] = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4}, 16},
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {3, 3}, 2},
  };
  for (const Case& c : cases) {
    QvSmartPtr<QvDbHatch> one = make<QvDbHatch>();
    QvGePolyline2d loop;
    for (const QvGePoint2d& p : c.corners) loop.vertices().append(p);
    loop.setClosed(true);
    one->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, loop);
    one->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    FillRecorder fill;
    one->drawWorld(&fill);
    EXPECT_EQ(fill.faceSizes, c.faces) << c.name;
    EXPECT_NEAR(fill.area, c.area, 1e-9) << c.name;
  }
}

// A damaged gradient (fewer than two colours, a name of no known kind) draws as a solid fill in
// its first colour, or the entity's without one, and is reported once.
TEST_F(HatchDrawingTest, DamagedGradientDrawsSolidWithOneWarning) {
  QvCmColor red;
  red.setRGB(255, 0, 0);
  QvCmColor green;
  green.setRGB(0, 255, 0);
  struct Case {
    const char* name;
    std::u16string gradient;
    std::vector<QvCmColor> colours;
  };
  const Case cases[] = {
      {"no colours: the entity's colour", u"LINEAR", {}},
      {"one colour: that colour", u"LINEAR", {red}},
      {"unknown kind", u"RADIAL", {red, green}},
      {"kinds have their case", u"linear", {red, green}},
  };
  for (const Case& c : cases) {
    // services_ is shared by the cases of this test, and the check for exactly one warning is
    // meant for a single case.
    services_.warnings.clear();
    QvSmartPtr<QvDbHatch> hatch = islandHatch();
    hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    QvDbHatchImpl& impl = *hatch->hatchImpl();
    impl.gradientFill = true;
    impl.gradientName = c.gradient.c_str();
    for (const QvCmColor& colour : c.colours) impl.gradientColors.append(colour);
    for (int pass = 0; pass < 2; ++pass) {
      FillRecorder draw;
      // Read before the drawing, which may set another colour. It is the expected colour for the
      // case without gradient colours.
      const std::uint32_t before = draw.trueColor();
      hatch->drawWorld(&draw);
      EXPECT_NEAR(draw.area, 12, 1e-9) << c.name;
      EXPECT_EQ(draw.shellColor, c.colours.empty() ? before : c.colours[0].entityColor()) << c.name;
      EXPECT_TRUE(draw.vertexColors.empty()) << c.name;
    }
    EXPECT_EQ(warningsWith(u"Gradient hatch without two colours or a known gradient name"), 1u) << c.name;
  }
}

// A gradient shades its fill: each vertex takes the colour of the gradient there, between its
// two colours by kind, angle and inversion, and the fill still covers its area.
TEST_F(HatchDrawingTest, GradientShadesEachVertexByItsKind) {
  QvCmColor black, white, blue;
  black.setRGB(0, 0, 0);
  white.setRGB(255, 255, 255);
  blue.setColorIndex(5);  // by palette: 0, 0, 255
  // Expected colours in the form the shell receives them. Black is 0xC2000000 and not 0, which
  // leaves 0 free to mean that a case does not say.
  const std::uint32_t first = 0xC2000000, second = 0xC2FFFFFF;
  struct Case {
    const char* name;
    std::u16string gradient;
    double angle;
    // The colour on the left edge (x = 0), the right edge (x = 10), the bottom (y = 0) and the
    // top (y = 5); 0 where the case does not say.
    std::uint32_t left, right, bottom, top;
    const QvCmColor* end;
  };
  // At angle 0 a linear gradient runs from its first colour at x = 0 to its second at x = 10.
  // Inversion and a half turn each swap the ends. The curved kind has its second colour at the
  // bottom and its first at the top, and its sides are left unchecked.
  const Case cases[] = {
      {"linear", u"LINEAR", 0, first, second, 0, 0, &white},
      {"inverted", u"INVLINEAR", 0, second, first, 0, 0, &white},
      {"turned a half turn", u"LINEAR", std::numbers::pi, second, first, 0, 0, &white},
      {"curved", u"CURVED", 0, 0, 0, second, first, &white},
      {"to a palette colour", u"LINEAR", 0, first, 0xC20000FF, 0, 0, &blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbHatch> hatch = make<QvDbHatch>();
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, square(0, 0, 10, 5));
    hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    QvDbHatchImpl& impl = *hatch->hatchImpl();
    impl.gradientFill = true;
    impl.gradientName = c.gradient.c_str();
    impl.patternAngle = c.angle;
    impl.gradientColors.append(black);
    impl.gradientColors.append(*c.end);
    FillRecorder draw;
    hatch->drawWorld(&draw);
    EXPECT_NEAR(draw.area, 50, 1e-9);
    // Without any vertex colours the loop below would check nothing and the case would pass.
    ASSERT_FALSE(draw.vertexColors.empty());
    for (const auto& [p, colour] : draw.vertexColors) {
      // A corner lies on two edges and is checked against each that the case names, while a vertex
      // inside the area matches none. The tolerance takes in rounding in the computed vertices.
      const std::pair<bool, std::uint32_t> edges[] = {{std::abs(p.x) < 1e-9, c.left},
                                                      {std::abs(p.x - 10) < 1e-9, c.right},
                                                      {std::abs(p.y) < 1e-9, c.bottom},
                                                      {std::abs(p.y - 5) < 1e-9, c.top}};
      for (const auto& [on, want] : edges) {
        if (on && want != 0) {
          EXPECT_EQ(colour, want) << p.x << "," << p.y;
        }
      }
    }
    EXPECT_TRUE(services_.warnings.empty());
  }
}

TEST_F(HatchDrawingTest, BoundaryCrossingItselfEverywhereDrawsItsOutline) {
  // A star whose 601 sides each cross most others: filling it would take time and memory
  // growing with the square of its crossings.
  QvSmartPtr<QvDbHatch> hatch = make<QvDbHatch>();
  QvGePolyline2d star;
  // 601 and 300 share no factor, so stepping by 300 visits 0, 300, 600, 299 and so on through
  // every point once, in a single closed loop. Each side nearly spans the circle and crosses all
  // others but its two neighbours: 601 * 598 / 2 = 179699 crossings.
  const int n = 601;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * ((i * 300) % n) / n;
    star.vertices().append({std::cos(a), std::sin(a)});
  }
  star.setClosed(true);
  hatch->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, star);
  hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  FillRecorder draw;
  hatch->drawWorld(&draw);
  // No shell at all may arrive. The outline stands in for the fill, and the warning tells why.
  EXPECT_TRUE(draw.faceSizes.empty());
  EXPECT_FALSE(draw.segments.empty());
  EXPECT_EQ(warningsWith(u"crosses itself too often"), 1u);
}

TEST_F(HatchDrawingTest, MPolygonDrawsItsOutlineAndItsShiftedFill) {
  QvSmartPtr<QvDbMPolygon> polygon = make<QvDbMPolygon>();
  polygon->hatch()->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, square(0, 0, 2, 1));
  polygon->hatch()->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  // The loop itself stays at 0..2 by 0..1. The offset is applied in drawing, so the corner (0, 0)
  // arrives at (10, 20).
  polygon->mpolygonImpl()->fill().originOffset = {10, 20};
  FillRecorder draw;
  EXPECT_TRUE(polygon->drawWorld(&draw));
  EXPECT_NEAR(draw.area, 2, 1e-9);
  ASSERT_EQ(draw.segments.size(), 4u);  // the closed outline
  double minX = 1e9, minY = 1e9;
  for (const Segment3& s : draw.segments) minX = std::min(minX, s.a.x), minY = std::min(minY, s.a.y);
  EXPECT_EQ(minX, 10);
  EXPECT_EQ(minY, 20);
}

TEST_F(HatchDrawingTest, ExplodeGivesALinePerStrokeAndASolidPerTriangle) {
  QvSmartPtr<QvDbHatch> pattern = islandHatch();
  pattern->assignPatternLines(uprightLines());
  FillRecorder draw;
  pattern->drawWorld(&draw);
  QvArray<QvRxObjectPtr> lines;
  ASSERT_EQ(pattern->explode(lines), eQvOk);
  // Stops the test on a mismatch, since the loop below indexes draw.dashes by the position in
  // lines. The pieces must also come in the order of the drawn strokes.
  ASSERT_EQ(lines.length(), draw.dashes.size());
  for (std::uint32_t i = 0; i < lines.length(); ++i) {
    QvSmartPtr<QvDbLine> line = lines[i];
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->startPoint(), draw.dashes[i].a);
    EXPECT_EQ(line->endPoint(), draw.dashes[i].b);
  }

  QvSmartPtr<QvDbHatch> solid = islandHatch();
  solid->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  QvArray<QvRxObjectPtr> solids;
  ASSERT_EQ(solid->explode(solids), eQvOk);
  double area = 0.0;
  for (const QvRxObjectPtr& piece : solids) {
    QvSmartPtr<QvDbSolid> triangle = piece;
    ASSERT_FALSE(triangle.isNull());
    const QvGePoint3d a = triangle->pointAt(0), b = triangle->pointAt(1), c = triangle->pointAt(2);
    // A solid has four corners, and a triangle fills the fourth by repeating its third.
    EXPECT_EQ(triangle->pointAt(3), c);
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  EXPECT_NEAR(area, 12, 1e-9);
  QvArray<QvRxObjectPtr> geometry;
  ASSERT_EQ(solid->explodeGeometry(geometry), eQvOk);
  EXPECT_EQ(geometry.length(), solids.length()) << "the geometry explode gives the hatch's own pieces";
  // A gradient explodes as its plain fill: its shading's pieces would carry no colours.
  QvSmartPtr<QvDbHatch> gradient = islandHatch();
  gradient->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  QvDbHatchImpl& shading = *gradient->hatchImpl();
  shading.gradientFill = true;
  shading.gradientName = u"LINEAR";
  QvCmColor black, white;
  black.setRGB(0, 0, 0);
  white.setRGB(255, 255, 255);
  shading.gradientColors.append(black);
  shading.gradientColors.append(white);
  QvArray<QvRxObjectPtr> plain;
  ASSERT_EQ(gradient->explode(plain), eQvOk);
  // The two colours and the known name make this a valid gradient, so the equal count shows that
  // explode ignores the shading, not that the gradient was refused.
  EXPECT_EQ(plain.length(), solids.length());

  QvSmartPtr<QvDbHatch> empty = make<QvDbHatch>();
  QvArray<QvRxObjectPtr> nothing;
  // A hatch without loops has nothing to give: it returns an error code and leaves the array
  // empty.
  EXPECT_EQ(empty->explode(nothing), eQvCannotExplode);
  EXPECT_TRUE(nothing.isEmpty());
}

// For a 3 x 2 rectangle the sum is 0 + 6 + 6 + 0 = 12, so the area is 6; going round as 0, 1, 2, 3
// would cross over and give 0. A triangle, whose corners 2 and 3 coincide, merely gains a side of
// no length. Only x and y count, so the solid must lie parallel to the x-y plane.
double solidArea(const QvDbSolid& solid) {
  // Corners 0, 1, 3, 2 go round the outline.
  const QvGePoint3d p[4] = {solid.pointAt(0), solid.pointAt(1), solid.pointAt(3), solid.pointAt(2)};
  double twice = 0.0;
  for (int i = 0; i < 4; ++i) twice += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
  return std::fabs(twice) / 2;
}

TEST_F(HatchDrawingTest, AFaceOfUpToFourCornersExplodesIntoOneSolidAndLargerFacesIntoTriangles) {
  QvSmartPtr<QvDbHatch> quad = make<QvDbHatch>();
  quad->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, square(0, 0, 3, 2));
  quad->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  quad->assignColorIndex(3);
  QvArray<QvRxObjectPtr> one;
  ASSERT_EQ(quad->explode(one), eQvOk);
  ASSERT_EQ(one.length(), 1u);
  QvSmartPtr<QvDbSolid> solid = one[0];
  ASSERT_FALSE(solid.isNull());
  EXPECT_EQ(solid->colorIndex(), 3);
  EXPECT_EQ(solid->pointAt(0), QvGePoint3d(0, 0, 0));
  EXPECT_EQ(solid->pointAt(1), QvGePoint3d(3, 0, 0));
  // The loop's third corner is the solid's corner 3 and its fourth is corner 2, because a solid
  // numbers its far side in the same direction as its near one.
  EXPECT_EQ(solid->pointAt(3), QvGePoint3d(3, 2, 0));
  EXPECT_EQ(solid->pointAt(2), QvGePoint3d(0, 2, 0));
  EXPECT_NEAR(solidArea(*solid), 6, 1e-9);

  // An L of six corners: tessellated, every piece a triangle, the area kept.
  QvGePolyline2d ell;
  for (const QvGePoint2d& p : {QvGePoint2d(0, 0), {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}) ell.vertices().append(p);
  ell.setClosed(true);
  QvSmartPtr<QvDbHatch> large = make<QvDbHatch>();
  large->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline, ell);
  large->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(large->explode(pieces), eQvOk);
  // A simple outline of six corners splits into 6 - 2 = 4 triangles. Their area is 4 x 1 for the
  // foot and 1 x 2 for the upright, 6 together.
  EXPECT_EQ(pieces.length(), 4u);
  double area = 0.0;
  for (const QvRxObjectPtr& piece : pieces) {
    QvSmartPtr<QvDbSolid> triangle = piece;
    ASSERT_FALSE(triangle.isNull());
    EXPECT_EQ(triangle->pointAt(2), triangle->pointAt(3));
    area += solidArea(*triangle);
  }
  EXPECT_NEAR(area, 6, 1e-9);
}

TEST_F(HatchDrawingTest, ASolidFromCornersTakesTheGivenNormalElseThePlanesElseTheFans) {
  struct Case {
    const char* what;
    std::vector<QvGePoint3d> corners;
    const QvGeVector3d* given;
    bool made;
    QvGeVector3d normal;
  };
  // Not square to the corners it is given with, so the first case shows that a given normal is
  // taken without regard to their plane.
  const QvGeVector3d tilted = QvGeVector3d(0, 1, 1).unitCopy();
  // For flat corners the normal follows their winding: (0, 1, 0) x (1, 0, 0) gives (0, 0, -1). The
  // twisted case sums (0, 1, -4) and (1, 0, -4) to (1, 1, -8). Its products take the later corner
  // first, so corners running counter-clockwise from above get a normal pointing down, the reverse
  // of the flat rule. Fewer than three or more than four corners give a null pointer.
  const Case cases[] = {
      {"the given normal", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, &tilted, true, tilted},
      {"a clockwise triangle's plane", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, nullptr, true, {0, 0, -1}},
      {"a square in the x-z plane", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, nullptr, true, {0, -1, 0}},
      // Off any plane: the fan's two triangles, each (p[i + 1] - p[0]) x (p[i] - p[0]), summed.
      {"a twisted quadrilateral", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0.5}, {0, 2, 0}}, nullptr, true,
       QvGeVector3d(1, 1, -8).unitCopy()},
      {"two corners", {{0, 0, 0}, {1, 0, 0}}, nullptr, false, {}},
      {"five corners", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}}, nullptr, false, {}},
  };
  for (const Case& c : cases) {
    QvSmartPtr<QvDbSolid> solid = qvSolidFromCorners(c.corners, c.given);
    ASSERT_EQ(!solid.isNull(), c.made) << c.what;
    if (!c.made) continue;
    EXPECT_TRUE(solid->normal().equalsWithin(c.normal, QvGeTolerance{1e-9, 1e-9})) << c.what;
    EXPECT_EQ(solid->pointAt(0), c.corners[0]) << c.what;
    // Holds for both shapes: in a triangle corner 3 repeats the third point, and in a
    // quadrilateral the third point is stored as corner 3.
    EXPECT_EQ(solid->pointAt(3), c.corners[2]) << c.what;
  }
}

}  // namespace
