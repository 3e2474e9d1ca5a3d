// The helix: its curve built from the parameters, moved with them by a transform, its DWG and
// DXF fields (a DXF spline part without control points built from the parameters), and the
// plain spline that stands for it in older text DXF files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/helix.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

template <class T>
bool near(const T& a, const T& b) {
  return (a - b).length() < 1e-9;
}
bool near(const QvGePoint3d& a, const QvGePoint3d& b) { return a.distance(b) < 1e-9; }

QvGePoint3dArray threePoints() {
  QvGePoint3dArray points;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 1, 0), QvGePoint3d(2, 0, 0)}) points.append(p);
  return points;
}

class HelixTest : public ObjectTest {
 protected:
  // A helix about z through the origin starting at (startRadius, 0, 0), its curve built.
  QvDbHelixPtr helix(double startRadius, double radius, double turns, double height, bool ccw = true) {
    QvDbHelixPtr made = add<QvDbHelix>();
    made->assignHelixStartPoint({startRadius, 0, 0});
    made->assignRadius(radius);
    made->assignTurns(turns);
    made->assignTurnHeight(height);
    made->assignCounterClockwise(ccw);
    EXPECT_EQ(made->rebuildCurve(), 0u);
    return made;
  }
  static bool onCurve(const QvDbHelix& helix, const QvGePoint3d& point) {
    double parameter = 0;
    return helix.parameterAtPoint(point, parameter) == eQvOk;
  }
  static QvGePoint3d start(const QvDbHelix& helix) {
    QvGePoint3d point;
    EXPECT_EQ(helix.startPoint(point), 0u);
    return point;
  }
  static QvGePoint3d end(const QvDbHelix& helix) {
    QvGePoint3d point;
    EXPECT_EQ(helix.endPoint(point), 0u);
    return point;
  }
};

TEST_F(HelixTest, CurvePassesThroughEightPointsATurn) {
  QvDbHelixPtr made = helix(2, 2, 1, 5);
  EXPECT_EQ(made->splineImpl()->controlPointCount(), 9 + 2);  // a cubic through 9 points with end tangents
  const double s = std::sqrt(2.0);
  for (const QvGePoint3d& p : {QvGePoint3d(2, 0, 0), QvGePoint3d(s, s, 0.625), QvGePoint3d(0, 2, 1.25),
                               QvGePoint3d(-2, 0, 2.5), QvGePoint3d(0, -2, 3.75), QvGePoint3d(2, 0, 5)})
    EXPECT_TRUE(onCurve(*made, p)) << p.x << " " << p.y << " " << p.z;
  QvGeVector3d tangent;
  ASSERT_EQ(made->firstDerivativeAtParameter(0.0, tangent), 0u);
  const QvGeVector3d expected = QvGeVector3d(0, 4 * std::numbers::pi, 5).unitCopy();
  EXPECT_NEAR(tangent.unitCopy().dot(expected), 1.0, 1e-9);

  EXPECT_EQ(helix(2, 2, 2.5, 1)->splineImpl()->controlPointCount(), 21 + 2);
  QvDbHelixPtr clockwise = helix(2, 2, 1, 5, false);
  EXPECT_TRUE(onCurve(*clockwise, {0, -2, 1.25}));
  EXPECT_FALSE(onCurve(*clockwise, {0, 2, 1.25}));
  QvDbHelixPtr spiral = helix(1, 3, 1, 0);
  EXPECT_TRUE(onCurve(*spiral, {-2, 0, 0}));  // halfway round, halfway out
  EXPECT_TRUE(near(start(*spiral), {1, 0, 0}));
  EXPECT_TRUE(near(end(*spiral), {3, 0, 0}));
}

TEST_F(HelixTest, TurnsGivingNoCurveLeaveTheCurveAsItWas) {
  QvDbHelixPtr made = helix(2, 2, 1, 5);
  struct Case {
    double turns;
    QvResultCode code;
  };
  for (const Case& c : {Case{0.0, eQvInvalidInput}, Case{0.05, eQvInvalidInput}, Case{-3.0, eQvInvalidInput},
                        Case{10000.1, eQvInvalidInput}, Case{1e12, eQvArithmeticOverflow}}) {
    SCOPED_TRACE(c.turns);
    made->assignTurns(c.turns);
    EXPECT_EQ(made->rebuildCurve(), c.code);
    EXPECT_EQ(made->splineImpl()->controlPointCount(), 11);
    EXPECT_TRUE(near(end(*made), {2, 0, 5}));
  }
  made->assignTurns(0.0);
  EXPECT_EQ(made->applyTransform(QvGeTransform3d::translation({1, 0, 0})), eQvInvalidInput);
  EXPECT_TRUE(near(made->axisBasePoint(), {0, 0, 0}));  // nothing moved
}

