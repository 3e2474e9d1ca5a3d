// Profile entities kept by surfaces: every curve kind comes back from its geometry block as it
// went in, the block codes are the DWG record's own, damaged blocks are refused, 2D polylines
// are kept as lightweight polylines or splines, and 3D polylines travel as ACIS wires that
// read back as the polyline.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/objects/helix.h"
#include "kit/ge/knot_vector.h"
#include "kit/modeler/region.h"
#include "kit/modeler/surface_profile.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

class SurfaceProfileTest : public StartedModelerModule {};

// Rounds to twelve decimals and prints up to twelve significant digits plus a space, so tiny
// differences from the bit coding or a transform do not make two texts differ. Adding 0.0 turns a
// negative zero into plain zero: -1e-13 rounds to -0 and prints as "0 " instead of "-0 ".
std::string num(double value) {
  // The longest text, a sign, twelve digits, a point, a three-digit exponent and the space, takes
  // about 20 characters, so 32 leaves room.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.12g ", std::round(value * 1e12) / 1e12 + 0.0);
  return buffer;
}
std::string pt(const QvGePoint3d& p) { return num(p.x) + num(p.y) + num(p.z); }
std::string vec(const QvGeVector3d& v) { return num(v.x) + num(v.y) + num(v.z); }

// What a profile entity is, in enough detail to tell a wrong field.
std::string describe(const QvDbEntity* entity) {
  // Null has a text of its own, so a profile that gives back no entity shows up as a readable
  // mismatch and not as a crash.
  if (entity == nullptr) return "none";
  // dynamic_cast also accepts classes derived from the one asked for, so a derived kind has to be
  // tested before its base. Keep that in mind when adding a kind or changing the order.
  if (const auto* helix = dynamic_cast<const QvDbHelix*>(entity)) {
    // The pointer is needed just for the test; the cast keeps the compiler from warning that it is
    // unused.
    static_cast<void>(helix);
    return "helix";
  }
  if (const auto* arc = dynamic_cast<const QvDbArc*>(entity))
    return "arc " + pt(arc->center()) + num(arc->radius()) + vec(arc->normal()) + num(arc->startAngle()) +
           num(arc->endAngle());
  if (const auto* circle = dynamic_cast<const QvDbCircle*>(entity))
    return "circle " + pt(circle->center()) + num(circle->radius()) + vec(circle->normal());
  if (const auto* line = dynamic_cast<const QvDbLine*>(entity))
    return "line " + pt(line->startPoint()) + pt(line->endPoint()) + vec(line->normal());
  if (const auto* ellipse = dynamic_cast<const QvDbEllipse*>(entity))
    return "ellipse " + pt(ellipse->center()) + vec(ellipse->normal()) + vec(ellipse->majorAxis()) +
           num(ellipse->radiusRatio()) + num(ellipse->startAngle()) + num(ellipse->endAngle());
  if (const auto* spline = dynamic_cast<const QvDbSpline*>(entity)) {
    std::string out = "spline " + std::to_string(spline->degree()) + " ";
    // A spline with fit data is described by that data alone and returns early, so its knots and
    // control points are not compared.
    if (spline->hasFitData()) {
      QvGePoint3dArray points;
      int degree = 0;
      double tolerance = 0;
      bool tangents = false;
      QvGeVector3d start, end;
      spline->fitData(points, degree, tolerance, tangents, start, end);
      // The tolerance and both end tangents go into the text; the tangents flag does not, so a
      // change in that flag alone would not be seen.
      out += "fit " + num(tolerance) + vec(start) + vec(end);
      for (const QvGePoint3d& p : points) out += "(" + pt(p) + ")";
      return out;
    }
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    QvGePoint3dArray points;
    QvGeKnotVector knots;
    QvGeDoubleArray weights;
    double tolerance = 0;
    spline->nurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance);
    // Closed and rational are spelled out, while periodic and the tolerance stay out of the text.
    out += std::string(rational ? "rational " : "") + (closed ? "closed " : "") + "knots ";
    for (int i = 0; i < knots.length(); ++i) out += num(knots.knotAt(i));
    // Weights are read just for rational splines, since the array may be empty otherwise;
    // splineEntity itself passes an empty one in that case.
    for (std::uint32_t i = 0; i < points.length(); ++i)
      out += "(" + pt(points[i]) + (rational ? "w" + num(weights[i]) : "") + ")";
    return out;
  }
  if (const auto* lw = dynamic_cast<const QvDbPolyline*>(entity)) {
    // The numbers come in a fixed order: constant width, elevation, thickness, normal. A plain
    // polyline in the XY plane therefore begins "lw 0 0 0 0 0 1 ", which the 2D polyline test
    // spells out literally.
    std::string out = std::string("lw ") + (lw->isClosedCurve() ? "closed " : "") + (lw->plinegen() ? "gen " : "") +
                      num(lw->constantWidth()) + num(lw->elevation()) + num(lw->thickness()) + vec(lw->normal());
    for (unsigned i = 0; i < lw->vertexCount(); ++i) {
      QvGePoint2d p;
      lw->pointOfVertex(i, p);
      double start = 0, end = 0;
      lw->widthsOfVertex(i, start, end);
      // Each vertex gives its point, then its bulge after b and its two widths after w, such as
      // "(1 2 b0 w0 0 )".
      out += "(" + num(p.x) + num(p.y) + "b" + num(lw->bulgeOfVertex(i)) + "w" + num(start) + num(end) + ")";
    }
    return out;
  }
  if (const auto* p3 = dynamic_cast<const QvDb3dPolyline*>(entity)) {
    std::string out = std::string("3d ") + (p3->isClosedCurve() ? "closed " : "");
    // Vertices are opened one at a time, and the smart pointer holds each one while its position
    // is read. An object of another class is passed over and leaves no trace in the text.
    for (QvDbObjectIteratorPtr it = p3->iterateVertices(); !it->done(); it->step()) {
      const QvDbObjectPtr object = it->entity(kQvDbForRead);
      if (const auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(object.get()))
        out += "(" + pt(vertex->position()) + ")";
    }
    return out;
  }
  // Two unlisted kinds would both read "other" and compare equal, so a new profile kind needs its
  // own branch before it can be tested here.
  return "other";
}

