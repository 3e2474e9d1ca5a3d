// Boundary edges and polyline loops through the DWG form (a copy filer answering the version)
// and the DXF form (a recording filer): the angles written for arcs in either direction, the
// ellipse's polar angles, spline fit data by version, the bulge flag, the repeated closing
// vertex and refused spline definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/knot_vector.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

constexpr double kPi = std::numbers::pi;
double degrees(double value) { return value * 180.0 / kPi; }
double radians(double value) { return value * kPi / 180.0; }

void expectNear(const QvGePoint2d& a, const QvGePoint2d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

// A cubic with four control points and a clamped knot vector.
QvGeNurbCurve2d cubic(const QvArray<double>& knots) {
  QvGePoint2dArray points;
  for (const QvGePoint2d point : {QvGePoint2d(0, 0), QvGePoint2d(1, 2), QvGePoint2d(3, 2), QvGePoint2d(4, 0)})
    points.append(point);
  QvGeNurbCurve2d curve;
  curve.setDefinition(3, QvGeKnotVector(knots), points, QvGeDoubleArray());
  return curve;
}

QvArray<double> clampedKnots() {
  QvArray<double> knots;
  for (const double knot : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(knot);
  return knots;
}

}  // namespace

// Each arc is written with the angles of its own direction and reads back as the same arc.
TEST(BoundaryEdgeFiling, ArcsWriteTheAnglesOfTheirDirectionAndReadBackAsTheSameArc) {
  struct Case {
    const char* what;
    double fromPolar, toPolar;  // degrees
    bool clockwise;
    double start, end;  // degrees written
  };
  const Case cases[] = {
      {"counter-clockwise", 30, 120, false, 30, 120},
      {"clockwise 300 to 200", 300, 200, true, 60, 160},
      {"counter-clockwise from a negative angle", -45, 45, false, 315, 405},
      {"clockwise across zero", 20, -20, true, 340, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QvGePoint2d center(2, 3);
    const double startAngle = c.clockwise ? -radians(c.fromPolar) : radians(c.fromPolar);
    const double endAngle = c.clockwise ? -radians(c.toPolar) : radians(c.toPolar);
    const QvGeCircArc2d arc(center, 5.0, startAngle, endAngle, qvGeXAxis2d, c.clockwise);

    VersionedCopyFiler dwg(23);
    qvWriteDwgCircArcEdge(&dwg, arc);
    dwg.seek(0, kQvSeekFromStart);
    expectNear(dwg.readPoint2d(), center);
    EXPECT_DOUBLE_EQ(dwg.readDouble(), 5.0);
    EXPECT_NEAR(degrees(dwg.readDouble()), c.start, 1e-9);
    EXPECT_NEAR(degrees(dwg.readDouble()), c.end, 1e-9);
    EXPECT_EQ(dwg.readBoolean(), !c.clockwise);
    dwg.seek(0, kQvSeekFromStart);
    QvGeCircArc2d back;
    qvReadDwgCircArcEdge(&dwg, back);
    expectNear(back.startPoint(), arc.startPoint());
    expectNear(back.endPoint(), arc.endPoint());
    EXPECT_EQ(back.isClockWise(), c.clockwise);

    RecordingDxfFiler dxf;
    qvWriteDxfCircArcEdge(&dxf, arc);
    ASSERT_EQ(dxf.items.size(), 5u);
    EXPECT_EQ(dxf.items[2].code, 50);
    EXPECT_NEAR(degrees(dxf.items[2].real), c.start, 1e-9);
    EXPECT_NEAR(degrees(dxf.items[3].real), c.end, 1e-9);
    EXPECT_EQ(dxf.items[4].integer, c.clockwise ? 0 : 1);
    QvGeCircArc2d fromDxf;
    qvReadDxfCircArcEdge(&dxf, fromDxf);
    expectNear(fromDxf.startPoint(), arc.startPoint());
    expectNear(fromDxf.endPoint(), arc.endPoint());
  }
}

TEST(BoundaryEdgeFiling, EllipseAnglesAndParametersConvertByTheAxisRatio) {
  struct Case {
    double parameter, ratio, angle;
  };
  const Case cases[] = {
      {0.0, 0.5, 0.0},
      {2 * kPi, 0.5, 2 * kPi},             // a full turn stays exactly a full turn
      {1.0, 1.0, 1.0},                     // a circle's angles are its parameters
      {kPi / 2, 0.5, kPi / 2},             // the minor axis lies at 90 degrees either way
      {kPi / 4, 0.5, std::atan(0.5)},      // atan2(r sin t, cos t)
      {2 * kPi + kPi / 4, 0.5, 2 * kPi + std::atan(0.5)},  // kept in the parameter's turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    EXPECT_NEAR(qvEllipseAngleOfParameter(c.parameter, c.ratio), c.angle, 1e-12);
    EXPECT_NEAR(qvEllipseParameterOfAngle(c.angle, c.ratio), c.parameter, 1e-12);
  }
}

TEST(BoundaryEdgeFiling, ClockwiseEllipticArcsKeepTheirSideThroughBothForms) {
  QvGeEllipArc2d ellipse;
  ellipse.set(QvGePoint2d(1, 1), QvGeVector2d(0, 1), QvGeVector2d(1, 0), 4.0, 2.0, 0.5, 2.0);
  ASSERT_TRUE(ellipse.isClockWise());
  VersionedCopyFiler dwg(23);
  qvWriteDwgEllipArcEdge(&dwg, ellipse);
  dwg.seek(0, kQvSeekFromStart);
  QvGeEllipArc2d back;
  qvReadDwgEllipArcEdge(&dwg, back);
  EXPECT_TRUE(back.isClockWise());
  expectNear(back.startPoint(), ellipse.startPoint());
  expectNear(back.endPoint(), ellipse.endPoint());

  RecordingDxfFiler dxf;
  qvWriteDxfEllipArcEdge(&dxf, ellipse);
  EXPECT_EQ(dxf.items[5].integer, 0);
  QvGeEllipArc2d fromDxf;
  qvReadDxfEllipArcEdge(&dxf, fromDxf);
  expectNear(fromDxf.startPoint(), ellipse.startPoint());
  expectNear(fromDxf.endPoint(), ellipse.endPoint());
}

// Fit data is filed from the 2010 format on; a zero tangent read clears its bit.
TEST(BoundaryEdgeFiling, SplineFitDataTravelsFromThe2010FormatOn) {
  QvGeNurbCurve2d spline = cubic(clampedKnots());
  QvGePoint2dArray fit;
  fit.append(QvGePoint2d(0, 0));
  fit.append(QvGePoint2d(4, 0));
  spline.storeFitData(fit, QvGeVector2d(0, 0), QvGeVector2d(1, 0));
  for (const int version : {27, 28, 29}) {
    SCOPED_TRACE(version);
    VersionedCopyFiler filer(version);
    qvWriteDwgSplineEdge(&filer, spline);
    filer.seek(0, kQvSeekFromStart);
    QvGeNurbCurve2d back;
    qvReadDwgSplineEdge(&filer, back);
    EXPECT_EQ(back.controlPointCount(), 4);
    EXPECT_EQ(back.knotCount(), 8);
    EXPECT_EQ(int(back.fitPoints().length()), version >= 28 ? 2 : 0);
    EXPECT_FALSE(back.hasStartTangent());
    EXPECT_EQ(back.hasEndTangent(), version >= 28);
    EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);
  }
  RecordingDxfFiler dxf;
  dxf.version = 27;
  qvWriteDxfSplineEdge(&dxf, spline);
  for (const RecordedItem& item : dxf.items) EXPECT_NE(item.code, 97);
}

// Tangents without fit points follow a fit count of 0 in DXF and read back; a spline defined by
// its control points alone, whose tangent flags are set, writes nothing after the count.
TEST(BoundaryEdgeFiling, DxfSplineTangentsWithoutFitPointsFollowACountOfZero) {
  struct Case {
    QvGeVector2d start, end;
    std::vector<int> codesAfterCount;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {}},
      {{1, 2}, {1, -2}, {12, 13}},
      {{0, 0}, {0, -3}, {12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y);
    QvGeNurbCurve2d spline = cubic(clampedKnots());
    if (c.start.length() > 0 || c.end.length() > 0) spline.storeFitData(QvGePoint2dArray(), c.start, c.end);
    RecordingDxfFiler dxf;
    qvWriteDxfSplineEdge(&dxf, spline);
    std::vector<int> codes;
    bool counted = false;
    for (const RecordedItem& item : dxf.items) {
      if (counted) codes.push_back(item.code);
      counted = counted || item.code == 97;
    }
    EXPECT_TRUE(counted);
    EXPECT_EQ(codes, c.codesAfterCount);
    QvGeNurbCurve2d back;
    qvReadDxfSplineEdge(&dxf, back);
    EXPECT_EQ(back.startTangent(), c.start);
    EXPECT_EQ(back.endTangent(), c.end);
    EXPECT_EQ(back.hasStartTangent(), c.start.length() > 0);
    EXPECT_EQ(back.hasEndTangent(), c.end.length() > 0);
  }
}

// A spline whose knots and control points disagree, or whose knots decrease, is refused once
// its record is read; a count beyond the record is refused before anything is sized by it.
TEST(BoundaryEdgeFiling, SplinesWithBadKnotsOrCountsAreRefused) {
  struct Case {
    const char* what;
    std::vector<double> knots;
    std::int32_t claimedKnots;  // -1: as many as there are
    QvResultCode code;
  };
  const Case cases[] = {
      {"one knot short", {0, 0, 0, 0, 1, 1, 1}, -1, eQvInvalidInput},
      {"decreasing knots", {0, 0, 0, 0, 1, 0.5, 1, 1}, -1, eQvGeGeneralModelingFailure},
      {"a knot count beyond the record", {}, 0x7FFFFFFF, eQvObjectImproperlyRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VersionedCopyFiler filer(23);
    filer.writeInt32(3);
    filer.writeBoolean(false);
    filer.writeBoolean(false);
    filer.writeInt32(c.claimedKnots < 0 ? std::int32_t(c.knots.size()) : c.claimedKnots);
    filer.writeInt32(4);
    for (const double knot : c.knots) filer.writeDouble(knot);
    for (int i = 0; i < 4 && !c.knots.empty(); ++i) filer.writePoint2d(QvGePoint2d(i, i));
    filer.seek(0, kQvSeekFromStart);
    QvGeNurbCurve2d back;
    try {
      qvReadDwgSplineEdge(&filer, back);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
    if (c.claimedKnots < 0) {
      EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);  // the record was read to its end first
    }
  }
}

// A DXF spline edge of fit points alone (degree 3, no control points) flagged periodic is the
// open cubic through them: a parameter past its end stays at its end. The DXF form writes it
// back as read (no control points, the fit points, the flag), so that it reads again as the
// same open cubic with the same flag; the DWG form writes the open cubic with its own flag.
TEST(BoundaryEdgeFiling, APeriodicFlagOfFitPointsAloneIsWrittenBackButTheCubicIsOpen) {
  QvGePoint2dArray fit;
  for (const QvGePoint2d point : {QvGePoint2d(0, 10), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)}) fit.append(point);
  const auto groupOf = [](RecordingDxfFiler& dxf, int code) {
    return std::find_if(dxf.items.begin(), dxf.items.end(), [code](const RecordedItem& i) { return i.code == code; });
  };
  const auto expectOpenCubic = [&fit](const QvGeNurbCurve2d& curve, bool fitPeriodic) {
    ASSERT_EQ(curve.controlPointCount(), 5);
    EXPECT_FALSE(curve.isPeriodicFlagged());
    EXPECT_EQ(curve.fitPeriodic(), fitPeriodic);
    EXPECT_LT(curve.evaluatePoint(curve.endParameter() + 1.0).distance(fit[2]), 1e-6);
  };
  for (const bool periodic : {false, true}) {
    SCOPED_TRACE(periodic ? "periodic" : "not periodic");
    QvGeNurbCurve2d spline;
    spline.storeFitData(fit, QvGeVector2d(), QvGeVector2d());
    RecordingDxfFiler dxf;
    qvWriteDxfSplineEdge(&dxf, spline);
    ASSERT_NE(groupOf(dxf, 94), dxf.items.end());
    groupOf(dxf, 94)->integer = 3;
    ASSERT_NE(groupOf(dxf, 74), dxf.items.end());
    groupOf(dxf, 74)->integer = periodic ? 1 : 0;
    QvGeNurbCurve2d back;
    qvReadDxfSplineEdge(&dxf, back);
    expectOpenCubic(back, periodic);
    RecordingDxfFiler again;
    qvWriteDxfSplineEdge(&again, back);
    ASSERT_NE(groupOf(again, 74), again.items.end());
    EXPECT_EQ(groupOf(again, 74)->integer, periodic ? 1 : 0);
    ASSERT_NE(groupOf(again, 96), again.items.end());
    EXPECT_EQ(groupOf(again, 96)->integer, periodic ? 0 : 5);
    QvGeNurbCurve2d reread;
    qvReadDxfSplineEdge(&again, reread);
    expectOpenCubic(reread, periodic);
    VersionedCopyFiler dwg(29);
    qvWriteDwgSplineEdge(&dwg, back);
    dwg.seek(0, kQvSeekFromStart);
    QvGeNurbCurve2d fromDwg;
    qvReadDwgSplineEdge(&dwg, fromDwg);
    expectOpenCubic(fromDwg, false);  // the DWG record holds the control points and their flag
  }
}

// A DXF spline edge of fit points alone (degree 3, no control points) whose fit points give no
// curve is refused (69): all at one place, or one of them not finite.
TEST(BoundaryEdgeFiling, ASplineEdgeOfFitPointsGivingNoCurveIsRefused) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    std::vector<QvGePoint2d> fit;
  } cases[] = {
      {"all at one place", {{1, 1}, {1, 1}, {1, 1}}},
      {"a NaN fit point", {{0, 10}, {-1, nan}, {0, 0}}},
      {"an infinite fit point last", {{0, 10}, {-1, 5}, {HUGE_VAL, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvGePoint2dArray fit;
    for (const QvGePoint2d& p : c.fit) fit.append(p);
    QvGeNurbCurve2d spline;
    spline.storeFitData(fit, QvGeVector2d(), QvGeVector2d());
    RecordingDxfFiler dxf;
    qvWriteDxfSplineEdge(&dxf, spline);
    const auto degree =
        std::find_if(dxf.items.begin(), dxf.items.end(), [](const RecordedItem& i) { return i.code == 94; });
    ASSERT_NE(degree, dxf.items.end());
    degree->integer = 3;
    QvGeNurbCurve2d back;
    try {
      qvReadDxfSplineEdge(&dxf, back);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvBadDxfSequence);
    }
  }
}

// The bulge flag follows the bulges beyond 1e-10; a closed loop loses its repeated closing
// vertex with its bulge, an open one keeps it.
TEST(BoundaryEdgeFiling, PolylineLoopsFileBulgesOnlyWhenSomeCountAndDropARepeatedClosingVertex) {
  struct Case {
    const char* what;
    std::vector<double> bulges;
    bool closed, repeated;
    bool bulgeFlag;
    int verticesBack;
  };
  const Case cases[] = {
      {"no bulges", {}, true, false, false, 3},
      {"bulges within 1e-10", {0, 1e-11, -1e-11}, true, false, false, 3},
      {"one bulge", {0, 0.5, 0}, true, false, true, 3},
      {"closed with its first vertex repeated", {0, 0.5, 0, 0}, true, true, true, 3},
      {"open with its first vertex repeated", {}, false, true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvGePolyline2d loop;
    for (const QvGePoint2d point : {QvGePoint2d(0, 0), QvGePoint2d(2, 0), QvGePoint2d(2, 2)})
      loop.vertices().append(point);
    if (c.repeated) loop.vertices().append(QvGePoint2d(0, 0));
    for (const double bulge : c.bulges) loop.bulges().append(bulge);
    loop.setClosed(c.closed);

    VersionedCopyFiler dwg(23);
    qvWriteDwgPolylineLoop(&dwg, loop);
    dwg.seek(0, kQvSeekFromStart);
    EXPECT_EQ(dwg.readBoolean(), c.bulgeFlag);
    dwg.seek(0, kQvSeekFromStart);
    QvGePolyline2d back;
    qvReadDwgPolylineLoop(&dwg, back);
    EXPECT_EQ(back.vertexCount(), c.verticesBack);
    EXPECT_EQ(int(back.bulges().length()), c.bulgeFlag ? c.verticesBack : 0);
    EXPECT_EQ(back.isClosed(), c.closed);

    RecordingDxfFiler dxf;
    qvWriteDxfPolylineLoop(&dxf, loop);
    EXPECT_EQ(dxf.items[0].integer, c.bulgeFlag ? 1 : 0);
    QvGePolyline2d fromDxf;
    qvReadDxfPolylineLoop(&dxf, fromDxf);
    EXPECT_EQ(fromDxf.vertexCount(), c.verticesBack);
    if (c.bulgeFlag) {
      EXPECT_DOUBLE_EQ(fromDxf.bulges()[1], 0.5);
    }
  }
}

// A weight or a bulge that its flag announces but the record does not hold ends the read with
// 69 at the group standing in its place (the next control point or vertex), left to be read.
TEST(BoundaryEdgeFiling, AWeightOrBulgeItsFlagAnnouncesMustStandInItsPlace) {
  QvGePolyline2d triangle;
  for (const QvGePoint2d point : {QvGePoint2d(0, 0), QvGePoint2d(2, 0), QvGePoint2d(2, 2)})
    triangle.vertices().append(point);
  const struct {
    const char* what;
    int flag;  // the group of the flag set
    std::function<void(RecordingDxfFiler*)> write, read;
  } cases[] = {
      {"a spline edge's weights", 73, [](RecordingDxfFiler* dxf) { qvWriteDxfSplineEdge(dxf, cubic(clampedKnots())); },
       [](RecordingDxfFiler* dxf) {
         QvGeNurbCurve2d back;
         qvReadDxfSplineEdge(dxf, back);
       }},
      {"a polyline loop's bulges", 72, [&](RecordingDxfFiler* dxf) { qvWriteDxfPolylineLoop(dxf, triangle); },
       [](RecordingDxfFiler* dxf) {
         QvGePolyline2d back;
         qvReadDxfPolylineLoop(dxf, back);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDxfFiler dxf;
    c.write(&dxf);
    std::vector<RecordedItem>& items = dxf.items;
    const auto flag = std::find_if(items.begin(), items.end(), [&](const RecordedItem& i) { return i.code == c.flag; });
    ASSERT_NE(flag, items.end());
    flag->integer = 1;
    const auto first = std::find_if(items.begin(), items.end(), [](const RecordedItem& i) { return i.code == 10; });
    ASSERT_NE(first, items.end());
    try {
      c.read(&dxf);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvBadDxfSequence);
    }
    EXPECT_EQ(dxf.itemsLeft(), std::size_t(items.end() - first) - 1);
  }
}
