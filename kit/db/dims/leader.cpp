/*
 * Keeps a leader's path of vertices on one plane and files it to DWG and DXF. Queries and edits of
 * the path work on a QvLeaderActiveData, a copy of the current annotation scale's data or, without
 * such data, of the leader's own geometry; an edit lasts only once store has put the copy back.
 * The plane, the style, the arrowhead, spline and hook-line flags and the text size sit in the
 * leader itself, once for its scales. The hook-line flag is derived from the path when a changed
 * leader closes and after a DWG read, so it can lag behind an edit until the close. DXF goes
 * through a table of rows, DWG through a hand-written pair of functions that must agree item by
 * item.
 */
#include "kit/db/dims/leader.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/plane.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbLeader, QvDbCurve, QvDbLeader::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLeader, QvDbLeaderImpl)

namespace {

using Impl = QvDbLeaderImpl;

// The arrowhead item of a DWG record holds one of these two, by version, when the leader has an
// arrowhead block, and 0 when it has none.
constexpr std::int16_t kArrowBlockR13 = 4;
constexpr std::int16_t kArrowBlockLater = 8;
const char16_t kLeaderMarker[] = u"AcDbLeader";
constexpr QvGeVector3d kUnitX{1.0, 0.0, 0.0};
constexpr QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
constexpr int kNormalPrecision = 16;
// At or below this length a direction is not divided by its length, and an arrow size counts as
// none.
constexpr double kLengthTolerance = 1e-10;
// A hook line is drawn when the last segment meets the annotation's direction at an angle
// between these (15 and 165 degrees).
constexpr double kLeastHookAngle = 0.2617993877991494;
constexpr double kGreatestHookAngle = 2.8797932657906435;
constexpr std::uint8_t kTextAnnotation = QvDbLeaderImpl::kTextAnnotation;
constexpr std::uint8_t kFrameAnnotation = QvDbLeaderImpl::kFrameAnnotation;

// Drops a point at right angles onto the leader's plane by taking away its signed distance along
// the unit normal. With normal (0,0,2) and a plane origin at z 5, the point (1,2,9) is 4 above the
// plane and becomes (1,2,5). The normal need not be unit, but a zero one gives no plane.
QvGePoint3d projected(const Impl& impl, const QvGePoint3d& point) {
  const QvGeVector3d unit = impl.normal.unitCopy();
  return point - unit * unit.dot(point - impl.planeOrigin);
}

// The hook point the DXF form puts before the last vertex: the last vertex moved by the arrow
// size along the annotation's direction (against it when the hook does not run on X).
QvGePoint3d hookPoint(const QvDbLeader& leader) {
  // The path must not be empty, since the last vertex is read without a test; hasHookPoint makes
  // sure of that for the DXF writer.
  const Impl& impl = *leader.leaderImpl();
  double size = qvEffectiveDIMASZ(impl.dimStyleId, leader);
  if (!impl.hookLineOnXDir) size = -size;
  return impl.vertices.back() + impl.horizontalDirection * size;
}

// A 2010 record keeps no text size: the file's writer took it from the linked multi-line
// text's extents, where it is read back. Nothing changes for another annotation or a text
// that does not open.
void takeTextSizeFromAnnotation(Impl& impl) {
  // Needs annotationType and annotationId already read, so the DWG reader calls it after the last
  // item of the record.
  if (impl.annotationType != kTextAnnotation) return;
  QvDbObjectPtr annotation;
  if (impl.annotationId.openObjectWithResult(annotation, kQvDbForRead) != eQvOk) return;
  const QvSmartPtr<QvDbMText> text = QvSmartPtr<QvDbMText>::cast(annotation.get());
  if (text.isNull()) return;
  impl.textHeight = text->mtextImpl()->actualHeight;
  impl.textWidth = text->mtextImpl()->actualWidth;
}

// ---- the DXF groups as rows. The DWG form stays by hand: its items around the path come from
// the effective dimension variables of the record, which rows cannot reach.

using Context = QvFieldContext<Impl>;
using Type = QvFieldType;
constexpr QvDxfWrite kUnlessDefault = QvDxfWrite::kUnlessDefault;

// The cast is unchecked: it holds because these rows and functions are filed for QvDbLeader alone,
// at the end of the code.
const QvDbLeader& leaderOf(const Context& context) { return static_cast<const QvDbLeader&>(*context.record); }

// The style by name, looked up in the record's database (122, thrown, without one).
void writeStyleName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, qvRecordNameOfId(context.impl.dimStyleId));
}
// Answers false for another group without touching the filer, so the value is still there for
// whoever handles that group; the other hand-written readers below keep to the same rule.
bool readStyleName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.dimStyleId = qvDimStyleIdOfGroup(filer, context.impl.database());
  return true;
}

