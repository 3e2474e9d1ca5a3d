// Splines: control data (rational or not, closed) and fit data keep every value through their
// DWG and DXF records; records whose counts disagree, whose knots decrease or whose lists
// cannot fit in the record are refused; the closed test, the audit, transforms and the curve
// queries.
#include <algorithm>
#include <cmath>
#include <functional>

#include "kit/db/entities/spline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/ge/geometry_error.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

struct ControlData {
  int degree;
  std::vector<double> knots;
  std::vector<QvGePoint3d> points;
  std::vector<double> weights;
};

QvGePoint3dArray pointArray(const std::vector<QvGePoint3d>& points) {
  QvGePoint3dArray out;
  for (const QvGePoint3d& p : points) out.append(p);
  return out;
}

QvGeDoubleArray doubleArray(const std::vector<double>& values) {
  QvGeDoubleArray out;
  for (double v : values) out.append(v);
  return out;
}

std::vector<double> values(const QvArray<double>& array) { return {array.begin(), array.end()}; }

void expectSameVector(const QvGeVector3d& a, const QvGeVector3d& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// A cubic over [0, 1] from (0, 0, 0) to (3, 0, 0), bent in the plane z = 0.
const ControlData kCubic = {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 0, 0}}, {}};
// A quarter circle as a rational quadratic, with awkward values that only an exact copy keeps.
const ControlData kRational = {2,
                               {0.1, 0.1, 0.1, 0.7000000000000001, 0.7000000000000001, 0.7000000000000001},
                               {{1, 0, 0.3}, {1, 1, 0.3}, {0, 1, 0.3}},
                               {1.0, std::sqrt(0.5), 1.0}};
// A closed, periodic-looking loop: first and last control points equal, uniform knots.
const ControlData kLoop = {2,
                           {0, 1, 2, 3, 4, 5, 6, 7},
                           {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}, {0, 0, 0}},
                           {}};

class SplineTest : public EntityTest {
 protected:
  QvDbSplinePtr withControlData(const ControlData& data, double controlTolerance = 1e-10) {
    QvDbSplinePtr made = make<QvDbSpline>();
    made->assignNurbs(data.degree, !data.weights.empty(), false, false, pointArray(data.points),
                      QvGeKnotVector(doubleArray(data.knots), 1e-10), doubleArray(data.weights), controlTolerance);
    return made;
  }
  QvDbSplinePtr withFitData(const std::vector<QvGePoint3d>& points, const QvGeVector3d& start = {0, 0, 0},
                            const QvGeVector3d& end = {0, 0, 0}) {
    QvDbSplinePtr made = make<QvDbSpline>();
    made->assignFitData(pointArray(points), 3, 1e-9, start, end);
    return made;
  }

  // Every stored value of a and b is the same, bit for bit.
  static void expectSameData(const QvDbSpline& a, const QvDbSpline& b) {
    const QvDbSplineImpl &x = *a.splineImpl(), &y = *b.splineImpl();
    EXPECT_EQ(x.QvGeNurbCurve3d::degree(), y.QvGeNurbCurve3d::degree());
    EXPECT_EQ(values(x.storedKnots().asArray()), values(y.storedKnots().asArray()));
    EXPECT_EQ(x.storedKnots().tolerance(), y.storedKnots().tolerance());
    EXPECT_EQ(values(x.storedWeights()), values(y.storedWeights()));
    EXPECT_EQ(x.storedControlPoints().length(), y.storedControlPoints().length());
    for (unsigned i = 0; i < x.storedControlPoints().length() && i < y.storedControlPoints().length(); ++i)
      expectNear(x.storedControlPoints()[i], y.storedControlPoints()[i], 0);
    EXPECT_EQ(x.storedFitPoints().length(), y.storedFitPoints().length());
    for (unsigned i = 0; i < x.storedFitPoints().length() && i < y.storedFitPoints().length(); ++i)
      expectNear(x.storedFitPoints()[i], y.storedFitPoints()[i], 0);
    expectSameVector(x.storedStartTangent(), y.storedStartTangent());
    expectSameVector(x.storedEndTangent(), y.storedEndTangent());
    EXPECT_EQ(x.fitToleranceValue(), y.fitToleranceValue());
    if (!x.storedControlPoints().isEmpty()) {
      EXPECT_EQ(x.controlPointTolerance, y.controlPointTolerance);
    }
  }

