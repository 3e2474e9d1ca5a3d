// The spline's DWG and DXF records. Both are filed from the record as filed (SplineRecord: what
// the spline's data says, taken before a writing; what a reading gathers, stored once it is
// read), whose scalar fields are rows; the knot, point, weight and fit point lists, and the DWG
// data whose items depend on the record's kind, are hand rows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/spline.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

using Planarity = QvDbSplineImpl::Planarity;
using Size = QvGePoint3dArray::size_type;

constexpr std::int16_t kControlScenario = 1;
constexpr std::int16_t kFitScenario = 2;
constexpr double kSameFitPoint = 1e-10;
constexpr double kDxfDefaultTolerance = 1e-7;
constexpr double kDxfDefaultFitTolerance = 1e-10;
constexpr int kPrecision = 16;
// The least a value takes in a DWG record: a real two units (bits of a file; a copy filer's
// bytes are more), a point three reals.
constexpr std::uint64_t kRealUnits = 2;
constexpr std::uint64_t kPointUnits = 3 * kRealUnits;
const char16_t kSplineMarker[] = u"AcDbSpline";

enum Flag : std::int16_t { kClosedFlag = 1, kPeriodicFlag = 2, kRationalFlag = 4, kPlanarFlag = 8, kLinearFlag = 16 };
constexpr std::int16_t kKnownFlags = kClosedFlag | kPeriodicFlag | kRationalFlag | kPlanarFlag | kLinearFlag;

// The spline as its records file it. The counts only announce the lists: a reading takes the
// lists as they come.
struct SplineRecord {
  std::int16_t scenario = 0;  // DWG: control or fit data; a DXF record holds either or both
  QvGeVector3d normal;
  std::int16_t flags = 0;
  std::int16_t degree = 0;
  std::int16_t knotCount = 0;
  std::int16_t controlCount = 0;
  std::int16_t fitCount = 0;
  double knotTolerance = kDxfDefaultTolerance;
  double controlTolerance = kDxfDefaultTolerance;
  double fitTolerance = kDxfDefaultFitTolerance;
  QvGeVector3d startTangent{0.0, 0.0, 0.0};
  QvGeVector3d endTangent{0.0, 0.0, 0.0};
  QvArray<double> knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  QvGePoint3dArray fitPoints;
  bool dataRead = false;  // DWG: the data items read to their end

  bool fit() const { return scenario == kFitScenario || !fitPoints.isEmpty(); }
  bool rational() const { return !weights.isEmpty(); }
  bool closed() const { return (flags & kClosedFlag) != 0; }
};
using Context = QvFieldContext<SplineRecord>;

bool skipsData(const QvDbDwgFiler* filer) {
  return filer->filerKind() == kQvIdXlateFiler || filer->filerKind() == kQvIdFiler;
}

