#include "kit/db/entities/face.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbFace, QvDbEntity, QvDbFace::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFace, QvDbFaceImpl)

namespace {

constexpr unsigned kCorners = 4;
const char16_t kFaceMarker[] = u"AcDbFace";

using Impl = QvDbFaceImpl;
using Context = QvFieldContext<Impl>;

void requireCorner(unsigned index) {
  if (index >= kCorners) qvRaiseInvalidIndex();
}

bool compactForm(QvDbDwgFiler* filer) {
  return filer->dwgVersion() > kQvDwgVersionR14 && filer->filerKind() == kQvFileFiler;
}

// DWG: from R2000 in files the compact form (bits for no flags and a flat first corner, raw
// reals for the first corner, the others coded against the one before, the flags when set);
// elsewhere four points and the flags.
void writeDwgFace(Impl& impl, QvDbDwgFiler* filer) {
  if (!compactForm(filer)) {
    for (const QvGePoint3d& corner : impl.corners) filer->writePoint3d(corner);
    filer->writeInt16(impl.invisibleEdges);
    return;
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
}

void readDwgFace(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (!compactForm(filer)) {
    for (QvGePoint3d& corner : impl.corners) corner = filer->readPoint3d();
    impl.invisibleEdges = std::uint8_t(filer->readInt16());
    return;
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
}

// The row of corner index: DXF group 10 + index, filed in DWG by the face's own form. The flat
// R12 form writes 2D corners and no flags.
template <unsigned index>
constexpr QvFieldRow<Impl> cornerRow(const char* member) {
  return {.member = member,
          .get = [](Impl& impl) { return qvFieldValueOf(impl.corners[index]); },
          .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.corners[index] = value.point; },
          .type = QvFieldType::kPoint3d,
          .dxf = 10 + int(index),
          .inR12 = true,
          .flatInR12 = true,
          .dump = 1 + int(index)};
}

QV_FIELD_ROWS_BEGIN(QvDbFaceImpl)
    {.member = "corners", .dwg = kQvDwgPlain, .hand = {.writeDwg = writeDwgFace, .readDwg = readDwgFace}},
    cornerRow<0>("corner0"),
    cornerRow<1>("corner1"),
    cornerRow<2>("corner2"),
    cornerRow<3>("corner3"),
    {QV_MEMBER(invisibleEdges), .type = QvFieldType::kInt16, .dxf = 70, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .flatInR12 = true, .dump = 5},
QV_FIELD_ROWS_END(kFaceFields)

// Coordinates come one group at a time; a corner whose group is missing keeps its value.
QvDxfR12Coordinates cornersHeld(Impl& impl) {
  QvDxfR12Coordinates held;
  for (unsigned i = 0; i < kCorners; ++i) {
    const QvGePoint3d& corner = impl.corners[i];
    held.points[i][0] = corner.x;
    held.points[i][1] = corner.y;
    held.points[i][2] = corner.z;
  }
  return held;
}
void placeR12Corners(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler*) {
  for (unsigned i = 0; i < kCorners; ++i) context.impl.corners[i] = read.point(int(i));
}

const QvRowFiling<Impl> kFaceFiling{.rows = kFaceFields,
                                    .marker = kFaceMarker,
                                    .others = qvReadEntityGroup<Impl>,
                                    .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Corners, cornersHeld>};

}  // namespace

const QvFieldRows<QvDbFaceImpl>& qvFaceFields() { return kFaceFields; }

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

// ---- filing

QV_ROW_FILING(QvDbFace, QvDbEntity, faceImpl, kFaceFiling)
QV_ROW_FILING_R12(QvDbFace, QvDbEntity, faceImpl, kFaceFiling)