  // Writes source's DWG record through filer and reads it back past the common entity part:
  // what is left to read is the spline's own items.
  void writePastCommonPart(const QvDbSpline& source, QvDbDwgFiler& filer) {
    ASSERT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    make<QvDbSpline>()->QvDbEntity::readDwgFields(&filer);
  }

  // The code a spline's DWG reader throws for a record whose spline part fields writes (after
  // a valid common entity part); 0 when it reads.
  QvResultCode dwgReadCode(const std::function<void(QvDbDwgFiler&)>& fields, QvDbSplinePtr* read = nullptr) {
    QvDbSplinePtr source = make<QvDbSpline>();
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    TestController controller;
    filer.setController(&controller);
    EXPECT_EQ(source->QvDbEntity::writeDwgFields(&filer), 0u);
    fields(filer);
    filer.seek(0, 0);
    QvDbSplinePtr copy = make<QvDbSpline>();
    const QvResultCode code = qvCodeThrownBy([&] { copy->readDwgFields(&filer); });
    if (read != nullptr) *read = copy;
    return code;
  }
  // A scenario 1 record: flags, tolerances, counts, knots, points with weights when weighted.
  static void writeControlRecord(QvDbDwgFiler& filer, int degree, bool rational, bool weighted,
                                 std::int32_t knotCount, const std::vector<double>& knots, std::int32_t pointCount,
                                 const std::vector<QvGePoint3d>& points, const std::vector<double>& weights = {}) {
    filer.writeInt16(1);
    filer.writeInt16(std::int16_t(degree));
    filer.writeBoolean(rational);
    filer.writeBoolean(false);
    filer.writeBoolean(false);
    filer.writeDouble(1e-10);
    filer.writeDouble(1e-10);
    filer.writeInt32(knotCount);
    filer.writeInt32(pointCount);
    filer.writeBoolean(weighted);
    for (double knot : knots) filer.writeDouble(knot);
    for (std::size_t i = 0; i < points.size(); ++i) {
      filer.writePoint3d(points[i]);
      if (weighted) filer.writeDouble(i < weights.size() ? weights[i] : 1.0);
    }
  }
};

