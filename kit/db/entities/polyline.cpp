/*
 * Stores, edits, audits and files a planar polyline: 2D points at one elevation above a plane
 * given by a normal. Bulges, widths and identifiers sit in lists parallel to the points. These
 * lists may be shorter than the point list, and a missing entry reads as a default, so code that
 * touches them checks the length first. The public methods ask for read or write access, then work
 * on the shared implementation record. DWG goes through a hand-written record led by a flag word,
 * while DXF goes through field rows, with a cursor standing for the current vertex. Both file
 * readers finish by ensuring at least two vertices.
 */
#include "kit/db/entities/polyline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbPolyline, QvDbCurve, QvDbPolyline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPolyline, QvDbPolylineImpl)

namespace {

// An absolute tolerance, not a relative one. An elevation or thickness of 1e-11, for instance,
// gets no flag in the DWG record and reads back as 0.
constexpr double kZeroLength = 1e-10;
// Bulges of this magnitude or more are not taken from a file: the DWG reader stores 0 in their
// place, and the DXF reader ignores the group.
constexpr double kHugeBulge = 1e16;
constexpr int kNormalPrecision = 16;
constexpr std::size_t kLeastVertices = 2;
const char16_t kPolylineMarker[] = u"AcDbPolyline";

// The DWG flag word.
enum : std::uint16_t {
  // The bits do two jobs. The kHas bits announce a value or list that follows in the record, so
  // writer and reader must agree on them exactly, while kPlinegenFlag and kClosedFlag are the
  // property itself and nothing follows for them.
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
// The DXF bits differ from those of the DWG word for the same two properties, so the two sets must
// not be mixed. A closed polyline with plinegen gives 1 | 128 = 129 here, but 0x0300 in DWG.
constexpr int kDxfPlinegen = 128;

bool isZero(double value) { return std::abs(value) <= kZeroLength; }
// The test is written so that a NaN, which fails every comparison, also becomes 0, as a negative
// width does.
double widthOrZero(double width) { return width >= 0.0 ? width : 0.0; }

// Null for a polyline that belongs to no database; the audit messages are then built with null
// services.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// A list longer than the point list: reported, cut when fixing.
template <class List>
int auditListLength(List& list, std::size_t vertices, QvResultCode valueText, QvResultCode ruleText,
                    QvResultCode fixText, const QvDbObject* object, QvAuditInfo* info, QvDbHostAppServices* services) {
  // Only a longer list is an error. A shorter one is a normal state, since the accessors and
  // writers supply defaults for the vertices it does not reach.
  if (list.size() <= vertices) return 0;
  info->printObjectError(object, qvAuditMessage(services, valueText, int(vertices), int(list.size())),
                         qvAuditMessage(services, ruleText), qvAuditMessage(services, fixText));
  // The error is counted in the return value whether or not it is fixed; the caller decides what
  // counts as fixed.
  if (info->shouldFixErrors()) list.resize(vertices);
  return 1;
}

// The pending widths of the vertex a DXF reader is at.
struct PendingWidths {
  // Start and end arrive as separate groups, so they are held here until the next point or the end
  // of the data shows that the vertex is complete.
  double start = 0.0, end = 0.0;
  bool startSeen = false, endSeen = false;
  void storeInto(QvDbPolylineImpl& impl) {
    // A pair is stored only when both halves were seen. A lone start or end, or widths that come
    // before the first point, are dropped when the flags are cleared below.
    if (startSeen && endSeen && !impl.points.empty()) {
      const std::size_t index = impl.points.size() - 1;
      // Vertices passed over without widths get the constant width read so far. With a constant
      // width of 0.3 and the first pair on the third vertex, the list becomes {0.3, 0.3}, {0.3,
      // 0.3}, {start, end}.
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
  // An index equal to the size is allowed and appends; anything beyond it raises before a list has
  // changed.
  if (index > points.size()) qvRaiseInvalidIndex();
  points.insert(points.begin() + std::ptrdiff_t(index), point);
  // A side list is touched only if it already reaches this place, where entries must shift to stay
  // with their points, or if there is a value worth storing. Inserting at 1 with bulge 0.5 into
  // three points without bulges pads the list to {0}, then makes it {0, 0.5}; the two points after
  // it still read as 0.
  if (index < bulges.size() || !isZero(bulge)) {
    if (bulges.size() < index) bulges.resize(index, 0.0);
    bulges.insert(bulges.begin() + std::ptrdiff_t(index), bulge);
  }
  if (index < identifiers.size() || identifier != 0) {
    if (identifiers.size() < index) identifiers.resize(index, 0);
    identifiers.insert(identifiers.begin() + std::ptrdiff_t(index), identifier);
  }
  // The same rule as for bulges, except that only a positive width makes the list grow. If just
  // one of the two is positive, the other is stored as given, or as 0 when negative.
  if (index < widths.size() || startWidth > 0.0 || endWidth > 0.0) {
    if (widths.size() < index) widths.resize(index);
    widths.insert(widths.begin() + std::ptrdiff_t(index), {widthOrZero(startWidth), widthOrZero(endWidth)});
  }
}

// An empty polyline gets two points at the origin, and a single point is doubled in place. Going
// through insertVertex keeps entries already in the side lists aligned with the points.
void QvDbPolylineImpl::completeToTwoVertices() {
  if (points.empty()) insertVertex(0, QvGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0, 0);
  if (points.size() == 1) insertVertex(1, points[0], 0.0, 0.0, 0.0, 0);
}

// Looks at values, not at the list's length: a list of zeros counts as no bulges, and the DWG
// writer then leaves the whole list out.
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

// The base audit runs first. Errors found here are added up and reported once at the end, and they
// count as fixed only when the audit is in fixing mode.
void QvDbPolylineImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  int errors = 0;
  if (points.size() < kLeastVertices) {
    // Taken before the repair, because the message states how many vertices were there and how
    // many are added: with one vertex, 2 - 1 = 1.
    const int had = int(points.size());
    info->printObjectError(object, qvAuditMessage(services, eQvOnlyVerticesText, had),
                           qvAuditMessage(services, eQvNotAtLeastText, int(kLeastVertices)),
                           qvAuditMessage(services, eQvVerticesAddedText, int(kLeastVertices) - had));
    if (info->shouldFixErrors()) completeToTwoVertices();
    ++errors;
  }
  // Read after the vertex repair, so that the lists are measured against the repaired count. When
  // fixing one point with bulges {0.5, 0.2}, the added vertex makes them {0.5, 0, 0.2}, which is
  // then cut to {0.5, 0} for two points.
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

// Stricter than the check in the record's insertVertex: the index must name an existing vertex, so
// one equal to the size raises.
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
  // The stored point has only plane coordinates; the shared elevation supplies the third before
  // the move to world space.
  point = impl.planeToWorld(QvGePoint3d(impl.points[index].x, impl.points[index].y, impl.elevation));
}
double QvDbPolyline::bulgeOfVertex(unsigned index) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  // The index is valid for the points but may lie past the end of a shorter bulge list, which
  // means a straight segment.
  return index < impl.bulges.size() ? impl.bulges[index] : 0.0;
}
void QvDbPolyline::assignBulgeOfVertex(unsigned index, double bulge) {
  // Checked before write access is asked for, so a refused value leaves the polyline untouched.
  qvRequireFiniteValue(bulge);
  requireWriteAccess();
  QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  // Grows the list just far enough to reach this vertex, with zeros for those between; later
  // vertices stay without an entry.
  if (impl.bulges.size() <= index) impl.bulges.resize(index + 1, 0.0);
  impl.bulges[index] = bulge;
}
void QvDbPolyline::widthsOfVertex(unsigned index, double& startWidth, double& endWidth) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  requireIndex(impl, index);
  // A constant width above the tolerance overrides the vertex widths. They are returned only when
  // the constant width is zero and the list reaches this vertex; otherwise both results are the
  // constant width, which may be 0.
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
  // The bulge travels as the third coordinate, so one call checks all three numbers.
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
void QvDbPolyline::assignConstantWidth(double width) {
  // The negated comparison also refuses NaN, which `width < 0.0` would let through; the second
  // test refuses infinity.
  if (!(width >= 0.0) || !std::isfinite(width)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  polylineImpl()->constantWidth = width;
  // Vertex widths must go, because both file writers leave the constant width out as soon as one
  // vertex has a nonzero width.
  polylineImpl()->widths.clear();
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
  // Under a non-uniform scale a circular arc would become elliptical, which a bulge cannot
  // express, so such a matrix is refused before anything changes.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  QvDbPolylineImpl& impl = *polylineImpl();
  // Must be saved before transformGeometry, which works on the record holding the normal; the
  // plane the points are still expressed in is needed below.
  const QvGeVector3d oldNormal = impl.normal;
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  // Read from right to left: from the old plane to world space, through the matrix, then into the
  // plane of the new normal. The points can then be moved in plane coordinates with a single
  // matrix.
  const QvGeTransform3d inPlane =
      QvGeTransform3d::worldToPlane(impl.normal) * matrix * QvGeTransform3d::planeToWorld(oldNormal);
  // The moved points all share one height over the new plane, so the value left by the last point
  // serves for the whole polyline. It is stored only after the loop, because each point still
  // needs the old elevation.
  double elevation = 0.0;
  for (QvGePoint2d& point : impl.points) {
    QvGePoint3d moved(point.x, point.y, impl.elevation);
    moved.applyTransform(inPlane);
    point = QvGePoint2d(moved.x, moved.y);
    elevation = moved.z;
  }
  impl.elevation = elevation;
  const double scale = matrix.largestAxisScale();
  // Widths are lengths and follow the scale. Bulges are ratios and keep their magnitude; only
  // their sign can change below.
  impl.constantWidth *= scale;
  for (QvDbPolylineWidths& pair : impl.widths) pair = {pair.start * scale, pair.end * scale};
  // Tests whether the map within the plane mirrors. If x goes to (-1, 0, 0) while y stays (0, 1,
  // 0), the cross product has z = -1: the turning sense is reversed, and each bulge must change
  // sign for its arc to stay on the correct side.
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
  // Vertex widths win over the constant width, so the two flags are never set together. A record
  // with vertex widths does not carry the constant width, and reading it back gives 0.
  if (impl.hasAnyWidth()) {
    flags |= kHasWidths;
  } else if (impl.constantWidth >= kZeroLength) {
    flags |= kHasConstantWidth;
  }
  if (std::abs(impl.elevation) >= kZeroLength) flags |= kHasElevation;
  if (std::abs(impl.thicknessValue) >= kZeroLength) flags |= kHasThickness;
  if (!impl.hasWorldPlane()) flags |= kHasNormal;
  if (impl.hasAnyBulge()) flags |= kHasBulges;
  // The reader makes the same version test before reading the identifier count; the two must stay
  // in step, or every later value would be read from the wrong place.
  if (version > kQvDwgVersionR2007 && impl.hasAnyIdentifier()) flags |= kHasIdentifiers;
  if (impl.plinegen) flags |= kPlinegenFlag;
  if (impl.closed) flags |= kClosedFlag;
  return flags;
}

bool compactPoints(QvDbDwgFiler* filer) {
  // Asked by both writePoints and readPoints, so that the two sides choose the same form for the
  // same filer.
  return filer->dwgVersion() >= kQvDwgVersionCompact && filer->codesAgainstDefaults();
}

void writePoints(QvDbDwgFiler* filer, const std::vector<QvGePoint2d>& points) {
  const bool compact = compactPoints(filer);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0 || !compact) {
      filer->writePoint2d(points[i]);
    } else {
      // Each coordinate is coded against the same coordinate of the point before. For (5, 2)
      // followed by (5, 7), the second x has default 5 and the second y default 2.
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
      // Read in a statement of its own: within one call the order in which arguments are evaluated
      // is unspecified, and x must leave the filer before y.
      const double x = filer->readDoubleWithDefault(points.back().x);
      points.emplace_back(x, filer->readDoubleWithDefault(points.back().y));
    }
  }
}

// A count read for a list: 83 (thrown) for the vertex count when it is negative or more than
// what is left; a list's count that cannot be there answers false (the list is dropped).
std::size_t vertexCountRead(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  // Tested before the cast, since a negative count would turn into a huge size, and before
  // readPoints reserves memory for it.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return std::size_t(count);
}

// The DWG record: the flag word, the values it announces, the counts and the lists.
void writeDwgRecord(QvDbPolylineImpl& impl, QvDbDwgFiler* filer) {
  // The flags are worked out once and steer everything below, so the announced counts and the
  // lists written after the points cannot disagree.
  const std::uint16_t flags = dwgFlags(impl, filer->dwgVersion());
  filer->writeInt16(std::int16_t(flags));
  if (flags & kHasConstantWidth) filer->writeDouble(impl.constantWidth);
  if (flags & kHasElevation) filer->writeDouble(impl.elevation);
  if (flags & kHasThickness) filer->writeDouble(impl.thicknessValue);
  if (flags & kHasNormal) qvDwgWriteNormal(filer, impl.normal);
  const auto count = std::int32_t(impl.points.size());
  filer->writeInt32(count);
  // All the counts come before the points, in the order bulges, identifiers, widths, and the lists
  // follow in that same order. Each count is the full vertex count, even when the list in memory
  // is shorter.
  if (flags & kHasBulges) filer->writeInt32(count);
  if (flags & kHasIdentifiers) filer->writeInt32(count);
  if (flags & kHasWidths) filer->writeInt32(count);
  writePoints(filer, impl.points);
  // Vertices without an entry are written as 0, and entries beyond the last point are not written,
  // which makes the list match its announced count.
  for (std::size_t i = 0; (flags & kHasBulges) && i < impl.points.size(); ++i)
    filer->writeDouble(i < impl.bulges.size() ? impl.bulges[i] : 0.0);
  for (std::size_t i = 0; (flags & kHasIdentifiers) && i < impl.points.size(); ++i)
    filer->writeInt32(i < impl.identifiers.size() ? impl.identifiers[i] : 0);
  for (std::size_t i = 0; (flags & kHasWidths) && i < impl.points.size(); ++i) {
    const QvDbPolylineWidths pair = i < impl.widths.size() ? impl.widths[i] : QvDbPolylineWidths{};
    filer->writeDouble(pair.start);
    filer->writeDouble(pair.end);
  }
}

// The lists a DWG record announces: a count that what is left cannot hold (the list is not
// there: the record ends before it) drops that list and every later one, reported on the
// filer's audit record.
struct AnnouncedLists {
  std::int32_t bulges = 0, identifiers = 0, widths = 0;