// The path: its count (the hook point included; the count read sizes nothing, the vertices
// are the groups read) and each vertex, the hook point before the last.
bool hasHookPoint(const Impl& impl) { return impl.hookLinePresent && !impl.vertices.empty(); }
// Must agree with what writeVertices puts out: three vertices and a hook line give a count of 4.
void writeVertexCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.vertices.size() + (hasHookPoint(context.impl) ? 1 : 0)));
}
// The group's value is still passed over, so that the filer stands at the next group, and the
// answer is true because the group has been dealt with.
bool dropGroup(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}
// With vertices A, B, C and a hook line the groups written are A, B, H, C, where H is the hook
// point. H is never stored in the leader: it is worked out at each write and taken out again by
// placeDxfPath.
void writeVertices(const Context& context, QvDbDxfFiler* filer, int group) {
  const Impl& impl = context.impl;
  const bool hook = hasHookPoint(impl);
  for (std::size_t i = 0; i < impl.vertices.size(); ++i) {
    if (hook && i + 1 == impl.vertices.size()) filer->writePoint3d(group, hookPoint(leaderOf(context)));
    filer->writePoint3d(group, impl.vertices[i]);
  }
}
// Only appends, taking the point as it stands. Projection waits for placeDxfPath because the
// normal (210) may come after the vertices, and clearVertices has to empty the path first.
bool readVertex(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.vertices.push_back(filer->readPoint3d());
  return true;
}

// The leader's own colour, written only when its style draws the leader by block.
void writeByBlockColor(const Context& context, QvDbDxfFiler* filer, int group) {
  // An index of -1 means that the leader has no by-block colour of its own.
  const Impl& impl = context.impl;
  if (impl.byBlockColorIndex != -1 && qvEffectiveDIMCLRD(impl.dimStyleId, leaderOf(context)).isByBlock())
    filer->writeInt16(group, impl.byBlockColorIndex);
}

// The groups of the DXF form. The plane's origin has no row, so it does not survive as such:
// placeDxfPath takes the first vertex for it. The hook-line flag (75) does more than set a field,
// as it decides whether placeDxfPath removes a vertex from the path read.
QV_FIELD_ROWS_BEGIN(QvDbLeaderImpl)
    {QV_MEMBER(dimStyleId), .type = Type::kId, .dxf = 3, .hand = {.writeDxf = writeStyleName, .readDxf = readStyleName}},
    {QV_MEMBER(hasArrowhead), .type = Type::kInt16, .dxf = 71, .dxfWrite = kUnlessDefault, .dump = 1,
     .byDefault = QvFieldValue::of(1)},
    {QV_MEMBER(isSplinePath), .type = Type::kInt16, .dxf = 72, .dxfWrite = kUnlessDefault, .dump = 2},
    {QV_MEMBER(annotationType), .type = Type::kInt16, .dxf = 73, .dxfWrite = kUnlessDefault,
     .byDefault = QvFieldValue::of(std::int32_t(QvDbLeaderImpl::kNoAnnotation))},
    {QV_MEMBER(hookLineOnXDir), .type = Type::kInt16, .dxf = 74, .dxfWrite = kUnlessDefault,
     .byDefault = QvFieldValue::of(1)},
    {QV_MEMBER(hookLinePresent), .type = Type::kInt16, .dxf = 75, .dxfWrite = kUnlessDefault},
    {QV_MEMBER(textHeight), .type = Type::kReal, .dxf = 40, .dxfWrite = kUnlessDefault},
    {QV_MEMBER(textWidth), .type = Type::kReal, .dxf = 41, .dxfWrite = kUnlessDefault},
    {.member = "vertexCount", .dxf = 76, .dump = 3, .hand = {.writeDxf = writeVertexCount, .readDxf = dropGroup}},
    {.member = "vertices", .dxf = 10, .dump = 4, .hand = {.writeDxf = writeVertices, .readDxf = readVertex}},
    {QV_MEMBER(byBlockColorIndex), .type = Type::kInt16, .dxf = 77, .hand = {.writeDxf = writeByBlockColor}},
    {QV_MEMBER(annotationId), .type = Type::kId, .dxf = 340, .dxfWrite = kUnlessDefault},
    {QV_MEMBER(horizontalDirection), .type = Type::kVector3d, .dxf = 211, .dxfWrite = kUnlessDefault,
     .digits = kNormalPrecision, .byDefault = QvFieldValue::of(kUnitX)},
    {QV_MEMBER(blockOffset), .type = Type::kVector3d, .dxf = 212, .dxfWrite = kUnlessDefault,
     .digits = kNormalPrecision},
    {QV_MEMBER(offsetFromAnnotation), .type = Type::kVector3d, .dxf = 213, .dxfWrite = kUnlessDefault,
     .digits = kNormalPrecision},
    {QV_MEMBER(normal), .type = Type::kVector3d, .dxf = 210, .dxfWrite = kUnlessDefault, .digits = kNormalPrecision,
     .byDefault = QvFieldValue::of(kUnitZ)},
