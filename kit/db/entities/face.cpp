#include "kit/db/entities/face.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbFace, QvDbEntity, QvDbFace::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFace, QvDbFaceImpl)

namespace {

constexpr unsigned kCorners = 4;
constexpr int kCompactVersion = 21;  // the compact form is written above it
constexpr int kCornerGroup = 10;
constexpr int kFlagsGroup = 70;
const char16_t kFaceMarker[] = u"AcDbFace";

void requireCorner(unsigned index) {
  if (index >= kCorners) qvRaiseInvalidIndex();
}

bool compactForm(QvDbDwgFiler* filer) {
  return filer->dwgVersion() > kCompactVersion && filer->filerKind() == kQvFileFiler;
}

}  // namespace

bool QvDbFaceImpl::isEdgeVisibleAt(unsigned index) const {
  requireCorner(index);
  return (invisibleEdges & (1u << index)) == 0;
}

QvGePoint3d QvDbFace::vertexAt(unsigned index) const {
  requireReadAccess();
  requireCorner(index);
  return faceImpl()->corners[index];
}
void QvDbFace::setVertexAt(unsigned index, const QvGePoint3d& point) {
  requireCorner(index);
  qvRequireFinitePoint(point);
  requireWriteAccess();
  faceImpl()->corners[index] = point;
}
bool QvDbFace::isEdgeVisibleAt(unsigned index) const {
  requireReadAccess();
  return faceImpl()->isEdgeVisibleAt(index);
}
void QvDbFace::makeEdgeVisibleAt(unsigned index) {
  requireCorner(index);
  requireWriteAccess();
  faceImpl()->invisibleEdges = std::uint8_t(faceImpl()->invisibleEdges & ~(1u << index));
}
void QvDbFace::makeEdgeInvisibleAt(unsigned index) {
  requireCorner(index);
  requireWriteAccess();
  faceImpl()->invisibleEdges = std::uint8_t(faceImpl()->invisibleEdges | (1u << index));
}

QvResultCode QvDbFace::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  for (QvGePoint3d& corner : faceImpl()->corners) corner.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbFace::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  extents = QvGeExtents3d(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
  for (const QvGePoint3d& corner : faceImpl()->corners) extents.addPoint(corner);
  return eQvOk;
}

// ---- DWG

QvResultCode QvDbFace::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbFaceImpl& impl = *faceImpl();
  if (!compactForm(filer)) {
    for (const QvGePoint3d& corner : impl.corners) filer->writePoint3d(corner);
    filer->writeInt16(impl.invisibleEdges);
    return eQvOk;
  }
  const bool noFlags = impl.invisibleEdges == 0;
  const bool flatStart = impl.corners[0].z == 0.0;
  filer->writeBoolean(noFlags);
  filer->writeBoolean(flatStart);
  filer->writeRawDouble(impl.corners[0].x);
  filer->writeRawDouble(impl.corners[0].y);
  if (!flatStart) filer->writeRawDouble(impl.corners[0].z);
  for (unsigned i = 1; i < kCorners; ++i) {
    filer->writeDoubleWithDefault(impl.corners[i].x, impl.corners[i - 1].x);
    filer->writeDoubleWithDefault(impl.corners[i].y, impl.corners[i - 1].y);
    filer->writeDoubleWithDefault(impl.corners[i].z, impl.corners[i - 1].z);
  }
  if (!noFlags) filer->writeInt16(impl.invisibleEdges);
  return eQvOk;
}

QvResultCode QvDbFace::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbFaceImpl& impl = *faceImpl();
  if (!compactForm(filer)) {
    for (QvGePoint3d& corner : impl.corners) corner = filer->readPoint3d();
    impl.invisibleEdges = std::uint8_t(filer->readInt16());
    return eQvOk;
  }
  const bool noFlags = filer->readBoolean();
  const bool flatStart = filer->readBoolean();
  impl.corners[0].x = filer->readRawDouble();
  impl.corners[0].y = filer->readRawDouble();
  impl.corners[0].z = flatStart ? 0.0 : filer->readRawDouble();
  for (unsigned i = 1; i < kCorners; ++i) {
    const QvGePoint3d& before = impl.corners[i - 1];
    const double x = filer->readDoubleWithDefault(before.x);
    const double y = filer->readDoubleWithDefault(before.y);
    impl.corners[i] = QvGePoint3d(x, y, filer->readDoubleWithDefault(before.z));
  }
  if (!noFlags) impl.invisibleEdges = std::uint8_t(filer->readInt16());
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbFace::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kFaceMarker);
  for (unsigned i = 0; i < kCorners; ++i) filer->writePoint3d(kCornerGroup + int(i), faceImpl()->corners[i]);
  filer->writeInt16Opt(kFlagsGroup, faceImpl()->invisibleEdges, 0);
  return eQvOk;
}

QvResultCode QvDbFace::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kFaceMarker)) return eQvOk;
  QvDbFaceImpl& impl = *faceImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code >= kCornerGroup && code < kCornerGroup + int(kCorners)) {
      impl.corners[unsigned(code - kCornerGroup)] = filer->readPoint3d();
    } else if (code == kFlagsGroup) {
      impl.invisibleEdges = std::uint8_t(filer->readInt16());
    } else if (!qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}

QvResultCode QvDbFace::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  for (unsigned i = 0; i < kCorners; ++i) qvDxfR12WritePoint(filer, kCornerGroup + int(i), faceImpl()->corners[i]);
  if (!qvDxfR12WritesFlatPoints(filer)) filer->writeInt16Opt(kFlagsGroup, faceImpl()->invisibleEdges, 0);
  return eQvOk;
}

// Coordinates come one group at a time; a corner whose group is missing keeps its value.
QvResultCode QvDbFace::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbFaceImpl& impl = *faceImpl();
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    const int corner = code % 10, axis = code / 10 - 1;
    if (code >= kCornerGroup && code <= 33 && corner < int(kCorners)) {
      const double value = filer->readDouble();
      QvGePoint3d& point = impl.corners[unsigned(corner)];
      (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = value;
    } else if (code == kFlagsGroup) {
      impl.invisibleEdges = std::uint8_t(filer->readInt16());
    } else if (!qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  return eQvOk;
}
