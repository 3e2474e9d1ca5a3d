#include "kit/db/objects/helix.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbHelix, "AcDbHelix", QvDbSpline, QvDbHelix::constructInstance, kQvDwgVersionR2007, 1, 0xFFF, u"HELIX",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbHelix, QvDbHelixImpl)

namespace {

using Impl = QvDbHelixImpl;
using Context = QvFieldContext<Impl>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kZero = 1e-10;
const char16_t kHelixMarker[] = u"AcDbHelix";

constexpr int kTextDxfSave = 1;

void markParametersRead(Context& context, QvDbFiler*) { context.impl.parametersValid = true; }

// DXF order; the DWG items in the same order.
QV_FIELD_ROWS_BEGIN(QvDbHelixImpl)
    {QV_MEMBER(majorVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 1},
    {QV_MEMBER(maintenanceVersion), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 2},
    {QV_MEMBER(axisBasePoint), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 3,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(startPoint), .type = QvFieldType::kPoint3d, .dxf = 11, .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 4,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(axisVector), .type = QvFieldType::kVector3d, .dxf = 12, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 5,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(radius), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 6, .dump = 6,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(turns), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 7,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(turnHeight), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain, .dwgPlace = 8, .dump = 8,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(counterClockwise), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = 9,
     .dump = 9},
    {QV_MEMBER(constraint), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 10, .dump = 10},
QV_FIELD_ROWS_END_AFTER(kHelixFields, markParametersRead)

const QvRowFiling<Impl> kHelixFiling{.rows = kHelixFields, .marker = kHelixMarker};

// The most turns a curve is built for: more would take memory and time out of all proportion
// to any drawing (8 points a turn).
constexpr double kMostTurns = 10000.0;

// The number of fit points: 8 a turn and one more, rounded; 308 beyond 32 bits, 5 below two
// or for more than kMostTurns.
int pointCount(double turns) {
  if (!std::isfinite(turns)) qvRaise(eQvInvalidInput);
  const double count = std::round(8.0 * turns + 1.0);
  if (count > double(std::numeric_limits<std::int32_t>::max()) || count < double(std::numeric_limits<std::int32_t>::min()))
    qvRaise(eQvArithmeticOverflow);
  if (count < 2.0 || turns > kMostTurns) qvRaise(eQvInvalidInput);
  return int(count);
}

bool isFinite(const QvGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool isFinite(const QvGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

QvGePoint3d moved(QvGePoint3d point, const QvGeTransform3d& matrix) { return point.applyTransform(matrix); }

// A spline part the reader refused (why in reason), told with what was done (fix): to the
// filer's audit record, else as a warning of the filer's or, when it has none (a DWG file
// reading), of the helix's database's host services.
void reportSplinePart(const QvDbFiler* filer, const QvDbHelix* helix, const QvString& reason, QvResultCode fix) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  const QvDbDatabase* database = helix->database();
  if (filer->auditRecord() == nullptr && services == nullptr && database != nullptr) {
    if (QvDbHostAppServices* host = database->appServices())
      host->warnText(qvConcat(qvConcat(qvAuditObjectText(helix), u": "), qvAuditMessage(host, eQvHelixSplineDataText, reason)));
    return;
  }
  qvReportReadRepair(filer, helix, qvAuditMessage(services, eQvHelixSplineDataText, reason),
                     qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, fix));
}

// A spline part of neither control nor fit data holds no curve of the helix: refused (83), as
// one that does not make a curve.
void refuseEmptySplinePart(const QvDbHelixImpl& impl) {
  if (impl.storedControlPoints().isEmpty() && impl.storedFitPoints().isEmpty()) qvRaise(eQvObjectImproperlyRead);
}

// Parameters no curve can be built from, so that only those the file gives build one.
void forgetParameters(QvDbHelixImpl& impl) {
  constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
  impl.radius = impl.turns = impl.turnHeight = kUnread;
  impl.startPoint = impl.axisBasePoint = QvGePoint3d(kUnread, kUnread, kUnread);
  impl.axisVector = QvGeVector3d(kUnread, kUnread, kUnread);
  impl.parametersValid = false;
}

}  // namespace

QvResultCode QvDbHelixImpl::buildCurve() {
  QvGeNurbCurve3d curve;
  if (const QvResultCode code = qvBuildHelixCurve(parameters(), curve); code != eQvOk) return code;
  storeCurve(curve, knotVector().tolerance());
  invalidatePlanarity();
  return eQvOk;
}

QvHelixParameters QvDbHelixImpl::parameters() const {
  return {axisBasePoint, startPoint, axisVector, radius, turns, turnHeight, counterClockwise};
}

void QvDbHelixImpl::storeParameters(const QvHelixParameters& given) {
  axisBasePoint = given.axisBasePoint;
  startPoint = given.startPoint;
  axisVector = given.axisVector;
  radius = given.radius;
  turns = given.turns;
  turnHeight = given.turnHeight;
  counterClockwise = given.counterClockwise;
}

QvResultCode qvBuildHelixCurve(const QvHelixParameters& helix, QvGeNurbCurve3d& curve) {
  const double turns = helix.turns, radius = helix.radius, turnHeight = helix.turnHeight;
  const bool counterClockwise = helix.counterClockwise;
  try {
    const int count = pointCount(turns);
    if (!std::isfinite(radius) || !std::isfinite(turnHeight) || !isFinite(helix.startPoint) ||
        !isFinite(helix.axisBasePoint) || !isFinite(helix.axisVector))
      return eQvInvalidInput;
    const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorld(helix.axisVector);
    const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(helix.axisVector);
    const QvGePoint3d base = moved(helix.axisBasePoint, toPlane);
    QvGePoint3d start = moved(helix.startPoint, toPlane);
    start.z = base.z;
    const double startAngle = std::atan2(start.y - base.y, start.x - base.x);
    const double startRadius = start.distance(base);
    const double sweep = turns * kTwoPi;
    // Clockwise helices run the angle the other way from the same start.
    const double sense = counterClockwise ? 1.0 : -1.0;
    const double step = sweep / double(count - 1);
    QvGePoint3dArray points;
    for (int k = 0; k < count; ++k) {
      const double turned = double(k) * step;
      const double angle = startAngle + sense * turned;
      const double r = startRadius + (radius - startRadius) * turned / sweep;
      points.append(moved(QvGePoint3d(base.x + r * std::cos(angle), base.y + r * std::sin(angle),
                                      base.z + turned * turnHeight / kTwoPi),
                          toWorld));
    }
    const double grow = radius - startRadius;
    const double rise = turnHeight * turns;
    auto tangent = [&](double angle, double around) {
      QvGeVector3d v(grow * std::cos(angle) - sense * around * std::sin(angle),
                     grow * std::sin(angle) + sense * around * std::cos(angle), rise);
      return v.applyTransform(toWorld);
    };
    const double endAngle = startAngle + sense * sweep;
    curve.setFitData(points, tangent(startAngle, startRadius * sweep),
                     tangent(endAngle, startRadius * sweep + grow * sweep), QvGeTolerance{kZero, kZero});
    if (!curve.discardFitData() || curve.controlPointCount() < 2) return eQvInvalidInput;
    return eQvOk;
  } catch (const QvError& error) {
    return error.code();
  }
}

void QvDbHelixImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbSplineImpl::prepareForSave(object, fileKind, version);
  if (fileKind != kTextDxfSave || version < kQvDwgVersionR13Early || version > kQvDwgVersionR14) return;
  const QvDbSplinePtr spline = qvHelixToSpline(*static_cast<QvDbHelix*>(object));
  object->transferIdentityTo(spline.get(), true, true);
}

QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, axisBasePoint, axisBasePoint)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, axisBasePoint, assignAxisBasePoint)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, startPoint, helixStartPoint)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, startPoint, assignHelixStartPoint)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, axisVector, axisVector)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, axisVector, assignAxisVector)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, radius, radius)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, radius, assignRadius)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, turns, turns)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, turns, assignTurns)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, turnHeight, turnHeight)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, turnHeight, assignTurnHeight)
QV_ROW_GETTER(QvDbHelix, QvDbHelixImpl, helixImpl, counterClockwise, isCounterClockwise)
QV_ROW_SETTER(QvDbHelix, QvDbHelixImpl, helixImpl, kHelixFields, counterClockwise, assignCounterClockwise)

QvResultCode QvDbHelix::rebuildCurve() {
  requireWriteAccess();
  const QvResultCode code = helixImpl()->buildCurve();
  if (code == eQvOk) helixImpl()->parametersValid = true;
  return code;
}

QV_ROW_FILING_DWG_WRITE(QvDbHelix, QvDbSpline, helixImpl, kHelixFiling)

namespace {

// The helix part read after a refused spline part (why in reason) by readHelixPart, and the
// curve built from the parameters it gives, reported as a repair of the read; false, with
// nothing told, when the part gives no parameters that build a curve.
template <class ReadHelixPart>
bool rebuiltFromParameters(const QvDbFiler* filer, QvDbHelix* helix, const QvString& reason,
                           ReadHelixPart readHelixPart) {
  QvDbHelixImpl& impl = *helix->helixImpl();
  forgetParameters(impl);
  if (readHelixPart() != eQvOk || !impl.parametersValid || impl.buildCurve() != eQvOk) return false;
  reportSplinePart(filer, helix, reason, eQvHelixCurveRebuiltText);
  return true;
}

}  // namespace