QV_FIELD_ROWS_END(kLeaderFields)

}  // namespace

// Opens the table to other code, since kLeaderFields itself is visible only here.
const QvFieldRows<QvDbLeaderImpl>& qvLeaderFields() { return kLeaderFields; }

namespace {

// A copy in the form that a scale's data has, so callers can treat both alike; changing it leaves
// the leader as it was.
QvLeaderFrameScaleValues ownGeometry(const Impl& impl) {
  QvLeaderFrameScaleValues values;
  qvCopyLeaderGeometry(values, impl);
  return values;
}

}  // namespace

// Whether data_ is set records where the values came from, and store sends them back by the same
// test. The values are a copy taken now: a later change to the leader does not show in them.
QvLeaderActiveData::QvLeaderActiveData(const QvDbLeader& leader) {
  data_ = qvCurrentScaleData(leader, values);
  if (!data_) values = ownGeometry(*leader.leaderImpl());
}

// Without scale data the values become the leader's own geometry. With it they go through the
// class's protocol extension, and a missing extension or a refused write raises, so that an edit
// is not lost silently.
void QvLeaderActiveData::store(QvDbLeader& leader) const {
  if (!data_) {
    qvCopyLeaderGeometry(*leader.leaderImpl(), values);
    return;
  }
  const auto writer = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&leader);
  if (!writer || !writer->write(data_.get(), values)) qvRaise(eQvNotThatKindOfClass);
}

// Looks for the size from the text's side: among the text's persistent reactors, the first leader
// that names this text as its annotation and has a size. A size counts as missing only when both
// numbers are 0, so height 2.5 with width 0 is taken. Reactors that do not open or are no leader
// are passed over. On false, height and width keep what the caller had in them.
bool qvLeaderTextSizeFor(const QvDbObject& text, double& height, double& width) {
  for (const QvDbObjectId id : text.impl()->persistentReactors()) {
    QvDbObjectPtr reactor;
    if (id.openObjectWithResult(reactor, kQvDbForRead) != eQvOk) continue;
    const QvSmartPtr<QvDbLeader> leader = QvSmartPtr<QvDbLeader>::cast(reactor.get());
    if (leader.isNull()) continue;
    const QvDbLeaderImpl& impl = *leader->leaderImpl();
    if (impl.annotationType != QvDbLeaderImpl::kTextAnnotation || impl.annotationId != text.objectId() ||
        (impl.textHeight == 0.0 && impl.textWidth == 0.0))
      continue;
    height = impl.textHeight;
    width = impl.textWidth;
    return true;
  }
  return false;
}

// The same values type serves tolerance frames too, hence the test of kind: a frame's data raises
// before the leader's geometry is overwritten. The base class has taken its part by then.
void QvDbLeaderImpl::takeContextData(QvDbObject* object, const QvDbObject* contextData, int flag) {
  QvDimStyleRef<QvDbCurveImpl>::takeContextData(object, contextData, flag);
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(object);
  QvLeaderFrameScaleValues values;
  if (!reader || !reader->read(contextData, values) || values.kind != QvLeaderFrameScaleValues::kLeader)
    qvRaise(eQvNotThatKindOfClass);
  qvCopyLeaderGeometry(*this, values);
}

