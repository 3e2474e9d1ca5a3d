#include "kit/db/entities/polyline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbPolyline, QvDbCurve, QvDbPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyline, QvDbPolylineImpl)

namespace {

constexpr double kZeroLength = 1e-10;
constexpr double kHugeBulge = 1e16;
constexpr int kCompactPointsVersion = 22;
constexpr int kIdentifiersVersion = 27;  // identifiers are filed above it
constexpr int kNormalPrecision = 16;
constexpr std::size_t kLeastVertices = 2;
const char16_t kPolylineMarker[] = u"AcDbPolyline";

// The DWG flag word.
enum : std::uint16_t {
  kHasNormal = 0x0001,
  kHasThickness = 0x0002,
  kHasConstantWidth = 0x0004,
  kHasElevation = 0x0008,
  kHasBulges = 0x0010,
  kHasWidths = 0x0020,
  kPlinegenFlag = 0x0100,
  kClosedFlag = 0x0200,
  kHasIdentifiers = 0x0400,
};

// The DXF flag group.
constexpr int kDxfClosed = 1;
constexpr int kDxfPlinegen = 128;

// The DXF groups.
enum Group : int {
  kPointGroup = 10,
  kElevationGroup = 38,
  kThicknessGroup = 39,
  kStartWidthGroup = 40,
  kEndWidthGroup = 41,
  kBulgeGroup = 42,
  kConstantWidthGroup = 43,
  kFlagsGroup = 70,
  kCountGroup = 90,
  kIdentifierGroup = 91,
  kNormalGroup = 210,
};

bool isZero(double value) { return std::abs(value) <= kZeroLength; }
double widthOrZero(double width) { return width >= 0.0 ? width : 0.0; }

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// A list longer than the point list: reported, cut when fixing.
template <class List>
int auditListLength(List& list, std::size_t vertices, QvResultCode valueText, QvResultCode ruleText,
                    QvResultCode fixText, const QvDbObject* object, QvAuditInfo* info, QvDbHostAppServices* services) {
  if (list.size() <= vertices) return 0;
  info->printObjectError(object, qvAuditMessage(services, valueText, int(vertices), int(list.size())),
                         qvAuditMessage(services, ruleText), qvAuditMessage(services, fixText));
  if (info->shouldFixErrors()) list.resize(vertices);
  return 1;
}

// The pending widths of the vertex a DXF reader is at.
struct PendingWidths {
  double start = 0.0, end = 0.0;
  bool startSeen = false, endSeen = false;
  void storeInto(QvDbPolylineImpl& impl) {
    if (startSeen && endSeen && !impl.points.empty()) {
      const std::size_t index = impl.points.size() - 1;
      if (impl.widths.size() <= index) impl.widths.resize(index + 1, {impl.constantWidth, impl.constantWidth});
      impl.widths[index] = {start, end};
    }
    startSeen = endSeen = false;
  }
};

}  // namespace

// ---- the record

void QvDbPolylineImpl::insertVertex(std::size_t index, const QvGePoint2d& point, double bulge, double startWidth,
                                    double endWidth, std::int32_t identifier) {
  if (index > points.size()) qvRaiseInvalidIndex();
  points.insert(points.begin() + std::ptrdiff_t(index), point);
  if (index < bulges.size() || !isZero(bulge)) {
    if (bulges.size() < index) bulges.resize(index, 0.0);
    bulges.insert(bulges.begin() + std::ptrdiff_t(index), bulge);
  }
  if (index < identifiers.size() || identifier != 0) {
    if (identifiers.size() < index) identifiers.resize(index, 0);
    identifiers.insert(identifiers.begin() + std::ptrdiff_t(index), identifier);
  }
  if (index < widths.size() || startWidth > 0.0 || endWidth > 0.0) {
    if (widths.size() < index) widths.resize(index);
    widths.insert(widths.begin() + std::ptrdiff_t(index), {widthOrZero(startWidth), widthOrZero(endWidth)});
  }
}