  // Must run after the last count is read and before the first point, because it weighs the counts
  // against what remains for points and lists together.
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
      // With 20 units left and 4 vertices, 12 remain for the lists. A bulge count of 4 fits and
      // leaves 8; a width count of 9 does not and is dropped. A negative count is dropped too,
      // while a count of 0 is skipped and does not start the dropping.
      if (!dropping && *count > 0 && std::uint64_t(*count) <= left) {
        left -= std::uint64_t(*count);
        continue;
      }
      // Stays set for the rest of the loop: the lists lie one after another, so nothing after an
      // absent list can be located.
      dropping = true;
      report(filer, object, vertices, *count, valueText);
      *count = 0;
    }
  }

  static void report(QvDbDwgFiler* filer, const QvDbObject* object, std::size_t vertices, std::int32_t count,
                     QvResultCode valueText) {
    QvAuditInfo* info = filer->auditRecord();
    // Without an audit record the list is still dropped, only without a message.
    if (info == nullptr) return;
    QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
    info->printObjectError(object, qvAuditMessage(services, valueText, int(vertices), int(count)),
                           qvAuditMessage(services, eQvObjectImproperlyRead), qvAuditMessage(services, eQvRemovedText));
    // Found and fixed are counted together, since the caller drops the list whatever the audit
    // mode.
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
  }
};

