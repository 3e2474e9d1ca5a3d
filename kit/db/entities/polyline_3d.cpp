/*
 * Implements two entities that own a list of vertex entities: the 3D polyline and the polygon
 * mesh. Each has a table of field rows that drives its DWG, DXF and R12 filing, and a test for the
 * vertex class its list accepts. A spline fit shows in both the kSplineFit flag and the curve type
 * or fit vertices, and several steps here keep those in agreement. The audits run the shared base
 * check first, then look for two vertices in a polyline or for a full grid in a mesh. Transforms
 * of both go through one helper.
 */
#include "kit/db/entities/polyline_3d.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

// The polyline is registered as a curve but the mesh, below, directly as an entity, so a runtime
// test for QvDbCurve accepts the first and refuses the second.
QV_RX_DEFINE_MEMBERS(QvDb3dPolyline, QvDbCurve, QvDb3dPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dPolyline, QvDb3dPolylineImpl)
QV_RX_DEFINE_MEMBERS(QvDbPolygonMesh, QvDbEntity, QvDbPolygonMesh::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolygonMesh, QvDbPolygonMeshImpl)

namespace {

using Base = QvPolylineBaseImpl;
using Impl3d = QvDb3dPolylineImpl;
using MeshImpl = QvDbPolygonMeshImpl;

const char16_t k3dMarker[] = u"AcDb3dPolyline";
const char16_t kMeshMarker[] = u"AcDbPolygonMesh";
// The record keeps these codes, while the polyline's DWG byte uses the pair below: 5 is written as
// 1 and read back as 5, 6 as 2 and back as 6.
constexpr std::int16_t kQuadratic = 5;
constexpr std::int16_t kCubic = 6;
constexpr std::uint8_t kQuadraticByte = 1;
constexpr std::uint8_t kCubicByte = 2;

// DWG: the curve type as a byte of its own (1 quadratic, 2 cubic), then the closed flag as a
// byte; a curve type read marks the polyline spline-fit.
void writeDwgCurve(Impl3d& impl, QvDbDwgFiler* filer) {
  // A curve type other than 5 or 6 is written as 0 and so comes back as no fit.
  filer->writeUInt8(impl.curveType == kQuadratic ? kQuadraticByte : impl.curveType == kCubic ? kCubicByte : 0);
}
void readDwgCurve(QvFieldContext<Impl3d>& context, QvDbDwgFiler* filer) {
  const std::uint8_t curve = filer->readUInt8();
  // The byte is tested bit by bit, the quadratic bit first: 3 gives quadratic, and 4, with neither
  // bit, gives 0.
  context.impl.curveType = (curve & kQuadraticByte) ? kQuadratic : (curve & kCubicByte) ? kCubic : 0;
}
// Just the closed bit goes out. The spline-fit flag is left to the reader, which derives it from
// the curve type.
void writeDwgClosed(Impl3d& impl, QvDbDwgFiler* filer) { filer->writeUInt8(std::uint8_t(impl.flags & Base::kClosed)); }
void readDwgClosed(QvFieldContext<Impl3d>& context, QvDbDwgFiler* filer) {
  Impl3d& impl = context.impl;
  // This replaces the whole flag word, so anything to be added to the flags has to come after it.
  impl.flags = filer->readUInt8();
  // Relies on readDwgCurve having set the curve type already, which the rows' dwgPlace values 1
  // and 2 ensure.
  if (impl.curveType != 0) impl.flags |= Base::kSplineFit;
}

// DXF order (the R12 form too): 66, the origin, flags, the widths and counts as 0, curve type,
// normal; the origin is left out of the flat R12 forms, and the counts, curve type and normal
// of all R12 forms before AC1009. The widths and normal read are dropped.
namespace polyline3d {
// Curve type and flags have rows of their own for DWG, with hand-written functions, besides the
// shared DXF ones. The listing gives the DXF order and dwgPlace the DWG order, so moving a row
// changes the first and not the second.
QV_FIELD_ROWS_BEGIN(QvDb3dPolylineImpl)
    qvVerticesFollowRow<Impl3d>(),
    qvHeavyOriginRow<Impl3d>(),
    qvHeavyFlagsRow<Impl3d, Base::k3dPolyline>(),
    qvHeavyZeroRow<Impl3d>("startWidth", QvFieldType::kReal, 40),
    qvHeavyZeroRow<Impl3d>("endWidth", QvFieldType::kReal, 41),
    qvHeavyZeroRow<Impl3d>("rowCount", QvFieldType::kInt16, 71, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl3d>("columnCount", QvFieldType::kInt16, 72, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl3d>("rowDensity", QvFieldType::kInt16, 73, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl3d>("columnDensity", QvFieldType::kInt16, 74, kQvAfterFlatR12),
    qvHeavyCurveTypeRow<Impl3d>(kQvAfterFlatR12),
    qvHeavyNormalRow<Impl3d>(true),
    {.member = "curveByte", .dwg = kQvDwgPlain, .dwgPlace = 1, .hand = {.writeDwg = writeDwgCurve, .readDwg = readDwgCurve}},
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgClosed, .readDwg = readDwgClosed}},
    qvHeavyVerticesRow<Impl3d>(3),
QV_FIELD_ROWS_END(k3dPolylineFields)
}  // namespace polyline3d
using polyline3d::k3dPolylineFields;

// DXF order: 66, the origin, flags, normal (not in R12), the counts and densities, surface
// type. DWG order: flags, surface type, counts and densities, the vertex list.
namespace mesh {
// The flags appear twice: this row serves DWG and qvHeavyFlagsRow serves DXF. The DWG places run
// from 1 to 7 without a gap, the surface type taking 2 and the vertex list 7; a new DWG field
// would have to fit into that order.
QV_FIELD_ROWS_BEGIN(QvDbPolygonMeshImpl)
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dwg = kQvDwgPlain, .dwgPlace = 1},
    qvVerticesFollowRow<MeshImpl>(),
    qvHeavyOriginRow<MeshImpl>(),
    qvHeavyFlagsRow<MeshImpl, Base::kPolygonMesh>(),
    qvHeavyNormalRow<MeshImpl>(false),
    {QV_MEMBER(rowCount), .type = QvFieldType::kInt16, .dxf = 71, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 4},
    {QV_MEMBER(columnCount), .type = QvFieldType::kInt16, .dxf = 72, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 5},
    {QV_MEMBER(rowDensity), .type = QvFieldType::kInt16, .dxf = 73, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(columnDensity), .type = QvFieldType::kInt16, .dxf = 74, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 6},
    qvHeavyCurveTypeRow<MeshImpl>(kQvEveryVersion, 2),
    qvHeavyVerticesRow<MeshImpl>(7),
QV_FIELD_ROWS_END(kPolygonMeshFields)
}  // namespace mesh
using mesh::kPolygonMeshFields;

// The R12 form's origin, elevation and thickness are dropped.
const QvRowFiling<Impl3d> k3dPolylineFiling{.rows = k3dPolylineFields,
                                            .marker = k3dMarker,
                                            .others = qvReadEntityGroup<Impl3d>,
                                            .checksAccess = true,
                                            .readDxfR12By = qvReadDxfR12Rows<Impl3d>,
                                            .opensAtMarker = true};

// Unlike the 3D polyline's filing, this one leaves checksAccess and opensAtMarker at their
// defaults.
const QvRowFiling<MeshImpl> kPolygonMeshFiling{
    .rows = kPolygonMeshFields,
    .marker = kMeshMarker,
    .others = qvReadEntityGroup<MeshImpl>,
    .readDxfR12By = qvReadDxfR12Rows<MeshImpl>};

}  // namespace