void QvDbPolylineImpl::completeToTwoVertices() {
  if (points.empty()) insertVertex(0, QvGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0, 0);
  if (points.size() == 1) insertVertex(1, points[0], 0.0, 0.0, 0.0, 0);
}

bool QvDbPolylineImpl::hasAnyBulge() const {
  return std::any_of(bulges.begin(), bulges.end(), [](double bulge) { return bulge != 0.0; });
}
bool QvDbPolylineImpl::hasAnyWidth() const {
  return std::any_of(widths.begin(), widths.end(),
                     [](const QvDbPolylineWidths& pair) { return pair.start != 0.0 || pair.end != 0.0; });
}
bool QvDbPolylineImpl::hasAnyIdentifier() const {
  return std::any_of(identifiers.begin(), identifiers.end(), [](std::int32_t identifier) { return identifier != 0; });
}

void QvDbPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  int errors = 0;
  if (points.size() < kLeastVertices) {
    const int had = int(points.size());
    info->printObjectError(object, qvAuditMessage(services, eQvOnlyVerticesText, had),
                           qvAuditMessage(services, eQvNotAtLeastText, int(kLeastVertices)),
                           qvAuditMessage(services, eQvVerticesAddedText, int(kLeastVertices) - had));
    if (info->shouldFixErrors()) completeToTwoVertices();
    ++errors;
  }
  const std::size_t count = points.size();
  errors += auditListLength(bulges, count, eQvVerticesButBulgesText, eQvBulgesOverVerticesText, eQvBulgesCutText,
                            object, info, services);
  errors += auditListLength(widths, count, eQvVerticesButWidthsText, eQvWidthsOverVerticesText, eQvWidthsCutText,
                            object, info, services);
  errors += auditListLength(identifiers, count, eQvVerticesButIdentifiersText, eQvIdentifiersOverVerticesText,
                            eQvIdentifiersCutText, object, info, services);
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

// ---- vertices and properties

unsigned QvDbPolyline::vertexCount() const {
  requireReadAccess();
  return unsigned(polylineImpl()->points.size());
}

namespace {

void requireIndex(const QvDbPolylineImpl& impl, unsigned index) {
  if (index >= impl.points.size()) qvRaiseInvalidIndex();
}

}  // namespace