TEST_F(SplineTest, EverySplineKindKeepsItsDataThroughDwgAndDxf) {
  struct Case {
    const char* name;
    std::function<QvDbSplinePtr()> make;
  };
  const Case cases[] = {
      {"non-rational", [this] { return withControlData(kCubic); }},
      {"rational", [this] { return withControlData(kRational, 3e-7); }},
      {"closed", [this] { return withControlData(kLoop); }},
      {"fit data", [this] { return withFitData({{0, 0, 0}, {1, 1, 0}, {2, 0, 0.5}}, {1, 1, 0}, {0, -2, 0}); }},
      {"fit data without tangents", [this] { return withFitData({{0, 0, 0}, {0.1, 0.2, 0.3}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbSplinePtr source = c.make();
    for (int version : {kR14, kR2000, kR2004, kR2010}) expectSameData(*source, *dwgCopy(*source, version));
    expectSameData(*source, *dxfRead<QvDbSpline>(dxfItems(*source)));
  }
}

// A spline whose planarity is not known yet is found planar by its points before the record
// is written: the normal leads and the flags say planar (8), and linear too (16) for points
// that determine no plane.
TEST_F(SplineTest, DxfRecordsFollowTheirGroupOrderAndSayClosedAndRational) {
  QvDbSplinePtr rational = withControlData(kRational);
  EXPECT_EQ(ownCodes(dxfItems(*rational)),
            (std::vector<int>{210, 70, 71, 72, 73, 74, 42, 43, 40, 40, 40, 40, 40, 40, 10, 41, 10, 41, 10, 41}));
  EXPECT_EQ(itemOf(dxfItems(*rational), 70)->integer, 4 | 8);
  EXPECT_EQ(itemOf(dxfItems(*withControlData(kLoop)), 70)->integer & 3, 3);
  const std::vector<RecordedItem> fit = dxfItems(*withFitData({{0, 0, 0}, {1, 1, 0}}, {1, 0, 0}));
  EXPECT_EQ(ownCodes(fit), (std::vector<int>{210, 70, 71, 72, 73, 74, 44, 12, 11, 11}));
  EXPECT_EQ(itemOf(fit, 70)->integer, 8 | 16);
  // No such entity in R12: nothing at all, not even the common part.
  EXPECT_TRUE(dxfItems(*rational, kR12Dxf).empty());
}

TEST_F(SplineTest, ClosedByTheDistanceOfTheFirstAndLastPointInEveryForm) {
  struct Case {
    double gap;
    bool closed;
  };
  for (const Case& c : {Case{5e-7, true}, Case{2e-6, false}}) {
    SCOPED_TRACE(c.gap);
    for (bool fit : {false, true}) {
      const std::vector<QvGePoint3d> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {c.gap, 0, 0}};
      QvDbSplinePtr spline = fit ? withFitData(points) : withControlData({1, {0, 0, 1, 2, 3, 3}, points, {}});
      EXPECT_EQ(spline->splineImpl()->isClosed(), c.closed);
      EXPECT_EQ(itemOf(dxfItems(*spline), 70)->integer & 3, c.closed ? 3 : 0);
      if (fit) continue;
      // The DWG record's closed and periodic flags follow the first and second booleans.
      KindedCopyFiler filer(kQvCopyFiler, kR2000);
      TestController controller;
      filer.setController(&controller);
      writePastCommonPart(*spline, filer);
      EXPECT_EQ(filer.readInt16(), 1);
      filer.readInt16();
      filer.readBoolean();
      EXPECT_EQ(filer.readBoolean(), c.closed);
      EXPECT_EQ(filer.readBoolean(), c.closed);
    }
  }
  QvDbSplinePtr empty = make<QvDbSpline>();
  EXPECT_EQ(qvCodeThrownBy([&] { empty->splineImpl()->isClosed(); }), 147u);
}

TEST_F(SplineTest, DwgRecordsWhoseListsDisagreeOrCannotFitAreRefused) {
  const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<QvGePoint3d>& points = kCubic.points;
  struct Case {
    const char* name;
    std::function<void(QvDbDwgFiler&)> fields;
    QvResultCode code;
  };
  const Case cases[] = {
      {"valid", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 8, knots, 4, points); }, 0},
      {"one knot short", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 7, {0, 0, 0, 0, 1, 1, 1}, 4, points); }, 83},
      {"degree against counts", [&](QvDbDwgFiler& f) { writeControlRecord(f, 2, false, false, 8, knots, 4, points); }, 83},
      {"degree 0", [&](QvDbDwgFiler& f) { writeControlRecord(f, 0, false, false, 5, {0, 1, 2, 3, 4}, 4, points); }, 83},
      {"decreasing knots", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 8, {0, 0, 0, 0, 1, 0.5, 1, 1}, 4, points); }, 83},
      {"knot not finite", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 8, {0, 0, 0, 0, 1, 1, 1, NAN}, 4, points); }, 83},
      {"negative knot count", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, -8, {}, 4, points); }, 83},
      {"knot count beyond the record", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 0x7fffffff, knots, 4, points); }, 83},
      {"point count beyond the record", [&](QvDbDwgFiler& f) { writeControlRecord(f, 3, false, false, 8, knots, 0x10000000, points); }, 83},
      {"fit count beyond the record",
       [&](QvDbDwgFiler& f) {
         f.writeInt16(2);
         f.writeInt16(3);
         f.writeDouble(1e-10);
         f.writeVector3d({0, 0, 0});
         f.writeVector3d({0, 0, 0});
         f.writeInt32(0x20000000);
         f.writePoint3d({1, 2, 3});
       },
       83},
      {"unknown scenario", [&](QvDbDwgFiler& f) { f.writeInt16(3); f.writeInt16(3); }, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dwgReadCode(c.fields), c.code);
  }
}

// Filers of references get the common entity part alone, and a reading through one leaves the
// spline's data as it was; a copy filer gets the data.
TEST_F(SplineTest, FilersOfReferencesGetNoSplineData) {
  struct Case {
    const char* name;
    int kind;
    bool data;
  };
  for (const Case& c : {Case{"copy", kQvCopyFiler, true}, Case{"id translation", kQvIdXlateFiler, false},
                        Case{"id collection", kQvIdFiler, false}}) {
    SCOPED_TRACE(c.name);
    KindedCopyFiler filer(c.kind, kR2000);
    TestController controller;
    filer.setController(&controller);
    writePastCommonPart(*withControlData(kCubic), filer);
    EXPECT_EQ(qvDwgUnitsLeft(&filer) != 0, c.data);
    if (c.data) continue;
    filer.seek(0, 0);
    QvDbSplinePtr kept = withControlData(kRational);
    ASSERT_EQ(kept->readDwgFields(&filer), 0u);
    expectSameData(*kept, *withControlData(kRational));
  }
}