// Takes the values in exactly the order writeDwgRecord puts them. A value whose flag is clear is
// reset to its default, so nothing from the record's earlier state survives a read.
void readDwgRecord(QvFieldContext<QvDbPolylineImpl>& context, QvDbDwgFiler* filer) {
  QvDbPolylineImpl& impl = context.impl;
  const auto flags = std::uint16_t(filer->readInt16());
  impl.closed = (flags & kClosedFlag) != 0;
  impl.plinegen = (flags & kPlinegenFlag) != 0;
  impl.constantWidth = (flags & kHasConstantWidth) ? filer->readDouble() : 0.0;
  impl.elevation = (flags & kHasElevation) ? filer->readDouble() : 0.0;
  impl.storeThickness((flags & kHasThickness) ? filer->readDouble() : 0.0);
  // A normal that was read goes through the audit helper before it is stored; without the flag the
  // plane is the world plane.
  impl.normal = (flags & kHasNormal)
                    ? qvAuditNormalVector(qvDwgReadNormal(filer), filer->auditRecord(), context.recordId())
                    : QvGeVector3d(0.0, 0.0, 1.0);
  const std::size_t count = vertexCountRead(filer);
  AnnouncedLists lists;
  if (flags & kHasBulges) lists.bulges = filer->readInt32();
  if ((flags & kHasIdentifiers) && filer->dwgVersion() > kQvDwgVersionR2007) lists.identifiers = filer->readInt32();
  if (flags & kHasWidths) lists.widths = filer->readInt32();
  // From here on the counts are either zero or small enough for what is left, which makes the
  // casts and allocations below possible.
  lists.dropAbsent(filer, context.record, count);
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
  // Only a read from a file adds missing vertices. Other filer kinds get back exactly the points
  // that were filed, even fewer than two.
  if (filer->filerKind() == kQvFileFiler) impl.completeToTwoVertices();
}


