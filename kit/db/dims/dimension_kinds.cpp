#include "kit/db/dims/dimension_kinds.h"

#include "kit/db/core/object/object_with_impl.h"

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
                           QvDbRadialDimensionLarge::constructInstance, 25, 0, 1025,
                           u"LARGE_RADIAL_DIMENSION", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRadialDimensionLarge, QvDbRadialDimensionLargeImpl)

namespace {

using S = QvDimSlot;

const QvDimensionKindRows kRotated{
    u"AcDbAlignedDimension",
    u"AcDbRotatedDimension",
    {{S::Own0}, {S::Own1}, {S::Definition}, {S::Oblique}, {S::Value}},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Angle, 50, true}},
    {{S::Oblique, 52}, {S::Dropped, 12}},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Angle, 50, true}, {S::Oblique, 52, true}},
    true,
    true};

const QvDimensionKindRows kAligned{
    u"AcDbAlignedDimension",
    nullptr,
    {{S::Own0}, {S::Own1}, {S::Definition}, {S::Oblique}},
    {{S::Own0, 13}, {S::Own1, 14}},
    {{S::Oblique, 52}, {S::Dropped, 50}},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Oblique, 52, true}, {S::Dropped, 50}},
    false};

const QvDimensionKindRows kTwoLineAngular{
    u"AcDb2LineAngularDimension",
    nullptr,
    {{S::PlaneOwn3}, {S::Own0}, {S::Own1}, {S::Own2}, {S::Definition}},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Own2, 15}, {S::PlaneOwn3, 16}},
    {},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Own2, 15}, {S::PlaneOwn3, 16}},
    true};

const QvDimensionKindRows kDiametric{
    u"AcDbDiametricDimension",
    nullptr,
    {{S::Own0}, {S::Definition}, {S::Value}},
    {{S::Own0, 15}, {S::Value, 40}},
    {},
    {{S::Own0, 15}, {S::Value, 40}},
    true};

const QvDimensionKindRows kRadial{
    u"AcDbRadialDimension",
    nullptr,
    {{S::Definition}, {S::Own0}, {S::Value}},
    {{S::Own0, 15}, {S::Value, 40}},
    {},
    {{S::Own0, 15}, {S::Value, 40}},
    true};

const QvDimensionKindRows kThreePointAngular{
    u"AcDb3PointAngularDimension",
    nullptr,
    {{S::Definition}, {S::Own0}, {S::Own1}, {S::Own2}},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Own2, 15}},
    {},
    {{S::Own0, 13}, {S::Own1, 14}, {S::Own2, 15}},
    true};

const QvDimensionKindRows kOrdinate{
    u"AcDbOrdinateDimension",
    nullptr,
    {{S::Definition}, {S::Own0}, {S::Own1}, {S::MeasuresX}},
    {{S::Own0, 13}, {S::Own1, 14}},
    {},
    {{S::Own0, 13}, {S::Own1, 14}},
    true};

// The large radial dimension has no R12 form of its own.
const QvDimensionKindRows kLargeRadial{
    u"AcDbRadialDimensionLarge",
    nullptr,
    {{S::Definition}, {S::Own1}, {S::Zero}, {S::Own2}, {S::Own3}},
    {{S::Own2, 13}, {S::Own3, 14}, {S::Own1, 15}, {S::Zero, 40}},
    {{S::Dropped, 16}},
    {},
    false};

}  // namespace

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
void QvDbOrdinateDimension::assignMeasuresX() {
  requireWriteAccess();
  dimensionImpl()->dxfFlag64 = true;
}
void QvDbOrdinateDimension::assignMeasuresY() {
  requireWriteAccess();
  dimensionImpl()->dxfFlag64 = false;
}

void QvDbRadialDimensionLarge::assignCircleCenter(const QvGePoint3d& point) {
  assignOwnPoint(0, point);
  dimensionImpl()->definitionPoint = point;
}