TEST_F(SplineTest, DwgWeightsAreKeptOnlyForRationalSplines) {
  struct Case {
    bool rational, weighted;
    std::size_t weights;
  };
  for (const Case& c : {Case{true, true, 4}, Case{false, true, 0}, Case{true, false, 0}}) {
    SCOPED_TRACE(int(c.rational) * 2 + int(c.weighted));
    QvDbSplinePtr read;
    ASSERT_EQ(dwgReadCode([&](QvDbDwgFiler& f) {
                writeControlRecord(f, 3, c.rational, c.weighted, 8, kCubic.knots, 4, kCubic.points, {1, 2, 3, 4});
              }, &read),
              0u);
    EXPECT_EQ(read->splineImpl()->storedWeights().length(), c.weights);
    EXPECT_EQ(read->isRational(), c.weights != 0);
    expectNear(read->controlPointAt(3), {3, 0, 0}, 0);
  }
}

TEST_F(SplineTest, RepeatedFitPointsAreKeptOnceInDwgAndDxf) {
  const std::vector<QvGePoint3d> points = {{0, 0, 0}, {1, 1, 0}, {1 + 5e-11, 1, 0}, {2, 0, 0}};
  QvDbSplinePtr source = withFitData(points);
  ASSERT_EQ(source->fitPointCount(), 4);
  for (const QvDbSplinePtr& copy : {dwgCopy(*source, kR2000), dxfRead<QvDbSpline>(dxfItems(*source))}) {
    ASSERT_EQ(copy->fitPointCount(), 3);
    QvGePoint3d third;
    ASSERT_EQ(copy->fitPointAt(2, third), 0u);
    expectNear(third, {2, 0, 0}, 0);
    EXPECT_EQ(copy->fitPointAt(3, third), 144u);
  }
}

// A DXF record of control data and fit points (as AutoCAD writes a fit spline) keeps both:
// the control data defines the curve and a DXF writing gives both back; a DWG record, which
// holds one kind, takes the control data. Control data that makes no curve leaves the fit data.
TEST_F(SplineTest, DxfRecordsKeepControlDataBesideFitDataAndRefuseDisagreeingLists) {
  const auto withFitPoints = [&](std::vector<RecordedItem> items) {
    for (const RecordedItem& item : dxfItems(*withFitData({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}})))
      if (item.code == 11 || item.code == 44) items.push_back(item);
    return items;
  };
  const std::vector<RecordedItem> both = withFitPoints(dxfItems(*withControlData(kCubic)));
  QvDbSplinePtr read = dxfRead<QvDbSpline>(both);
  EXPECT_EQ(read->fitPointCount(), 3);
  EXPECT_EQ(values(read->splineImpl()->storedKnots().asArray()), kCubic.knots);
  ASSERT_EQ(read->splineImpl()->storedControlPoints().length(), 4u);
  expectNear(read->controlPointAt(1), {1, 2, 0}, 0);
  QvGePoint3d middle;
  ASSERT_EQ(read->pointAtParameter(0.5, middle), 0u);
  QvGePoint3d expected;
  ASSERT_EQ(withControlData(kCubic)->pointAtParameter(0.5, expected), 0u);
  expectNear(middle, expected, 0);
  const std::vector<RecordedItem> again = dxfItems(*read);
  for (int code : {10, 11, 40}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [&](const RecordedItem& item) { return item.code == code; }),
              std::count_if(both.begin(), both.end(), [&](const RecordedItem& item) { return item.code == code; }));
  }
  expectSameData(*dxfRead<QvDbSpline>(again), *read);
  // No tangent was given: none is written.
  EXPECT_EQ(itemOf(again, 12), nullptr);
  EXPECT_EQ(itemOf(again, 13), nullptr);
  QvDbSplinePtr fromDwg = dwgCopy(*read, kR2000);
  EXPECT_EQ(fromDwg->fitPointCount(), 0);
  expectNear(fromDwg->controlPointAt(1), {1, 2, 0}, 0);

  // A knot missing beside the fit points: the fit data alone is kept.
  std::vector<RecordedItem> knotMissing = both;
  knotMissing.erase(std::find_if(knotMissing.begin(), knotMissing.end(), [](const RecordedItem& item) { return item.code == 40; }));
  QvDbSplinePtr fitOnly = dxfRead<QvDbSpline>(knotMissing);
  EXPECT_EQ(fitOnly->fitPointCount(), 3);
  EXPECT_TRUE(fitOnly->splineImpl()->storedControlPoints().isEmpty());
  EXPECT_EQ(itemOf(dxfItems(*fitOnly), 10), nullptr);

  // Lists that do not make a curve.
  struct Case {
    const char* name;
    int dropCode;  // one item of this code left out
  };
  for (const Case& c : {Case{"a knot missing", 40}, Case{"a control point missing", 10}, Case{"a weight missing", 41}}) {
    SCOPED_TRACE(c.name);
    std::vector<RecordedItem> items = dxfItems(*withControlData(kRational));
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->code == c.dropCode) {
        items.erase(it);
        break;
      }
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = items;
    QvDbSplinePtr copy = make<QvDbSpline>();
    EXPECT_EQ(qvCodeThrownBy([&] { copy->readDxfFields(&filer); }), 83u);
  }
}