// Lists a DWG record announces, each entry taking at least its units: 83 (thrown) for a
// negative count or for lists that cannot fit in what is left of the record.
struct AnnouncedList {
  std::int32_t count;
  std::uint64_t units;
};
void requireRoom(QvDbDwgFiler* filer, std::initializer_list<AnnouncedList> lists) {
  std::uint64_t needed = 0;
  for (const AnnouncedList& list : lists) {
    if (list.count < 0) qvRaise(eQvObjectImproperlyRead);
    needed += std::uint64_t(list.count) * list.units;
  }
  if (needed > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
}

// Appends point unless it repeats the last one kept.
void appendFitPoint(QvGePoint3dArray& points, const QvGePoint3d& point) {
  if (!points.isEmpty() && points[points.length() - 1].distance(point) <= kSameFitPoint) return;
  points.append(point);
}

// Knots as a file gives them: 83 (thrown) for one that is not finite.
QvGeKnotVector knotsRead(const QvArray<double>& values, double tolerance) {
  for (double knot : values)
    if (!std::isfinite(knot)) qvRaise(eQvObjectImproperlyRead);
  return QvGeKnotVector(values, tolerance);
}

std::int16_t planarityFlags(Planarity planarity) {
  switch (planarity) {
    case Planarity::kPlanar: return kPlanarFlag;
    case Planarity::kDegenerate: return std::int16_t(kPlanarFlag | kLinearFlag);
    case Planarity::kNonPlanar:
    case Planarity::kUndetermined: break;
  }
  return 0;
}

Planarity planarityOfFlags(std::int16_t flags) {
  const bool planar = (flags & kPlanarFlag) != 0, linear = (flags & kLinearFlag) != 0;
  if (planar) return linear ? Planarity::kDegenerate : Planarity::kPlanar;
  return linear ? Planarity::kUndetermined : Planarity::kNonPlanar;
}

SplineRecord recordOf(const QvDbSplineImpl& impl) {
  SplineRecord record;
  const QvGeKnotVector& knots = impl.storedKnots();
  record.points = impl.storedControlPoints();
  record.weights = impl.storedWeights();
  record.fitPoints = impl.storedFitPoints();
  record.knots = knots.asArray();
  // A DWG record holds one kind of data: the control data when the spline has its own, which
  // defines the curve, else the fit data.
  record.scenario = record.points.isEmpty() && !record.fitPoints.isEmpty() ? kFitScenario : kControlScenario;
  record.normal = impl.normal;
  // A new spline has no points yet (one made to take a record back, as undo does): not closed.
  const bool closed = !(record.points.isEmpty() && record.fitPoints.isEmpty()) && impl.isClosed();
  record.flags = std::int16_t((closed ? kClosedFlag | kPeriodicFlag : 0) | (record.rational() ? kRationalFlag : 0) |
                              planarityFlags(impl.planarity) | (impl.otherDxfFlags & ~kKnownFlags));
  record.degree = std::int16_t(impl.storedDegree());
  record.knotCount = std::int16_t(knots.length());
  record.controlCount = std::int16_t(record.points.length());
  record.fitCount = std::int16_t(record.fitPoints.length());
  record.knotTolerance = knots.tolerance();
  record.controlTolerance = impl.controlPointTolerance;
  record.fitTolerance = impl.fitToleranceValue();
  record.startTangent = impl.storedStartTangent();
  record.endTangent = impl.storedEndTangent();
  return record;
}

// The data read stored in the spline: fit data when the record has it, with the control data
// beside it when that makes a curve (the fit data alone otherwise), control data otherwise.
void storeRead(Context& context, QvDbFiler*) {
  const SplineRecord& record = context.impl;
  QvDbSplineImpl& impl = *static_cast<QvDbSpline*>(context.record)->splineImpl();
  if (record.fit()) {
    impl.storeFitData(record.degree, record.fitPoints, record.fitTolerance, record.startTangent, record.endTangent);
    const bool finite = std::all_of(record.knots.begin(), record.knots.end(), [](double knot) { return std::isfinite(knot); });
    if (!record.points.isEmpty() && finite)
      impl.storeControlBesideFit(record.degree, QvGeKnotVector(record.knots, record.knotTolerance), record.points,
                                 record.weights);
  } else {
    impl.storeControlData(record.degree, knotsRead(record.knots, record.knotTolerance), record.points,
                          record.weights);
  }
  impl.controlPointTolerance = record.controlTolerance;
  impl.normal = record.normal;
  impl.planarity = planarityOfFlags(record.flags);
  impl.otherDxfFlags = std::int16_t(record.flags & ~kKnownFlags);
}

// ---- DWG: the data of the record's kind

void writeFitData(const SplineRecord& record, QvDbDwgFiler* filer) {
  filer->writeDouble(record.fitTolerance);
  filer->writeVector3d(record.startTangent);
  filer->writeVector3d(record.endTangent);
  filer->writeInt32(std::int32_t(record.fitPoints.length()));
  for (const QvGePoint3d& point : record.fitPoints) filer->writePoint3d(point);
}

void writeControlData(const SplineRecord& record, QvDbDwgFiler* filer) {
  const bool rational = record.rational(), closed = record.closed();
  filer->writeBoolean(rational);
  filer->writeBoolean(closed);
  filer->writeBoolean(closed);
  filer->writeDouble(record.knotTolerance);
  filer->writeDouble(record.controlTolerance);
  filer->writeInt32(std::int32_t(record.knots.length()));
  filer->writeInt32(std::int32_t(record.points.length()));
  filer->writeBoolean(rational);
  for (double knot : record.knots) filer->writeDouble(knot);
  for (Size i = 0; i < record.points.length(); ++i) {
    filer->writePoint3d(record.points[i]);
    if (rational) filer->writeDouble(record.weights[i]);
  }
}

void writeData(SplineRecord& record, QvDbDwgFiler* filer) {
  if (record.scenario == kFitScenario) {
    writeFitData(record, filer);
  } else {
    writeControlData(record, filer);
  }
}

void readFitData(SplineRecord& record, QvDbDwgFiler* filer) {
  record.fitTolerance = filer->readDouble();
  record.startTangent = filer->readVector3d();
  record.endTangent = filer->readVector3d();
  const std::int32_t count = filer->readInt32();
  requireRoom(filer, {{count, kPointUnits}});
  for (std::int32_t i = 0; i < count; ++i) appendFitPoint(record.fitPoints, filer->readPoint3d());
}

// Weights follow the points when the record says so; they are kept only for a rational
// spline (a rational spline without them keeps none).
void readControlData(SplineRecord& record, QvDbDwgFiler* filer) {
  const bool rational = filer->readBoolean();
  filer->readBoolean();  // closed: the points say it
  filer->readBoolean();  // periodic: likewise
  record.knotTolerance = filer->readDouble();
  record.controlTolerance = filer->readDouble();
  const std::int32_t knotCount = filer->readInt32();
  const std::int32_t pointCount = filer->readInt32();
  const bool weighted = filer->readBoolean();
  requireRoom(filer, {{knotCount, kRealUnits}, {pointCount, weighted ? kPointUnits + kRealUnits : kPointUnits}});
  record.knots.reserve(QvArray<double>::size_type(knotCount));
  for (std::int32_t i = 0; i < knotCount; ++i) record.knots.append(filer->readDouble());
  record.points.reserve(Size(pointCount));
  for (std::int32_t i = 0; i < pointCount; ++i) {
    record.points.append(filer->readPoint3d());
    if (!weighted) continue;
    const double weight = filer->readDouble();
    if (rational) record.weights.append(weight);
  }
}

// Neither data: no curve a save could write.
void readData(Context& context, QvDbDwgFiler* filer) {
  if (context.impl.scenario == kFitScenario) {
    readFitData(context.impl, filer);
  } else if (context.impl.scenario == kControlScenario) {
    readControlData(context.impl, filer);
  } else {
    qvRaise(eQvObjectImproperlyRead);
  }
  context.impl.dataRead = true;
}

// ---- DXF: groups written only when their list is there, and the lists

void writeNormal(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.flags & kPlanarFlag) filer->writeVector3d(group, context.impl.normal, kPrecision);
}
void writeKnotTolerance(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.knots.isEmpty()) filer->writeDouble(group, context.impl.knotTolerance, kPrecision);
}
void writeControlTolerance(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.points.isEmpty()) filer->writeDouble(group, context.impl.controlTolerance, kPrecision);
}
void writeFitTolerance(const Context& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.fitPoints.isEmpty()) filer->writeDouble(group, context.impl.fitTolerance, kPrecision);
}