TEST_F(HelixTest, TransformMovesTheParametersAndBuildsTheCurveAgain) {
  QvDbHelixPtr made = helix(2, 2, 1, 5);
  ASSERT_EQ(made->applyTransform(QvGeTransform3d::translation({10, 0, 0}) * QvGeTransform3d::uniformScaling(2.0)), 0u);
  EXPECT_TRUE(near(made->axisBasePoint(), {10, 0, 0}));
  EXPECT_TRUE(near(made->helixStartPoint(), {14, 0, 0}));
  EXPECT_NEAR(made->radius(), 4.0, 1e-9);
  EXPECT_NEAR(made->turnHeight(), 10.0, 1e-9);
  EXPECT_TRUE(near(end(*made), {14, 0, 10}));
  EXPECT_TRUE(made->isCounterClockwise());

  ASSERT_EQ(made->applyTransform(QvGeTransform3d::mirroring(QvGePlane(qvGeOrigin3d, {0, 1, 0}))), 0u);
  EXPECT_FALSE(made->isCounterClockwise());
  EXPECT_TRUE(onCurve(*made, {10, -4, 2.5}));  // the mirror of (10, 4, 2.5)

  EXPECT_EQ(made->applyTransform(QvGeTransform3d::scaling(1, 2, 1)), eQvCannotScaleNonUniformly);

  // Never built from its parameters: the curve stays where it is.
  QvDbHelixPtr unbuilt = add<QvDbHelix>();
  unbuilt->assignFitData(threePoints(), 3, 0, {}, {});
  ASSERT_EQ(unbuilt->applyTransform(QvGeTransform3d::translation({5, 0, 0})), 0u);
  EXPECT_TRUE(near(unbuilt->axisBasePoint(), {5, 0, 0}));
  QvGePoint3d first;
  unbuilt->fitPointAt(0, first);
  EXPECT_TRUE(near(first, {0, 0, 0}));
}

TEST_F(HelixTest, FieldsRoundTripAndReadingMarksTheParameters) {
  QvDbHelixPtr fresh = add<QvDbHelix>();
  fresh->assignFitData(threePoints(), 3, 0, {}, {});
  RecordingDxfFiler out;
  ASSERT_EQ(fresh->writeDxfFields(&out), 0u);
  std::vector<std::string> own;
  bool after = false;
  for (const RecordedItem& item : out.items) {
    if (item.code == 100) after = entityNarrow(item.text) == "AcDbHelix";
    if (!after || item.code == 100) continue;
    std::string value = item.code == 10 || item.code == 11 || item.code == 12
                            ? std::to_string(int(item.point.x)) + "," + std::to_string(int(item.point.y)) + "," +
                                  std::to_string(int(item.point.z))
                        : item.code >= 40 && item.code < 60 ? std::to_string(item.real)
                                                            : std::to_string(item.integer);
    own.push_back(std::to_string(item.code) + "=" + value);
  }
  EXPECT_EQ(own, (std::vector<std::string>{"90=27", "91=1", "10=0,0,0", "11=0,0,0", "12=0,0,1", "40=1.000000",
                                           "41=1.000000", "42=1.000000", "290=1", "280=0"}));

  QvDbHelixPtr built = helix(2, 3, 2, 4, false);
  QvDbHelixPtr copy = dwgRecordCopy(*built);
  EXPECT_TRUE(copy->helixImpl()->parametersValid);
  EXPECT_FALSE(copy->isCounterClockwise());
  EXPECT_DOUBLE_EQ(copy->radius(), 3.0);
  EXPECT_DOUBLE_EQ(copy->turns(), 2.0);
  EXPECT_TRUE(near(end(*copy), end(*built)));

  QvDbHelixPtr read = dxfObject<QvDbHelix>(out.items);
  EXPECT_TRUE(read->helixImpl()->parametersValid);
  EXPECT_TRUE(near(read->axisVector(), QvGeVector3d(0, 0, 1)));
}