TEST_F(SplineTest, DxfFlagsSayWhetherTheSplineIsPlanar) {
  struct Case {
    int flags;
    QvResultCode thrown;
    bool planar;
    int written;  // the planarity bits written back
  };
  // Flags that do not say (16 alone): the points answer, and the record then says planar.
  const Case cases[] = {{8, 0, true, 8}, {24, 0, true, 24}, {0, 0, false, 0}, {16, 0, true, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<RecordedItem> items = dxfItems(*withControlData(kCubic));
    for (RecordedItem& item : items)
      if (item.code == 70) item.integer = c.flags;
    QvDbSplinePtr read = dxfRead<QvDbSpline>(items);
    bool planar = false;
    EXPECT_EQ(qvCodeThrownBy([&] { planar = read->liesInPlane(); }), c.thrown);
    EXPECT_EQ(planar, c.planar);
    // Written back with its normal when planar.
    const std::vector<RecordedItem> again = dxfItems(*read);
    EXPECT_EQ(itemOf(again, 70)->integer & 24, c.written);
    EXPECT_EQ(itemOf(again, 210) != nullptr, (c.written & 8) != 0);
  }
  // Bits the kit gives no meaning are written back as read.
  std::vector<RecordedItem> items = dxfItems(*withControlData(kCubic));
  for (RecordedItem& item : items)
    if (item.code == 70) item.integer = 1024 + 128 + 8;
  EXPECT_EQ(itemOf(dxfItems(*dxfRead<QvDbSpline>(items)), 70)->integer, 1024 + 128 + 8);
  // Read from DWG, or moved, the planarity is not known: the points answer.
  EXPECT_TRUE(dwgCopy(*withControlData(kCubic), kR2000)->liesInPlane());
  ControlData twisted = kCubic;
  twisted.points[2].z = 1;
  EXPECT_FALSE(dwgCopy(*withControlData(twisted), kR2000)->liesInPlane());
}

TEST_F(SplineTest, AuditRemovesCoincidentSplinesAndDecreasingKnots) {
  QvDbSplinePtr coincident = withControlData({1, {0, 0, 1, 2, 2}, {{1, 1, 1}, {1, 1, 1 + 5e-9}, {1, 1, 1}}, {}});
  QvDbSplinePtr sameFitPoints = withFitData({{2, 2, 0}, {2, 2, 0}});
  QvDbSplinePtr decreasing = withControlData(kCubic);
  {
    // Only a hook that returns lets a decreasing knot in.
    const QvGeErrorHook previous = qvGeSetErrorHandler([](QvResultCode) {});
    decreasing->splineImpl()->setKnotAt(4, -1.0);
    qvGeSetErrorHandler(previous);
  }
  struct Case {
    const char* name;
    QvDbSplinePtr spline;
    const char* line;
  };
  const Case cases[] = {
      {"coincident", coincident, "Control points of spline is coincident -> Removed"},
      {"fit points coincident", sameFitPoints, "Control points of spline is coincident -> Removed"},
      {"decreasing knots", decreasing, "Knot vector of spline -> Removed"},
      {"sound", withControlData(kRational), nullptr},
      {"sound fit data", withFitData({{0, 0, 0}, {1, 0, 0}}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fix : {false, true}) {
      EntityAuditLog log(fix);
      c.spline->audit(&log);
      EXPECT_EQ(log.lines, c.line == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.line});
      EXPECT_EQ(c.spline->objectId().isErased(), fix && c.line != nullptr);
    }
  }
}

// A record of neither control nor fit data (as written for an empty spline) reads in DWG and
// DXF as a new spline, of a new spline's degree whatever degree the record gives; the audit
// then reports the spline and removes it when fixing.
TEST_F(SplineTest, RecordsOfNoDataReadAsEmptySplinesThatTheAuditRemoves) {
  struct Case {
    const char* name;
    std::function<QvDbSplinePtr()> read;
  };
  // The empty record's items with its degree (group 71) made degree.
  const auto dxfOfDegree = [&](std::int64_t degree) {
    std::vector<RecordedItem> items = dxfItems(*make<QvDbSpline>());
    for (RecordedItem& item : items)
      if (item.code == 71) item.integer = degree;
    return dxfRead<QvDbSpline>(items);
  };
  const auto dwgOfDegree = [&](int degree) {
    QvDbSplinePtr read;
    EXPECT_EQ(dwgReadCode([&](QvDbDwgFiler& f) { writeControlRecord(f, degree, false, false, 0, {}, 0, {}); }, &read),
              0u);
    return read;
  };
  const Case cases[] = {
      {"dwg", [&] { return dwgOfDegree(3); }},
      {"dwg of degree -27648", [&] { return dwgOfDegree(-27648); }},
      {"dxf", [&] { return dxfRead<QvDbSpline>(dxfItems(*make<QvDbSpline>())); }},
      {"dxf of degree -27648", [&] { return dxfOfDegree(-27648); }},
      {"dxf of degree 1", [&] { return dxfOfDegree(1); }},
  };
  const int newDegree = make<QvDbSpline>()->splineImpl()->storedDegree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbSplinePtr spline = c.read();
    ASSERT_TRUE(spline);
    EXPECT_TRUE(spline->splineImpl()->storedControlPoints().isEmpty());
    EXPECT_EQ(spline->splineImpl()->storedDegree(), newDegree);
    EXPECT_EQ(spline->fitPointCount(), 0);
    EntityAuditLog log(true);
    spline->audit(&log);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Control points of spline is coincident -> Removed"});
    EXPECT_TRUE(spline->objectId().isErased());
  }
}