// Judges by the leader's own path, as the DWG reader needs; onClose passes the active scale's
// geometry instead.
void QvDbLeaderImpl::updateHookLineFlag() { updateHookLineFlag(ownGeometry(*this)); }

// The flag is cleared first, so each early return means no hook line: no text or frame annotation,
// a spline path, or fewer than two vertices. The angle is taken from the last vertex back to the
// one before it. With direction X, a last segment from (0,0) to (2,2) looks back along (-2,-2),
// which is 135 degrees and gives a hook; one from (2,2) to (4,2) looks back at 180 degrees,
// already runs along the direction and gives none.
void QvDbLeaderImpl::updateHookLineFlag(const QvLeaderFrameScaleValues& geometry) {
  hookLinePresent = false;
  const std::vector<QvGePoint3d>& path = geometry.vertices;
  const std::size_t count = path.size();
  if (annotationType != kTextAnnotation && annotationType != kFrameAnnotation) return;
  if (isSplinePath || count < 2) return;
  const double angle = (path[count - 2] - path[count - 1]).angleWith(geometry.horizontalDirection);
  hookLinePresent = angle > kLeastHookAngle && angle < kGreatestHookAngle;
}

namespace {

// Moves a leader's per-scale geometry (its own or a scale's data) by matrix: offsets as vectors,
// vertices as points, the annotation direction made unit again; answers that direction's length
// after the move.
template <class Geometry>
double moveGeometry(Geometry& geometry, const QvGeTransform3d& matrix) {
  geometry.offsetFromAnnotation.applyTransform(matrix);
  geometry.blockOffset.applyTransform(matrix);
  for (QvGePoint3d& vertex : geometry.vertices) vertex.applyTransform(matrix);
  geometry.horizontalDirection.applyTransform(matrix);
  // The length tells how much the matrix stretches along the annotation direction: scaling by 2
  // turns (1,0,0) into (2,0,0), answers 2 and leaves (1,0,0) stored. A direction that the matrix
  // flattens to almost nothing is kept as it is, to avoid dividing by zero.
  const double length = geometry.horizontalDirection.length();
  if (std::abs(length) > kLengthTolerance) geometry.horizontalDirection = geometry.horizontalDirection / length;
  return length;
}

}  // namespace

QvResultCode QvDbLeader::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  Impl& impl = *leaderImpl();
  // Taken before the normal and the direction move, because it must be the old text-height
  // direction that goes through the matrix. Its length afterwards scales the height, as the moved
  // direction's length scales the width: a matrix stretching X by 2 and Y by 3 doubles the width
  // and triples the height of a text along X in the XY plane.
  QvGeVector3d across = impl.normal.cross(impl.horizontalDirection);
  impl.planeOrigin.applyTransform(matrix);
  impl.normal.applyTransform(matrix);
  impl.normal = impl.normal.unitCopy();
  impl.textWidth *= moveGeometry(impl, matrix);
  across.applyTransform(matrix);
  impl.textHeight *= across.length();
  transformXData(matrix);
  // Every annotation scale's data moves as the own geometry does; the text sizes were scaled once.
  qvChangeScalesData(*this, [&](QvLeaderFrameScaleValues& values) { moveGeometry(values, matrix); });
  return eQvOk;
}

// Builds axes in the old plane from its normal and maps them, with the old origin, onto the new
// plane's axes and origin. The vertices moved are those of the active geometry.
void QvDbLeader::moveToPlane(const QvGePlane& plane) {
  requireWriteAccess();
  Impl& impl = *leaderImpl();
  const QvGeVector3d x = impl.normal.somePerpendicular();
  const QvGeVector3d y = impl.normal.cross(x);
  QvGePoint3d origin;
  QvGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  const QvGeVector3d normal = plane.normal();
  const QvGeTransform3d align =
      QvGeTransform3d::alignment(impl.planeOrigin, x, y, impl.normal, origin, u, v, normal);
  QvLeaderActiveData active(*this);
  for (QvGePoint3d& vertex : active.values.vertices) vertex.applyTransform(align);
  active.store(*this);
  // The plane is replaced only after store, so a store that raises leaves the leader on its old
  // plane.
  impl.planeOrigin = origin;
  impl.normal = normal;
}

