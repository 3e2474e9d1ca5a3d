// The spline's DWG and DXF records.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/spline.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

using Planarity = QvDbSplineImpl::Planarity;
using Size = QvGePoint3dArray::size_type;

constexpr std::int16_t kControlScenario = 1;
constexpr std::int16_t kFitScenario = 2;
constexpr double kSameFitPoint = 1e-10;
constexpr double kDxfDefaultTolerance = 1e-7;
constexpr int kLastR12Version = 16;
constexpr int kPrecision = 16;
// The least a value takes in a DWG record: a real two units (bits of a file; a copy filer's
// bytes are more), a point three reals.
constexpr std::uint64_t kRealUnits = 2;
constexpr std::uint64_t kPointUnits = 3 * kRealUnits;

enum Group : int {
  kControlPointGroup = 10,
  kFitPointGroup = 11,
  kStartTangentGroup = 12,
  kEndTangentGroup = 13,
  kKnotGroup = 40,
  kWeightGroup = 41,
  kKnotToleranceGroup = 42,
  kControlToleranceGroup = 43,
  kFitToleranceGroup = 44,
  kFlagsGroup = 70,
  kDegreeGroup = 71,
  kKnotCountGroup = 72,
  kControlCountGroup = 73,
  kFitCountGroup = 74,
  kNormalGroup = 210,
};
const char16_t kSplineMarker[] = u"AcDbSpline";

enum Flag : std::int16_t { kClosedFlag = 1, kPeriodicFlag = 2, kRationalFlag = 4, kPlanarFlag = 8, kLinearFlag = 16 };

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

void readFitData(QvDbDwgFiler* filer, QvDbSplineImpl& impl, int degree) {
  const double tolerance = filer->readDouble();
  const QvGeVector3d start = filer->readVector3d();
  const QvGeVector3d end = filer->readVector3d();
  const std::int32_t count = filer->readInt32();
  requireRoom(filer, {{count, kPointUnits}});
  QvGePoint3dArray points;
  for (std::int32_t i = 0; i < count; ++i) appendFitPoint(points, filer->readPoint3d());
  impl.storeFitData(degree, points, tolerance, start, end);
}

// Weights follow the points when the record says so; they are kept only for a rational
// spline (a rational spline without them keeps none).
void readControlData(QvDbDwgFiler* filer, QvDbSplineImpl& impl, int degree) {
  const bool rational = filer->readBoolean();
  filer->readBoolean();  // closed: the points say it
  filer->readBoolean();  // periodic: likewise
  const double knotTolerance = filer->readDouble();
  const double controlTolerance = filer->readDouble();
  const std::int32_t knotCount = filer->readInt32();
  const std::int32_t pointCount = filer->readInt32();
  const bool weighted = filer->readBoolean();
  requireRoom(filer, {{knotCount, kRealUnits}, {pointCount, weighted ? kPointUnits + kRealUnits : kPointUnits}});
  QvArray<double> knots;
  knots.reserve(QvArray<double>::size_type(knotCount));
  for (std::int32_t i = 0; i < knotCount; ++i) knots.append(filer->readDouble());
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  points.reserve(Size(pointCount));
  for (std::int32_t i = 0; i < pointCount; ++i) {
    points.append(filer->readPoint3d());
    if (!weighted) continue;
    const double weight = filer->readDouble();
    if (rational) weights.append(weight);
  }
  impl.storeControlData(degree, knotsRead(knots, knotTolerance), points, weights);
  impl.controlPointTolerance = controlTolerance;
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

}  // namespace

QvResultCode QvDbSpline::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  if (skipsData(filer)) return eQvOk;
  const QvDbSplineImpl& impl = *splineImpl();
  const QvGePoint3dArray& fitPoints = impl.storedFitPoints();
  const bool fit = !fitPoints.isEmpty();
  filer->writeInt16(fit ? kFitScenario : kControlScenario);
  filer->writeInt16(std::int16_t(impl.QvGeNurbCurve3d::degree()));
  if (fit) {
    filer->writeDouble(impl.fitToleranceValue());
    filer->writeVector3d(impl.storedStartTangent());
    filer->writeVector3d(impl.storedEndTangent());
    filer->writeInt32(std::int32_t(fitPoints.length()));
    for (const QvGePoint3d& point : fitPoints) filer->writePoint3d(point);
    return eQvOk;
  }
  const QvGeDoubleArray& weights = impl.storedWeights();
  const QvGePoint3dArray& points = impl.storedControlPoints();
  const QvGeKnotVector& knots = impl.storedKnots();
  const bool rational = !weights.isEmpty(), closed = impl.isClosed();
  filer->writeBoolean(rational);
  filer->writeBoolean(closed);
  filer->writeBoolean(closed);
  filer->writeDouble(knots.tolerance());
  filer->writeDouble(impl.controlPointTolerance);
  filer->writeInt32(knots.length());
  filer->writeInt32(std::int32_t(points.length()));
  filer->writeBoolean(rational);
  for (double knot : knots.asArray()) filer->writeDouble(knot);
  for (Size i = 0; i < points.length(); ++i) {
    filer->writePoint3d(points[i]);
    if (rational) filer->writeDouble(weights[i]);
  }
  return eQvOk;
}

