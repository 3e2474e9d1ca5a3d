/*
 * Registers the eight dimension kinds with the runtime class system and describes, in one table of
 * rows for each kind, how its own part is filed in DXF and DWG. A row ties a slot of the shared
 * QvDbDimensionImpl record to its DXF group and its DWG place, with small functions standing in
 * where a plain read or write does not fit. The kind records in the header reach their table by
 * passing their type code to qvDimensionKindRows. The accessors at the end check access and then
 * work on the same slots that the rows file.
 */
#include "kit/db/dims/dimension_kinds.h"

#include "kit/db/core/object/object_with_impl.h"

// The two macros of a kind belong together. The Impl named in the second carries the type code
// (QvDbRotatedDimensionImpl is QvDbDimensionKindImpl<0>), so this pairing decides which rows a new
// object is filed with.
QV_RX_DEFINE_MEMBERS(QvDbRotatedDimension, QvDbDimension, QvDbRotatedDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRotatedDimension, QvDbRotatedDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDbAlignedDimension, QvDbDimension, QvDbAlignedDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbAlignedDimension, QvDbAlignedDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDb2LineAngularDimension, QvDbDimension, QvDb2LineAngularDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb2LineAngularDimension, QvDb2LineAngularDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDbDiametricDimension, QvDbDimension, QvDbDiametricDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDiametricDimension, QvDbDiametricDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDbRadialDimension, QvDbDimension, QvDbRadialDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRadialDimension, QvDbRadialDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDb3PointAngularDimension, QvDbDimension, QvDb3PointAngularDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3PointAngularDimension, QvDb3PointAngularDimensionImpl)
QV_RX_DEFINE_MEMBERS(QvDbOrdinateDimension, QvDbDimension, QvDbOrdinateDimension::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbOrdinateDimension, QvDbOrdinateDimensionImpl)
// A class of the classes section: registered under its drawing name with its file facts.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbRadialDimensionLarge, "AcDbRadialDimensionLarge", QvDbDimension,
                           QvDbRadialDimensionLarge::constructInstance, kQvDwgVersionR2004, 0, 1025,
                           u"LARGE_RADIAL_DIMENSION", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRadialDimensionLarge, QvDbRadialDimensionLargeImpl)