// Here the hook line catches up with the edits made while the leader was open, since the setters
// below do not touch the flag. Undo, erasure and a file being read are left out: in a file read
// the flag comes from the DWG path or from DXF group 75. A leader without a database is still
// updated.
void QvDbLeader::onClose() {
  QvDbCurve::onClose();
  const QvDbDatabase* owner = database();
  if (!isModifiedFlag3() || isUndoing() || isErasedState() || (owner != nullptr && owner->isReadingFile())) return;
  leaderImpl()->updateHookLineFlag(QvLeaderActiveData(*this).values);
}

// Without a database there is no current style to take, and the leader keeps the one it has.
void QvDbLeader::applySubclassDefaults(QvDbDatabase* database, bool passOn) {
  QvDbCurve::applySubclassDefaults(database, passOn);
  if (database != nullptr) leaderImpl()->dimStyleId = database->valueDIMSTYLE();
}

QvGeVector3d QvDbLeader::normal() const {
  requireReadAccess();
  return leaderImpl()->normal;
}
int QvDbLeader::vertexCount() const {
  requireReadAccess();
  return int(QvLeaderActiveData(*this).values.vertices.size());
}
// The first vertex sets the plane's origin, so it projects onto itself and is stored unchanged.
// Later points are projected before they are compared: with last vertex (2,2,0) on the XY plane,
// adding (2,2,5) gives (2,2,0) again and is refused with false, which keeps a segment of no length
// out of the path.
bool QvDbLeader::addVertex(const QvGePoint3d& point) {
  requireWriteAccess();
  Impl& impl = *leaderImpl();
  QvLeaderActiveData active(*this);
  std::vector<QvGePoint3d>& vertices = active.values.vertices;
  if (vertices.empty()) impl.planeOrigin = point;
  const QvGePoint3d onPlane = projected(impl, point);
  if (!vertices.empty() && vertices.back() == onPlane) return false;
  vertices.push_back(onPlane);
  active.store(*this);
  return true;
}
// An empty path is left alone without an error. Removing the only vertex leaves the plane's origin
// behind, until addVertex sets it anew.
void QvDbLeader::dropLastVertex() {
  requireWriteAccess();
  QvLeaderActiveData active(*this);
  if (active.values.vertices.empty()) return;
  active.values.vertices.pop_back();
  active.store(*this);
}
QvGePoint3d QvDbLeader::headVertex() const { return vertexAtIndex(0); }
// For an empty path the index is -1, which vertexAtIndex turns into the invalid-index error;
// headVertex raises the same way.
QvGePoint3d QvDbLeader::tailVertex() const { return vertexAtIndex(vertexCount() - 1); }
// Answers a copy of the point, as it must: the vertices belong to the local active data, which
// ends with the call.
QvGePoint3d QvDbLeader::vertexAtIndex(int index) const {
  requireReadAccess();
  const QvLeaderActiveData active(*this);
  const std::vector<QvGePoint3d>& vertices = active.values.vertices;
  if (index < 0 || std::size_t(index) >= vertices.size()) qvRaiseInvalidIndex();
  return vertices[std::size_t(index)];
}
// An index out of range raises, while a point that lands on either neighbour is refused with false
// and changes nothing. Both sides need the test, as each could become a segment of no length. The
// plane stays where it is, even when vertex 0 is replaced.
bool QvDbLeader::replaceVertex(int index, const QvGePoint3d& point) {
  requireWriteAccess();
  QvLeaderActiveData active(*this);
  std::vector<QvGePoint3d>& vertices = active.values.vertices;
  if (index < 0 || std::size_t(index) >= vertices.size()) qvRaiseInvalidIndex();
  const auto at = std::size_t(index);
  const QvGePoint3d onPlane = projected(*leaderImpl(), point);
  if (at > 0 && vertices[at - 1] == onPlane) return false;
  if (at + 1 < vertices.size() && vertices[at + 1] == onPlane) return false;
  vertices[at] = onPlane;
  active.store(*this);
  return true;
}
// The arrowhead fits when its scaled size is at most half of the first segment. DIMASZ 2.5 at
// DIMSCALE 2 makes 5, so the first two vertices must be at least 10 apart, and exactly 10 is
// enough. No arrowhead, a size of about 0 or a path without a segment answers false.
bool QvDbLeader::arrowheadFits() const {
  requireReadAccess();
  const Impl& impl = *leaderImpl();
  if (!impl.hasArrowhead) return false;
  const double size = effectiveDIMASZ();
  const QvLeaderActiveData active(*this);
  const std::vector<QvGePoint3d>& vertices = active.values.vertices;
  if (std::abs(size) <= kLengthTolerance || vertices.size() < 2) return false;
  return size * effectiveDIMSCALE() <= 0.5 * vertices[0].distance(vertices[1]);
}
bool QvDbLeader::hasArrowHead() const {
  requireReadAccess();
  return leaderImpl()->hasArrowhead;
}
void QvDbLeader::turnArrowheadOn() {
  requireWriteAccess();
  leaderImpl()->hasArrowhead = true;
}
void QvDbLeader::turnArrowheadOff() {
  requireWriteAccess();
  leaderImpl()->hasArrowhead = false;
}
bool QvDbLeader::splinePathFlag() const {
  requireReadAccess();
  return leaderImpl()->isSplinePath;
}
// A spline path has no hook line, but the flag is dropped only when the leader closes.
void QvDbLeader::useSplinePath() {
  requireWriteAccess();
  leaderImpl()->isSplinePath = true;
}
void QvDbLeader::useStraightPath() {
  requireWriteAccess();
  leaderImpl()->isSplinePath = false;
}
// The flag as last worked out or read: after an edit in the same opening it still describes the
// earlier path.
bool QvDbLeader::hookLineFlag() const {
  requireReadAccess();
  return leaderImpl()->hookLinePresent;
}
QvDbObjectId QvDbLeader::styleId() const {
  requireReadAccess();
  return leaderImpl()->dimStyleId;
}
void QvDbLeader::setStyleId(QvDbObjectId id) {
  requireWriteAccess();
  leaderImpl()->dimStyleId = id;
}
// This side is part of the per-scale geometry, unlike hookLinePresent, which the leader holds
// once.
bool QvDbLeader::hookLineOnXDirFlag() const {
  requireReadAccess();
  return QvLeaderActiveData(*this).values.hookLineOnXDir;
}
QvDbObjectId QvDbLeader::linkedAnnotationId() const {
  requireReadAccess();
  return leaderImpl()->annotationId;
}
QvGeVector3d QvDbLeader::annotationDirection() const {
  requireReadAccess();
  return QvLeaderActiveData(*this).values.horizontalDirection;
}
QvGeVector3d QvDbLeader::offsetToAnnotation() const {
  requireReadAccess();
  return QvLeaderActiveData(*this).values.offsetFromAnnotation;
}
// The whole geometry is copied and stored back with just the offset changed, so the active scale's
// other values stay.
void QvDbLeader::setOffsetToAnnotation(const QvGeVector3d& offset) {
  requireWriteAccess();
  QvLeaderActiveData active(*this);
  active.values.offsetFromAnnotation = offset;
  active.store(*this);
}