// Each call makes a new arc with the same values, so a test can compare a processed arc with a
// second, untouched one. The normal is of unit length (0.36 + 0.64 = 1) and lies on no axis, so
// losing or swapping a component shows in the text.
QvDbEntityPtr arcEntity() {
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignCenter({1.5, -2, 3});
  arc->assignRadius(4.25);
  arc->assignNormal(QvGeVector3d(0, 0.6, 0.8));
  arc->assignStartAngle(0.5);
  arc->assignEndAngle(2.75);
  return QvDbEntityPtr(arc);
}

QvDbEntityPtr lwEntity(bool decorated) {
  QvSmartPtr<QvDbPolyline> lw = QvDbPolyline::newInstance();
  // Undecorated, the three extra values are zero, which is what lets the block leave out widths
  // and bulges.
  lw->insertVertex(0, {0, 0}, decorated ? 0.5 : 0.0, decorated ? 0.25 : 0.0, decorated ? 0.75 : 0.0);
  // This vertex takes the default values even in the decorated case, so a decorated polyline mixes
  // vertices with and without extras.
  lw->insertVertex(1, {3, 0});
  lw->insertVertex(2, {3, 4}, decorated ? -1.0 : 0.0);
  if (decorated) {
    lw->assignElevation(2.5);
    lw->assignThickness(-1);
    lw->assignNormal(QvGeVector3d(0, -1, 0));
    lw->assignClosed(true);
    lw->assignPlinegen(true);
  }
  return QvDbEntityPtr(lw);
}

// When fit is true the function returns before the weights are used, so rational has no effect
// then.
QvDbEntityPtr splineEntity(bool fit, bool rational) {
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  QvGePoint3dArray points;
  // The three coordinates differ at each point after the first: x = 2.5 gives (2.5, 2.0833, -2.5).
  // Mixed-up axes would show.
  for (double x : {0.0, 1.0, 2.5, 4.0}) points.append(QvGePoint3d(x, x * x / 3, -x));
  if (fit) {
    spline->assignFitData(points, 3, 1e-4, QvGeVector3d(1, 0, 0), QvGeVector3d(0, 2, 0));
    return QvDbEntityPtr(spline);
  }
  QvGeDoubleArray weights;
  for (double w : {1.0, 0.5, 2.0, 1.0}) weights.append(w);
  QvArray<double> knots;
  // Eight knots suit four control points of degree 3, as 4 + 3 + 1 = 8. Each end value is repeated
  // four times, so the curve starts and ends on its outer points.
  for (double k : {0.0, 0.0, 0.0, 0.0, 3.0, 3.0, 3.0, 3.0}) knots.append(k);
  spline->assignNurbs(3, rational, false, false, points, QvGeKnotVector(knots, 1e-9),
                      rational ? weights : QvGeDoubleArray(), 1e-10);
  return QvDbEntityPtr(spline);
}