// Both tables live in the unnamed namespace; these two functions hand them to other source files.
const QvFieldRows<QvDb3dPolylineImpl>& qv3dPolylineFields() { return k3dPolylineFields; }
const QvFieldRows<QvDbPolygonMeshImpl>& qvPolygonMeshFields() { return kPolygonMeshFields; }

// ---- 3D polyline

bool QvDb3dPolylineImpl::takesVertexClass(const QvRxClass* cls) const {
  // A null class is refused, and so are the vertices of 2D polylines and meshes unless their class
  // derives from the 3D polyline's vertex.
  return cls != nullptr && cls->isDescendantOf(QvDb3dPolylineVertex::staticClass());
}

void QvDb3dPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  qvAuditTwoVertices(*static_cast<QvDbEntity*>(object), *this, info, [](const QvDbEntity* first) {
    QvDb3dPolylineVertexPtr made = QvDb3dPolylineVertex::newInstance();
    // Without a usable first vertex the new one keeps its default position; otherwise it coincides
    // with the first.
    if (auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(first)) made->assignPosition(vertex->position());
    return QvSmartPtr<QvDbEntity>(made);
  });
}

int QvDb3dPolyline::curveKind() const {
  requireReadAccess();
  const Base& impl = *heavyImpl();
  // The flag decides before the curve type is looked at, so a fit needs both: type 6 without
  // kSplineFit answers 0. The answers are 1 for quadratic and 2 for cubic, where the 2D polyline's
  // curveKind gives 2 and 3.
  if (!(impl.flags & Base::kSplineFit)) return 0;
  return impl.curveType == kQuadratic ? 1 : impl.curveType == kCubic ? 2 : 0;
}
// A caller who changes the kind of fit through these setters has to bring flags and curve type
// into line, as curveKind reads both.
QV_ROW_GETTER(QvDb3dPolyline, QvDb3dPolylineImpl, polylineImpl, flags, flags)
QV_ROW_SETTER(QvDb3dPolyline, QvDb3dPolylineImpl, polylineImpl, k3dPolylineFields, flags, assignFlags)
QV_ROW_GETTER(QvDb3dPolyline, QvDb3dPolylineImpl, polylineImpl, curveType, curveType)
QV_ROW_SETTER(QvDb3dPolyline, QvDb3dPolylineImpl, polylineImpl, k3dPolylineFields, curveType, assignCurveType)
bool QvDb3dPolyline::isClosedCurve() const {
  requireReadAccess();
  return (heavyImpl()->flags & Base::kClosed) != 0;
}
// Sets one bit and adds no vertex; markOpen clears the same bit and leaves the rest.
void QvDb3dPolyline::markClosed() {
  requireWriteAccess();
  heavyImpl()->flags |= Base::kClosed;
}
void QvDb3dPolyline::markOpen() {
  requireWriteAccess();
  heavyImpl()->flags &= std::uint16_t(~Base::kClosed);
}