void writeKnots(const Context& context, QvDbDxfFiler* filer, int group) {
  for (double knot : context.impl.knots) filer->writeDouble(group, knot, kPrecision);
}
bool readKnot(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.knots.append(filer->readDouble());
  return true;
}

int weightGroup();

// Each control point, then its weight (the weights row's group) for a rational spline.
void writeControlPoints(const Context& context, QvDbDxfFiler* filer, int group) {
  const SplineRecord& record = context.impl;
  for (Size i = 0; i < record.points.length(); ++i) {
    filer->writePoint3d(group, record.points[i], kPrecision);
    if (record.rational()) filer->writeDouble(weightGroup(), record.weights[i], kPrecision);
  }
}
bool readControlPoint(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.points.append(filer->readPoint3d());
  return true;
}
bool readWeight(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.weights.append(filer->readDouble());
  return true;
}

void writeFitPoints(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvGePoint3d& point : context.impl.fitPoints) filer->writePoint3d(group, point, kPrecision);
}
bool readFitPoint(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  appendFitPoint(context.impl.fitPoints, filer->readPoint3d());
  return true;
}

// DXF order; the DWG items: the kind of data, the degree, then the data.
QV_FIELD_ROWS_BEGIN(SplineRecord)
    {QV_MEMBER(scenario), .type = QvFieldType::kInt16, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(normal), .type = QvFieldType::kVector3d, .dxf = 210, .hand = {.writeDxf = writeNormal}},
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dxf = 70},
    {QV_MEMBER(degree), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(knotCount), .type = QvFieldType::kInt16, .dxf = 72},
    {QV_MEMBER(controlCount), .type = QvFieldType::kInt16, .dxf = 73},
    {QV_MEMBER(fitCount), .type = QvFieldType::kInt16, .dxf = 74},
    {QV_MEMBER(knotTolerance), .type = QvFieldType::kReal, .dxf = 42, .hand = {.writeDxf = writeKnotTolerance}},
    {QV_MEMBER(controlTolerance), .type = QvFieldType::kReal, .dxf = 43, .hand = {.writeDxf = writeControlTolerance}},
    {QV_MEMBER(fitTolerance), .type = QvFieldType::kReal, .dxf = 44, .hand = {.writeDxf = writeFitTolerance}},
    {QV_MEMBER(startTangent), .type = QvFieldType::kVector3d, .dxf = 12, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kPrecision, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 0.0))},
    {QV_MEMBER(endTangent), .type = QvFieldType::kVector3d, .dxf = 13, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kPrecision, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 0.0))},
    {.member = "knots", .dxf = 40, .hand = {.writeDxf = writeKnots, .readDxf = readKnot}},
    {.member = "points", .dxf = 10, .hand = {.writeDxf = writeControlPoints, .readDxf = readControlPoint}},
    {.member = "weights", .dxf = 41, .dxfVersions = kQvNoVersion, .hand = {.readDxf = readWeight}},
    {.member = "fitPoints", .dxf = 11, .hand = {.writeDxf = writeFitPoints, .readDxf = readFitPoint}},
    {.member = "data", .dwg = kQvDwgPlain, .dwgPlace = 3, .hand = {.writeDwg = writeData, .readDwg = readData}},