TEST_F(SurfaceProfileTest, EveryCurveKindComesBackFromItsGeometryBlock) {
  QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
  circle->assignCenter({-1, 2, 0.125});
  circle->assignRadius(7);
  circle->assignNormal(QvGeVector3d(1, 0, 0));
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint({1, 2, 3});
  line->assignEndPoint({-4, 5.5, 1e7});
  QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
  // The major axis has length 5 and is at right angles to the normal, as an ellipse requires; the
  // angles 0.5 and 4.0 leave it open.
  ellipse->set({1, 1, 1}, QvGeVector3d(0, 0, 1), QvGeVector3d(3, 4, 0), 0.25, 0.5, 4.0);
  struct Case {
    const char* name;
    QvDbEntityPtr entity;
    // The type number the profile is expected to take. The three spline forms share 36 and both
    // lightweight polylines share 77, so the form has to be told from the block itself.
    std::int32_t type;
  };
  const std::vector<Case> cases = {
      {"arc", arcEntity(), 17},
      {"circle", QvDbEntityPtr(circle), 18},
      {"line", QvDbEntityPtr(line), 19},
      {"ellipse", QvDbEntityPtr(ellipse), 35},
      {"spline of fit data", splineEntity(true, false), 36},
      {"spline of control points", splineEntity(false, false), 36},
      {"rational spline", splineEntity(false, true), 36},
      {"plain lightweight polyline", lwEntity(false), 77},
      {"lightweight polyline with everything", lwEntity(true), 77},
  };
  for (const Case& each : cases) {
    // Adds the case name to each failure inside the loop; without it a failing line would not say
    // which curve was at fault.
    SCOPED_TRACE(each.name);
    const QvSurfaceProfile profile = QvSurfaceProfile::fromEntity(each.entity.get());
    EXPECT_EQ(profile.type, each.type);
    // These curves are kept as coded geometry and not as an ACIS body, unlike the region and the
    // 3D polyline in the tests below.
    EXPECT_TRUE(profile.body.isNull());
    // The block is filled up to whole 16-bit words, so its length in bytes is even.
    EXPECT_EQ(profile.geometry.length() % 2, 0u);
    const QvDbEntityPtr back = profile.entity();
    EXPECT_EQ(describe(back.get()), describe(each.entity.get()));
    // The profile must build a new entity; handing back the source pointer would make the text
    // comparison above meaningless.
    EXPECT_NE(back.get(), each.entity.get());
  }
}

// The block holds the values as the DWG record codes them, then 0xCC to a whole 16-bit word.
TEST_F(SurfaceProfileTest, TheBlockIsCodedAsDwgRecordsAreAndPaddedWithCC) {
  const QvDbEntityPtr arc = arcEntity();
  const auto& kept = static_cast<const QvDbArc&>(*arc);
  QvArray<std::uint8_t> expected;
  ModelerBits bits(kQvCopyFiler, 29);
  bits.attachBuffer(&expected);
  bits.writePoint3d(kept.center());
  bits.writeDouble(kept.radius());
  bits.writeVector3d(kept.normal());
  bits.writeDouble(kept.startAngle());
  bits.writeDouble(kept.endAngle());
  // Taken before finishBuffer, so that it counts the bits of the values and nothing added when the
  // buffer is closed.
  const std::uint32_t written = bits.bitLength();
  bits.finishBuffer();
  const QvArray<std::uint8_t> block = qvWriteProfileGeometry(kept, 17);
  const std::uint32_t bytes = (written + 7) / 8;
  // Rounds the bits up to whole 16-bit words and counts them in bytes. With 17 bits the values
  // touch (17 + 7) / 8 = 3 bytes and the block has (17 + 15) / 16 * 2 = 4, so one byte of padding
  // follows.
  ASSERT_EQ(block.length(), (written + 15) / 16 * 2);
  // This includes the last, partly used byte, so its unused bits must also match what finishBuffer
  // leaves.
  for (std::uint32_t i = 0; i < bytes; ++i) EXPECT_EQ(block[i], expected[i]) << i;
  for (std::uint32_t i = bytes; i < block.length(); ++i) EXPECT_EQ(block[i], 0xCC);

  // A lightweight polyline without widths and bulges announces neither count: its flags word
  // is 0, coded as the two bits 10.
  const QvArray<std::uint8_t> plain = qvWriteProfileGeometry(*lwEntity(false), 77);
  ASSERT_FALSE(plain.isEmpty());
  // The shift keeps the top two bits of the first byte, since bits are filled from the high end; 2
  // is binary 10.
  EXPECT_EQ(plain[0] >> 6, 2);
}

