#include "kit/db/entities/vertex_2d.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDb2dVertex, QvDbVertex, QvDb2dVertex::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb2dVertex, QvDb2dVertexImpl)

namespace {

constexpr int kPositionGroup = 10;
constexpr int kStartWidthGroup = 40;
constexpr int kEndWidthGroup = 41;
constexpr int kBulgeGroup = 42;
constexpr int kTangentGroup = 50;
constexpr int kFlagsGroup = 70;
constexpr int kIdentifierGroup = 91;
constexpr int kSpaceGroup = 67;
constexpr int kLastVersionWithoutIdentifier = 27;
constexpr double kUnreadWidth = -1.0;

struct DefaultWidths {
  double start = 0.0;
  double end = 0.0;
};

// The owner's default widths: the defaults a vertex's widths are left out at. A vertex
// outside a polyline takes 0; an owner of another class gives 63.
DefaultWidths ownerWidths(const QvDbVertex& vertex) {
  const QvDbObjectId owner = vertex.ownerId();
  if (owner.isNull()) return {};
  QvDbObjectPtr opened = owner.openObject(kQvDbForRead, true);
  auto* polyline = dynamic_cast<QvDb2dPolyline*>(opened.get());
  if (polyline == nullptr) qvRaise(eQvNotThatKindOfClass);
  return {polyline->defaultStartWidth(), polyline->defaultEndWidth()};
}

// One vertex group of a DXF record into record; false for a group it does not take.
bool readVertexGroup(QvDb2dVertexImpl& record, QvDbDxfFiler* filer, int code) {
  switch (code) {
    case kStartWidthGroup: record.startWidth = filer->readDouble(); return true;
    case kEndWidthGroup: record.endWidth = filer->readDouble(); return true;
    case kBulgeGroup: record.bulge = filer->readDouble(); return true;
    case kTangentGroup: record.tangent = filer->readAngle(); return true;
    case kFlagsGroup: record.flags = std::uint8_t(filer->readInt16()); return true;
    default: return false;
  }
}

void writeVertexGroups(const QvDb2dVertexImpl& record, QvDbDxfFiler* filer, const DefaultWidths& widths,
                       bool withIdentifier) {
  filer->writeDoubleOpt(kStartWidthGroup, record.startWidth, widths.start);
  filer->writeDoubleOpt(kEndWidthGroup, record.endWidth, widths.end);
  filer->writeDoubleOpt(kBulgeGroup, record.bulge, 0.0);
  if (withIdentifier && record.identifier != 0) filer->writeInt32(kIdentifierGroup, record.identifier);
  filer->writeInt16Opt(kFlagsGroup, record.flags, 0);
  filer->writeAngleOpt(kTangentGroup, record.tangent, 0.0);
}

}  // namespace

// ---- the record

int QvDb2dVertexImpl::vertexKind() const {
  if (flags & kControlPoint) return 1;
  if (flags & kSplineFitVertex) return 2;
  return (flags & kCurveFitVertex) ? 3 : 0;
}

QvResultCode QvDb2dVertexImpl::readVertexData(QvDbVertex*, QvDbDxfFiler* filer) {
  startWidth = endWidth = kUnreadWidth;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kPositionGroup) position = filer->readPoint3d();
    else if (code == kIdentifierGroup) identifier = filer->readInt32();
    else if (!readVertexGroup(*this, filer, code)) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

void QvDb2dVertexImpl::writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const {
  filer->writePoint3d(kPositionGroup, position);
  writeVertexGroups(*this, filer, ownerWidths(*vertex), filer->dwgVersion() > kLastVersionWithoutIdentifier);
}

void QvDb2dVertexImpl::transformBy(const QvGeTransform3d& matrix, double scale, bool mirror) {
  position.applyTransform(matrix);
  startWidth *= scale;
  endWidth *= scale;
  if (mirror) bulge = -bulge;
  if (flags & kTangentDefined) {
    QvGeVector3d direction(std::cos(tangent), std::sin(tangent), 0.0);
    direction.applyTransform(matrix);
    tangent = std::atan2(direction.y, direction.x);
  }
}

// ---- the class