TEST_F(SplineTest, SettersRefuseWhatMakesNoCurveAndChangeNothing) {
  QvDbSplinePtr spline = withControlData(kCubic);
  const QvGePoint3dArray points = pointArray(kCubic.points);
  const QvGeKnotVector knots(doubleArray(kCubic.knots));
  struct Case {
    const char* name;
    std::function<void()> call;
    QvResultCode code;
  };
  const Case cases[] = {
      {"knot count", [&] { spline->assignNurbs(2, false, false, false, points, knots, {}, 1e-10); }, 5},
      {"weights against points", [&] { spline->assignNurbs(3, true, false, false, points, knots, doubleArray({1, 1}), 1e-10); }, 5},
      {"decreasing knots",
       [&] { spline->assignNurbs(3, false, false, false, points, QvGeKnotVector(doubleArray({0, 0, 0, 1, 0, 1, 1, 1})), {}, 1e-10); },
       144},
      {"point not finite",
       [&] { spline->assignNurbs(3, false, false, false, pointArray({{0, 0, 0}, {NAN, 0, 0}, {1, 0, 0}, {2, 0, 0}}), knots, {}, 1e-10); },
       5},
      {"fit point not finite", [&] { spline->assignFitData(pointArray({{0, 0, 0}, {INFINITY, 0, 0}}), 3, 1e-10, {}, {}); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qvCodeThrownBy(c.call), c.code);
    expectSameData(*spline, *withControlData(kCubic));
  }
  // Weights are taken only for a rational spline.
  spline->assignNurbs(3, false, false, false, points, knots, doubleArray({1, 2, 3, 4}), 1e-10);
  EXPECT_FALSE(spline->isRational());
}

TEST_F(SplineTest, CurveQueriesAnswerOnTheCurveAndRefuseOutsideIt) {
  QvDbSplinePtr spline = withControlData(kCubic);
  double start = -1, end = -1, distance = -1;
  ASSERT_EQ(spline->startParameter(start), 0u);
  ASSERT_EQ(spline->endParameter(end), 0u);
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, 1.0);
  QvGePoint3d point;
  ASSERT_EQ(spline->pointAtParameter(0.5, point), 0u);
  expectNear(point, {1.5, 0.375, 0}, 1e-12);
  EXPECT_EQ(spline->pointAtParameter(1.5, point), 5u);
  EXPECT_EQ(spline->distanceAtParameter(0.0, distance), 0u);
  EXPECT_EQ(distance, 0.0);
  EXPECT_EQ(spline->distanceAtParameter(-0.1, distance), 5u);
  QvGeVector3d derivative;
  ASSERT_EQ(spline->firstDerivativeAtParameter(0.0, derivative), 0u);
  EXPECT_TRUE(derivative.equalsWithin({3, 6, 0}));
  ASSERT_EQ(spline->secondDerivativeAtParameter(1.0, derivative), 0u);
  EXPECT_TRUE(derivative.equalsWithin({0, 24, 0}));

  // Reversed: the ends swap and the knots run the other way.
  spline->reverseDirection();
  QvGePoint3d first;
  ASSERT_EQ(spline->startPoint(first), 0u);
  expectNear(first, {3, 0, 0}, 0);
  ASSERT_EQ(spline->pointAtParameter(-0.5, point), 0u);
  expectNear(point, {1.5, 0.375, 0}, 1e-12);

  // Fit data only: the queries answer from the curve through the fit points, and what the
  // record files stays as it was; nothing at all: degenerate.
  QvDbSplinePtr fit = withFitData({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const std::vector<RecordedItem> before = dxfItems(*fit);
  ASSERT_EQ(fit->startParameter(start), 0u);
  ASSERT_EQ(fit->pointAtParameter(start, point), 0u);
  expectNear(point, {0, 0, 0}, 1e-12);
  ASSERT_EQ(fit->endParameter(end), 0u);
  double at = 0;
  ASSERT_EQ(fit->parameterAtPoint({1, 1, 0}, at), 0u);  // through its middle fit point
  ASSERT_EQ(fit->pointAtParameter(at, point), 0u);
  expectNear(point, {1, 1, 0}, 1e-9);
  const std::vector<RecordedItem> after = dxfItems(*fit);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].code, before[i].code);
  EXPECT_EQ(make<QvDbSpline>()->startPoint(point), 147u);
  // Moved after a query: the fit is made again from the moved points.
  ASSERT_EQ(fit->applyTransform(QvGeTransform3d::translation({0, 0, 5})), 0u);
  ASSERT_EQ(fit->startPoint(point), 0u);
  expectNear(point, {0, 0, 5}, 1e-12);
}