// The row filing's reader with a refused spline part: when the spline's reader read the
// part's items to their end, the helix part follows and its parameters build the curve again
// (rebuiltFromParameters). When it stopped part-way, the helix part after it is not read
// either, and when that part's parameters build no curve they are not taken: the helix keeps
// the parameters it had, without a curve, the spline part told as ignored.
QvResultCode QvDbHelix::readDwgFields(QvDbDwgFiler* filer) {
  kHelixFiling.enterReading(this);
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  bool itemsRead = false;
  try {
    if (const QvResultCode code = readSplineDwgPart(filer, &itemsRead); code != eQvOk) return code;
    refuseEmptySplinePart(*helixImpl());
  } catch (const QvError& error) {
    if (error.code() == eQvOutOfMemory) throw;
    const QvHelixParameters had = helixImpl()->parameters();
    if (itemsRead &&
        rebuiltFromParameters(filer, this, error.description(), [&] { return kHelixFiling.readDwg(*helixImpl(), this, filer); }))
      return eQvOk;
    helixImpl()->storeParameters(had);
    helixImpl()->parametersValid = false;
    reportSplinePart(filer, this, error.description(), eQvIgnoredText);
    return eQvOk;
  }
  return kHelixFiling.readDwg(*helixImpl(), this, filer);
}
QV_ROW_FILING_DXF_WRITE(QvDbHelix, QvDbSpline, helixImpl, kHelixFiling)

// The row filing's reader with a refused spline part built again; it has no opening-marker
// step, kHelixFiling not opening at its marker.
QvResultCode QvDbHelix::readDxfFields(QvDbDxfFiler* filer) {
  kHelixFiling.enterReading(this);
  QvDbHelixImpl& impl = *helixImpl();
  bool refused = false;
  QvString reason;
  try {
    if (const QvResultCode code = QvDbSpline::readDxfFields(filer); code != eQvOk) return code;
    refuseEmptySplinePart(impl);
  } catch (const QvError& error) {
    if (error.code() == eQvOutOfMemory) throw;
    refused = true;
    reason = error.description();
    while (!filer->atSubclassDataEnd()) qvSkipDxfGroup(filer);
  }
  if (!refused) return kHelixFiling.readDxf(impl, this, filer);
  return rebuiltFromParameters(filer, this, reason, [&] { return kHelixFiling.readDxf(impl, this, filer); })
             ? eQvOk
             : eQvObjectImproperlyRead;
}

QvResultCode QvDbHelix::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal(QvGeTolerance{kZero, kZero})) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbHelixImpl& impl = *helixImpl();
  QvHelixParameters helix = impl.parameters();
  helix.axisBasePoint.applyTransform(matrix);
  helix.startPoint.applyTransform(matrix);
  QvGeVector3d axis = helix.axisVector.unitCopy();
  const bool rises = std::abs(helix.turnHeight) > kZero;
  if (rises) axis = axis * helix.turnHeight;
  axis.applyTransform(matrix);
  const double axisLength = axis.length();
  helix.axisVector = axis.unitCopy();
  if (rises) helix.turnHeight = axisLength;
  if (helix.axisVector.isZeroWithin(QvGeTolerance{kZero, kZero})) {
    helix.radius *= matrix.largestAxisScale();
  } else {
    QvGeVector3d across = helix.axisVector.somePerpendicular().unitCopy() * helix.radius;
    helix.radius = across.applyTransform(matrix).length();
  }
  if (matrix.determinant3() < 0.0) helix.counterClockwise = !helix.counterClockwise;
  if (impl.parametersValid) {
    QvGeNurbCurve3d curve;
    if (const QvResultCode code = qvBuildHelixCurve(helix, curve); code != eQvOk) return code;
    impl.storeCurve(curve, impl.knotVector().tolerance());
    impl.invalidatePlanarity();
  }
  impl.storeParameters(helix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbHelix::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  pieces.append(QvRxObjectPtr(qvHelixToSpline(*this).get()));
  return eQvOk;
}

QvDbSplinePtr qvHelixToSpline(const QvDbHelix& helix) {
  QvDbSplinePtr spline = QvDbSpline::newInstance();
  const QvDbHelixImpl& from = *helix.helixImpl();
  QvDbSplineImpl& to = *spline->splineImpl();
  to.storeCurve(from, from.knotVector().tolerance());
  to.controlPointTolerance = from.controlPointTolerance;
  to.normal = from.normal;
  to.copyCommonProperties(*helix.helixImpl(), false);
  to.planarity = from.planarity;
  return spline;
}