// Filing continues with QvDbEntity, not with the runtime parent QvDbCurve.
QV_ROW_FILING(QvDb3dPolyline, QvDbEntity, polylineImpl, k3dPolylineFiling)
QV_ROW_FILING_R12(QvDb3dPolyline, QvDbEntity, polylineImpl, k3dPolylineFiling)


QvResultCode QvDb3dPolyline::applyTransform(const QvGeTransform3d& matrix) {
  // No normal or elevation has to be carried along here, unlike in the 2D polyline; the helper
  // works from the vertex list and the matrix.
  return qvTransformHeavyVertices(*this, *heavyImpl(), matrix);
}

// ---- polygon mesh

bool QvDbPolygonMeshImpl::takesVertexClass(const QvRxClass* cls) const {
  return cls != nullptr && cls->isDescendantOf(QvDbPolygonMeshVertex::staticClass());
}

namespace {

// The vertex kind that marks a point of the smoothed surface; audit counts these apart from the
// rest.
constexpr int kFitVertexKind = 2;
constexpr std::uint16_t kSmoothed = QvPolylineBaseImpl::kSplineFit;  // a mesh's fit vertices added

// A grid of rows by columns against the vertices counted for it: one error reported, the
// record left alone.
int auditGrid(QvDbObject* mesh, std::int16_t rows, std::int16_t columns, long counted, QvAuditInfo* info) {
  // Widened before multiplying: the largest 16-bit counts, 32767 by 32767, give 1073676289, which
  // still fits a 32-bit long.
  const long expected = long(rows) * long(columns);
  // For 4 rows of 3 columns, 12 vertices pass, 11 are reported as too few and 13 as too many.
  if (expected == counted) return 0;
  // A mesh that is in no database has no host services, and null is passed on to the message
  // lookup.
  QvDbHostAppServices* services = mesh->database() != nullptr ? mesh->database()->appServices() : nullptr;
  info->printObjectError(mesh, qvAuditMessage(services, counted < expected ? eQvTooFewVerticesText : eQvTooManyVerticesText),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvIgnoredText));
  return 1;
}

}  // namespace