TEST_F(SurfaceProfileTest, DamagedBlocksAreRefusedAndFitPointsTooCloseMerge) {
  // Cut short, and counts larger than the block: 83, never a read past it.
  QvSurfaceProfile arc = QvSurfaceProfile::fromEntity(arcEntity().get());
  // Padding takes less than 16 bits, so removing four bytes is sure to cut into the values and not
  // just the filling.
  arc.geometry.resize(arc.geometry.length() - 4);
  // Damage is reported when the entity is built, not when the block is stored, so the call under
  // test is entity().
  EXPECT_EQ(modelerCodeOf([&] { arc.entity(); }), eQvObjectImproperlyRead);
  // The profile is made from a real polyline to get the right type; just its block is then
  // replaced.
  QvSurfaceProfile lw = QvSurfaceProfile::fromEntity(lwEntity(false).get());
  // Flags 0 (10), then a raw vertex count (00 and 0x7FFFFFFF, low byte first).
  lw.geometry = QvArray<std::uint8_t>();
  for (std::uint8_t byte : {0x8F, 0xFF, 0xFF, 0xF7, 0xFC, 0xCC}) lw.geometry.append(byte);
  // A count of 0x7FFFFFFF vertices cannot fit in six bytes, so it has to be refused and not
  // believed.
  EXPECT_EQ(modelerCodeOf([&] { lw.entity(); }), eQvObjectImproperlyRead);

  // Fit points 1e-12 apart come back as one.
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  QvGePoint3dArray points;
  for (QvGePoint3d p : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 0), QvGePoint3d(1 + 1e-12, 1, 0), QvGePoint3d(2, 0, 0)})
    points.append(p);
  // The spline's own fit tolerance is 0, so the merging cannot be put down to a tolerance set on
  // the curve.
  spline->assignFitData(points, 3, 0.0, QvGeVector3d(), QvGeVector3d());
  const QvDbEntityPtr back = QvSurfaceProfile::fromEntity(spline.get()).entity();
  // Four points went in, and the second and third, which differ just in x by 1e-12, count as one.
  EXPECT_EQ(static_cast<const QvDbSpline&>(*back).fitPointCount(), 3);
}

// With kind 0 this is a plain polyline. With any other kind the points are marked as control
// points and the curve kind is set, but no vertices of the fitted curve are added, so the profile
// has just the frame to build its spline from.
QvSmartPtr<QvDb2dPolyline> polyline2d(int kind, const std::vector<QvGePoint3d>& frame) {
  QvSmartPtr<QvDb2dPolyline> polyline = QvDb2dPolyline::newInstance();
  for (const QvGePoint3d& p : frame) {
    QvSmartPtr<QvDb2dVertex> vertex = QvDb2dVertex::newInstance();
    vertex->assignPosition(p);
    if (kind != 0) vertex->assignFlags(QvDb2dVertexImpl::kControlPoint);
    polyline->appendVertexEntity(vertex.get());
  }
  if (kind != 0) polyline->assignCurveKind(kind);
  return polyline;
}