// Makes a getter and a setter for one dimension variable. The getter answers the value in effect
// for the leader, from its style and its own overrides; the setter writes an override on the
// leader. Each name used needs its qvEffective and qvOverride functions and both declarations in
// the class, with the same type.
#define QV_LEADER_DIM_VAR(NAME, TYPE)                                                        \
  TYPE QvDbLeader::effective##NAME() const {                                                \
    requireReadAccess();                                                                     \
    return qvEffective##NAME(leaderImpl()->dimStyleId, *this);                               \
  }                                                                                          \
  void QvDbLeader::override##NAME(const TYPE value) {                                        \
    requireWriteAccess();                                                                    \
    qvOverride##NAME(*this, value);                                                          \
  }
QV_LEADER_DIM_VAR(DIMASZ, double)
QV_LEADER_DIM_VAR(DIMGAP, double)
QV_LEADER_DIM_VAR(DIMLWD, std::int32_t)
QV_LEADER_DIM_VAR(DIMLDRBLK, QvDbObjectId)
QV_LEADER_DIM_VAR(DIMSAH, std::uint8_t)
QV_LEADER_DIM_VAR(DIMSCALE, double)
QV_LEADER_DIM_VAR(DIMTAD, std::int16_t)
QV_LEADER_DIM_VAR(DIMTXSTY, QvDbObjectId)
QV_LEADER_DIM_VAR(DIMTXT, double)
#undef QV_LEADER_DIM_VAR