void QvDbPolyline::pointOfVertex(unsigned index, QvGePoint2d& point) const {
  requireReadAccess();
  requireIndex(*polylineImpl(), index);
  point = polylineImpl()->points[index];
}
void QvDbPolyline::worldPointOfVertex(unsigned index, QvGePoint3d& point) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  point = impl.planeToWorld(QvGePoint3d(impl.points[index].x, impl.points[index].y, impl.elevation));
}
double QvDbPolyline::bulgeOfVertex(unsigned index) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  return index < impl.bulges.size() ? impl.bulges[index] : 0.0;
}
void QvDbPolyline::assignBulgeOfVertex(unsigned index, double bulge) {
  qvRequireFiniteValue(bulge);
  requireWriteAccess();
  QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  if (impl.bulges.size() <= index) impl.bulges.resize(index + 1, 0.0);
  impl.bulges[index] = bulge;
}
void QvDbPolyline::widthsOfVertex(unsigned index, double& startWidth, double& endWidth) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  if (index < impl.widths.size() && isZero(impl.constantWidth)) {
    startWidth = impl.widths[index].start;
    endWidth = impl.widths[index].end;
  } else {
    startWidth = endWidth = impl.constantWidth;
  }
}
void QvDbPolyline::assignWidthsOfVertex(unsigned index, double startWidth, double endWidth) {
  qvRequireFiniteValue(startWidth);
  qvRequireFiniteValue(endWidth);
  requireWriteAccess();
  QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  if (impl.widths.size() <= index) impl.widths.resize(index + 1, {impl.constantWidth, impl.constantWidth});
  impl.widths[index] = {startWidth, endWidth};
}
std::int32_t QvDbPolyline::vertexIdentifierOf(unsigned index) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  return index < impl.identifiers.size() ? impl.identifiers[index] : 0;
}
void QvDbPolyline::insertVertex(unsigned index, const QvGePoint2d& point, double bulge, double startWidth,
                                double endWidth, std::int32_t identifier) {
  qvRequireFinitePoint(QvGePoint3d(point.x, point.y, bulge));
  requireWriteAccess();
  polylineImpl()->insertVertex(index, point, bulge, startWidth, endWidth, identifier);
}
bool QvDbPolyline::isClosedCurve() const {
  requireReadAccess();
  return polylineImpl()->closed;
}
void QvDbPolyline::assignClosed(bool closed) {
  requireWriteAccess();
  polylineImpl()->closed = closed;
}
bool QvDbPolyline::plinegen() const {
  requireReadAccess();
  return polylineImpl()->plinegen;
}
void QvDbPolyline::assignPlinegen(bool plinegen) {
  requireWriteAccess();
  polylineImpl()->plinegen = plinegen;
}
double QvDbPolyline::elevation() const {
  requireReadAccess();
  return polylineImpl()->elevation;
}
void QvDbPolyline::assignElevation(double elevation) {
  qvRequireFiniteValue(elevation);
  requireWriteAccess();
  polylineImpl()->elevation = elevation;
}
double QvDbPolyline::constantWidth() const {
  requireReadAccess();
  return polylineImpl()->constantWidth;
}
void QvDbPolyline::assignConstantWidth(double width) {
  if (!(width >= 0.0) || !std::isfinite(width)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  polylineImpl()->constantWidth = width;
  polylineImpl()->widths.clear();
}
double QvDbPolyline::thickness() const {
  requireReadAccess();
  return polylineImpl()->thicknessValue;
}
void QvDbPolyline::assignThickness(double thickness) {
  qvRequireFiniteValue(thickness);
  requireWriteAccess();
  polylineImpl()->storeThickness(thickness);
}
QvGeVector3d QvDbPolyline::normal() const {
  requireReadAccess();
  return polylineImpl()->normal;
}
void QvDbPolyline::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  polylineImpl()->assignNormal(normal);
}
bool QvDbPolyline::hasAnyBulge() const {
  requireReadAccess();
  return polylineImpl()->hasAnyBulge();
}
bool QvDbPolyline::hasAnyWidth() const {
  requireReadAccess();
  return polylineImpl()->hasAnyWidth();
}

QvResultCode QvDbPolyline::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbPolylineImpl& impl = *polylineImpl();
  const QvGeVector3d oldNormal = impl.normal;
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  const QvGeTransform3d inPlane =
      QvGeTransform3d::worldToPlane(impl.normal) * matrix * QvGeTransform3d::planeToWorld(oldNormal);
  double elevation = 0.0;
  for (QvGePoint2d& point : impl.points) {
    QvGePoint3d moved(point.x, point.y, impl.elevation);
    moved.applyTransform(inPlane);
    point = QvGePoint2d(moved.x, moved.y);
    elevation = moved.z;
  }
  impl.elevation = elevation;
  const double scale = matrix.largestAxisScale();
  impl.constantWidth *= scale;
  for (QvDbPolylineWidths& pair : impl.widths) pair = {pair.start * scale, pair.end * scale};
  QvGeVector3d xAxis(1, 0, 0), yAxis(0, 1, 0);
  xAxis.applyTransform(inPlane);
  yAxis.applyTransform(inPlane);
  if (xAxis.cross(yAxis).z < 0.0)
    for (double& bulge : impl.bulges) bulge = -bulge;
  transformXData(matrix);
  return eQvOk;
}

// ---- DWG