TEST_F(SurfaceProfileTest, TwoDPolylinesAreKeptAsLightweightPolylinesOrFrameSplinesAndHelixesAsNew) {
  const std::vector<QvGePoint3d> frame = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, 1, 0}};
  // The polyline lives just to the end of this statement, so entity() below has to work from what
  // the profile kept.
  const QvSurfaceProfile simple = QvSurfaceProfile::fromEntity(polyline2d(0, frame).get());
  EXPECT_EQ(simple.type, 77);
  EXPECT_EQ(describe(simple.entity().get()),
            "lw 0 0 0 0 0 1 (0 0 b0 w0 0 )(1 2 b0 w0 0 )(3 2 b0 w0 0 )(4 0 b0 w0 0 )(6 1 b0 w0 0 )");
  // Cubic: knots 0 four times, 1 .. n - 4, n - 3 four times; quadratic: three times each end.
  const QvSurfaceProfile cubic = QvSurfaceProfile::fromEntity(polyline2d(3, frame).get());
  // With n = 5 frame points the inner knots run from 1 to n - 4 = 1 and the end knot is n - 3 = 2.
  // That gives 4 + 1 + 4 = 9 knots, the 5 + 3 + 1 a cubic needs.
  EXPECT_EQ(cubic.type, 36);
  EXPECT_EQ(describe(cubic.entity().get()),
            "spline 3 knots 0 0 0 0 1 2 2 2 2 (0 0 0 )(1 2 0 )(3 2 0 )(4 0 0 )(6 1 0 )");
  // For degree 2 the same five points need 5 + 2 + 1 = 8 knots: 0 three times, 1, 2, then 3 three
  // times.
  const QvSurfaceProfile quadratic = QvSurfaceProfile::fromEntity(polyline2d(2, frame).get());
  EXPECT_EQ(describe(quadratic.entity().get()),
            "spline 2 knots 0 0 0 1 2 3 3 3 (0 0 0 )(1 2 0 )(3 2 0 )(4 0 0 )(6 1 0 )");

  QvSmartPtr<QvDbHelix> helix = QvDbHelix::newInstance();
  const QvSurfaceProfile turned = QvSurfaceProfile::fromEntity(helix.get());
  EXPECT_EQ(turned.type, 501);
  EXPECT_TRUE(turned.geometry.isEmpty());
  // The text for a helix names just its class, so this checks that a helix comes back and says
  // nothing of its dimensions.
  EXPECT_EQ(describe(turned.entity().get()), "helix");
  // A region keeps a copy of its body, and gives a region with a copy of its own.
  QvSmartPtr<QvDbRegion> region = QvDbRegion::newInstance();
  region->setBody(modelerBody("400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n").get());
  const QvSurfaceProfile flat = QvSurfaceProfile::fromEntity(region.get());
  EXPECT_EQ(flat.type, 37);
  ASSERT_FALSE(flat.body.isNull());
  // Three bodies must exist apart from each other: the region's, the profile's and that of the
  // region made from the profile. A shared one would let a change to one region reach the other.
  EXPECT_NE(flat.body.get(), region->body());
  const QvDbEntityPtr back = flat.entity();
  const auto* made = dynamic_cast<const QvDbRegion*>(back.get());
  // These two checks stop the test before a null pointer is used below.
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->body(), nullptr);
  EXPECT_NE(made->body(), flat.body.get());
  // The pointers differ on purpose, so the copies are compared by the text they write.
  EXPECT_EQ(modelerWritten(*made->body(), 0), modelerWritten(*region->body(), 0));
  // No entity, and an entity of a class no profile is: nothing kept.
  EXPECT_FALSE(QvSurfaceProfile::fromEntity(nullptr).present());
  EXPECT_FALSE(QvSurfaceProfile::fromEntity(QvDb2dVertex::newInstance().get()).present());
}

// A curveType other than 0 gives a spline-fit polyline whose points are its control points; 0
// gives a plain one. In both cases the vertices are appended first, and the polyline is marked
// closed last.
QvSmartPtr<QvDb3dPolyline> polyline3d(int curveType, bool closed, const std::vector<QvGePoint3d>& points) {
  QvSmartPtr<QvDb3dPolyline> polyline = QvDb3dPolyline::newInstance();
  for (const QvGePoint3d& p : points) {
    QvSmartPtr<QvDb3dPolylineVertex> vertex = QvDb3dPolylineVertex::newInstance();
    vertex->assignPosition(p);
    if (curveType != 0) vertex->assignVertexKind(1);
    polyline->appendVertexEntity(vertex.get());
  }
  if (curveType != 0) {
    // The bit is added to the flags already there, so nothing set earlier is lost.
    polyline->assignFlags(std::uint16_t(polyline->flags() | 4));
    polyline->assignCurveType(std::int16_t(curveType));
  }
  if (closed) polyline->markClosed();
  return polyline;
}

