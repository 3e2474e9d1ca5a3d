/*
 * Runs the heavy 2D polyline: its checks, flags, filing and transforms. The vertices are entities
 * of their own, with x and y in the plane of the normal, while the height of the chain is one
 * elevation on the polyline's record, so world points and transforms need both. One table of field
 * rows gives DWG, DXF and R12 filing their order and conditions, and a DXF read ends by filling
 * missing vertex widths from the defaults. The hand-written accessors ask for read or write access
 * before they touch the record.
 */
#include "kit/db/entities/polyline_2d.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/rx/common_messages.h"

// The runtime class tree puts this class directly under QvDbCurve, although its C++ base is
// QvDbHeavyPolyline<QvDbCurve>; the template layer is no runtime class of its own here.
QV_RX_DEFINE_MEMBERS(QvDb2dPolyline, QvDbCurve, QvDb2dPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb2dPolyline, QvDb2dPolylineImpl)

namespace {

using Impl = QvDb2dPolylineImpl;
using Context = QvFieldContext<Impl>;

const char16_t kMarker[] = u"AcDb2dPolyline";
constexpr int kNormalPrecision = 16;
constexpr QvFieldVersions kThicknessVersions{.above = kQvDwgVersionR10};  // the R12 forms after AC1006

// DXF order (the R12 form too, leaving out what its version lacks): 66, the origin at the
// elevation, thickness, flags, default widths, the counts as 0, normal, curve type. DWG order:
// flags, curve type, default widths, thickness, elevation, normal, the vertex list.
QV_FIELD_ROWS_BEGIN(QvDb2dPolylineImpl)
    qvVerticesFollowRow<Impl>(),
    {.member = "origin",
     .get = [](Impl& impl) { return QvFieldValue::of(QvGePoint3d(0.0, 0.0, impl.elevation)); },
     .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.elevation = value.point.z; },
     .type = QvFieldType::kPoint3d, .dxf = 10, .dxfVersions = kQvAfterFlatR12, .inR12 = true},
    {QV_MEMBER(thicknessValue), .type = QvFieldType::kThickness, .dxf = 39, .dxfVersions = kThicknessVersions,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dxf = 70, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 3},
    {QV_MEMBER(defaultStartWidth), .type = QvFieldType::kReal, .dxf = 40, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 1},
    {QV_MEMBER(defaultEndWidth), .type = QvFieldType::kReal, .dxf = 41, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 2},
    qvHeavyZeroRow<Impl>("rowCount", QvFieldType::kInt16, 71, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl>("columnCount", QvFieldType::kInt16, 72, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl>("rowDensity", QvFieldType::kInt16, 73, kQvAfterFlatR12),
    qvHeavyZeroRow<Impl>("columnDensity", QvFieldType::kInt16, 74, kQvAfterFlatR12),
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfVersions = kQvAfterFlatR12,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .digits = kNormalPrecision, .inR12 = true, .dwg = kQvDwgExtrusion,
     .dwgPlace = 7, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
    qvHeavyCurveTypeRow<Impl>(kQvAfterFlatR12, 2),
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dwg = kQvDwgPlain, .dwgPlace = 6, .accepts = qvFieldIsFinite},
    qvHeavyVerticesRow<Impl>(8),
QV_FIELD_ROWS_END(k2dPolylineFields)

// The origin's z (or 38 without one) is the elevation.
void placeR12Origin(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  // The present normal goes in as the fallback, so a record that brings none keeps what it has.
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  // An origin of (0, 0, 4) gives elevation 4 even when a 38 was read too; with neither, the
  // elevation stays as it was.
  if (read.zRead[0]) impl.elevation = read.points[0][2];
  else if (read.hasElevation()) impl.elevation = read.elevation;
}

// R12 reading gets placeR12Origin besides the rows, because the origin row starts after the flat
// R12 forms, where the height comes as 38.
const QvRowFiling<Impl> k2dPolylineFiling{.rows = k2dPolylineFields,
                                          .marker = kMarker,
                                          .others = qvReadEntityGroup<Impl>,
                                          .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Origin>};

}  // namespace