// The DXF items of a helix of three turns of height 1.5 and radius 2 whose spline part holds no
// knots and no control points, as some writers leave one; its turns given by turns.
std::vector<RecordedItem> withoutControlPoints(std::vector<RecordedItem> items, double turns) {
  bool spline = false;
  std::vector<RecordedItem> kept;
  for (RecordedItem item : items) {
    if (item.code == 100) spline = entityNarrow(item.text) == "AcDbSpline";
    if (spline && (item.code == 40 || item.code == 10)) continue;
    if (spline && (item.code == 72 || item.code == 73)) item.integer = 0;
    if (!spline && item.code == 41) item.real = turns;
    kept.push_back(item);
  }
  return kept;
}

// The items without the groups of the helix part whose code drops names, its marker kept.
template <typename Drops>
std::vector<RecordedItem> withoutHelixGroups(const std::vector<RecordedItem>& items, Drops drops) {
  bool helixPart = false;
  std::vector<RecordedItem> kept;
  for (const RecordedItem& item : items) {
    if (item.code == 100) helixPart = entityNarrow(item.text) == "AcDbHelix";
    if (helixPart && item.code != 100 && drops(item.code)) continue;
    kept.push_back(item);
  }
  return kept;
}

// The curve is built from the parameters and the repair reported, to the audit record when the
// reading has one, else as a warning; parameters that build no curve leave the record refused.
TEST_F(HelixTest, ADxfSplinePartWithoutControlPointsIsBuiltFromTheParameters) {
  const std::vector<RecordedItem> written = dxfItems(*helix(2, 2, 3, 1.5));
  for (const bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audited" : "warned");
    QvStaticRxObject<RecordingServices> services;
    QvDbAuditInfo audit;
    TestController controller;
    controller.services = &services;
    controller.setAuditRecord(audited ? &audit : nullptr);
    MarkerDxfFiler filer;
    filer.setController(&controller);
    filer.items = withoutControlPoints(written, 3);
    QvDbHelixPtr read = add<QvDbHelix>();
    ASSERT_EQ(read->readDxfFields(&filer), 0u);
    EXPECT_TRUE(read->helixImpl()->parametersValid);
    EXPECT_TRUE(near(start(*read), {2, 0, 0}));
    EXPECT_TRUE(near(end(*read), {2, 0, 4.5}));
    EXPECT_TRUE(onCurve(*read, {0, 2, 0.375}));
    EXPECT_EQ(audit.errorsFoundCount(), audited ? 1 : 0);
    ASSERT_EQ(services.warnings.size(), audited ? 0u : 1u);
    if (!audited) EXPECT_NE(services.warnings[0].find(u"Spline data of the helix"), std::u16string::npos);
  }
  // Parameters that build no curve, or that the file does not give, leave the record refused.
  const std::vector<RecordedItem> noControlPoints = withoutControlPoints(written, 3);
  const struct {
    const char* name;
    std::vector<RecordedItem> items;
  } refusals[] = {
      {"no turns", withoutControlPoints(written, 0)},
      {"too many turns", withoutControlPoints(written, 2e6)},
      {"helix part empty", withoutHelixGroups(noControlPoints, [](int) { return true; })},
      {"41 missing", withoutHelixGroups(noControlPoints, [](int code) { return code == 41; })},
      {"12 missing", withoutHelixGroups(noControlPoints, [](int code) { return code == 12; })},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    MarkerDxfFiler noCurve;
    noCurve.items = refusal.items;
    QvDbHelixPtr refused = add<QvDbHelix>();
    EXPECT_EQ(refused->readDxfFields(&noCurve), eQvObjectImproperlyRead);
  }
}

// A DWG record whose entity part does not read is refused as any entity's is.
TEST_F(HelixTest, ADwgRecordWhoseEntityPartDoesNotReadIsRefused) {
  KindedCopyFiler damaged(kQvCopyFiler, kR2000);
  damaged.writeInt32(-1);  // the object part's reactor count, past the record's end
  damaged.seek(0, 0);
  EXPECT_THROW(add<QvDbHelix>()->readDwgFields(&damaged), QvError);
}

