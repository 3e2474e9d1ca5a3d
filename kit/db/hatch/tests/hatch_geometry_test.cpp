// A hatch's loops and transforms: edges chained into a closed loop on a solid fill (out of
// order, reversed, or refused with 5 when they cannot close), loops read open kept and
// reported, and the whole hatch moved by a matrix (plane, loops, seeds, pattern, gradient).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/ge/circ_arc2d.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/ge/line2d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace hatch_geometry {

using QvDbHatchPtr = QvSmartPtr<QvDbHatch>;
constexpr double kHalfTurn = std::numbers::pi;

QvHatchEdgeList edgeList(std::initializer_list<QvGeCurve2d*> edges) {
  QvHatchEdgeList list;
  for (QvGeCurve2d* edge : edges) list.append(edge);
  return list;
}

QvGeLineSeg2d* line(double x0, double y0, double x1, double y1) {
  return new QvGeLineSeg2d(QvGePoint2d(x0, y0), QvGePoint2d(x1, y1));
}

QvDbHatchPtr solidHatch() {
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  return hatch;
}

// The loop's edges as "(x y)-(x y)" of their ends.
std::string chainOf(const QvDbHatchImpl::Loop& loop) {
  std::string text;
  for (const QvGeCurve2d* edge : *loop.edges) {
    QvGePoint2d start, end;
    edge->hasStartPoint(start);
    edge->hasEndPoint(end);
    const auto shown = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g %g)-(%g %g) ", shown(start.x), shown(start.y), shown(end.x), shown(end.y));
    text += buffer;
  }
  return text;
}

QvResultCode codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

QvGePolyline2d square(double size, bool closed = true) {
  QvGePolyline2d polyline;
  for (const QvGePoint2d p : {QvGePoint2d(0, 0), QvGePoint2d(size, 0), QvGePoint2d(size, size), QvGePoint2d(0, size)})
    polyline.vertices().append(p);
  polyline.setClosed(closed);
  return polyline;
}


class HatchLoops : public StartedDwgModule {};
class HatchReadLoops : public StartedDwgModule {};
class HatchTransform : public StartedDwgModule {};