TEST_F(SurfaceProfileTest, ThreeDPolylinesTravelAsAcisWiresAndReadBackAsThePolyline) {
  // Closed with three distinct points: four points, 21 records, and the wire reads back as a
  // closed polyline.
  const auto triangle = polyline3d(0, true, {{0, 0, 0}, {4, 0, 1}, {4, 3, 2}});
  const std::string sat = qvWireSatText(*triangle);
  // The header gives the record count as 21, which fits the last record below being number 20, as
  // numbering starts at 0.
  EXPECT_EQ(sat.substr(0, 11), "400 21 1 0 ");
  // The last point repeats the first, 0 0 0: the closed wire ends in a vertex of its own instead
  // of returning to the first vertex record.
  EXPECT_NE(sat.find("-19 point $-1 0 0 0 #\n-20 vertex $-1 $16 $19 #\nEnd-of-ACIS-data\n"), std::string::npos) << sat;
  // The direction is the plain difference between the two points, (4, 0, 1) here, and is not
  // brought to unit length.
  EXPECT_NE(sat.find("-8 straight-curve $-1 0 0 0 4 0 1 I I #\n"), std::string::npos) << sat;
  EXPECT_EQ(describe(qvProfileForStorage(triangle.get()).get()), "3d closed (0 0 0 )(4 0 1 )(4 3 2 )");
  const QvSurfaceProfile kept = QvSurfaceProfile::fromEntity(triangle.get());
  EXPECT_EQ(kept.type, 16);
  ASSERT_FALSE(kept.body.isNull());
  // After the trip through the wire the closing point is a vertex too, so a closed polyline of
  // three points comes back with four and is still marked closed.
  EXPECT_EQ(describe(kept.entity().get()), "3d closed (0 0 0 )(4 0 1 )(4 3 2 )(0 0 0 )");
  const auto open = polyline3d(0, false, {{0, 0, 0}, {1, 0, 0}, {1, 1, 5}});
  // An open polyline gets no closing point and comes back with the same three vertices.
  EXPECT_EQ(describe(QvSurfaceProfile::fromEntity(open.get()).entity().get()), "3d (0 0 0 )(1 0 0 )(1 1 5 )");

  // Spline-fit, cubic, five control points: three distinct knots.
  const auto cubic = polyline3d(6, false, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, 0}});
  const std::string nubs = qvWireSatText(*cubic);
  // Knots are written as pairs of value and multiplicity: 0 three times, 1 once, 2 three times.
  // The end knots count 3 here against 4 in the spline read back below, so reading adds one at
  // each end.
  EXPECT_NE(nubs.find("exactcur nubs 3 open 3 \n0 3 1 1 2 3\n0 0 0\n"), std::string::npos) << nubs;
  // The curve ends at the last control point, (4, 0, 0). In this text a space follows the end
  // mark, while the straight-line wire above has none.
  EXPECT_NE(nubs.find("-10 point $-1 4 0 0 #\nEnd-of-ACIS-data \n"), std::string::npos) << nubs;
  // A spline-fit polyline does not come back as a polyline but as a spline over the same five
  // control points.
  EXPECT_EQ(describe(QvSurfaceProfile::fromEntity(cubic.get()).entity().get()),
            "spline 3 knots 0 0 0 0 1 2 2 2 2 (0 0 0 )(1 1 0 )(2 0 1 )(3 1 0 )(4 0 0 )");

  // No point: no wire, and the entry keeps no body.
  QvModelerGeometryPtr body;
  EXPECT_EQ(qvWireSatFrom3dPolyline(*QvDb3dPolyline::newInstance(), body), eQvInvalidInput);
  EXPECT_TRUE(body.isNull());
}

TEST_F(SurfaceProfileTest, MovingAProfileMovesItsCurve) {
  QvSurfaceProfile profile = QvSurfaceProfile::fromEntity(arcEntity().get());
  QvGeTransform3d shift;
  shift.makeTranslation({10, 0, -3});
  profile.transformBy(shift);
  // The expected result is built apart from the profile, by moving a fresh arc as an entity. Both
  // ways of moving the curve must agree.
  QvDbEntityPtr expected = arcEntity();
  // If the transform were refused, expected would still be the unmoved arc, and the comparison
  // below would prove nothing.
  ASSERT_EQ(expected->applyTransform(shift), 0u);
  EXPECT_EQ(describe(profile.entity().get()), describe(expected.get()));
}

}  // namespace