QV_FIELD_ROWS_END_AFTER(kSplineFields, storeRead)

int weightGroup() { return qvRowGroupOf(kSplineFields, "weights"); }

// ---- the filing: each one files a record of its own, made empty here (the record the filing
// overrides hand their filing); a writing's first step fills it from the spline, a reading's rows
// from the file

std::unique_ptr<SplineRecord> newSplineRecord() { return std::make_unique<SplineRecord>(); }

QvDbSplineImpl& splineOf(const Context& context) { return *static_cast<QvDbSpline*>(context.record)->splineImpl(); }

// A writing files the spline's data as it stands (in DXF, its planarity found first); a reading
// starts from the spline's normal (in DWG its control point tolerance too) and stores what it
// read. Filers of references only get no DWG part; a DWG record says no planarity: it is found
// again when asked.
const QvRowFiling<SplineRecord> kSplineFiling{
    .rows = kSplineFields,
    .marker = kSplineMarker,
    .noDxfUpTo = kQvDwgVersionR12,
    .startDwg =
        [](Context& context) {
          context.impl.normal = splineOf(context).normal;
          context.impl.controlTolerance = splineOf(context).controlPointTolerance;
        },
    .startDxf = [](Context& context) { context.impl.normal = splineOf(context).normal; },
    .finishDwg =
        [](Context& context, QvDbDwgFiler*) {
          splineOf(context).planarity = Planarity::kUndetermined;
          return eQvOk;
        },
    .others =
        [](Context& context, QvDbDxfFiler* filer, int code) {
          QvFieldContext<QvDbEntityImpl> common{splineOf(context), context.record, false};
          return qvEntityFields().readDxf(common, filer, code);
        },
    .filesDwg = [](const QvDbDwgFiler* filer) { return !skipsData(filer); },
    .beforeWriteDwg =
        [](const Context& context, QvDbDwgFiler*) {
          context.impl = recordOf(splineOf(context));
          return eQvOk;
        },
    .beforeWriteDxf = [](const Context& context, QvDbDxfFiler*) {
      splineOf(context).updatePlanarity();
      context.impl = recordOf(splineOf(context));
      return eQvOk;
    }};

}  // namespace

QV_ROW_FILING(QvDbSpline, QvDbEntity, newSplineRecord, kSplineFiling)

QvResultCode QvDbSpline::readSplineDwgPart(QvDbDwgFiler* filer, bool* itemsRead) {
  const std::unique_ptr<SplineRecord> record = newSplineRecord();
  *itemsRead = false;
  try {
    const QvResultCode code = kSplineFiling.readDwg(*record, this, filer);
    *itemsRead = record->dataRead;
    return code;
  } catch (...) {
    *itemsRead = record->dataRead;
    throw;
  }
}
