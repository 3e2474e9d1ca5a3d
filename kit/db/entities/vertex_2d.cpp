/*
 * Files, transforms and edits the vertex of a heavy 2D polyline. One table of field rows drives
 * the DWG, DXF and R12 forms, with hand-written functions where the widths and the identifier need
 * them. The widths depend on the owner: they are left out of DXF at the polyline's defaults and
 * are marked as unread when a reading starts. The class methods check access and values, then work
 * on the implementation, which holds the data.
 */
#include "kit/db/entities/vertex_2d.h"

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
#include "kit/db/entities/polyline_2d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDb2dVertex, QvDbVertex, QvDb2dVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb2dVertex, QvDb2dVertexImpl)

namespace {

using Impl = QvDb2dVertexImpl;
using Context = QvFieldContext<Impl>;

// Marks a width that no group has given. 0 cannot serve for this, since it is a width a record may
// hold.
constexpr double kUnreadWidth = -1.0;

struct DefaultWidths {
  double start = 0.0;
  double end = 0.0;
};

// The owner's default widths: the defaults a vertex's widths are left out at. A vertex
// outside a polyline takes 0; an owner of another class gives 63.
DefaultWidths ownerWidths(const QvDbObject* vertex) {
  const QvDbObjectId owner = vertex != nullptr ? vertex->ownerId() : QvDbObjectId();
  // Without an owner there are no defaults to ask for, so the widths are compared with 0.
  if (owner.isNull()) return {};
  // The smart pointer holds the polyline while its two widths are read for the answer.
  QvDbObjectPtr opened = owner.openObject(kQvDbForRead, true);
  auto* polyline = dynamic_cast<QvDb2dPolyline*>(opened.get());
  // The cast also gives null when nothing was opened, so that case raises the same error.
  if (polyline == nullptr) qvRaise(eQvNotThatKindOfClass);
  return {polyline->defaultStartWidth(), polyline->defaultEndWidth()};
}

// With an owner's default of 2, a start width of 2 is left out; the reading then leaves -1, which
// the polyline resolves to 2 again.
void writeStartWidth(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeDoubleOpt(group, context.impl.startWidth, ownerWidths(context.record).start);
}
void writeEndWidth(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeDoubleOpt(group, context.impl.endWidth, ownerWidths(context.record).end);
}
void writeIdentifier(const Context& context, QvDbDxfFiler* filer, int group) {
  // 0 stands for no identifier and is what a new record holds, so leaving it out loses nothing.
  if (context.impl.identifier != 0) filer->writeInt32(group, context.impl.identifier);
}

// DWG: file records give equal widths other than 0 as one negative real.
void writeDwgWidths(Impl& impl, QvDbDwgFiler* filer) {
  // 0 has to be kept out of the short form: -0.0 is not less than 0, so the reader would go on to
  // take a second real that was never written, and every later field would be read from the wrong
  // place.
  const bool equalWidths = impl.startWidth != 0.0 && impl.startWidth == impl.endWidth;
  if (equalWidths && filer->filerKind() == kQvFileFiler) {
    // Widths 2.5 and 2.5 become the single real -2.5; any other kind of filer gets both reals.
    filer->writeDouble(-std::abs(impl.startWidth));
  } else {
    // The sign tells the reader whether a second real follows, so the first of two must not be
    // negative: widths 1 and 3 are written as 1, 3.
    filer->writeDouble(std::abs(impl.startWidth));
    filer->writeDouble(impl.endWidth);
  }
}
void readDwgWidths(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const double width = filer->readDouble();
  // This test must mirror the writer: 1 is followed by the end width, while -2.5 stands alone and
  // gives 2.5 for both.
  if (width >= 0.0) {
    impl.startWidth = width;
    impl.endWidth = filer->readDouble();
  } else {
    impl.startWidth = impl.endWidth = std::abs(width);
  }
}

// DXF order: position, widths (left out at the owner's defaults), bulge, identifier (after
// 2007; not in R12), flags, tangent. DWG order: flags (a raw byte), position, widths, bulge,
// identifier, tangent. 67 is passed over in R12: a vertex is in its owner's space.
QV_FIELD_ROWS_BEGIN(QvDb2dVertexImpl)
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .dump = 1, .accepts = qvFieldIsFinite},
    {QV_MEMBER(startWidth), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .hand = {.writeDwg = writeDwgWidths, .readDwg = readDwgWidths, .writeDxf = writeStartWidth}},
    {QV_MEMBER(endWidth), .type = QvFieldType::kReal, .dxf = 41, .inR12 = true, .hand = {.writeDxf = writeEndWidth}},
    {QV_MEMBER(bulge), .type = QvFieldType::kReal, .dxf = 42, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 3, .accepts = qvFieldIsFinite},
    {QV_MEMBER(identifier), .type = QvFieldType::kInt32, .dxf = 91, .dxfVersions = {.above = kQvDwgVersionR2007},
     .dwg = kQvDwgPlain, .dwgVersions = {.above = kQvDwgVersionR2007}, .dwgPlace = 5,
     .hand = {.writeDxf = writeIdentifier}},
    {QV_MEMBER(flags), .type = QvFieldType::kUInt8, .dxf = 70, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 1, .dump = 2},
    {QV_MEMBER(tangent), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 6},
QV_FIELD_ROWS_END(k2dVertexFields)