namespace {

using Impl = QvDbDimensionImpl;
using Context = QvFieldContext<Impl>;
using Type = QvFieldType;
constexpr QvDxfWrite kUnlessZero = QvDxfWrite::kUnlessDefault;

// DWG files the 2-line angular kind's arc location (own point 3) as a 2D point of the plane;
// it is read back at the elevation.
void writePlanePoint(Impl& impl, QvDbDwgFiler* filer) { filer->writePoint2d({impl.ownPoints[3].x, impl.ownPoints[3].y}); }
// textPosition.z must already be read when this runs, and this point is the first of the kind's
// own DWG fields, so the common part has to come before the kind's. The point's own z is not kept:
// (2, 3, 7) written with a text elevation of 5 comes back as (2, 3, 5).
void readPlanePoint(Context& context, QvDbDwgFiler* filer) {
  const QvGePoint2d plane = filer->readPoint2d();
  context.impl.ownPoints[3] = {plane.x, plane.y, context.impl.textPosition.z};
}

// The common oblique angle: DXF writes it among the common groups (the kind's subclass only
// reads it), the R12 form among the kind's.
void writeObliqueInR12(const Context& context, QvDbDxfFiler* filer, int group) {
  // Outside R12 this writes nothing, since the common groups already hold the angle and it would
  // otherwise be filed twice.
  if (context.r12) filer->writeAngleOpt(group, context.impl.obliqueAngle, 0.0);
}

// A group the kind's subclass may hold and that is read and dropped.
bool dropGroup(Context&, QvDbDxfFiler* filer, int group, int code) {
  // False leaves the filer untouched, so the group can still be offered elsewhere; true means the
  // group has been consumed here.
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}

// The ordinate's X flag: a byte in DWG, of which bit 1 counts.
QvFieldValue measuresX(Impl& impl) { return QvFieldValue::of(std::int32_t(impl.dxfFlag64 ? 1 : 0)); }
void storeMeasuresX(Context& context, QvFieldValue value, const QvDbFiler*) {
  // Only the lowest bit is kept: 1 and 3 give true, 0 and 2 give false. Writing gives back just 0
  // or 1.
  context.impl.dxfFlag64 = (value.integer & 1) != 0;
}

// A real the large radial kind writes as 0.0 and drops on reading.
QvFieldValue zero(Impl&) { return QvFieldValue::of(0.0); }
// The empty setter still matters: the row makes the reader consume the real. In DWG it stands at
// place 3, between own points 1 and 2, and without it the points after it would be read from the
// wrong position.
void dropValue(Context&, QvFieldValue, const QvDbFiler*) {}

// The first columns of a row filing own point I (kept in an array, which QV_MEMBER cannot name).
#define QV_OWN_POINT(I)                                                                    \
  .member = "ownPoints[" #I "]", .get = [](Impl& impl) { return QvFieldValue::of(impl.ownPoints[I]); }, \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { context.impl.ownPoints[I] = value.point; }

// Shared by the rotated and aligned kinds: a rotated dimension files its own groups under the
// aligned subclass and is told apart by the trailing marker.
const char16_t kAlignedMarker[] = u"AcDbAlignedDimension";

namespace rotated {
// Row order and DWG order differ here. DXF has groups 13, 14 and 50, while DWG files own point 0,
// own point 1, the definition point, the oblique angle and last the line angle. Moving a row
// changes the DXF output only; dwgPlace alone sets the DWG order.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(ownValue), .type = Type::kAngle, .dxf = 50, .dxfWrite = kUnlessZero, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 5},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(obliqueAngle), .type = Type::kAngle, .dxf = 52, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDxf = writeObliqueInR12}},
    {.member = "dropped", .dxf = 12, .hand = {.readDxf = dropGroup}},
QV_FIELD_ROWS_END(kRows)
}  // namespace rotated

namespace aligned {
// Group 50, the line angle of the rotated kind, has no slot here and is dropped, in the R12 form
// as well.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(obliqueAngle), .type = Type::kAngle, .dxf = 52, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .hand = {.writeDxf = writeObliqueInR12}},
    {.member = "dropped", .dxf = 50, .inR12 = true, .hand = {.readDxf = dropGroup}},
QV_FIELD_ROWS_END(kRows)
}  // namespace aligned

namespace two_line_angular {
// Own point 3 is last among the DXF points but first in DWG, and the definition point closes the
// DWG part. The hand functions replace only the DWG side, so DXF still files the arc location as a
// full 3D point.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_OWN_POINT(2), .type = Type::kPoint3d, .dxf = 15, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_OWN_POINT(3), .type = Type::kPoint3d, .dxf = 16, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writePlanePoint, .readDwg = readPlanePoint}},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 5},
QV_FIELD_ROWS_END(kRows)
}  // namespace two_line_angular

namespace diametric {
// Same DXF groups as the radial table, but the first two DWG places are swapped: here own point 0
// comes before the definition point. Both are 3D points, so a mix-up would exchange them without
// any read error.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 15, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(ownValue), .type = Type::kReal, .dxf = 40, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 2},
QV_FIELD_ROWS_END(kRows)
}  // namespace diametric

namespace radial {
// The definition point, here the circle's centre, comes first in DWG and the radius point second.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 15, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(ownValue), .type = Type::kReal, .dxf = 40, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 1},
QV_FIELD_ROWS_END(kRows)
}  // namespace radial

namespace three_point_angular {
// Unlike the 2-line kind, the arc location is the definition point here, so it leads the DWG part
// as a plain 3D point.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_OWN_POINT(2), .type = Type::kPoint3d, .dxf = 15, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 1},
QV_FIELD_ROWS_END(kRows)
}  // namespace three_point_angular

namespace ordinate {
// The flag row has no DXF group because DXF carries the flag as bit 64 of the common part; only
// DWG files it here, as the last byte.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(0), .type = Type::kPoint3d, .dxf = 13, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 14, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "dxfFlag64", .get = measuresX, .set = storeMeasuresX, .type = Type::kUInt8, .dwg = kQvDwgPlain,
     .dwgPlace = 4},
QV_FIELD_ROWS_END(kRows)
}  // namespace ordinate