QvResultCode QvDbSpline::readDwgFields(QvDbDwgFiler* filer) {
  QvDbEntity::readDwgFields(filer);
  if (skipsData(filer)) return eQvOk;
  QvDbSplineImpl& impl = *splineImpl();
  const std::int16_t scenario = filer->readInt16();
  const int degree = filer->readInt16();
  if (scenario == kFitScenario) {
    readFitData(filer, impl, degree);
  } else if (scenario == kControlScenario) {
    readControlData(filer, impl, degree);
  } else {
    // Neither data: no curve a save could write.
    qvRaise(eQvObjectImproperlyRead);
  }
  impl.planarity = Planarity::kUndetermined;
  return eQvOk;
}

QvResultCode QvDbSpline::writeDxfFields(QvDbDxfFiler* filer) const {
  if (filer->dwgVersion() <= kLastR12Version) return eQvOk;
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbSplineImpl& impl = *splineImpl();
  filer->writeSubclassMarker(kSplineMarker);
  const std::int16_t planarity = planarityFlags(impl.planarity);
  if (planarity & kPlanarFlag) filer->writeVector3d(kNormalGroup, impl.normal, kPrecision);
  const QvGeKnotVector& knots = impl.storedKnots();
  const QvGePoint3dArray& points = impl.storedControlPoints();
  const QvGeDoubleArray& weights = impl.storedWeights();
  const QvGePoint3dArray& fitPoints = impl.storedFitPoints();
  const bool closed = impl.isClosed(), rational = !weights.isEmpty();
  filer->writeInt16(kFlagsGroup, std::int16_t((closed ? kClosedFlag | kPeriodicFlag : 0) |
                                              (rational ? kRationalFlag : 0) | planarity));
  filer->writeInt16(kDegreeGroup, std::int16_t(impl.QvGeNurbCurve3d::degree()));
  filer->writeInt16(kKnotCountGroup, std::int16_t(knots.length()));
  filer->writeInt16(kControlCountGroup, std::int16_t(points.length()));
  filer->writeInt16(kFitCountGroup, std::int16_t(fitPoints.length()));
  if (!knots.isEmpty()) filer->writeDouble(kKnotToleranceGroup, knots.tolerance(), kPrecision);
  if (!points.isEmpty()) filer->writeDouble(kControlToleranceGroup, impl.controlPointTolerance, kPrecision);
  if (!fitPoints.isEmpty()) filer->writeDouble(kFitToleranceGroup, impl.fitToleranceValue(), kPrecision);
  const QvGeVector3d zero(0.0, 0.0, 0.0);
  filer->writeVector3dOpt(kStartTangentGroup, impl.storedStartTangent(), zero, kPrecision);
  filer->writeVector3dOpt(kEndTangentGroup, impl.storedEndTangent(), zero, kPrecision);
  for (double knot : knots.asArray()) filer->writeDouble(kKnotGroup, knot, kPrecision);
  for (Size i = 0; i < points.length(); ++i) {
    filer->writePoint3d(kControlPointGroup, points[i], kPrecision);
    if (rational) filer->writeDouble(kWeightGroup, weights[i], kPrecision);
  }
  for (const QvGePoint3d& point : fitPoints) filer->writePoint3d(kFitPointGroup, point, kPrecision);
  return eQvOk;
}

// Counts only announce what follows: the lists are taken as they come. A record with fit
// points is one of fit data (its control data is dropped).
QvResultCode QvDbSpline::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kSplineMarker)) return eQvOk;
  QvDbSplineImpl& impl = *splineImpl();
  QvGePoint3dArray points, fitPoints;
  QvGeDoubleArray weights;
  QvArray<double> knots;
  QvGeVector3d start(0.0, 0.0, 0.0), end(0.0, 0.0, 0.0), normal = impl.normal;
  double knotTolerance = kDxfDefaultTolerance, controlTolerance = kDxfDefaultTolerance, fitTolerance = 1e-10;
  int degree = 0;
  std::int16_t flags = 0;
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    switch (const int code = filer->nextGroupCode()) {
      case kControlPointGroup: points.append(filer->readPoint3d()); break;
      case kFitPointGroup: appendFitPoint(fitPoints, filer->readPoint3d()); break;
      case kStartTangentGroup: start = filer->readVector3d(); break;
      case kEndTangentGroup: end = filer->readVector3d(); break;
      case kKnotGroup: knots.append(filer->readDouble()); break;
      case kWeightGroup: weights.append(filer->readDouble()); break;
      case kKnotToleranceGroup: knotTolerance = filer->readDouble(); break;
      case kControlToleranceGroup: controlTolerance = filer->readDouble(); break;
      case kFitToleranceGroup: fitTolerance = filer->readDouble(); break;
      case kFlagsGroup: flags = filer->readInt16(); break;
      case kDegreeGroup: degree = filer->readInt16(); break;
      case kKnotCountGroup:
      case kControlCountGroup:
      case kFitCountGroup: filer->readInt16(); break;
      case kNormalGroup: normal = filer->readVector3d(); break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
        break;
    }
  }
  if (!fitPoints.isEmpty()) {
    impl.storeFitData(degree, fitPoints, fitTolerance, start, end);
  } else {
    impl.storeControlData(degree, knotsRead(knots, knotTolerance), points, weights);
  }
  impl.controlPointTolerance = controlTolerance;
  impl.normal = normal;
  impl.planarity = planarityOfFlags(flags);
  return eQvOk;
}