namespace {

std::uint16_t dwgFlags(const QvDbPolylineImpl& impl, int version) {
  std::uint16_t flags = 0;
  if (impl.hasAnyWidth()) {
    flags |= kHasWidths;
  } else if (impl.constantWidth >= kZeroLength) {
    flags |= kHasConstantWidth;
  }
  if (std::abs(impl.elevation) >= kZeroLength) flags |= kHasElevation;
  if (std::abs(impl.thicknessValue) >= kZeroLength) flags |= kHasThickness;
  if (!impl.hasWorldPlane()) flags |= kHasNormal;
  if (impl.hasAnyBulge()) flags |= kHasBulges;
  if (version > kIdentifiersVersion && impl.hasAnyIdentifier()) flags |= kHasIdentifiers;
  if (impl.plinegen) flags |= kPlinegenFlag;
  if (impl.closed) flags |= kClosedFlag;
  return flags;
}

bool compactPoints(QvDbDwgFiler* filer) {
  return filer->dwgVersion() >= kCompactPointsVersion && filer->codesAgainstDefaults();
}

void writePoints(QvDbDwgFiler* filer, const std::vector<QvGePoint2d>& points) {
  const bool compact = compactPoints(filer);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0 || !compact) {
      filer->writePoint2d(points[i]);
    } else {
      filer->writeDoubleWithDefault(points[i].x, points[i - 1].x);
      filer->writeDoubleWithDefault(points[i].y, points[i - 1].y);
    }
  }
}

void readPoints(QvDbDwgFiler* filer, std::vector<QvGePoint2d>& points, std::size_t count) {
  const bool compact = compactPoints(filer);
  points.clear();
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 || !compact) {
      points.push_back(filer->readPoint2d());
    } else {
      const double x = filer->readDoubleWithDefault(points.back().x);
      points.emplace_back(x, filer->readDoubleWithDefault(points.back().y));
    }
  }
}

// A count read for a list: 83 (thrown) for the vertex count when it is negative or more than
// what is left; a list's count that cannot be there answers false (the list is dropped).
std::size_t vertexCountRead(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::size_t(count);
}

}  // namespace

QvResultCode QvDbPolyline::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  if (filer->filerKind() == kQvIdXlateFiler || filer->filerKind() == kQvIdFiler) return eQvOk;
  const QvDbPolylineImpl& impl = *polylineImpl();
  const std::uint16_t flags = dwgFlags(impl, filer->dwgVersion());
  filer->writeInt16(std::int16_t(flags));
  if (flags & kHasConstantWidth) filer->writeDouble(impl.constantWidth);
  if (flags & kHasElevation) filer->writeDouble(impl.elevation);
  if (flags & kHasThickness) filer->writeDouble(impl.thicknessValue);
  if (flags & kHasNormal) qvDwgWriteNormal(filer, impl.normal);
  const auto count = std::int32_t(impl.points.size());
  filer->writeInt32(count);
  if (flags & kHasBulges) filer->writeInt32(count);
  if (flags & kHasIdentifiers) filer->writeInt32(count);
  if (flags & kHasWidths) filer->writeInt32(count);
  writePoints(filer, impl.points);
  for (std::size_t i = 0; (flags & kHasBulges) && i < impl.points.size(); ++i)
    filer->writeDouble(i < impl.bulges.size() ? impl.bulges[i] : 0.0);
  for (std::size_t i = 0; (flags & kHasIdentifiers) && i < impl.points.size(); ++i)
    filer->writeInt32(i < impl.identifiers.size() ? impl.identifiers[i] : 0);
  for (std::size_t i = 0; (flags & kHasWidths) && i < impl.points.size(); ++i) {
    const QvDbPolylineWidths pair = i < impl.widths.size() ? impl.widths[i] : QvDbPolylineWidths{};
    filer->writeDouble(pair.start);
    filer->writeDouble(pair.end);
  }
  return eQvOk;
}

namespace {

// The lists a DWG record announces: a count that what is left cannot hold (the list is not
// there: the record ends before it) drops that list and every later one, reported on the
// filer's audit record.
struct AnnouncedLists {
  std::int32_t bulges = 0, identifiers = 0, widths = 0;