// Edge loops added to a solid fill come out as one chain, or are refused with 5 (nothing added).
TEST_F(HatchLoops, SolidFillsChainTheirEdgeLoops) {
  struct Case {
    const char* what;
    std::function<QvHatchEdgeList()> edges;
    std::string chain;  // empty: refused
  };
  const Case cases[] = {
      {"out of order and partly reversed",
       [] { return edgeList({line(0, 0, 2, 0), line(0, 2, 2, 2), line(0, 2, 0, 0), line(2, 0, 2, 2)}); },
       "(0 0)-(2 0) (2 0)-(2 2) (2 2)-(0 2) (0 2)-(0 0) "},
      {"the edge in place met by its end reversed in place, a later one moved forward",
       [] { return edgeList({line(0, 0, 2, 0), line(2, 2, 2, 0), line(0, 2, 0, 0), line(2, 2, 0, 2)}); },
       "(0 0)-(2 0) (2 0)-(2 2) (2 2)-(0 2) (0 2)-(0 0) "},
      {"a gap above the tolerance", [] { return edgeList({line(0, 0, 1, 0), line(1, 0, 0, 1e-3)}); }, ""},
      {"within a tolerance scaled by the extent",
       [] { return edgeList({line(0, 0, 1000, 0), line(1000, 0, 0, 5e-4)}); }, "(0 0)-(1000 0) (1000 0)-(0 0.0005) "},
      {"one closed circle", [] { return edgeList({new QvGeCircArc2d(QvGePoint2d(0, 0), 1.0)}); }, "(1 0)-(1 0) "},
      {"one open arc", [] { return edgeList({new QvGeCircArc2d(QvGePoint2d(0, 0), 1.0, 0.0, kHalfTurn)}); }, ""},
      {"an unbounded line", [] { return edgeList({line(0, 0, 1, 0), new QvGeLine2d(QvGePoint2d(), QvGePoint2d(1, 0))}); }, ""},
      {"no edges", [] { return edgeList({}); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbHatchPtr hatch = solidHatch();
    QvHatchEdgeList edges = c.edges();
    const QvResultCode code = codeOf([&] { hatch->addBoundaryLoop(0, edges); });
    EXPECT_TRUE(edges.isEmpty()) << "the edges handed in are the hatch's to delete";
    if (c.chain.empty()) {
      EXPECT_EQ(code, eQvInvalidInput);
      EXPECT_EQ(hatch->loopCount(), 0);
    } else {
      ASSERT_EQ(code, eQvOk);
      EXPECT_EQ(chainOf(hatch->loopAt(0)), c.chain);
    }
  }
}

// A pattern fill takes open loops as they come; turning it solid chains them, and a loop that
// cannot close refuses the solid name (5) and keeps the pattern's; a loop flagged as not
// closed is left alone.
TEST_F(HatchLoops, BecomingSolidClosesEveryLoop) {
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  QvHatchEdgeList edges = edgeList({line(0, 0, 1, 0), line(0, 1, 0, 0), line(1, 0, 0, 1)});
  hatch->addBoundaryLoop(0, edges);
  hatch->addBoundaryLoop(0, square(1.0));
  QvGePolyline2d repeated = square(1.0, false);
  repeated.vertices().append(QvGePoint2d(0, 0));
  hatch->addBoundaryLoop(0, repeated);
  QvHatchEdgeList open = edgeList({line(0, 0, 5, 5)});
  hatch->addBoundaryLoop(QvDbHatchImpl::kNotClosed, open);
  hatch->assignPattern(QvDbHatchImpl::kPredefined, u"solid");
  EXPECT_TRUE(hatch->isSolidFill());
  EXPECT_EQ(chainOf(hatch->loopAt(0)), "(0 0)-(1 0) (1 0)-(0 1) (0 1)-(0 0) ");

  QvDbHatchPtr pattern = QvDbHatch::newInstance();
  pattern->hatchImpl()->patternName = u"MINE";
  pattern->addBoundaryLoop(0, square(1.0, false));
  EXPECT_EQ(codeOf([&] { pattern->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID"); }), eQvInvalidInput);
  EXPECT_FALSE(pattern->isSolidFill());
  EXPECT_EQ(pattern->hatchImpl()->patternName.compare(u"MINE"), 0);
}

// Loops read that do not close are kept as stored, each reported once; a loop flagged as not
// closed and a closed one are not.
TEST_F(HatchReadLoops, OpenLoopsAreKeptAndReported) {
  QvSmartPtr<RecordingServices> services = QvRxObjectImpl<RecordingServices>::createObject();
  QvDbDatabasePtr database = qvCreateDatabase(services.get(), false, 0);
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  hatch->assignAssociative(false);
  QvHatchEdgeList open = edgeList({line(0, 0, 1, 0), line(1, 0, 1, 1)});
  hatch->addBoundaryLoop(0, open);
  hatch->addBoundaryLoop(0, square(2.0, false));
  QvHatchEdgeList flagged = edgeList({line(0, 0, 3, 3)});
  hatch->addBoundaryLoop(QvDbHatchImpl::kNotClosed, flagged);
  hatch->addBoundaryLoop(0, square(4.0));
  QvHatchPatternLine family;
  family.offset = QvGeVector2d(0, 1);
  QvArray<QvHatchPatternLine> families;
  families.append(family);
  hatch->assignPatternLines(families);
  VersionedCopyFiler filer(23);
  hatch->hatchImpl()->writeDwgFields(&filer);
  filer.seek(0, kQvSeekFromStart);
  QvDbHatchPtr back = QvDbHatch::newInstance();
  database->addObject(back.get());
  back->hatchImpl()->readDwgFields(back.get(), &filer);
  ASSERT_EQ(back->loopCount(), 4);
  EXPECT_EQ(chainOf(back->loopAt(0)), "(0 0)-(1 0) (1 0)-(1 1) ");
  EXPECT_EQ(back->loopAt(1).polyline->vertexCount(), 4);
  ASSERT_EQ(services->warnings.size(), 2u);
  for (const std::u16string& warning : services->warnings)
    EXPECT_NE(warning.find(u"Hatch has invalid boundary data"), std::u16string::npos);
  database.release();
}

// A rotation by a quarter turn, a scale of 2 and a move: the loops, seeds and pattern lines
// follow, the pattern angle turns and its scale, offsets and dashes double; a solid or gradient
// fill keeps its angle; a matrix that is not a uniform scale is refused (137) and changes
// nothing.
TEST_F(HatchTransform, EverythingInThePlaneFollowsTheMatrix) {
  QvGeTransform3d matrix = QvGeTransform3d::rotation(kHalfTurn / 2, QvGeVector3d(0, 0, 1));
  matrix.preMultiplyBy(QvGeTransform3d::uniformScaling(2.0));
  matrix.preMultiplyBy(QvGeTransform3d::translation(QvGeVector3d(10, 0, 5)));

  QvDbHatchPtr pattern = QvDbHatch::newInstance();
  pattern->hatchImpl()->patternName = u"MINE";
  pattern->hatchImpl()->patternAngle = kHalfTurn / 6;
  pattern->hatchImpl()->patternScale = 1.5;
  QvHatchPatternLine family;
  family.angle = kHalfTurn / 6;
  family.basePoint = QvGePoint2d(1, 0);
  family.offset = QvGeVector2d(0, 0.5);
  family.dashes.append(0.25);
  family.dashes.append(-0.125);
  QvArray<QvHatchPatternLine> families;
  families.append(family);
  pattern->assignPatternLines(families);
  pattern->addBoundaryLoop(0, square(1.0));
  QvArray<QvGePoint2d> seeds;
  seeds.append(QvGePoint2d(0.5, 0.5));
  pattern->assignSeedPoints(seeds);
  ASSERT_EQ(pattern->applyTransform(matrix), eQvOk);
  const QvDbHatchImpl& moved = *pattern->hatchImpl();
  EXPECT_NEAR(moved.planeElevation, 5.0, 1e-12);
  EXPECT_NEAR(moved.patternAngle, kHalfTurn / 6 + kHalfTurn / 2, 1e-12);
  EXPECT_NEAR(moved.patternScale, 3.0, 1e-12);
  EXPECT_NEAR(moved.seedPoints[0].x, 9.0, 1e-12);
  EXPECT_NEAR(moved.seedPoints[0].y, 1.0, 1e-12);
  const QvHatchPatternLine& line = moved.patternLines[0];
  EXPECT_NEAR(line.angle, kHalfTurn / 6 + kHalfTurn / 2, 1e-12);
  EXPECT_NEAR(line.basePoint.x, 10.0, 1e-12);
  EXPECT_NEAR(line.basePoint.y, 2.0, 1e-12);
  EXPECT_NEAR(line.offset.x, -1.0, 1e-12);
  EXPECT_NEAR(line.offset.y, 0.0, 1e-12);
  EXPECT_NEAR(line.dashes[0], 0.5, 1e-12);
  EXPECT_NEAR(line.dashes[1], -0.25, 1e-12);
  const QvGePoint2d corner = moved.boundaryLoops[0].polyline->vertices()[1];
  EXPECT_NEAR(corner.x, 10.0, 1e-12);
  EXPECT_NEAR(corner.y, 2.0, 1e-12);

  QvDbHatchPtr gradient = solidHatch();
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  for (const double value : {0.0, 1.0}) {
    colors.append(QvCmColor());
    values.append(value);
  }
  gradient->assignGradient(u"LINEAR", colors, values);
  gradient->assignPatternAngle(0.25);
  gradient->addBoundaryLoop(0, square(1.0));
  ASSERT_EQ(gradient->applyTransform(matrix), eQvOk);
  EXPECT_EQ(gradient->patternAngle(), 0.25);

  QvDbHatchPtr untouched = solidHatch();
  untouched->addBoundaryLoop(0, square(1.0));
  QvGeTransform3d stretch;
  stretch(0, 0) = 2.0;
  EXPECT_EQ(untouched->applyTransform(stretch), eQvCannotScaleNonUniformly);
  EXPECT_EQ(untouched->loopAt(0).polyline->vertices()[1].x, 1.0);
}

// Under a stretch, circular arcs become elliptic arcs and a polyline with bulges an edge loop
// of elliptic arcs and lines; a polyline without bulges stays a polyline.
TEST_F(HatchTransform, StretchingTurnsArcsIntoEllipses) {
  QvGeTransform2d stretch;
  stretch(0, 0) = 2.0;
  QvDbHatchImpl::Loop arcs;
  arcs.takeEdges(std::make_unique<QvHatchEdgeList>(
      edgeList({new QvGeCircArc2d(QvGePoint2d(0, 0), 1.0, 0.0, kHalfTurn), line(-1, 0, 1, 0)})));
  arcs.transformGeometry(stretch);
  ASSERT_EQ((*arcs.edges)[0]->kind(), kEllipArc2d);
  EXPECT_NEAR(static_cast<const QvGeEllipArc2d*>((*arcs.edges)[0])->majorRadius(), 2.0, 1e-12);
  EXPECT_EQ(chainOf(arcs), "(2 0)-(-2 0) (-2 0)-(2 0) ");

  QvGePolyline2d bulged = square(1.0);
  for (const double bulge : {0.0, 1.0, 0.0, 0.0}) bulged.bulges().append(bulge);
  QvDbHatchImpl::Loop polyline;
  polyline.loopFlags = QvDbHatchImpl::kPolyline | QvDbHatchImpl::kExternal;
  polyline.takePolyline(std::make_unique<QvGePolyline2d>(bulged));
  QvDbHatchImpl::Loop kept(polyline);
  polyline.transformGeometry(stretch);
  EXPECT_EQ(polyline.loopFlags, QvDbHatchImpl::kExternal);
  ASSERT_TRUE(polyline.edges);
  std::vector<int> kinds;
  for (const QvGeCurve2d* edge : *polyline.edges) kinds.push_back(int(edge->kind()));
  EXPECT_EQ(kinds, (std::vector<int>{kLineSeg2d, kEllipArc2d, kLineSeg2d, kLineSeg2d}));
  EXPECT_EQ(chainOf(polyline), "(0 0)-(2 0) (2 0)-(2 1) (2 1)-(0 1) (0 1)-(0 0) ");
  kept.transformGeometry(stretch, true);
  EXPECT_TRUE(kept.isPolyline()) << "polyline loops left alone when asked";

  QvDbHatchImpl::Loop straight;
  straight.loopFlags = QvDbHatchImpl::kPolyline;
  straight.takePolyline(std::make_unique<QvGePolyline2d>(square(1.0)));
  straight.transformGeometry(stretch);
  ASSERT_TRUE(straight.isPolyline());
  EXPECT_EQ(straight.polyline->vertices()[2].x, 2.0);
}

// A transformed copy takes any matrix, also one the hatch itself refuses: under a stretch the copy's arc edges and bulged polyline
// loop turn elliptic, its pattern and extended data follow, and the original stays as it was.
TEST_F(HatchTransform, ACopyTakesAStretchTheHatchItselfRefuses) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  database->addObject(hatch.get());
  hatch->hatchImpl()->patternName = u"MINE";
  QvHatchEdgeList arcs = edgeList({new QvGeCircArc2d(QvGePoint2d(0, 0), 1.0, 0.0, kHalfTurn), line(-1, 0, 1, 0)});
  hatch->addBoundaryLoop(0, arcs);
  QvGePolyline2d bulged = square(1.0);
  for (const double bulge : {0.0, 1.0, 0.0, 0.0}) bulged.bulges().append(bulge);
  hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, bulged);
  hatch->assignPatternAngle(kHalfTurn / 4);
  QvResBufPtr xdata = QvResBuf::create(1001);
  xdata->setString(u"ACAD");
  xdata->setNext(QvResBuf::create(1011).get())->setPoint3d(QvGePoint3d(1, 1, 0));
  hatch->setXData(xdata.get());
  QvGeTransform3d stretch;
  stretch(0, 0) = 2.0;

  QvSmartPtr<QvDbEntity> made;
  ASSERT_EQ(hatch->transformedCopy(stretch, made), eQvOk);
  QvSmartPtr<QvDbHatch> copy(made.get());
  ASSERT_FALSE(copy.isNull());
  const QvDbHatchImpl& moved = *copy->hatchImpl();
  ASSERT_EQ(moved.boundaryLoops.length(), 2u);
  EXPECT_EQ((*moved.boundaryLoops[0].edges)[0]->kind(), kEllipArc2d);
  EXPECT_EQ(chainOf(moved.boundaryLoops[0]), "(2 0)-(-2 0) (-2 0)-(2 0) ");
  EXPECT_FALSE(moved.boundaryLoops[1].isPolyline());
  EXPECT_EQ(moved.boundaryLoops[1].loopFlags, QvDbHatchImpl::kExternal);
  EXPECT_EQ(chainOf(moved.boundaryLoops[1]), "(0 0)-(2 0) (2 0)-(2 1) (2 1)-(0 1) (0 1)-(0 0) ");
  EXPECT_NEAR(moved.patternAngle, std::atan2(1.0, 2.0), 1e-12);
  EXPECT_NEAR(moved.patternScale, std::sqrt(2.5), 1e-12);
  EXPECT_EQ(copy->xData(u"ACAD")->next()->getPoint3d().x, 2.0);

  const QvDbHatchImpl& original = *hatch->hatchImpl();
  EXPECT_EQ((*original.boundaryLoops[0].edges)[0]->kind(), kCircArc2d);
  EXPECT_TRUE(original.boundaryLoops[1].isPolyline());
  EXPECT_EQ(original.patternScale, 1.0);
  EXPECT_EQ(hatch->xData(u"ACAD")->next()->getPoint3d().x, 1.0);
  EXPECT_EQ(hatch->applyTransform(stretch), eQvCannotScaleNonUniformly);
  hatch.release();
  copy.release();
  made.release();
  database.release();
}

// After a load, a solid fill of a file before 2004's second code marks a loop that repeats an
// earlier one (reversed, from another vertex, or as edges) as a duplicate; the earlier loop,
// a pattern fill and a newer file's hatch are left as read.
TEST_F(HatchReadLoops, RepeatedLoopsOfOlderSolidFillsAreMarked) {
  const auto reversedFrom = [](int first) {
    QvGePolyline2d loop;
    const QvGePolyline2d outline = square(1.0);
    for (int i = 0; i < 4; ++i) loop.vertices().append(outline.vertices()[std::uint32_t((first + 4 - i) % 4)]);
    loop.setClosed(true);
    return loop;
  };
  struct Case {
    const char* what;
    bool solid;
    int version;
    std::function<void(QvDbHatch&)> second;
    bool duplicate;
  };
  const Case cases[] = {
      {"reversed from another vertex", true, 23, [&](QvDbHatch& h) { h.addBoundaryLoop(0, reversedFrom(2)); }, true},
      {"as line edges", true, 21,
       [](QvDbHatch& h) {
         QvHatchEdgeList edges = edgeList({line(1, 0, 1, 1), line(1, 1, 0, 1), line(0, 1, 0, 0), line(0, 0, 1, 0)});
         h.addBoundaryLoop(0, edges);
       },
       true},
      {"another outline", true, 23, [](QvDbHatch& h) { h.addBoundaryLoop(0, square(2.0)); }, false},
      {"a pattern fill", false, 23, [&](QvDbHatch& h) { h.addBoundaryLoop(0, reversedFrom(1)); }, false},
      {"a 2004 file", true, 24, [&](QvDbHatch& h) { h.addBoundaryLoop(0, reversedFrom(1)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbHatchPtr hatch = c.solid ? solidHatch() : QvDbHatch::newInstance();
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, square(1.0));
    c.second(*hatch);
    hatch->hatchImpl()->convertForVersion(hatch.get(), 0, c.version);
    EXPECT_EQ(hatch->loopAt(0).loopFlags, QvDbHatchImpl::kExternal | QvDbHatchImpl::kPolyline);
    EXPECT_EQ((hatch->loopAt(1).loopFlags & QvDbHatchImpl::kDuplicate) != 0, c.duplicate);
  }
}

}  // namespace hatch_geometry