TEST_F(SplineTest, TransformsMovePointsAndTurnTangents) {
  const QvGeTransform3d turn = QvGeTransform3d::rotation(kPi / 2, {0, 0, 1}, {0, 0, 0});
  QvDbSplinePtr control = withControlData(kRational);
  ASSERT_EQ(control->applyTransform(turn), 0u);
  expectNear(control->controlPointAt(0), {0, 1, 0.3}, 1e-12);
  EXPECT_EQ(control->splineImpl()->storedWeights()[1], std::sqrt(0.5));

  QvDbSplinePtr fit = withFitData({{0, 0, 0}, {1, 0, 0}}, {1, 0, 0}, {0, 2, 0});
  ASSERT_EQ(fit->applyTransform(QvGeTransform3d::scaling(2, 2, 2) * turn), 0u);
  QvGePoint3dArray points;
  int degree = 0;
  double tolerance = 0;
  bool tangents = false;
  QvGeVector3d start, end;
  ASSERT_EQ(fit->fitData(points, degree, tolerance, tangents, start, end), 0u);
  expectNear(points[1], {0, 2, 0}, 1e-12);
  EXPECT_TRUE(start.equalsWithin({0, 1, 0}));
  EXPECT_TRUE(end.equalsWithin({-1, 0, 0}));
  EXPECT_EQ(degree, 3);
  EXPECT_EQ(tolerance, 1e-9);
  EXPECT_TRUE(fit->liesInPlane());  // two fit points: on a line, which counts as planar
}

}  // namespace