QvCmColor QvDbLeader::effectiveDIMCLRD() const {
  requireReadAccess();
  return qvEffectiveDIMCLRD(leaderImpl()->dimStyleId, *this);
}
void QvDbLeader::overrideDIMCLRD(const QvCmColor& value) {
  requireWriteAccess();
  qvOverrideDIMCLRD(*this, value);
}
// The override holds a block id, not a name, so the name is resolved in the leader's own database
// first.
void QvDbLeader::overrideDIMLDRBLKByName(const QvString& arrowName) {
  requireWriteAccess();
  qvOverrideDIMLDRBLK(*this, qvArrowheadBlockId(arrowName, database()));
}

// ---- DWG

namespace {

// Files of 2010 and later keep no text size (the annotation gives it); copies, undo and other
// in-memory filings keep it whatever their version.
bool filesTextSize(const QvDbDwgFiler* filer) {
  // Writer and reader both ask this one question, which keeps them in step: a 2010 file has no
  // size items, while a copy filer at the same version has them.
  return filer->dwgVersion() <= kQvDwgVersionR2007 || filer->filerKind() != kQvFileFiler;
}

// Whether the leader holds a DIMLDRBLK override of its own (a damaged override list holds none
// that can be read; the audit reports it).
bool hasArrowheadOverride(const QvDbLeader& leader) {
  try {
    return !qvFindDimOverride(leader, QvDimVarGroup::DIMLDRBLK).isNull();
  } catch (const QvError& error) {
    // Only the error of a damaged list counts as no override; any other goes on to the caller.
    if (error.code() != eQvBadDxfSequence) throw;
    return false;
  }
}

// The DWG form: the path, its plane and offsets, the text size, the arrowhead, the annotation and
// the style (the oldest versions with the style values the record stood for).
QvResultCode writeDwgPart(const Context& context, QvDbDwgFiler* filer) {
  const Impl& impl = context.impl;
  const QvDbLeader& leader = leaderOf(context);
  const int version = filer->dwgVersion();
  // From here on items carry no names, only their order. readDwgPart takes the same items under
  // the same version tests, so an item added, dropped or moved here needs the same change there.
  filer->writeBoolean(false);
  filer->writeInt16(impl.annotationType);
  filer->writeInt16(impl.isSplinePath ? 1 : 0);
  filer->writeInt32(std::int32_t(impl.vertices.size()));
  for (const QvGePoint3d& vertex : impl.vertices) filer->writePoint3d(vertex);
  filer->writePoint3d(impl.planeOrigin);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writeVector3d(impl.horizontalDirection);
  filer->writeVector3d(impl.blockOffset);
  if (version > kQvDwgVersionR13) filer->writeVector3d(impl.offsetFromAnnotation);
  const double scale = version <= kQvDwgVersionR14 ? qvEffectiveDIMSCALE(impl.dimStyleId, leader) : 1.0;
  // R13 and R14 hold the gap already multiplied by the overall scale: DIMGAP 0.5 at DIMSCALE 2 is
  // written as 1.0. The reader passes over it, since the value in effect comes from the style and
  // the overrides.
  if (version <= kQvDwgVersionR14) filer->writeDouble(qvEffectiveDIMGAP(impl.dimStyleId, leader) * scale);
  if (filesTextSize(filer)) {
    filer->writeDouble(impl.textHeight);
    filer->writeDouble(impl.textWidth);
  }
  filer->writeBoolean(impl.hookLineOnXDir);
  filer->writeBoolean(impl.hasArrowhead);
  const QvDbObjectId arrow = qvEffectiveDIMLDRBLK(impl.dimStyleId, leader);
  // The number only tells whether there is an arrowhead block; which block it is does not stand in
  // this item. The reader drops it.
  filer->writeInt16(arrow.isNull() ? 0 : version <= kQvDwgVersionR13 ? kArrowBlockR13 : kArrowBlockLater);
  // The block is the leader's own reference only through its own override (a style's arrowhead
  // is the style's).
  if (!arrow.isNull() && filer->followsReferences() && hasArrowheadOverride(leader))
    filer->noteReference(arrow, kQvHardPointerRef);
  if (version <= kQvDwgVersionR14) {
    filer->writeDouble(qvEffectiveDIMASZ(impl.dimStyleId, leader) * scale);
    filer->writeBoolean(false);
    filer->writeBoolean(false);
    filer->writeInt16(0);
    // With no by-block colour of its own the leader writes its entity colour, which the reader
    // recognises and turns back into -1.
    filer->writeInt16(std::int16_t(impl.byBlockColorIndex != -1 ? impl.byBlockColorIndex : leader.colorIndex()));
  }
  filer->writeBoolean(false);
  filer->writeBoolean(false);
  filer->writeHardPointer(impl.annotationId);
  filer->writeHardPointer(impl.dimStyleId);
  return eQvOk;
}

QvResultCode readDwgPart(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const QvDbLeader& leader = leaderOf(context);
  const int version = filer->dwgVersion();
  filer->readBoolean();
  impl.annotationType = std::uint8_t(filer->readInt16());
  impl.isSplinePath = filer->readInt16() != 0;
  // The count is tested before it sizes the vector: a count of 1,000,000 with 500 units left
  // raises instead of claiming the memory.
  const std::int32_t count = filer->readInt32();
  // Each point takes at least one unit of what is left.
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  impl.vertices.resize(std::size_t(count));
  for (QvGePoint3d& vertex : impl.vertices) vertex = filer->readPoint3d();
  impl.planeOrigin = filer->readPoint3d();
  impl.normal = qvDwgReadNormal(filer);
  impl.horizontalDirection = filer->readVector3d();
  impl.blockOffset = filer->readVector3d();
  // An R13 record has no such item, so the offset keeps the value it had before the read.
  if (version > kQvDwgVersionR13) impl.offsetFromAnnotation = filer->readVector3d();
  if (version <= kQvDwgVersionR14) filer->readDouble();
  if (filesTextSize(filer)) {
    impl.textHeight = filer->readDouble();
    impl.textWidth = filer->readDouble();
  }
  impl.hookLineOnXDir = filer->readBoolean();
  impl.hasArrowhead = filer->readBoolean();
  filer->readInt16();
  if (version <= kQvDwgVersionR14) {
    filer->readDouble();
    filer->readBoolean();
    filer->readBoolean();
    filer->readInt16();
    // The writers put the entity's own colour here when the leader has none of its own.
    const std::int16_t byBlock = filer->readInt16();
    // With entity colour 3, a stored 3 reads as -1 (none of its own) and a stored 5 stays 5. An
    // own index equal to the entity colour therefore also comes back as -1. The comparison relies
    // on the entity's colour having been read before this part.
    impl.byBlockColorIndex = byBlock == leader.colorIndex() ? -1 : byBlock;
  }
  filer->readBoolean();
  filer->readBoolean();
  impl.annotationId = filer->readHardPointer();
  impl.dimStyleId = filer->readHardPointer();
  // Covers just the case in which the record had no size items; a copy or undo filing has read
  // them above.
  if (version > kQvDwgVersionR2007 && filer->filerKind() == kQvFileFiler) takeTextSizeFromAnnotation(impl);
  // The record keeps no hook-line flag: the path says whether there is one.
  impl.updateHookLineFlag();
  return eQvOk;
}

// A DXF reading reads the path anew; the path read is moved onto the plane of its first point,
// less the vertex before a hook line.
void clearVertices(Context& context) { context.impl.vertices.clear(); }
// A path without vertices is an error here, not an empty leader. The order matters: the hook point
// goes first (A, B, H, C becomes A, B, C), then the first vertex becomes the plane's origin, and
// only then can the vertices be projected, by the normal now known. A path of two keeps both
// vertices whatever the flag says.
QvResultCode placeDxfPath(Context& context, QvDbDxfFiler*) {
  Impl& impl = context.impl;
  if (impl.vertices.empty()) return eQvGeDegenerateGeometry;
  if (impl.vertices.size() > 2 && impl.hookLinePresent) impl.vertices.erase(impl.vertices.end() - 2);
  impl.planeOrigin = impl.vertices.front();
  for (QvGePoint3d& vertex : impl.vertices) vertex = projected(impl, vertex);
  return eQvOk;
}

// Ties the parts together. clearVertices has to run before the rows because readVertex appends:
// reading three vertices into a leader that already has three would otherwise leave six.
const QvRowFiling<Impl> kLeaderFiling{.rows = kLeaderFields,
                                      .marker = kLeaderMarker,
                                      .startDxf = clearVertices,
                                      .finishDxf = placeDxfPath,
                                      .others = qvReadEntityGroup<Impl>,
                                      .afterWriteDwg = writeDwgPart,
                                      .beforeReadDwg = readDwgPart};

}  // namespace

// The base named for filing is QvDbEntity, although the class is registered under QvDbCurve.
QV_ROW_FILING(QvDbLeader, QvDbEntity, leaderImpl, kLeaderFiling)

