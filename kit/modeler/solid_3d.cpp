/*
 * Keeps a 3D solid's entity methods thin: they check read or write access, then hand the work to
 * the record behind solidImpl. Filing is driven by one table, kSolidFiling, whose steps put the
 * shared modeler part before the solid's own history id. The id is tied to the present shape, so
 * it is cleared along with the record's other caches and when the solid is transformed. Exploding
 * tries the record first and falls back to one body entity holding the whole shape.
 */
#include "kit/modeler/solid_3d.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_entity_filing.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS(QvDb3dSolid, QvDbEntity, QvDb3dSolid::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dSolid, QvDb3dSolidImpl)

namespace {

using SolidContext = QvFieldContext<QvDb3dSolidImpl>;

constexpr QvFieldVersions kFrom2007{kQvDwgVersionR2004};
const char16_t kSolidMarker[] = u"AcDb3dSolid";

// The history record, a hard owner, from 2007.
QV_FIELD_ROWS_BEGIN(QvDb3dSolidImpl)
    {QV_MEMBER(historyId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 350,
     .dxfVersions = kFrom2007, .dwg = kQvDwgPlain, .dwgVersions = kFrom2007},
QV_FIELD_ROWS_END(kSolidFields)

// The marker and the history from 2007 only (the reading takes them from any version).
QvResultCode writeDxfHistory(SolidContext& context, QvDbDxfFiler* filer) {
  if (filer->dwgVersion() < kQvDwgVersionR2007Early) return eQvOk;
  filer->writeSubclassMarker(kSolidMarker);
  kSolidFields.writeDxf(context, filer);
  return eQvOk;
}

// Nothing goes to R12 DXF and older (those get the exploded pieces).
const QvRowFiling<QvDb3dSolidImpl> kSolidFiling{.rows = kSolidFields,
                                                .marker = kSolidMarker,
                                                .writesMarker = false,
                                                .noDxfUpTo = kQvDwgVersionR12,
                                                .beforeWriteDwg = qvWriteModelerDwg<QvDb3dSolidImpl>,
                                                .beforeWriteDxf = qvWriteModelerDxf<QvDb3dSolidImpl>,
                                                .beforeReadDwg = qvReadModelerDwg<QvDb3dSolidImpl>,
                                                .writeDxfGroups = writeDxfHistory,
                                                .beforeDxfMarker = qvReadModelerDxf<QvDb3dSolidImpl>};

}  // namespace

void QvDb3dSolidImpl::dropCaches() {
  QvDbModelerGeometryImpl::dropCaches();
  // Being an override, this clears the id wherever the modeler record drops its caches, so code
  // that changes the shape there need not know of the history.
  historyId = QvDbObjectId();
}

QvModelerGeometry* QvDb3dSolid::body() const {
  requireReadAccess();
  // The caller gets a plain pointer and must take its own count to keep the body beyond the next
  // change of the solid.
  return solidImpl()->peekBody();
}

QvResultCode QvDb3dSolid::setBody(QvModelerGeometry* body) {
  requireWriteAccess();
  solidImpl()->setBody(body);
  return eQvOk;
}

QvResultCode QvDb3dSolid::makePrimitive(const QvModelerPrimitive& primitive) {
  requireWriteAccess();
  return solidImpl()->makePrimitive(primitive);
}

// The makers from here on only pack their sizes into the primitive's four slots, unused ones 0.
// Access is checked in makePrimitive and the record's code comes back unchanged.
QvResultCode QvDb3dSolid::makeBox(double x, double y, double z) {
  return makePrimitive({QvModelerPrimitive::kBox, {x, y, z, 0}});
}
QvResultCode QvDb3dSolid::makeFrustum(double height, double baseMajor, double baseMinor, double topMajor) {
  return makePrimitive({QvModelerPrimitive::kFrustum, {height, baseMajor, baseMinor, topMajor}});
}
QvResultCode QvDb3dSolid::makeSphere(double radius) { return makePrimitive({QvModelerPrimitive::kSphere, {radius, 0, 0, 0}}); }
QvResultCode QvDb3dSolid::makeTorus(double major, double minor) {
  return makePrimitive({QvModelerPrimitive::kTorus, {major, minor, 0, 0}});
}
QvResultCode QvDb3dSolid::makeWedge(double x, double y, double z) {
  return makePrimitive({QvModelerPrimitive::kWedge, {x, y, z, 0}});
}

QvResultCode QvDb3dSolid::extrudeProfile(const QvDbRegion* profile, double height, double taper) {
  requireWriteAccess();
  // The null test must come first, since isNull is a call on the region; an empty region is
  // refused here, before its body is asked for.
  if (profile == nullptr || profile->isNull()) return eQvInvalidInput;
  return solidImpl()->extrudeProfile(profile->body(), height, taper);
}

QvResultCode QvDb3dSolid::revolveProfile(const QvDbRegion* profile, const QvGePoint3d& axisPoint,
                                         const QvGeVector3d& axisDirection, double angle) {
  requireWriteAccess();
  if (profile == nullptr || profile->isNull()) return eQvInvalidInput;
  return solidImpl()->revolveProfile(profile->body(), axisPoint, axisDirection, angle);
}

QvDbObjectId QvDb3dSolid::historyId() const {
  requireReadAccess();
  return solidImpl()->historyId;
}

void QvDb3dSolid::setHistoryId(QvDbObjectId id) {
  requireWriteAccess();
  // Only the id changes here, not the body or the count. Set it after setBody, which drops the id.
  solidImpl()->historyId = id;
}

std::int32_t QvDb3dSolid::modificationCount() const {
  requireReadAccess();
  return solidImpl()->modificationCount;
}

QV_ROW_FILING(QvDb3dSolid, QvDbEntity, solidImpl, kSolidFiling)

QvResultCode QvDb3dSolid::applyTransform(const QvGeTransform3d& m) {
  requireWriteAccess();
  solidImpl()->historyId = QvDbObjectId();
  const QvResultCode code = solidImpl()->transformBy(m);
  // The extended data follows only a body that did move, so the two stay in step when the
  // transform is refused.
  if (code == eQvOk) transformXData(m);
  return code;
}

// The body handed to the fallback is the one the explode tried: a real body, or a holder whose
// bytes make none (so it never replaces itself in the solid's member while shared).
QvResultCode QvDb3dSolid::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const QvResultCode code = solidImpl()->explode(pieces);
  // Only eQvCannotExplode leads to the fallback; success and other errors go back as they are, and
  // so does this code when no modeler is there to make bodies.
  if (code != eQvCannotExplode || !qvModelerGeometryCreator()) return code;
  QvDbBodyPtr whole = QvDbBody::newInstance();
  whole->setBody(solidImpl()->acquireBody().get());
  whole->copyPropertiesFrom(this);
  pieces.append(QvRxObjectPtr(whole));
  return eQvOk;
}