// A reading starts from the position held, both widths at -1, which the polyline resolves to
// its defaults.
QvDxfR12Coordinates startR12Reading(Impl& record) {
  record.startWidth = record.endWidth = kUnreadWidth;
  return qvDxfR12StartingAt(record.position);
}
// Stores the point as it was read; unlike the 3D vertices, it does not put an elevation into z
// here.
void placeR12Position(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler*) {
  context.impl.position = read.point(0);
}

// A DXF reading of the vertex's data (after its class marker, taken by the vertex's base) starts
// from both widths at -1.
const QvRowFiling<Impl> k2dVertexFiling{
    .rows = k2dVertexFields,
    .startDxf = [](Context& context) { context.impl.startWidth = context.impl.endWidth = kUnreadWidth; },
    .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Position, startR12Reading>};

}  // namespace

// Gives other code the rows, while the table itself stays private to the unnamed namespace.
const QvFieldRows<QvDb2dVertexImpl>& qv2dVertexFields() { return k2dVertexFields; }

// ---- the record

int QvDb2dVertexImpl::vertexKind() const {
  // The order decides when several bits are set: flags 25 (16 + 8 + 1) give 1, and flags 9 (8 + 1)
  // give 2.
  if (flags & kControlPoint) return 1;
  if (flags & kSplineFitVertex) return 2;
  return (flags & kCurveFitVertex) ? 3 : 0;
}

// Called from QvDbVertex::readDxfFields once a class marker has been taken, so the filing must not
// look for the marker again.
QvResultCode QvDb2dVertexImpl::readVertexData(QvDbVertex* vertex, QvDbDxfFiler* filer) {
  return k2dVertexFiling.readDxfAfterMarker(*this, vertex, filer);
}

void QvDb2dVertexImpl::writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const {
  // The filing works on a record it could change, since the same rows serve reading, hence the
  // cast.
  k2dVertexFiling.writeDxf(const_cast<Impl&>(*this), vertex, filer);
}

void QvDb2dVertexImpl::transformBy(const QvGeTransform3d& matrix, double scale, bool mirror) {
  position.applyTransform(matrix);
  // Widths are lengths and grow with the scale. The bulge is a ratio and does not, but a mirrored
  // arc turns the other way, so its sign changes: 0.5 becomes -0.5.
  startWidth *= scale;
  endWidth *= scale;
  if (mirror) bulge = -bulge;
  // An angle without the flag has no meaning and is left as it is.
  if (flags & kTangentDefined) {
    QvGeVector3d direction(std::cos(tangent), std::sin(tangent), 0.0);
    direction.applyTransform(matrix);
    // Only the direction counts, not its length: a quarter turn with scale 2 takes angle 0 through
    // (0, 2) to half of pi. The new angle lies between -pi and pi.
    tangent = std::atan2(direction.y, direction.x);
  }
}

// ---- the class

QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, position, position)
QV_ROW_SETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, k2dVertexFields, position, assignPosition)
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, startWidth, startWidth)
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, endWidth, endWidth)
void QvDb2dVertex::assignWidths(double startWidth, double endWidth) {
  // Both values are checked before either is stored, so a refusal leaves the old pair whole.
  qvRequireFiniteValue(startWidth);
  qvRequireFiniteValue(endWidth);
  requireWriteAccess();
  vertexRecord()->startWidth = startWidth;
  vertexRecord()->endWidth = endWidth;
}
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, bulge, bulge)
QV_ROW_SETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, k2dVertexFields, bulge, assignBulge)
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, tangent, tangent)
void QvDb2dVertex::assignTangent(double tangent) {
  qvRequireFiniteValue(tangent);
  requireWriteAccess();
  vertexRecord()->tangent = tangent;
  // The flag has to go with the angle, since transformBy turns the tangent only when the flag is
  // set.
  vertexRecord()->flags |= QvDb2dVertexImpl::kTangentDefined;
}
// Clears the flag alone, so flags 3 become 1; the angle stays in the record, and tangent() still
// answers it.
void QvDb2dVertex::dropTangent() {
  requireWriteAccess();
  vertexRecord()->flags &= std::uint8_t(~QvDb2dVertexImpl::kTangentDefined);
}
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, flags, flags)
QV_ROW_SETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, k2dVertexFields, flags, assignFlags)
int QvDb2dVertex::vertexKind() const {
  requireReadAccess();
  return vertexRecord()->vertexKind();
}
QV_ROW_GETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, identifier, identifier)
QV_ROW_SETTER(QvDb2dVertex, QvDb2dVertexImpl, vertexRecord, k2dVertexFields, identifier, assignIdentifier)

QV_ROW_FILING_DWG(QvDb2dVertex, QvDbEntity, vertexRecord, k2dVertexFiling)
QV_ROW_FILING_R12(QvDb2dVertex, QvDbEntity, vertexRecord, k2dVertexFiling)


QvResultCode QvDb2dVertex::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  // Tested before anything is changed. One scale serves both widths, and a bulge describes a
  // circular arc, which would not stay circular under unequal scales.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  // A negative determinant means that the matrix mirrors.
  vertexRecord()->transformBy(matrix, matrix.largestAxisScale(), matrix.determinant3() < 0.0);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDb2dVertex::computeExtents(QvGeExtents3d&) const {
  // The access check comes first even though the answer is fixed and the caller's extents are not
  // touched.
  requireReadAccess();
  return eQvInvalidExtents;
}