// ---- DXF

// The vertex a DXF writer or reader is at: the groups of each vertex are rows of their own over
// it. A reading starts each vertex at its point; the widths wait for the next one (or the end),
// a bulge or identifier goes to the last point read.
struct VertexCursor {
  explicit VertexCursor(QvDbPolylineImpl& polyline) : impl(polyline) {}

  QvDbPolylineImpl& impl;
  // Used for writing only; the row setters work on the last point read instead.
  std::size_t index = 0;  // the vertex written
  bool widths = false;    // whether the vertices are written with their widths
  PendingWidths pending;

  QvDbPolylineWidths widthsAt() const { return index < impl.widths.size() ? impl.widths[index] : QvDbPolylineWidths{}; }
};
using CursorContext = QvFieldContext<VertexCursor>;

void startVertex(CursorContext& context, QvFieldValue value, const QvDbFiler*) {
  QvDbPolylineImpl& impl = context.impl.impl;
  // Runs before the new point is added, because the pending widths belong to the point that is
  // still last.
  context.impl.pending.storeInto(impl);
  impl.points.emplace_back(value.point.x, value.point.y);
  // Once an identifier list exists it grows with every point, so its last entry always belongs to
  // the current vertex, as takeIdentifier relies on.
  if (!impl.identifiers.empty()) impl.identifiers.push_back(0);
}
void takeBulge(CursorContext& context, QvFieldValue value, const QvDbFiler*) {
  QvDbPolylineImpl& impl = context.impl.impl;
  // A bulge ahead of the first point is ignored, whereas an identifier in that position raises an
  // error.
  if (impl.points.empty() || std::abs(value.real) >= kHugeBulge) return;
  const std::size_t index = impl.points.size() - 1;
  if (impl.bulges.size() <= index) impl.bulges.resize(index + 1, 0.0);
  impl.bulges[index] = value.real;
}
void takeIdentifier(CursorContext& context, QvFieldValue value, const QvDbFiler*) {
  QvDbPolylineImpl& impl = context.impl.impl;
  if (impl.points.empty()) qvRaiseInvalidIndex();
  // The first identifier creates entries for all points so far: if only the third vertex has one,
  // the list becomes {0, 0, identifier}.
  if (impl.identifiers.empty()) impl.identifiers.assign(impl.points.size(), 0);
  impl.identifiers.back() = value.integer;
}
template <double QvDbPolylineWidths::*end>
void writeWidth(const CursorContext& context, QvDbDxfFiler* filer, int group) {
  // All vertices get both widths or none does, zeros included. This is the counterpart of
  // writeConstantWidth, so groups 40 and 41 never appear together with group 43.
  if (context.impl.widths) filer->writeDouble(group, context.impl.widthsAt().*end);
}
void writeIdentifier(const CursorContext& context, QvDbDxfFiler* filer, int group) {
  const std::vector<std::int32_t>& identifiers = context.impl.impl.identifiers;
  const std::size_t index = context.impl.index;
  if (index < identifiers.size() && identifiers[index] != 0) filer->writeInt32(group, identifiers[index]);
}