// A DWG spline part the reader refuses after reading its items to their end (data that make
// no curve) is followed by the helix part, whose parameters build the curve again, the repair
// told. One the reader stops in part-way leaves the helix part unread, and parameters that
// build no curve are not taken: the helix keeps the parameters it had, without a curve, told
// as ignored. The helix part written: three turns of 1.5 from (2, 0, 0) about z, radius 2.
TEST_F(HelixTest, ADwgSplinePartRefusedIsBuiltFromTheParametersWhenTheHelixPartCanBeRead) {
  using Part = std::function<void(QvDbDwgFiler&)>;
  const auto control = [](std::int32_t knots, std::int32_t points) {
    return [=](QvDbDwgFiler& f) {
      f.writeInt16(1);  // control data, degree 3
      f.writeInt16(3);
      for (const bool flag : {false, false, false}) f.writeBoolean(flag);
      f.writeDouble(1e-10);
      f.writeDouble(1e-10);
      f.writeInt32(knots);
      f.writeInt32(points);
      f.writeBoolean(false);
      for (std::int32_t i = 0; i < knots && i < 8; ++i) f.writeDouble(i < 4 ? 0.0 : 1.0);
      for (std::int32_t i = 0; i < points && i < 4; ++i) f.writePoint3d({double(i), double(i % 2), 0});
    };
  };
  enum Outcome { kRebuilt, kPassedOver };
  const struct {
    const char* name;
    Part spline;
    double turns;
    Outcome outcome;
  } cases[] = {
      {"no control points or knots", control(0, 0), 3, kRebuilt},
      {"one knot short", control(7, 4), 3, kRebuilt},
      {"no control points, turns that build no curve", control(0, 0), 0, kPassedOver},
      {"point count beyond the record", control(8, 0x10000000), 3, kPassedOver},
      {"unknown kind of data", [](QvDbDwgFiler& f) { f.writeInt16(3); f.writeInt16(3); }, 3, kPassedOver},
  };
  QvDbHelixPtr source = add<QvDbHelix>();
  for (const auto& c : cases) {
    for (const bool audited : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (audited ? ", audited" : ", warned"));
      QvStaticRxObject<RecordingServices> services;
      QvDbAuditInfo audit;
      TestController controller;
      controller.services = &services;
      controller.setAuditRecord(audited ? &audit : nullptr);
      KindedCopyFiler filer(kQvCopyFiler, kR2000);
      filer.setController(&controller);
      ASSERT_EQ(source->QvDbEntity::writeDwgFields(&filer), 0u);
      c.spline(filer);
      filer.writeInt32(27);
      filer.writeInt32(1);
      filer.writePoint3d({0, 0, 0});
      filer.writePoint3d({2, 0, 0});
      filer.writeVector3d({0, 0, 1});
      for (const double value : {2.0, c.turns, 1.5}) filer.writeDouble(value);
      filer.writeBoolean(true);
      filer.writeUInt8(0);
      filer.seek(0, 0);
      QvDbHelixPtr read = helix(1, 3, 2, 4);
      ASSERT_EQ(read->readDwgFields(&filer), 0u);
      EXPECT_EQ(read->helixImpl()->parametersValid, c.outcome == kRebuilt);
      if (c.outcome == kRebuilt) {
        EXPECT_TRUE(near(start(*read), {2, 0, 0}));
        EXPECT_TRUE(near(end(*read), {2, 0, 4.5}));
        EXPECT_TRUE(onCurve(*read, {0, 2, 0.375}));
      } else {
        EXPECT_DOUBLE_EQ(read->radius(), 3.0);
        EXPECT_DOUBLE_EQ(read->turns(), 2.0);
        EXPECT_TRUE(near(read->helixStartPoint(), {1, 0, 0}));
      }
      EXPECT_EQ(audit.errorsFoundCount(), audited ? 1 : 0);
      ASSERT_EQ(services.warnings.size(), audited ? 0u : 1u);
      if (!audited) {
        EXPECT_NE(services.warnings[0].find(u"Spline data of the helix"), std::u16string::npos);
      }
    }
  }
}

TEST_F(HelixTest, ExplodesIntoASplineWithItsCurve) {
  QvDbHelixPtr made = helix(2, 2, 1, 5);
  made->assignColorIndex(3);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(made->explode(pieces), 0u);
  ASSERT_EQ(pieces.length(), 1u);
  QvDbSplinePtr spline = QvDbSplinePtr::cast(pieces[0].get());
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->runtimeClass(), QvDbSpline::staticClass());
  EXPECT_EQ(spline->colorIndex(), 3);
  QvGePoint3d last;
  ASSERT_EQ(spline->endPoint(last), 0u);
  EXPECT_TRUE(near(last, {2, 0, 5}));
}

}  // namespace