QvGePoint3d QvDb2dVertex::position() const {
  requireReadAccess();
  return vertexRecord()->position;
}
void QvDb2dVertex::assignPosition(const QvGePoint3d& position) {
  qvRequireFinitePoint(position);
  requireWriteAccess();
  vertexRecord()->position = position;
}
double QvDb2dVertex::startWidth() const {
  requireReadAccess();
  return vertexRecord()->startWidth;
}
double QvDb2dVertex::endWidth() const {
  requireReadAccess();
  return vertexRecord()->endWidth;
}
void QvDb2dVertex::assignWidths(double startWidth, double endWidth) {
  qvRequireFiniteValue(startWidth);
  qvRequireFiniteValue(endWidth);
  requireWriteAccess();
  vertexRecord()->startWidth = startWidth;
  vertexRecord()->endWidth = endWidth;
}
double QvDb2dVertex::bulge() const {
  requireReadAccess();
  return vertexRecord()->bulge;
}
void QvDb2dVertex::assignBulge(double bulge) {
  qvRequireFiniteValue(bulge);
  requireWriteAccess();
  vertexRecord()->bulge = bulge;
}
double QvDb2dVertex::tangent() const {
  requireReadAccess();
  return vertexRecord()->tangent;
}
void QvDb2dVertex::assignTangent(double tangent) {
  qvRequireFiniteValue(tangent);
  requireWriteAccess();
  vertexRecord()->tangent = tangent;
  vertexRecord()->flags |= QvDb2dVertexImpl::kTangentDefined;
}
void QvDb2dVertex::dropTangent() {
  requireWriteAccess();
  vertexRecord()->flags &= std::uint8_t(~QvDb2dVertexImpl::kTangentDefined);
}
std::uint8_t QvDb2dVertex::flags() const {
  requireReadAccess();
  return vertexRecord()->flags;
}
void QvDb2dVertex::assignFlags(std::uint8_t flags) {
  requireWriteAccess();
  vertexRecord()->flags = flags;
}
int QvDb2dVertex::vertexKind() const {
  requireReadAccess();
  return vertexRecord()->vertexKind();
}
std::int32_t QvDb2dVertex::identifier() const {
  requireReadAccess();
  return vertexRecord()->identifier;
}
void QvDb2dVertex::assignIdentifier(std::int32_t identifier) {
  requireWriteAccess();
  vertexRecord()->identifier = identifier;
}

QvResultCode QvDb2dVertex::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDb2dVertexImpl& record = *vertexRecord();
  record.flags = filer->readUInt8();
  record.position = filer->readPoint3d();
  const double width = filer->readDouble();
  if (width >= 0.0) {
    record.startWidth = width;
    record.endWidth = filer->readDouble();
  } else {
    record.startWidth = record.endWidth = std::abs(width);
  }
  record.bulge = filer->readDouble();
  if (filer->dwgVersion() > kLastVersionWithoutIdentifier) record.identifier = filer->readInt32();
  record.tangent = filer->readDouble();
  return eQvOk;
}

QvResultCode QvDb2dVertex::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDb2dVertexImpl& record = *vertexRecord();
  filer->writeUInt8(record.flags);
  filer->writePoint3d(record.position);
  // File records give equal widths other than 0 as one negative real.
  const bool equalWidths = record.startWidth != 0.0 && record.startWidth == record.endWidth;
  if (equalWidths && filer->filerKind() == kQvFileFiler) {
    filer->writeDouble(-std::abs(record.startWidth));
  } else {
    filer->writeDouble(std::abs(record.startWidth));
    filer->writeDouble(record.endWidth);
  }
  filer->writeDouble(record.bulge);
  if (filer->dwgVersion() > kLastVersionWithoutIdentifier) filer->writeInt32(record.identifier);
  filer->writeDouble(record.tangent);
  return eQvOk;
}

// 67 is dropped: a vertex is in its owner's space.
QvResultCode QvDb2dVertex::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDb2dVertexImpl& record = *vertexRecord();
  record.startWidth = record.endWidth = kUnreadWidth;
  QvDxfR12Coordinates coordinates;
  coordinates.points[0][0] = record.position.x;
  coordinates.points[0][1] = record.position.y;
  coordinates.points[0][2] = record.position.z;
  QvFieldContext<QvDbEntityImpl> common{record, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (code == kSpaceGroup) qvSkipDxfGroup(filer);
    else if (!readVertexGroup(record, filer, code) && !coordinates.take(filer, code) &&
             !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  record.position = coordinates.point(0);
  return eQvOk;
}

QvResultCode QvDb2dVertex::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvDb2dVertexImpl& record = *vertexRecord();
  qvDxfR12WritePoint(filer, kPositionGroup, record.position);
  writeVertexGroups(record, filer, ownerWidths(*this), false);
  return eQvOk;
}

QvResultCode QvDb2dVertex::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  vertexRecord()->transformBy(matrix, matrix.largestAxisScale(), matrix.determinant3() < 0.0);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDb2dVertex::computeExtents(QvGeExtents3d&) const {
  requireReadAccess();
  return eQvInvalidExtents;
}