// The table sits in the unnamed namespace and so has internal linkage; other source files reach it
// through this function.
const QvFieldRows<QvDb2dPolylineImpl>& qv2dPolylineFields() { return k2dPolylineFields; }

// ---- the record

bool QvDb2dPolylineImpl::takesVertexClass(const QvRxClass* cls) const {
  // A null class is refused; classes derived from QvDb2dVertex are taken as well.
  return cls != nullptr && cls->isDescendantOf(QvDb2dVertex::staticClass());
}

void QvDb2dPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPolylineBaseImpl::audit(object, info);
  qvAuditTwoVertices(*static_cast<QvDbEntity*>(object), *this, info, [](const QvDbEntity* first) {
    // The new vertex repeats the first one's position. The cast gives null when there is no first
    // vertex or it is of another class, and the new vertex then keeps its default position.
    QvDb2dVertexPtr made = QvDb2dVertex::newInstance();
    if (auto* vertex = dynamic_cast<const QvDb2dVertex*>(first)) made->assignPosition(vertex->position());
    return QvSmartPtr<QvDbEntity>(made);
  });
}

// Each width is settled by itself: with a default start width of 0.5, a vertex read with start -1
// and end 0.2 ends up with 0.5 and 0.2. A width of 0 counts as given and stays.
void QvDb2dPolylineImpl::resolveVertexWidths() {
  vertices.forEachEntity([this](QvDbEntity& entity) {
    auto* vertex = dynamic_cast<QvDb2dVertex*>(&entity);
    if (vertex == nullptr) return;
    QvDb2dVertexImpl& record = *vertex->vertexRecord();
    // The negated test also catches NaN, which a plain "less than 0" would let through.
    if (!(record.startWidth >= 0.0)) record.startWidth = defaultStartWidth;
    if (!(record.endWidth >= 0.0)) record.endWidth = defaultEndWidth;
  });
}

// ---- the class

int QvDb2dPolyline::curveKind() const {
  requireReadAccess();
  const Impl& impl = *polylineImpl();
  // The curve-fit flag is tested first, so it wins if both flags are set. Under the spline flag a
  // curve type of 5 answers 2 and every other value answers 3.
  if (impl.flags & Impl::kCurveFit) return 1;
  if (impl.flags & Impl::kSplineFit) return impl.curveType == 5 ? 2 : 3;
  return 0;
}

void QvDb2dPolyline::assignCurveKind(int kind) {
  requireWriteAccess();
  Impl& impl = *polylineImpl();
  // Both fit bits are cleared before one is set, so going from kind 3 to kind 1 cannot leave the
  // two together. The curve type then stays 6, which does no harm because curveKind reads it just
  // for a spline fit.
  const std::uint16_t others = std::uint16_t(impl.flags & ~(Impl::kCurveFit | Impl::kSplineFit));
  switch (kind) {
    case 0: impl.flags = others; break;
    case 1: impl.flags = others | Impl::kCurveFit; break;
    case 2:
    case 3:
      impl.flags = others | Impl::kSplineFit;
      impl.curveType = kind == 2 ? 5 : 6;
      break;
    default: break;
  }
}