// Each vertex: point, widths (when any vertex has one), bulge (unless 0), identifier (after
// 2007, unless 0).
namespace vertex {
// The getters read the vertex at the cursor's index, and the setters build up the polyline as
// groups arrive. The width setters only fill the pending pair; storeInto decides later whether it
// is kept.
QV_FIELD_ROWS_BEGIN(VertexCursor)
    {.member = "point",
     .get = [](VertexCursor& at) { return qvFieldValueOf(at.impl.points[at.index]); },
     .set = startVertex, .type = QvFieldType::kPoint2d, .dxf = 10},
    {.member = "startWidth",
     .get = [](VertexCursor& at) { return qvFieldValueOf(at.widthsAt().start); },
     .set = [](CursorContext& context, QvFieldValue value, const QvDbFiler*) {
       context.impl.pending.start = value.real;
       context.impl.pending.startSeen = true;
     },
     .type = QvFieldType::kReal, .dxf = 40, .hand = {.writeDxf = writeWidth<&QvDbPolylineWidths::start>}},
    {.member = "endWidth",
     .get = [](VertexCursor& at) { return qvFieldValueOf(at.widthsAt().end); },
     .set = [](CursorContext& context, QvFieldValue value, const QvDbFiler*) {
       context.impl.pending.end = value.real;
       context.impl.pending.endSeen = true;
     },
     .type = QvFieldType::kReal, .dxf = 41, .hand = {.writeDxf = writeWidth<&QvDbPolylineWidths::end>}},
    {.member = "bulge",
     .get = [](VertexCursor& at) {
       return qvFieldValueOf(at.index < at.impl.bulges.size() ? at.impl.bulges[at.index] : 0.0);
     },
     .set = takeBulge, .type = QvFieldType::kReal, .dxf = 42, .dxfWrite = QvDxfWrite::kUnlessDefault},
    {.member = "identifier",
     .get = [](VertexCursor& at) {
       return qvFieldValueOf(at.index < at.impl.identifiers.size() ? at.impl.identifiers[at.index] : 0);
     },
     .set = takeIdentifier, .type = QvFieldType::kInt32, .dxf = 91,
     .dxfVersions = {.above = kQvDwgVersionR2007}, .hand = {.writeDxf = writeIdentifier}},
QV_FIELD_ROWS_END(kVertexFields)
}  // namespace vertex
using vertex::kVertexFields;