// The large radial dimension has no R12 form of its own.
namespace large_radial {
// Own point 0, the centre, has no row. It travels as the definition point, which the record's
// beforeWrite fills from it and afterRead copies back.
QV_FIELD_ROWS_BEGIN(QvDbDimensionImpl)
    {QV_OWN_POINT(2), .type = Type::kPoint3d, .dxf = 13, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_OWN_POINT(3), .type = Type::kPoint3d, .dxf = 14, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_OWN_POINT(1), .type = Type::kPoint3d, .dxf = 15, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {.member = "zero", .get = zero, .set = dropValue, .type = Type::kReal, .dxf = 40, .dwg = kQvDwgPlain,
     .dwgPlace = 3},
    {QV_MEMBER(definitionPoint), .type = Type::kPoint3d, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {.member = "dropped", .dxf = 16, .hand = {.readDxf = dropGroup}},
QV_FIELD_ROWS_END(kRows)
}  // namespace large_radial
#undef QV_OWN_POINT

// The only kind with a trailing marker, and the only one whose R12 points are written in 3D
// whatever the version.
const QvDimensionKindRows kRotated{kAlignedMarker, u"AcDbRotatedDimension", rotated::kRows, true, true};
// Here and for the large radial kind the first flag is false, so groups that no row takes are not
// passed on to the entity reader.
const QvDimensionKindRows kAligned{kAlignedMarker, nullptr, aligned::kRows, false};
const QvDimensionKindRows kTwoLineAngular{u"AcDb2LineAngularDimension", nullptr, two_line_angular::kRows, true};
const QvDimensionKindRows kDiametric{u"AcDbDiametricDimension", nullptr, diametric::kRows, true};
const QvDimensionKindRows kRadial{u"AcDbRadialDimension", nullptr, radial::kRows, true};
const QvDimensionKindRows kThreePointAngular{u"AcDb3PointAngularDimension", nullptr, three_point_angular::kRows, true};
const QvDimensionKindRows kOrdinate{u"AcDbOrdinateDimension", nullptr, ordinate::kRows, true};
const QvDimensionKindRows kLargeRadial{u"AcDbRadialDimensionLarge", nullptr, large_radial::kRows, false};

}  // namespace

// The codes must match those returned by dimensionTypeCode in the header. The result points to a
// constant of this file, so the caller must not delete it. Codes 7 and 8, like any other unlisted
// code, give null.
const QvDimensionKindRows* qvDimensionKindRows(int typeCode) {
  switch (typeCode) {
    case 0: return &kRotated;
    case 1: return &kAligned;
    case 2: return &kTwoLineAngular;
    case 3: return &kDiametric;
    case 4: return &kRadial;
    case 5: return &kThreePointAngular;
    case 6: return &kOrdinate;
    case 9: return &kLargeRadial;
    default: return nullptr;
  }
}

double QvDbRotatedDimension::extensionObliqueAngle() const {
  requireReadAccess();
  return dimensionImpl()->obliqueAngle;
}
// The angle is stored as given, without reduction to a range, in the base slot that the oblique
// angle rows file.
void QvDbRotatedDimension::assignExtensionObliqueAngle(double angle) {
  requireWriteAccess();
  dimensionImpl()->obliqueAngle = angle;
}
double QvDbAlignedDimension::extensionObliqueAngle() const {
  requireReadAccess();
  return dimensionImpl()->obliqueAngle;
}
void QvDbAlignedDimension::assignExtensionObliqueAngle(double angle) {
  requireWriteAccess();
  dimensionImpl()->obliqueAngle = angle;
}

bool QvDbOrdinateDimension::measuresX() const {
  requireReadAccess();
  return dimensionImpl()->dxfFlag64;
}
// Both setters work on one flag, so the last call wins.
void QvDbOrdinateDimension::assignMeasuresX() {
  requireWriteAccess();
  dimensionImpl()->dxfFlag64 = true;
}
void QvDbOrdinateDimension::assignMeasuresY() {
  requireWriteAccess();
  dimensionImpl()->dxfFlag64 = false;
}

// Own point 0 is the master copy. Setting the definition point too keeps both equal at once
// instead of only from the next write. A definition point set by itself would be overwritten by
// beforeWrite.
void QvDbRadialDimensionLarge::assignCircleCenter(const QvGePoint3d& point) {
  assignOwnPoint(0, point);
  dimensionImpl()->definitionPoint = point;
}