bool QvDb2dPolyline::isClosedCurve() const {
  requireReadAccess();
  return (polylineImpl()->flags & Impl::kClosed) != 0;
}
// Closing is a flag alone: no vertex is added to repeat the first, and the other flag bits stay as
// they are.
void QvDb2dPolyline::markClosed() {
  requireWriteAccess();
  polylineImpl()->flags |= Impl::kClosed;
}
void QvDb2dPolyline::markOpen() {
  requireWriteAccess();
  polylineImpl()->flags &= std::uint16_t(~Impl::kClosed);
}
bool QvDb2dPolyline::plinegen() const {
  requireReadAccess();
  return (polylineImpl()->flags & Impl::kPlinegen) != 0;
}
void QvDb2dPolyline::assignPlinegen(bool on) {
  requireWriteAccess();
  Impl& impl = *polylineImpl();
  impl.flags = on ? std::uint16_t(impl.flags | Impl::kPlinegen) : std::uint16_t(impl.flags & ~Impl::kPlinegen);
}
// The macros build the plain accessors. The setters also take the field table, whose rows for
// elevation and thickness carry the qvFieldIsFinite condition.
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, flags, flags)
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, curveType, curveType)
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, elevation, elevation)
QV_ROW_SETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, k2dPolylineFields, elevation, assignElevation)
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, defaultStartWidth, defaultStartWidth)
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, defaultEndWidth, defaultEndWidth)
void QvDb2dPolyline::assignDefaultWidths(double startWidth, double endWidth) {
  // Both values are checked before either is stored, so a bad end width cannot leave a new start
  // width behind.
  qvRequireFiniteValue(startWidth);
  qvRequireFiniteValue(endWidth);
  requireWriteAccess();
  polylineImpl()->defaultStartWidth = startWidth;
  polylineImpl()->defaultEndWidth = endWidth;
}
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, k2dPolylineFields, thicknessValue, assignThickness)
QV_ROW_GETTER(QvDb2dPolyline, QvDb2dPolylineImpl, polylineImpl, normal, normal)
void QvDb2dPolyline::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  // Vertices and elevation are plane coordinates and are not recomputed, so a new normal swings
  // the whole chain in world space. To keep its place relative to other geometry, use
  // applyTransform instead.
  polylineImpl()->QvDb2dEntityImpl::assignNormal(normal);
}

QvGePoint3d QvDb2dPolyline::worldPointOfVertex(const QvDb2dVertex& vertex) const {
  requireReadAccess();
  // The z held by the vertex itself is ignored; the polyline's elevation takes its place.
  const QvGePoint3d position = vertex.position();
  return polylineImpl()->planeToWorld(QvGePoint3d(position.x, position.y, polylineImpl()->elevation));
}

// ---- filing

QV_ROW_FILING(QvDb2dPolyline, QvDbEntity, polylineImpl, k2dPolylineFiling)
QV_ROW_FILING_R12(QvDb2dPolyline, QvDbEntity, polylineImpl, k2dPolylineFiling)

QvResultCode QvDb2dPolyline::readDxf(QvDbDxfFiler* filer) {
  // The widths are filled in after the base read has succeeded, since they depend on the defaults
  // it brings; on failure its code is returned and the widths are left alone.
  if (const QvResultCode code = QvDbHeavyPolyline<QvDbCurve>::readDxf(filer); code != eQvOk) return code;
  polylineImpl()->resolveVertexWidths();
  return eQvOk;
}


// ---- geometry

QvResultCode QvDb2dPolyline::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // This test comes before any change, so a refused matrix leaves the polyline as it was.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  Impl& impl = *polylineImpl();
  // Taken before transformGeometry replaces the normal; afterwards the old plane could no longer
  // be found.
  const QvGeTransform3d oldPlane = QvGeTransform3d::planeToWorld(impl.normal);
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  QvGeTransform3d toNewPlane = QvGeTransform3d::worldToPlane(impl.normal);
  // Applied from right to left: old plane to world, the matrix, then world to the new plane. With
  // the normal on the z axis, a move by (5, 0, 4) takes elevation 3 to 7 and a vertex at (1, 1) to
  // (6, 1).
  toNewPlane.postMultiplyBy(matrix).postMultiplyBy(oldPlane);
  const double scale = matrix.largestAxisScale();
  // A negative determinant means that the matrix mirrors, which turns the sense of the bulges.
  const bool mirror = matrix.determinant3() < 0.0;
  QvGePoint3d origin(0.0, 0.0, impl.elevation);
  origin.applyTransform(toNewPlane);
  impl.elevation = origin.z;
  impl.vertices.forEachEntity([&](QvDbEntity& entity) {
    auto* vertex = dynamic_cast<QvDb2dVertex*>(&entity);
    if (vertex == nullptr) return;
    QvDb2dVertexImpl& record = *vertex->vertexRecord();
    // The vertex's own z is put aside and restored, because the height belongs to the elevation,
    // already moved above; transforming it here would let the move's height leak into each vertex.
    const double z = record.position.z;
    record.position.z = 0.0;
    record.transformBy(toNewPlane, scale, mirror);
    record.position.z = z;
  });
  transformXData(matrix);
  return eQvOk;
}
