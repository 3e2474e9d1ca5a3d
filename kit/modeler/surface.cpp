#include "kit/modeler/surface.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/modeler/modeler_entity_filing.h"
#include "kit/modeler/region.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/memory_stream.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSurface, "AcDbSurface", QvDbEntity, QvDbSurface::constructInstance, kQvDwgVersionR2007Early, 0, 4095,
                           u"SURFACE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSurface, QvDbSurfaceImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbPlaneSurface, "AcDbPlaneSurface", QvDbSurface, QvDbPlaneSurface::constructInstance, kQvDwgVersionR2007Early,
                           0, 4095, u"PLANESURFACE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPlaneSurface, QvDbPlaneSurfaceImpl)

namespace {

using Impl = QvDbSurfaceImpl;
using Context = QvFieldContext<Impl>;

const char16_t kSurfaceMarker[] = u"AcDbSurface";

// After the modeler record, the same order in DWG and DXF.
QV_FIELD_ROWS_BEGIN(QvDbSurfaceImpl)
    {QV_MEMBER(isolineCountU), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgPlain,
     .byDefault = QvFieldValue::of(std::int32_t(6))},
    {QV_MEMBER(isolineCountV), .type = QvFieldType::kInt16, .dxf = 72, .dwg = kQvDwgPlain,
     .byDefault = QvFieldValue::of(std::int32_t(6))},
QV_FIELD_ROWS_END(kSurfaceFields)

const QvRowFiling<Impl> kSurfaceFiling{.rows = kSurfaceFields,
                                       .marker = kSurfaceMarker,
                                       .noDxfUpTo = kQvDwgVersionR12,
                                       .beforeWriteDwg = qvWriteModelerDwg<Impl>,
                                       .beforeWriteDxf = qvWriteModelerDxf<Impl>,
                                       .beforeReadDwg = qvReadModelerDwg<Impl>,
                                       .beforeDxfMarker = qvReadModelerDxf<Impl>};

}  // namespace

std::uint16_t QvDbSurface::isolineCountU() const { return std::uint16_t(surfaceImpl()->isolineCountU); }
void QvDbSurface::assignIsolineCountU(std::int32_t count) { surfaceImpl()->isolineCountU = std::int16_t(count); }
std::uint16_t QvDbSurface::isolineCountV() const { return std::uint16_t(surfaceImpl()->isolineCountV); }
void QvDbSurface::assignIsolineCountV(std::int32_t count) { surfaceImpl()->isolineCountV = std::int16_t(count); }

QvModelerGeometry* QvDbSurface::body() const {
  requireReadAccess();
  return surfaceImpl()->peekBody();
}

QvResultCode QvDbSurface::setBody(QvModelerGeometry* body) {
  requireWriteAccess();
  surfaceImpl()->setBody(body);
  return eQvOk;
}

QvResultCode QvDbSurface::readBodyFromStream(QvStreamBuf* stream) {
  requireWriteAccess();
  QvDbSurfaceImpl& impl = *surfaceImpl();
  const QvModelerGeometryPtr body = impl.acquireBody();
  impl.dropCaches();
  const QvResultCode code = body->readFromStream(stream, nullptr, true);
  if (code == eQvOk) ++impl.modificationCount;
  return code;
}

QvResultCode QvDbSurface::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  return surfaceImpl()->explode(pieces);
}

QV_ROW_FILING(QvDbSurface, QvDbEntity, surfaceImpl, kSurfaceFiling)

QvResultCode QvDbSurface::applyTransform(const QvGeTransform3d& m) {
  requireWriteAccess();
  const QvResultCode code = surfaceImpl()->transformBy(m);
  if (code == eQvOk) transformXData(m);
  return code;
}

QvResultCode QvDbPlaneSurface::buildFromRegion(const QvDbRegion& region) {
  QvModelerGeometry* body = region.body();
  if (body == nullptr) return eQvInvalidInput;
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  if (const QvResultCode code = body->writeToStream(stream.get(), 0, true); code != eQvOk) return code;
  stream->rewind();
  return readBodyFromStream(stream.get());
}