// The vertices, each through its rows.
void writeDxfVertices(const QvFieldContext<QvDbPolylineImpl>& context, QvDbDxfFiler* filer, int) {
  VertexCursor at{context.impl};
  // Worked out once before the loop, as it scans the whole width list.
  at.widths = context.impl.hasAnyWidth();
  const CursorContext vertexContext{at, context.record, false};
  for (at.index = 0; at.index < context.impl.points.size(); ++at.index) kVertexFields.writeDxf(vertexContext, filer);
}
// The constant width only while no vertex has widths of its own.
void writeConstantWidth(const QvFieldContext<QvDbPolylineImpl>& context, QvDbDxfFiler* filer, int group) {
  if (!context.impl.hasAnyWidth()) filer->writeDouble(group, context.impl.constantWidth);
}

// DXF order: count, flags, constant width, elevation, thickness, the vertices, normal. DWG:
// the flag word decides which values and lists follow it, so the record is hand code.
QV_FIELD_ROWS_BEGIN(QvDbPolylineImpl)
    {.member = "vertexCount",
     .get = [](QvDbPolylineImpl& impl) { return QvFieldValue::of(std::int32_t(impl.points.size())); },
     // Room for the vertices announced, as far as the count is believable.
     .set = [](QvFieldContext<QvDbPolylineImpl>& context, QvFieldValue value, const QvDbFiler*) {
       // The count is only a hint for memory: the points themselves come from the group 10
       // entries, so a wrong count does no more than change the reservation. Above 1048576 it is
       // ignored.
       if (value.integer > 0 && value.integer <= (1 << 20)) context.impl.points.reserve(std::size_t(value.integer));
     },
     .type = QvFieldType::kInt32, .dxf = 90, .dump = 4},
    {.member = "closedAndPlinegen",
     .get = [](QvDbPolylineImpl& impl) {
       return QvFieldValue::of(std::int32_t((impl.closed ? kDxfClosed : 0) | (impl.plinegen ? kDxfPlinegen : 0)));
     },
     .set = [](QvFieldContext<QvDbPolylineImpl>& context, QvFieldValue value, const QvDbFiler*) {
       context.impl.closed = (value.integer & kDxfClosed) != 0;
       context.impl.plinegen = (value.integer & kDxfPlinegen) != 0;
     },
     .type = QvFieldType::kInt16, .dxf = 70, .dump = 1},
    {QV_MEMBER(constantWidth), .type = QvFieldType::kReal, .dxf = 43, .dump = 3,
     .hand = {.writeDxf = writeConstantWidth}},
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 38, .dxfWrite = QvDxfWrite::kUnlessDefault, .dump = 2,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .accepts = qvFieldIsFinite},
    {.member = "vertices", .dxf = 10, .dwg = kQvDwgPlain,
     .hand = {.writeDwg = writeDwgRecord, .readDwg = readDwgRecord, .writeDxf = writeDxfVertices}},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kNormalPrecision, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
