/*
 * Files and edits the position and flags that the 3D polyline vertex and the polygon mesh vertex
 * have in common. Both classes go through QvDbPositionVertex to one implementation and one table
 * of rows, and differ in the flags they start with and in whether they may be erased. The kind of
 * a vertex is not stored but worked out from two bits of the flags.
 */
#include "kit/db/entities/vertex_3d.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDb3dPolylineVertex, QvDbVertex, QvDb3dPolylineVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dPolylineVertex, QvDb3dPolylineVertexImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolygonMeshVertex, QvDbVertex, QvDbPolygonMeshVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolygonMeshVertex, QvDbPolygonMeshVertexImpl)

namespace {

using Impl = QvDb3dPolylineVertexImpl;
using Context = QvFieldContext<Impl>;

// Together with the next one, this bit makes up the kind; the bits 32 and 64 lie outside both, so
// a change of kind keeps them.
constexpr std::uint8_t kFitFlag = 8;
constexpr std::uint8_t kControlFlag = 16;

// DXF order: position, flags; DWG order: flags (a raw byte), position. 67 is passed over in
// R12: a vertex is in its owner's space.
QV_FIELD_ROWS_BEGIN(QvDb3dPolylineVertexImpl)
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 1, .accepts = qvFieldIsFinite},
    {QV_MEMBER(flags), .type = QvFieldType::kUInt8, .dxf = 70, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 2},
QV_FIELD_ROWS_END(kPositionVertexFields)

// A reading starts from the position held; a position read without z takes the elevation
// when there is one.
QvDxfR12Coordinates positionHeld(Impl& impl) { return qvDxfR12StartingAt(impl.position); }
void placeR12Position(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler*) {
  Impl& impl = context.impl;
  impl.position = read.point(0);
  // An explicit z wins over the elevation: x 1, y 2 and 38 with 5 give (1, 2, 5), but with a 30 of
  // 2 as well z stays 2. This is done once the groups have been collected, so 38 may come before
  // or after the point.
  if (read.hasElevation() && !read.zRead[0]) impl.position.z = read.elevation;
}

const QvRowFiling<Impl> kPositionVertexFiling{
    .rows = kPositionVertexFields, .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Position, positionHeld>};

}  // namespace

const QvFieldRows<QvDb3dPolylineVertexImpl>& qvPositionVertexFields() { return kPositionVertexFields; }

int QvDb3dPolylineVertexImpl::vertexKind() const {
  // The control bit is tested first, so flags 56 (32 + 16 + 8) give 1.
  if (flags & kControlFlag) return 1;
  return (flags & kFitFlag) ? 2 : 0;
}

void QvDb3dPolylineVertexImpl::assignVertexKind(int kind) {
  // Both bits go before one is set, so that a vertex never keeps its old kind beside the new: 48
  // becomes 32, then 40 for kind 2. A refused kind therefore leaves the vertex at kind 0.
  flags = std::uint8_t(flags & ~(kFitFlag | kControlFlag));
  if (kind == 1) flags |= kControlFlag;
  else if (kind == 2) flags |= kFitFlag;
  else if (kind != 0) qvRaise(eQvInvalidInput);
}

QvResultCode QvDb3dPolylineVertexImpl::readVertexData(QvDbVertex* vertex, QvDbDxfFiler* filer) {
  return kPositionVertexFiling.readDxfAfterMarker(*this, vertex, filer);
}

void QvDb3dPolylineVertexImpl::writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const {
  // The rows serve reading and writing alike and take a record that can be changed, hence the
  // cast.
  kPositionVertexFiling.writeDxf(const_cast<Impl&>(*this), vertex, filer);
}

QV_ROW_GETTER(QvDbPositionVertex, QvDb3dPolylineVertexImpl, positionImpl, position, position)
QV_ROW_SETTER(QvDbPositionVertex, QvDb3dPolylineVertexImpl, positionImpl, kPositionVertexFields, position,
              assignPosition)
QV_ROW_GETTER(QvDbPositionVertex, QvDb3dPolylineVertexImpl, positionImpl, flags, flags)
QV_ROW_SETTER(QvDbPositionVertex, QvDb3dPolylineVertexImpl, positionImpl, kPositionVertexFields, flags, assignFlags)
int QvDbPositionVertex::vertexKind() const { return positionImpl()->vertexKind(); }
// The implementation does not know how the object was opened, so write access is required here
// before it is called.
void QvDbPositionVertex::assignVertexKind(int kind) {
  requireWriteAccess();
  positionImpl()->assignVertexKind(kind);
}

// The base named is QvDbEntity and not QvDbVertex, which has no data of its own to file.
QV_ROW_FILING_DWG(QvDbPositionVertex, QvDbEntity, positionImpl, kPositionVertexFiling)
QV_ROW_FILING_R12(QvDbPositionVertex, QvDbEntity, positionImpl, kPositionVertexFiling)


QvResultCode QvDbPositionVertex::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // No test of the matrix is needed, unlike for the 2D vertex: there is no width, bulge or tangent
  // that unequal scales could spoil.
  positionImpl()->position.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbPositionVertex::computeExtents(QvGeExtents3d&) const {
  // Reading access is still required, though the answer does not depend on the position.
  requireReadAccess();
  return eQvInvalidExtents;
}

// The 3D polyline vertex has no such override and can be erased on its own.
QvResultCode QvDbPolygonMeshVertex::checkErase(bool) const { return eQvCannotBeErased; }