  void dropAbsent(QvDbDwgFiler* filer, const QvDbObject* object, std::size_t vertices) {
    std::uint64_t left = qvDwgUnitsLeft(filer);
    // The points come first: each takes at least two units.
    left = left > 2 * vertices ? left - 2 * vertices : 0;
    bool dropping = false;
    const std::pair<std::int32_t*, QvResultCode> lists[] = {{&bulges, eQvVerticesButBulgesText},
                                                           {&identifiers, eQvVerticesButIdentifiersText},
                                                           {&widths, eQvVerticesButWidthsText}};
    for (const auto& [count, valueText] : lists) {
      if (*count == 0) continue;
      if (!dropping && *count > 0 && std::uint64_t(*count) <= left) {
        left -= std::uint64_t(*count);
        continue;
      }
      dropping = true;
      report(filer, object, vertices, *count, valueText);
      *count = 0;
    }
  }

  static void report(QvDbDwgFiler* filer, const QvDbObject* object, std::size_t vertices, std::int32_t count,
                     QvResultCode valueText) {
    QvAuditInfo* info = filer->auditRecord();
    if (info == nullptr) return;
    QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
    info->printObjectError(object, qvAuditMessage(services, valueText, int(vertices), int(count)),
                           qvAuditMessage(services, eQvObjectImproperlyRead), qvAuditMessage(services, eQvRemovedText));
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
  }
};

}  // namespace

QvResultCode QvDbPolyline::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  if (filer->filerKind() == kQvIdXlateFiler || filer->filerKind() == kQvIdFiler) return eQvOk;
  QvDbPolylineImpl& impl = *polylineImpl();
  const auto flags = std::uint16_t(filer->readInt16());
  impl.closed = (flags & kClosedFlag) != 0;
  impl.plinegen = (flags & kPlinegenFlag) != 0;
  impl.constantWidth = (flags & kHasConstantWidth) ? filer->readDouble() : 0.0;
  impl.elevation = (flags & kHasElevation) ? filer->readDouble() : 0.0;
  impl.storeThickness((flags & kHasThickness) ? filer->readDouble() : 0.0);
  impl.normal = (flags & kHasNormal)
                    ? qvAuditNormalVector(qvDwgReadNormal(filer), filer->auditRecord(), objectId())
                    : QvGeVector3d(0.0, 0.0, 1.0);
  const std::size_t count = vertexCountRead(filer);
  AnnouncedLists lists;
  if (flags & kHasBulges) lists.bulges = filer->readInt32();
  if ((flags & kHasIdentifiers) && filer->dwgVersion() > kIdentifiersVersion) lists.identifiers = filer->readInt32();
  if (flags & kHasWidths) lists.widths = filer->readInt32();
  lists.dropAbsent(filer, this, count);
  readPoints(filer, impl.points, count);
  impl.bulges.assign(std::size_t(lists.bulges), 0.0);
  for (double& bulge : impl.bulges) {
    bulge = filer->readDouble();
    if (std::abs(bulge) >= kHugeBulge) bulge = 0.0;
  }
  impl.identifiers.assign(std::size_t(lists.identifiers), 0);
  for (std::int32_t& identifier : impl.identifiers) identifier = filer->readInt32();
  impl.widths.assign(std::size_t(lists.widths), {});
  for (QvDbPolylineWidths& pair : impl.widths) {
    const double start = filer->readDouble();
    pair = {start, filer->readDouble()};
  }
  if (filer->filerKind() == kQvFileFiler) impl.completeToTwoVertices();
  return eQvOk;
}

// ---- DXF