QV_FIELD_ROWS_END(kPolylineFields)

// The groups of the subclass in any order, up to its end (the R12 reader's too: the own rows
// are read whatever the form, the common ones in the form's).
void readDxfPolylineGroups(QvDbPolyline* polyline, QvDbDxfFiler* filer, bool r12) {
  // The lists are emptied first because the vertex setters only append or grow; without this, a
  // second read would add to the old vertices.
  QvDbPolylineImpl& impl = *polyline->polylineImpl();
  impl.points.clear();
  impl.bulges.clear();
  impl.identifiers.clear();
  impl.widths.clear();
  VertexCursor at{impl};
  CursorContext vertexContext{at, polyline, false};
  QvFieldContext<QvDbPolylineImpl> own{impl, polyline, false};
  QvFieldContext<QvDbEntityImpl> common{impl, polyline, r12};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // The order matters: group 10 appears in both the vertex rows and the polyline's own, and must
    // reach the vertex rows to start a point. The common entity rows come last, and a group that
    // none of them takes is skipped.
    if (!kVertexFields.readDxf(vertexContext, filer, code) && !kPolylineFields.readDxf(own, filer, code) &&
        !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  // The last vertex has no following point to trigger the storing. It must also come before the
  // completion below, or the widths of a lone vertex would go to the point added after it.
  at.pending.storeInto(impl);
  if (filer->filerKind() == kQvFileFiler) impl.completeToTwoVertices();
}
QvResultCode readDxfGroups(QvFieldContext<QvDbPolylineImpl>& context, QvDbDxfFiler* filer) {
  readDxfPolylineGroups(static_cast<QvDbPolyline*>(context.record), filer, false);
  return eQvOk;
}
// Differs from the ordinary read only in the flag passed on, which affects the common entity rows;
// vertices and own properties are read the same way.
QvResultCode readDxfR12Record(const QvFieldRows<QvDbPolylineImpl>&, QvFieldContext<QvDbPolylineImpl>& context,
                              QvDbDxfFiler* filer) {
  readDxfPolylineGroups(static_cast<QvDbPolyline*>(context.record), filer, true);
  return eQvOk;
}

// Id filers get no DWG part: its items hold no references.
bool filesDwg(const QvDbDwgFiler* filer) {
  return filer->filerKind() != kQvIdXlateFiler && filer->filerKind() != kQvIdFiler;
}

// Ties the rows to the hand-written parts: both DXF readers replace the row-by-row default with
// readDxfPolylineGroups, and the DWG record hangs on the "vertices" row.
const QvRowFiling<QvDbPolylineImpl> kPolylineFiling{.rows = kPolylineFields,
                                                    .marker = kPolylineMarker,
                                                    .filesDwg = filesDwg,
                                                    .checksAccess = true,
                                                    .readDxfGroupsBy = readDxfGroups,
                                                    .readDxfR12By = readDxfR12Record};

}  // namespace

const QvFieldRows<QvDbPolylineImpl>& qvPolylineFields() { return kPolylineFields; }

// Elevation and thickness are set through their rows, which accept only finite values. Constant
// width and normal have just a getter here, because their setters are written by hand above; the
// width setter also has to clear the vertex widths.
QV_ROW_GETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, elevation, elevation)
QV_ROW_SETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, kPolylineFields, elevation, assignElevation)
QV_ROW_GETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, constantWidth, constantWidth)
QV_ROW_GETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, kPolylineFields, thicknessValue, assignThickness)
QV_ROW_GETTER(QvDbPolyline, QvDbPolylineImpl, polylineImpl, normal, normal)

// ---- filing

QV_ROW_FILING(QvDbPolyline, QvDbEntity, polylineImpl, kPolylineFiling)
QV_ROW_FILING_R12_READ(QvDbPolyline, polylineImpl, kPolylineFiling)