// Sorts the vertices into two tallies, since a smoothed mesh holds its grid and its fit vertices
// in one list, each with its own rows and columns to match.
void QvDbPolygonMeshImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  long grid = 0, fit = 0;
  for (QvDbObjectIteratorPtr it = vertices.newIterator(); !it->done(); it->step()) {
    QvDbPolygonMeshVertexPtr vertex = QvDbPolygonMeshVertexPtr::cast(it->entity(kQvDbForRead).get());
    // An entity of another class enters neither tally.
    if (!vertex) continue;
    // Every kind other than the fit kind counts towards rowCount by columnCount.
    if (vertex->vertexKind() == kFitVertexKind)
      ++fit;
    else
      ++grid;
  }
  int errors = auditGrid(object, rowCount, columnCount, grid, info);
  // The densities are compared when the mesh is marked smoothed and has fit vertices; with none,
  // whatever the densities say is accepted. Densities of 7 and 7 call for 49 fit vertices.
  if ((flags & kSmoothed) != 0 && fit != 0) errors += auditGrid(object, rowDensity, columnDensity, fit, info);
  // Adds 0, 1 or 2 errors, on top of what the base audit did.
  info->countErrorsFound(errors);
}

QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, flags, flags)
QV_ROW_SETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, kPolygonMeshFields, flags, assignFlags)
QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, curveType, surfaceType)
QV_ROW_SETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, kPolygonMeshFields, curveType, assignSurfaceType)
QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, rowCount, rowCount)
QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, columnCount, columnCount)
QV_ROW_SETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, kPolygonMeshFields, rowCount, assignRowCount)
QV_ROW_SETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, kPolygonMeshFields, columnCount, assignColumnCount)
QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, rowDensity, rowDensity)
QV_ROW_GETTER(QvDbPolygonMesh, QvDbPolygonMeshImpl, meshImpl, columnDensity, columnDensity)
void QvDbPolygonMesh::assignDensities(std::int16_t rows, std::int16_t columns) {
  // Stores the two numbers and makes no vertices; the fit vertices come through appendMeshVertex,
  // and audit later compares their count with rows times columns.
  requireWriteAccess();
  meshImpl()->rowDensity = rows;
  meshImpl()->columnDensity = columns;
}

// The kind is set on the vertex before it joins the list, and the answer is the id the list gives
// it. The order of the calls is the order of the vertices in the list.
QvDbObjectId QvDbPolygonMesh::appendMeshVertex(QvDbPolygonMeshVertex* vertex, int kind) {
  requireWriteAccess();
  vertex->assignVertexKind(kind);
  // A fit vertex marks the mesh as smoothed, without which audit would skip the density check.
  // Other kinds leave the flag as it is.
  if (kind == 2) meshImpl()->flags |= Base::kSplineFit;
  return meshImpl()->vertices.append(vertex);
}

QV_ROW_FILING(QvDbPolygonMesh, QvDbEntity, meshImpl, kPolygonMeshFiling)
QV_ROW_FILING_R12(QvDbPolygonMesh, QvDbEntity, meshImpl, kPolygonMeshFiling)

QvResultCode QvDbPolygonMesh::applyTransform(const QvGeTransform3d& matrix) {
  // The same helper as for the 3D polyline; the row and column counts do not depend on position
  // and stay unchanged.
  return qvTransformHeavyVertices(*this, *meshImpl(), matrix);
}