QvResultCode QvDbPolyline::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbPolylineImpl& impl = *polylineImpl();
  filer->writeSubclassMarker(kPolylineMarker);
  filer->writeInt32(kCountGroup, std::int32_t(impl.points.size()));
  filer->writeInt16(kFlagsGroup, std::int16_t((impl.closed ? kDxfClosed : 0) | (impl.plinegen ? kDxfPlinegen : 0)));
  const bool widths = impl.hasAnyWidth();
  if (!widths) filer->writeDouble(kConstantWidthGroup, impl.constantWidth);
  filer->writeDoubleOpt(kElevationGroup, impl.elevation, 0.0);
  filer->writeDoubleOpt(kThicknessGroup, impl.thicknessValue, 0.0);
  const bool identifiers = filer->dwgVersion() > kIdentifiersVersion;
  for (std::size_t i = 0; i < impl.points.size(); ++i) {
    filer->writePoint2d(kPointGroup, impl.points[i]);
    if (widths) {
      const QvDbPolylineWidths pair = i < impl.widths.size() ? impl.widths[i] : QvDbPolylineWidths{};
      filer->writeDouble(kStartWidthGroup, pair.start);
      filer->writeDouble(kEndWidthGroup, pair.end);
    }
    filer->writeDoubleOpt(kBulgeGroup, i < impl.bulges.size() ? impl.bulges[i] : 0.0, 0.0);
    if (identifiers && i < impl.identifiers.size() && impl.identifiers[i] != 0)
      filer->writeInt32(kIdentifierGroup, impl.identifiers[i]);
  }
  filer->writeVector3dOpt(kNormalGroup, impl.normal, QvGeVector3d(0.0, 0.0, 1.0), kNormalPrecision);
  return eQvOk;
}

namespace {

// The groups of the subclass in any order, up to its end.
void readDxfPolylineGroups(QvDbPolyline* polyline, QvDbPolylineImpl& impl, QvDbDxfFiler* filer,
                           QvFieldContext<QvDbEntityImpl>& common) {
  impl.points.clear();
  impl.bulges.clear();
  impl.identifiers.clear();
  impl.widths.clear();
  PendingWidths pending;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case kPointGroup:
        pending.storeInto(impl);
        impl.points.push_back(filer->readPoint2d());
        if (!impl.identifiers.empty()) impl.identifiers.push_back(0);
        break;
      case kElevationGroup: impl.elevation = filer->readDouble(); break;
      case kThicknessGroup: impl.storeThickness(filer->readDouble()); break;
      case kConstantWidthGroup: impl.constantWidth = filer->readDouble(); break;
      case kStartWidthGroup:
        pending.start = filer->readDouble();
        pending.startSeen = true;
        break;
      case kEndWidthGroup:
        pending.end = filer->readDouble();
        pending.endSeen = true;
        break;
      case kBulgeGroup: {
        const double bulge = filer->readDouble();
        if (impl.points.empty() || std::abs(bulge) >= kHugeBulge) break;
        const std::size_t index = impl.points.size() - 1;
        if (impl.bulges.size() <= index) impl.bulges.resize(index + 1, 0.0);
        impl.bulges[index] = bulge;
        break;
      }
      case kFlagsGroup: {
        const std::int16_t flags = filer->readInt16();
        impl.closed = (flags & kDxfClosed) != 0;
        impl.plinegen = (flags & kDxfPlinegen) != 0;
        break;
      }
      case kCountGroup: {
        // Room for the vertices announced, as far as the count is believable.
        const std::int32_t announced = filer->readInt32();
        if (announced > 0 && announced <= (1 << 20)) impl.points.reserve(std::size_t(announced));
        break;
      }
      case kIdentifierGroup: {
        const std::int32_t identifier = filer->readInt32();
        if (impl.points.empty()) qvRaiseInvalidIndex();
        if (impl.identifiers.empty()) impl.identifiers.assign(impl.points.size(), 0);
        impl.identifiers.back() = identifier;
        break;
      }
      case kNormalGroup:
        impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), polyline->objectId());
        break;
      default:
        if (!qvEntityFields().readDxf(common, filer, code)) qvSkipDxfGroup(filer);
        break;
    }
  }
  pending.storeInto(impl);
  if (filer->filerKind() == kQvFileFiler) impl.completeToTwoVertices();
}

}  // namespace

QvResultCode QvDbPolyline::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kPolylineMarker)) return eQvOk;
  QvFieldContext<QvDbEntityImpl> common{*polylineImpl(), this, false};
  readDxfPolylineGroups(this, *polylineImpl(), filer, common);
  return eQvOk;
}

QvResultCode QvDbPolyline::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvFieldContext<QvDbEntityImpl> common{*polylineImpl(), this, true};
  readDxfPolylineGroups(this, *polylineImpl(), filer, common);
  return eQvOk;
}
